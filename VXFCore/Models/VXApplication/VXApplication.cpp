/*
 * Builds and holds the application object: its factories, init with empty archives, the
 * required-field setters, the current-application switch and its runtime face. The setters of the
 * archive indexers and the info helper refuse none, while the tags manager and fonts helper
 * setters accept it. Delegate protocols are reached through callHooks and archiveDidChange, which
 * send a selector only when the object adopts the protocol. setCurrent ties the loading of fonts
 * for the outgoing and incoming applications to the switch.
 */
#include "VXFCore/Models/VXApplication/VXApplication.h"

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationApplicationsSyncDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXApplication/VXApplicationFavoriteElementsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationPluginsDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationStudioDelegate.h"

namespace {

// Precondition: the object VXCurrentApplication holds is a VXApplication, since the static cast
// does not test its type.
Ref<VXApplication> currentApplication() {
  return std::static_pointer_cast<VXApplication>(VXCurrentApplication::current());
}

// Example: setRequired(archivedTagsIndexer_, nullptr, "archivedTagsIndexer") ends the process with
// "The application's archivedTagsIndexer cannot be none"; a non-none value is moved into the
// field.
template <class T> void setRequired(Ref<T>& field, Ref<T> value, const char* name) {
  if (!value) fatalError(std::string("The application's ") + name + " cannot be none");
  field = std::move(value);
}

}  // namespace

// Both factories construct the object with make_shared, call the initialiser, and return the
// object whatever the initialiser returns.
Ref<VXApplication> VXApplication::application() {
  auto application = std::make_shared<VXApplication>();
  application->init();
  return application;
}

Ref<VXApplication> VXApplication::applicationWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  auto application = std::make_shared<VXApplication>();
  application->initWithJSONDictionary(jsonDictionary);
  return application;
}

// Resets what a JSON read could have left, gives each archive a new empty indexer and a fresh info
// helper, and then runs the base init. The tags manager and fonts helper come after and take
// selfRef(), and the adopted delegates' init hooks run last.
id VXApplication::init() {
  extraHelpersDict_.clear();
  // The JSON read sets keptBackendKeys_ at its end, but a plain init has no backend keys to carry.
  keptBackendKeys_ = nullptr;
  membersReadAsEmpty_.clear();
  archivedViewControllersIndexer_ = std::make_shared<ArchivedVXViewControllersIndexer>();
  archivedFunctionsIndexer_ = std::make_shared<ArchivedVXFunctionsIndexer>();
  archivedModelsIndexer_ = std::make_shared<ArchivedVXModelsIndexer>();
  archivedProtocolsIndexer_ = std::make_shared<ArchivedVXProtocolsIndexer>();
  archivedImageAssetsIndexer_ = std::make_shared<ArchivedVXImageAssetsIndexer>();
  archivedSeguesIndexer_ = std::make_shared<ArchivedVXSeguesIndexer>();
  archivedCellsIndexer_ = std::make_shared<ArchivedVXCellsIndexer>();
  archivedServersIndexer_ = std::make_shared<ArchivedAPIServersIndexer>();
  archivedRequestsIndexer_ = std::make_shared<ArchivedAPIRequestsIndexer>();
  archivedAPIsIndexer_ = std::make_shared<ArchivedAPIsIndexer>();
  archivedTagsIndexer_ = std::make_shared<ArchivedVXTagsIndexer>();
  applicationInfoHelper_ = ApplicationInfoHelper::helper();
  VXObject::init();
  tagsManager_ = std::make_shared<VXTagsManager>(selfRef(), NSFileManager::defaultManager());
  customFontsHelper_ = CustomFontsHelper::helperWithApplication(selfRef(), NSFileManager::defaultManager());
  // The argument is none, so callHooks sends each adopted hook's selector with no arguments.
  callHooks({{VXApplicationStudioDelegate::protocol(), VXApplicationStudioDelegate::applicationInit},
             {VXApplicationBackendDelegate::protocol(), VXApplicationBackendDelegate::applicationBackendInit},
             {VXApplicationFavoriteElementsDelegate::protocol(),
              VXApplicationFavoriteElementsDelegate::applicationFavoriteElementsInit},
             {VXApplicationApplicationsSyncDelegate::protocol(),
              VXApplicationApplicationsSyncDelegate::applicationApplicationSyncInit},
             {VXApplicationPluginsDelegate::protocol(), VXApplicationPluginsDelegate::applicationPluginsInit}},
            nullptr);
  return self();
}

