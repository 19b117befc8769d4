/*
 * Keeps an application's information as a property-list dictionary keyed by the raw texts in
 * kKeyRawValues, with typed getters and setters over it. Every write goes through setInfoValue,
 * which drops values that are not property-list data and removes the key for none. Reads cast the
 * stored value and fall back to a default when it is missing or of another kind: required values
 * have fixed fallbacks, optional values read as none, and orientation lists default to portrait.
 * The remaining methods resolve the stored ids against the current application's archives or a
 * given image archive, and declareRuntimeFace exposes a small part of this to the runtime.
 */
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"

#include <array>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/VXSegue.h"

namespace {

using Key = ApplicationInfoHelper::InfoPropertyKey;
using Orientation = ApplicationInfoHelper::DeviceOrientation;

// Indexed by the InfoPropertyKey value, so the texts must follow the enum's declaration order. The
// JSON key "AppStoreId" that updateWith reads is not among these texts, so stored keys and JSON
// keys are not always the same text.
constexpr std::array<const char*, 21> kKeyRawValues = {
    "CFBundleDevelopmentRegion",
    "AppStoreID",
    "TeamID",
    "CFBundleIdentifier",
    "CFBundleName",
    "CFBundleShortVersionString",
    "CFBundleVersion",
    "UISupportedInterfaceOrientations",
    "UISupportedInterfaceOrientations~ipad",
    "LaunchSegueVcUniqueId",
    "LaunchSegueInitNavController",
    "LaunchSegueUniqueId",
    "LogoVXImageAssetUniqueId",
    "PushNotificationsEnabled",
    "PushNotificationsAskPermission",
    "PushNotificationsHandleVXModelUniqueId",
    "firebaseConfigData",
    "firebaseIosAppId",
    "firebaseProjectId",
    "firebaseUserBackendModelUniqueId",
    "firebaseProjectFullyCreated",
};

// Indexed by DeviceOrientation; deviceOrientation searches it linearly to map a text back to its
// index.
constexpr std::array<const char*, 4> kOrientationRawValues = {
    "UIInterfaceOrientationPortrait",
    "UIInterfaceOrientationPortraitUpsideDown",
    "UIInterfaceOrientationLandscapeLeft",
    "UIInterfaceOrientationLandscapeRight",
};

/// Whether the value can be written in the XML property-list format:
/// texts, numbers, data, dates, and lists and text-keyed dictionaries of
/// those.
bool isValidPropertyList(const NSObject* value) {
  // Texts, numbers, data and dates are accepted as they are.
  if (dynamic_cast<const NSString*>(value) || dynamic_cast<const NSNumber*>(value) ||
      dynamic_cast<const NSData*>(value) || dynamic_cast<const NSDate*>(value)) {
    return true;
  }
  // Containers pass only when every element passes recursively, so an empty list passes.
  if (auto array = dynamic_cast<const NSArray*>(value)) {
    for (const id& element : *array)
      if (!isValidPropertyList(element.get())) return false;
    return true;
  }
  if (auto dictionary = dynamic_cast<const NSDictionary*>(value)) {
    for (const auto& entry : *dictionary)
      if (!entry.keyText || !isValidPropertyList(entry.value.get())) return false;
    return true;
  }
  return false;
}

}  // namespace

// No range check: the key's position must be a valid index into the 21 texts.
const char* ApplicationInfoHelper::rawValue(InfoPropertyKey key) { return kKeyRawValues[static_cast<size_t>(key)]; }

const char* ApplicationInfoHelper::rawValue(DeviceOrientation orientation) {
  return kOrientationRawValues[static_cast<size_t>(orientation)];
}

std::optional<ApplicationInfoHelper::DeviceOrientation> ApplicationInfoHelper::deviceOrientation(
    std::string_view rawValue) {
  // An exact, case-sensitive match is required; an unknown text gives none rather than a default.
  for (size_t i = 0; i < kOrientationRawValues.size(); ++i)
    if (rawValue == kOrientationRawValues[i]) return static_cast<DeviceOrientation>(i);
  return std::nullopt;
}

const std::string& ApplicationInfoHelper::defaultBundleName() {
  // Built once on first use and shared by init and the bundleId fallback.
  static const std::string name = std::string("app.vexlune.{") + rawValue(InfoPropertyKey::bundleName) + "}";
  return name;
}

