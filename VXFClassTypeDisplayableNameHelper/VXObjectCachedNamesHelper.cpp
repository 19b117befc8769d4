/*
 * Keeps a map from unique id to display name, filled two ways. Lookups that miss read the current
 * application's archives and store what they find. ArchiveHelper's JSON-writing notification
 * pushes in each written object's current name. init must run before use, since it clears the map
 * and subscribes; shared() builds its instance that way.
 */
#include "VXFClassTypeDisplayableNameHelper/VXObjectCachedNamesHelper.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXObject/VXObject.h"

namespace {

/// The backend's models archive of the application, or none while the
/// backend has not set one up.
const ArchivedGeneralObjectsIndexer* backendModelsArchive(const VXApplication& application) {
  const auto& helpers = application.extraHelpersDict();
  // The backend archive is found under the enum's raw value. A missing entry, or one of another
  // type, gives nullptr, which the backend branch below turns into no name.
  auto helper = helpers.find(
      VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::archivedBackendModelsIndexer).rawValue());
  return helper == helpers.end() ? nullptr : dynamic_cast<const ArchivedGeneralObjectsIndexer*>(helper->second.get());
}

}  // namespace

const Ref<VXObjectCachedNamesHelper>& VXObjectCachedNamesHelper::shared() {
  // Never destroyed: it keeps observing until the process ends.
  static const auto* instance =
      new Ref<VXObjectCachedNamesHelper>(std::make_shared<VXObjectCachedNamesHelper>()->init());
  // The static is initialised once even with concurrent first calls. The Ref is never freed, so
  // this instance's destructor, and its observer removal, never run.
  return *instance;
}

Ref<VXObjectCachedNamesHelper> VXObjectCachedNamesHelper::init() {
  uniqueIdCachedNameDict_.clear();
  auto center = NSNotificationCenter::defaultCenter();
  // A repeated init drops the earlier observation first, so one instance never handles each
  // notification twice.
  if (observation_) center->removeObserver(observation_);
  // The block holds only a weak reference, so the notification center does not keep the helper
  // alive; once the helper is gone, the block does nothing.
  WeakRef<VXObjectCachedNamesHelper> weakSelf = selfRef();
  observation_ = center->addObserverForName(ArchiveHelper::DidCreateJSONStringForVXObjectNotificationName(), nullptr,
                                            [weakSelf](const Ref<NSNotification>& notification) {
                                              if (auto self = weakSelf.lock())
                                                self->didReceiveJSONStringForVXObjectNotification(notification);
                                            });
  return selfRef();
}

VXObjectCachedNamesHelper::~VXObjectCachedNamesHelper() {
  if (observation_) NSNotificationCenter::defaultCenter()->removeObserver(observation_);
}

void VXObjectCachedNamesHelper::didReceiveJSONStringForVXObjectNotification(const Ref<NSNotification>& notification) {
  Ref<NSDictionary> userInfo = notification ? notification->userInfo() : nullptr;
  // No notification, no userInfo, or a value under "vxObject" that is not a VXObject each leave
  // the cache untouched.
  if (auto object = userInfo ? cast<VXObject>(userInfo->objectForKey("vxObject")) : nullptr) updateCacheFor(object);
}

std::optional<std::string> VXObjectCachedNamesHelper::displayNameFor(const std::string& uniqueId) {
  if (auto cached = uniqueIdCachedNameDict_.find(uniqueId); cached != uniqueIdCachedNameDict_.end())
    return cached->second;
  std::optional<std::string> name = getDisplayNameWithUniqueId(uniqueId);
  // Only a found name is stored, so a miss asks the archives again on later calls and picks up a
  // name that appears afterwards.
  if (name) uniqueIdCachedNameDict_[uniqueId] = *name;
  return name;
}

void VXObjectCachedNamesHelper::updateCacheFor(const Ref<VXObject>& object) {
  if (!object) return;
  // Overwrites any earlier entry, so a renamed object's newest name replaces the old one.
  uniqueIdCachedNameDict_[object->uniqueId()] = object->displayName();
}

std::optional<std::string> VXObjectCachedNamesHelper::getDisplayNameWithUniqueId(const std::string& uniqueId) const {
  Ref<VXApplication> application = VXApplication::current();
  if (!application) return std::nullopt;
  // Each prefix answers only from its own archive; for example, "VXModel_42" reads only the models
  // archive and never reaches the merged lookup below.
  if (uniqueId.starts_with("VXModel_")) return application->archivedModelsIndexer()->displayName(uniqueId);
  if (uniqueId.starts_with("VXViewController_"))
    return application->archivedViewControllersIndexer()->displayName(uniqueId);
  if (uniqueId.starts_with("VXBackendModel_")) {
    const ArchivedGeneralObjectsIndexer* archive = backendModelsArchive(*application);
    return archive ? archive->displayName(uniqueId) : std::nullopt;
  }
  if (uniqueId.starts_with("VXCell_")) return application->archivedCellsIndexer()->displayName(uniqueId);
  // Any other id is built as a full object from the merged archive, and that object is asked for
  // its displayName.
  Ref<VXObject> object = application->archivedMergedIndexer()->getVxObject(uniqueId);
  return object ? std::optional(object->displayName()) : std::nullopt;
}

void VXObjectCachedNamesHelper::declareRuntimeFace(objc::ClassDeclaration<VXObjectCachedNamesHelper>& d) {
  d.classMethod("shared", &VXObjectCachedNamesHelper::shared);
  d.method("init", &VXObjectCachedNamesHelper::init);
  d.method("displayNameFor:", &VXObjectCachedNamesHelper::displayNameFor);
  d.method("updateCacheFor:", &VXObjectCachedNamesHelper::updateCacheFor);
  d.method("getDisplayNameWithUniqueId:", &VXObjectCachedNamesHelper::getDisplayNameWithUniqueId);
  d.method("didReceiveJSONStringForVXObjectNotificationWithNotification:",
           &VXObjectCachedNamesHelper::didReceiveJSONStringForVXObjectNotification);
}