// This setter and the ones below reject none through setRequired, which keeps the indexer fields
// non-none for jsonDictionary and the other code that dereferences them.
void VXApplication::setArchivedFunctionsIndexer(Ref<ArchivedVXFunctionsIndexer> indexer) {
  setRequired(archivedFunctionsIndexer_, std::move(indexer), "archivedFunctionsIndexer");
}
void VXApplication::setArchivedProtocolsIndexer(Ref<ArchivedVXProtocolsIndexer> indexer) {
  setRequired(archivedProtocolsIndexer_, std::move(indexer), "archivedProtocolsIndexer");
}
void VXApplication::setArchivedViewControllersIndexer(Ref<ArchivedVXViewControllersIndexer> indexer) {
  setRequired(archivedViewControllersIndexer_, std::move(indexer), "archivedViewControllersIndexer");
}
void VXApplication::setArchivedModelsIndexer(Ref<ArchivedVXModelsIndexer> indexer) {
  setRequired(archivedModelsIndexer_, std::move(indexer), "archivedModelsIndexer");
}
void VXApplication::setArchivedImageAssetsIndexer(Ref<ArchivedVXImageAssetsIndexer> indexer) {
  setRequired(archivedImageAssetsIndexer_, std::move(indexer), "archivedImageAssetsIndexer");
}
void VXApplication::setArchivedSeguesIndexer(Ref<ArchivedVXSeguesIndexer> indexer) {
  setRequired(archivedSeguesIndexer_, std::move(indexer), "archivedSeguesIndexer");
}
void VXApplication::setArchivedCellsIndexer(Ref<ArchivedVXCellsIndexer> indexer) {
  setRequired(archivedCellsIndexer_, std::move(indexer), "archivedCellsIndexer");
}
void VXApplication::setArchivedServersIndexer(Ref<ArchivedAPIServersIndexer> indexer) {
  setRequired(archivedServersIndexer_, std::move(indexer), "archivedServersIndexer");
}
void VXApplication::setArchivedRequestsIndexer(Ref<ArchivedAPIRequestsIndexer> indexer) {
  setRequired(archivedRequestsIndexer_, std::move(indexer), "archivedRequestsIndexer");
}
void VXApplication::setArchivedAPIsIndexer(Ref<ArchivedAPIsIndexer> indexer) {
  setRequired(archivedAPIsIndexer_, std::move(indexer), "archivedAPIsIndexer");
}
void VXApplication::setArchivedTagsIndexer(Ref<ArchivedVXTagsIndexer> indexer) {
  setRequired(archivedTagsIndexer_, std::move(indexer), "archivedTagsIndexer");
}
void VXApplication::setApplicationInfoHelper(Ref<ApplicationInfoHelper> helper) {
  setRequired(applicationInfoHelper_, std::move(helper), "applicationInfoHelper");
}
// Unlike the setters above, this one accepts none.
void VXApplication::setTagsManager(Ref<VXTagsManager> manager) { tagsManager_ = std::move(manager); }

const Ref<ArchivedMergedVXObjectsIndexer>& VXApplication::archivedMergedIndexer() {
  // Made on the first call and then stored; a value set through "_archivedMergedIndexer" is
  // returned as it is.
  if (!archivedMergedIndexer_) archivedMergedIndexer_ = std::make_shared<ArchivedMergedVXObjectsIndexer>(selfRef());
  return archivedMergedIndexer_;
}

const Ref<CustomFontsHelper>& VXApplication::customFontsHelper() const {
  // The getter ends the process on none, so after setCustomFontsHelper(nullptr) every later read
  // is fatal, including the read in setCurrent.
  if (!customFontsHelper_) fatalError("The application " + uniqueId() + " has no custom fonts helper");
  return customFontsHelper_;
}

void VXApplication::setCustomFontsHelper(Ref<CustomFontsHelper> helper) { customFontsHelper_ = std::move(helper); }

Ref<VXApplication> VXApplication::current() { return currentApplication(); }

// Each pair is a protocol and the selector to send when the object adopts it, tried in the given
// order. With a none argument the selector is sent with no arguments; otherwise the argument is
// its only one.
void VXApplication::callHooks(std::initializer_list<std::pair<ObjCProtocol*, const char*>> hooks,
                              const id& argument) const {
  for (const auto& [protocol, selector] : hooks) {
    if (!conformsToProtocol(protocol)) continue;
    if (argument) objc::send<void>(self(), selector, argument);
    else objc::send<void>(self(), selector);
  }
}

void VXApplication::setCurrent(Ref<VXApplication> application) {
  // The outgoing application's fonts are unloaded before the switch and the incoming one's loaded
  // after it. Setting the same application unloads and reloads its fonts; setting none only
  // unloads.
  if (const Ref<VXApplication> previous = currentApplication()) previous->customFontsHelper()->unloadFonts();
  VXCurrentApplication::setCurrent(std::move(application));
  if (const Ref<VXApplication> now = currentApplication()) now->customFontsHelper()->loadFonts();
}