// Stores each default through its setter, so the values exist in the dictionary and appear when
// serialised. The bundle name is stored as empty so updateBundleNameIfEmpty can fill it later.
Ref<ApplicationInfoHelper> ApplicationInfoHelper::init() {
  setDevelopmentRegion("en");
  setBundleId(defaultBundleName());
  setBundleName("");
  setBundleVersionNumber("1.0");
  setBundleBuildNumber("1");
  setSupportedInterfaceOrientations({DeviceOrientation::portrait});
  setSupportedInterfaceOrientationsForIpad({DeviceOrientation::portrait});
  setLaunchSegueInitNavController(false);
  return selfRef();
}

// Does not run init first, so keys the JSON lacks read through the getters' fallbacks instead of
// being stored. The update is sent by selector through the runtime with an empty block, because no
// completion work is needed here.
Ref<ApplicationInfoHelper> ApplicationInfoHelper::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (jsonDictionary) {
    objc::send<void>(self(), "updateWith:completionBlock:", jsonDictionary, NSBlock::make([] {}));
  }
  return selfRef();
}

Ref<ApplicationInfoHelper> ApplicationInfoHelper::helper() { return std::make_shared<ApplicationInfoHelper>()->init(); }

Ref<ApplicationInfoHelper> ApplicationInfoHelper::helperWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return std::make_shared<ApplicationInfoHelper>()->initWithJSONDictionary(jsonDictionary);
}

// Stored values.

void ApplicationInfoHelper::setInfoValue(const id& value, InfoPropertyKey key) {
  // A value that is not property-list data is ignored and the previous value stays. For example, a
  // dictionary with a non-text key is not stored.
  if (!value) applicationInfo_->removeObjectForKey(rawValue(key));
  else if (isValidPropertyList(value.get())) applicationInfo_->setObject(value, rawValue(key));
}

id ApplicationInfoHelper::infoValue(InfoPropertyKey key) const { return applicationInfo_->objectForKey(rawValue(key)); }

// A stored value that is not text reads as none.
std::optional<std::string> ApplicationInfoHelper::infoText(InfoPropertyKey key) const {
  auto text = cast<NSString>(infoValue(key));
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

void ApplicationInfoHelper::setInfoText(InfoPropertyKey key, const std::optional<std::string>& value) {
  setInfoValue(value ? NSString::stringWithUTF8String(*value) : nullptr, key);
}

std::vector<ApplicationInfoHelper::DeviceOrientation> ApplicationInfoHelper::orientations(InfoPropertyKey key) const {
  auto list = cast<NSArray>(infoValue(key));
  // A missing value, or one that is not a list, gives portrait. A stored list with no known texts
  // gives an empty vector, not portrait.
  if (!list) return {DeviceOrientation::portrait};
  std::vector<DeviceOrientation> result;
  result.reserve(list->count());
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    if (auto orientation = text ? deviceOrientation(text->UTF8String()) : std::nullopt) result.push_back(*orientation);
  }
  return result;
}

// Always stores a list, even an empty one, so afterwards the getter returns the empty vector
// rather than portrait.
void ApplicationInfoHelper::setOrientations(InfoPropertyKey key, const std::vector<DeviceOrientation>& orientations) {
  std::vector<id> texts;
  texts.reserve(orientations.size());
  for (DeviceOrientation orientation : orientations)
    texts.push_back(NSString::stringWithUTF8String(rawValue(orientation)));
  setInfoValue(NSArray::arrayWithObjects(std::move(texts)), key);
}

// Required values.

std::string ApplicationInfoHelper::developmentRegion() const {
  return infoText(InfoPropertyKey::developmentRegion).value_or("en");
}
void ApplicationInfoHelper::setDevelopmentRegion(const std::string& value) {
  setInfoText(InfoPropertyKey::developmentRegion, value);
}

std::string ApplicationInfoHelper::bundleName() const { return infoText(InfoPropertyKey::bundleName).value_or(""); }
void ApplicationInfoHelper::setBundleName(const std::string& value) { setInfoText(InfoPropertyKey::bundleName, value); }

void ApplicationInfoHelper::updateBundleNameIfEmpty(const std::string& newBundleName) {
  // Empty covers both a name stored as empty, as init does, and a missing name.
  if (bundleName().empty()) setBundleName(newBundleName);
}

std::string ApplicationInfoHelper::bundleId() const {
  return infoText(InfoPropertyKey::bundleId).value_or(defaultBundleName());
}
void ApplicationInfoHelper::setBundleId(const std::string& value) { setInfoText(InfoPropertyKey::bundleId, value); }

std::string ApplicationInfoHelper::bundleVersionNumber() const {
  return infoText(InfoPropertyKey::bundleVersionNumber).value_or("1.0");
}
void ApplicationInfoHelper::setBundleVersionNumber(const std::string& value) {
  setInfoText(InfoPropertyKey::bundleVersionNumber, value);
}

std::string ApplicationInfoHelper::bundleBuildNumber() const {
  return infoText(InfoPropertyKey::bundleBuildNumber).value_or("1");
}
void ApplicationInfoHelper::setBundleBuildNumber(const std::string& value) {
  setInfoText(InfoPropertyKey::bundleBuildNumber, value);
}

std::vector<ApplicationInfoHelper::DeviceOrientation> ApplicationInfoHelper::supportedInterfaceOrientations() const {
  return orientations(InfoPropertyKey::supportedInterfaceOrientations);
}
void ApplicationInfoHelper::setSupportedInterfaceOrientations(const std::vector<DeviceOrientation>& orientations) {
  setOrientations(InfoPropertyKey::supportedInterfaceOrientations, orientations);
}

std::vector<ApplicationInfoHelper::DeviceOrientation> ApplicationInfoHelper::supportedInterfaceOrientationsForIpad()
    const {
  return orientations(InfoPropertyKey::supportedInterfaceOrientationsForIpad);
}
void ApplicationInfoHelper::setSupportedInterfaceOrientationsForIpad(
    const std::vector<DeviceOrientation>& orientations) {
  setOrientations(InfoPropertyKey::supportedInterfaceOrientationsForIpad, orientations);
}

bool ApplicationInfoHelper::launchSegueInitNavController() const {
  // A missing or non-number value reads as false.
  auto number = cast<NSNumber>(infoValue(InfoPropertyKey::launchSegueInitNavigationController));
  return number && number->boolValue();
}
void ApplicationInfoHelper::setLaunchSegueInitNavController(bool value) {
  setInfoValue(NSNumber::numberWithBool(value), InfoPropertyKey::launchSegueInitNavigationController);
}

// Optional values.

std::optional<std::string> ApplicationInfoHelper::appStoreId() const { return infoText(InfoPropertyKey::appStoreId); }
void ApplicationInfoHelper::setAppStoreId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::appStoreId, value);
}

std::optional<std::string> ApplicationInfoHelper::teamId() const { return infoText(InfoPropertyKey::teamId); }
void ApplicationInfoHelper::setTeamId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::teamId, value);
}

std::optional<std::string> ApplicationInfoHelper::logoVXImageAssetUniqueId() const {
  return infoText(InfoPropertyKey::logoVXImageAssetUniqueId);
}
void ApplicationInfoHelper::setLogoVXImageAssetUniqueId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::logoVXImageAssetUniqueId, value);
}

std::optional<std::string> ApplicationInfoHelper::pushNotificationsHandleVXModelUniqueId() const {
  return infoText(InfoPropertyKey::pushNotificationsHandleVXModelUniqueId);
}
void ApplicationInfoHelper::setPushNotificationsHandleVXModelUniqueId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::pushNotificationsHandleVXModelUniqueId, value);
}

std::optional<std::string> ApplicationInfoHelper::firebaseConfigDataStr() const {
  return infoText(InfoPropertyKey::firebaseConfigDataStr);
}
void ApplicationInfoHelper::setFirebaseConfigDataStr(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::firebaseConfigDataStr, value);
}

std::optional<std::string> ApplicationInfoHelper::firebaseIosAppId() const {
  return infoText(InfoPropertyKey::firebaseIosAppId);
}
void ApplicationInfoHelper::setFirebaseIosAppId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::firebaseIosAppId, value);
}

std::optional<std::string> ApplicationInfoHelper::firebaseProjectId() const {
  return infoText(InfoPropertyKey::firebaseProjectId);
}
void ApplicationInfoHelper::setFirebaseProjectId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::firebaseProjectId, value);
}

std::optional<std::string> ApplicationInfoHelper::firebaseUserBackendModelUniqueId() const {
  return infoText(InfoPropertyKey::firebaseUserBackendModelUniqueId);
}
void ApplicationInfoHelper::setFirebaseUserBackendModelUniqueId(const std::optional<std::string>& value) {
  setInfoText(InfoPropertyKey::firebaseUserBackendModelUniqueId, value);
}

bool ApplicationInfoHelper::firebaseProjectFullyCreated() const {
  auto number = cast<NSNumber>(infoValue(InfoPropertyKey::firebaseProjectFullyCreated));
  // Unlike launchSegueInitNavController, a stored number that is not a boolean, such as 1, reads
  // as false. The setter always stores a boolean.
  return number && number->isBoolean() && number->boolValue();
}
void ApplicationInfoHelper::setFirebaseProjectFullyCreated(bool value) {
  setInfoValue(NSNumber::numberWithBool(value), InfoPropertyKey::firebaseProjectFullyCreated);
}