id VXApplication::archivedBackendModelsIndexer() const {
  // Read through the extra-helpers enum's getHelper, unlike backendUserAuthManager below, which
  // looks in extraHelpersDict_ directly.
  return VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::archivedBackendModelsIndexer).getHelper(*this);
}

id VXApplication::backendUserAuthManager() const {
  // The key is the enum case's raw value; an absent entry gives none.
  auto found = extraHelpersDict_.find(
      VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager).rawValue());
  return found == extraHelpersDict_.end() ? nullptr : found->second;
}

// None while no delegate is held, as before loadApp sets one or after stopRunning clears it.
id VXApplication::runningWindow() const { return sharedAppDelegate_ ? sharedAppDelegate_->window() : nullptr; }

void VXApplication::archiveDidChange(const id& archive, const std::string* jsonString, std::string_view key,
                                     bool withFirebaseSync) {
  // Without the studio delegate, a change is not reported at all.
  if (!conformsToProtocol(VXApplicationStudioDelegate::protocol())) return;
  // A JSON string marks a save, sent with didSaveJsonString; none marks a deletion, sent with
  // didDeleteObject. In both cases the key goes as a std::string.
  if (jsonString)
    objc::send<void>(self(), VXApplicationStudioDelegate::didSaveJsonString, archive, *jsonString, std::string(key),
                     withFirebaseSync);
  else
    objc::send<void>(self(), VXApplicationStudioDelegate::didDeleteObject, archive, std::string(key), withFirebaseSync);
}

// Declares to the runtime the indexer and helper properties, the merged indexer, the
// current-application class methods and the run methods.
void VXApplication::declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d) {
  using A = VXApplication;
  d.property("archivedFunctionsIndexer", &A::archivedFunctionsIndexer, &A::setArchivedFunctionsIndexer);
  d.property("archivedProtocolsIndexer", &A::archivedProtocolsIndexer, &A::setArchivedProtocolsIndexer);
  d.property("archivedViewControllersIndexer", &A::archivedViewControllersIndexer,
             &A::setArchivedViewControllersIndexer);
  d.property("archivedModelsIndexer", &A::archivedModelsIndexer, &A::setArchivedModelsIndexer);
  d.property("archivedImageAssetsIndexer", &A::archivedImageAssetsIndexer, &A::setArchivedImageAssetsIndexer);
  d.property("archivedSeguesIndexer", &A::archivedSeguesIndexer, &A::setArchivedSeguesIndexer);
  d.property("archivedCellsIndexer", &A::archivedCellsIndexer, &A::setArchivedCellsIndexer);
  d.property("archivedServersIndexer", &A::archivedServersIndexer, &A::setArchivedServersIndexer);
  d.property("archivedRequestsIndexer", &A::archivedRequestsIndexer, &A::setArchivedRequestsIndexer);
  d.property("archivedAPIsIndexer", &A::archivedAPIsIndexer, &A::setArchivedAPIsIndexer);
  d.property("archivedTagsIndexer", &A::archivedTagsIndexer, &A::setArchivedTagsIndexer);
  d.property("applicationInfoHelper", &A::applicationInfoHelper, &A::setApplicationInfoHelper);
  d.property("customFontsHelper", &A::customFontsHelper, &A::setCustomFontsHelper);
  d.method("archivedMergedIndexer", &A::archivedMergedIndexer);
  d.property("_archivedMergedIndexer", &A::storedArchivedMergedIndexer, &A::setArchivedMergedIndexer);
  d.classMethod("currentApplication", &A::current);
  // The runtime's setCurrentApplication: runs setCurrent, so the font switch happens on that path
  // too.
  d.classMethod("setCurrentApplication:", &A::setCurrent);
  d.method("isRunning", &A::isRunning);
  d.method("loadAppInWindow:", &A::loadApp);
  d.method("stopRunning", &A::stopRunning);
  d.method("resetData", &A::resetData);
  d.method("postDidStartStateNotification", &A::postDidStartStateNotification);
  d.method("postDidStopStateNotification", &A::postDidStopStateNotification);
  d.method("singletonsHelper", &A::singletonsHelper);
  d.property("sharedAppDelegate", &A::sharedAppDelegate, &A::setSharedAppDelegate);
  // Each protocol() is called only for its effect, and the results are unused.
  VXApplicationStudioDelegate::protocol();
  VXApplicationBackendDelegate::protocol();
  VXApplicationFavoriteElementsDelegate::protocol();
  VXApplicationApplicationsSyncDelegate::protocol();
  VXApplicationPluginsDelegate::protocol();
}