std::optional<std::string> ApplicationInfoHelper::launchSegueVcUniqueId() const {
  return infoText(InfoPropertyKey::launchSegueViewControllerUniqueId);
}
void ApplicationInfoHelper::setLaunchSegueVcUniqueId(const std::optional<std::string>& value) {
  // The two launch ids exclude each other: setting the screen id first removes the segue id, while
  // clearing the screen id leaves the segue id alone.
  if (value) setInfoValue(nullptr, InfoPropertyKey::launchSegueUniqueId);
  setInfoText(InfoPropertyKey::launchSegueViewControllerUniqueId, value);
}

std::optional<std::string> ApplicationInfoHelper::launchSegueUniqueId() const {
  return infoText(InfoPropertyKey::launchSegueUniqueId);
}
void ApplicationInfoHelper::setLaunchSegueUniqueId(const std::optional<std::string>& value) {
  // Mirror of setLaunchSegueVcUniqueId: a segue id removes the screen id.
  if (value) setInfoValue(nullptr, InfoPropertyKey::launchSegueViewControllerUniqueId);
  setInfoText(InfoPropertyKey::launchSegueUniqueId, value);
}

// What the information names.

Ref<VXSegue> ApplicationInfoHelper::launchSegue() const {
  // A segue id is looked up in the current application's segue archive. With no application or no
  // such segue, the screen-id branch is tried; the exclusive setters normally leave it empty,
  // which gives null.
  if (auto segueId = launchSegueUniqueId()) {
    auto application = VXApplication::current();
    if (auto segue =
            application ? cast<VXSegue>(application->archivedSeguesIndexer()->getSegueWithKey(*segueId)) : nullptr) {
      // The archived segue is named with its id in messages.
      segue->setNameInMessages("launch segue " + *segueId);
      return segue;
    }
  }
  if (auto screenId = launchSegueVcUniqueId()) {
    // Built fresh on each read as a set-root presentation of the screen, using the stored
    // navigation-controller flag.
    Ref<VXSegue> segue = VXSegue::segueWithDestinationViewControllerUniqueId(
        *screenId, VXSeguePresentationStyle::setRoot, false, launchSegueInitNavController());
    // Its unique id is new on every read: messages name it by its role.
    segue->setNameInMessages("launch segue");
    return segue;
  }
  return nullptr;
}

Ref<VXImageAsset> ApplicationInfoHelper::getLogoImageAsset(const ArchivedVXImageAssetsIndexer& imageAssets) const {
  auto logoId = logoVXImageAssetUniqueId();
  // No logo id gives null without querying the archive.
  return logoId ? imageAssets.getImageAsset(*logoId) : nullptr;
}

id ApplicationInfoHelper::pushNotificationsHandleVXModel() const {
  auto modelId = pushNotificationsHandleVXModelUniqueId();
  // The current application is looked up only when an id is stored; with no id or no application
  // the result is null.
  auto application = modelId ? VXApplication::current() : nullptr;
  return application ? application->archivedModelsIndexer()->getModelWithKey(*modelId) : nullptr;
}

std::string ApplicationInfoHelper::description() const {
  // Only the identity: the information holds the backend configuration.
  return "<ApplicationInfoHelper: " + bundleId() + ">";
}

void ApplicationInfoHelper::declareRuntimeFace(objc::ClassDeclaration<ApplicationInfoHelper>& d) {
  using H = ApplicationInfoHelper;
  // Makes the save and force-refresh variants inherit ArchivableHelper before this class adopts
  // the base protocol.
  ObjCProtocol* archivable = objc::protocol("ArchivableHelper");
  objc::protocol("ArchivableHelperWithSave")->addInheritedProtocol(archivable);
  objc::protocol("ArchivableHelperWithForceRefresh")->addInheritedProtocol(archivable);
  d.adopts(archivable);
  d.adopts("JSONDictEncodable");
  d.method("init", &H::init);
  d.method("initWithJSONDictionary:", &H::initWithJSONDictionary);
  d.method("JSONDictionary", &H::jsonDictionary);
  d.method("updateWith:completionBlock:", &H::updateWith);
  // Of the typed accessors, only the bundle version number (read and write) and the launch segue
  // (read only) are visible to the runtime.
  d.property("bundleVersionNumber", &H::bundleVersionNumber, &H::setBundleVersionNumber);
  d.property("launchSegue", &H::launchSegue);
}
