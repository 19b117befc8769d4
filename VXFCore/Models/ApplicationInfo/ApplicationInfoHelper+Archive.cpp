/*
 * Maps an application's information to and from its JSON dictionary. updateWith applies each JSON
 * key through the helper's typed setters, so the setters' rules hold for JSON input too: only
 * valid values are stored, and the two launch ids exclude each other. After the setters it runs
 * the completion block. jsonDictionary reads back through the typed getters, so getter fallbacks
 * are written for keys never set, unset optional texts are left out, and both booleans are always
 * written. The orientation helpers convert between raw-text lists and DeviceOrientation values,
 * dropping what they cannot convert.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"

namespace {

using Orientation = ApplicationInfoHelper::DeviceOrientation;

/// The orientations a list of raw texts names, skipping anything else.
std::vector<Orientation> orientationsFrom(const NSArray& list) {
  std::vector<Orientation> orientations;
  orientations.reserve(list.count());
  // Non-text elements and unknown texts are skipped. So ["UIInterfaceOrientationPortrait", 3,
  // "sideways"] gives just portrait, and a list with no known text gives an empty vector.
  for (const id& element : list) {
    auto text = cast<NSString>(element);
    if (auto orientation = text ? ApplicationInfoHelper::deviceOrientation(text->UTF8String()) : std::nullopt)
      orientations.push_back(*orientation);
  }
  return orientations;
}

Ref<NSArray> rawTexts(const std::vector<Orientation>& orientations) {
  std::vector<id> texts;
  texts.reserve(orientations.size());
  for (Orientation orientation : orientations)
    texts.push_back(NSString::stringWithUTF8String(ApplicationInfoHelper::rawValue(orientation)));
  return NSArray::arrayWithObjects(std::move(texts));
}

void setText(NSMutableDictionary& json, const char* key, const std::string& text) {
  json.setObject(NSString::stringWithUTF8String(text), key);
}

// Unset leaves the key out rather than writing a null.
void setOptionalText(NSMutableDictionary& json, const char* key, const std::optional<std::string>& text) {
  if (text) setText(json, key, *text);
}

}  // namespace

void ApplicationInfoHelper::updateWith(const Ref<NSDictionary>& jsonDictionary,
                                       const std::function<void()>& completionBlock) {
  // Without a dictionary nothing changes, but the completion block still runs.
  if (jsonDictionary) {
    const NSDictionary& json = *jsonDictionary;
    // Required values: missing or of another kind, the value stays as it was.
    if (auto text = JSONRead::text(json, "CFBundleDevelopmentRegion")) setDevelopmentRegion(*text);
    if (auto text = JSONRead::text(json, "CFBundleIdentifier")) setBundleId(*text);
    if (auto text = JSONRead::text(json, "CFBundleName")) setBundleName(*text);
    if (auto text = JSONRead::text(json, "CFBundleVersion")) setBundleBuildNumber(*text);
    if (auto text = JSONRead::text(json, "CFBundleShortVersionString")) setBundleVersionNumber(*text);
    // A present list replaces the stored one even when none of its entries is a known orientation,
    // which leaves an empty list.
    if (auto list = JSONRead::array(json, "UISupportedInterfaceOrientations"))
      setSupportedInterfaceOrientations(orientationsFrom(*list));
    if (auto list = JSONRead::array(json, "UISupportedInterfaceOrientations~ipad"))
      setSupportedInterfaceOrientationsForIpad(orientationsFrom(*list));
    // The segue id is read after the screen id, so with both only it stays.
    setLaunchSegueVcUniqueId(JSONRead::optionalText(json, "LaunchSegueVcUniqueId"));
    // Only a number changes the flag; when the key is absent or holds another kind, the flag keeps
    // its value.
    if (auto number = cast<NSNumber>(json.objectForKey("LaunchSegueInitNavController")))
      setLaunchSegueInitNavController(number->boolValue());
    // With only a screen id in the JSON, this none clears just the segue id, and the screen id set
    // above stays.
    setLaunchSegueUniqueId(JSONRead::optionalText(json, "LaunchSegueUniqueId"));
    // From here, an optional text absent from the JSON is passed as none, which removes the stored
    // text.
    setLogoVXImageAssetUniqueId(JSONRead::optionalText(json, "LogoVXImageAssetUniqueId"));
    setAppStoreId(JSONRead::optionalText(json, "AppStoreId"));
    setTeamId(JSONRead::optionalText(json, "TeamId"));
    setFirebaseConfigDataStr(JSONRead::optionalText(json, "firebaseConfigData"));
    setFirebaseIosAppId(JSONRead::optionalText(json, "firebaseIosAppId"));
    setFirebaseProjectId(JSONRead::optionalText(json, "firebaseProjectId"));
    setFirebaseUserBackendModelUniqueId(JSONRead::optionalText(json, "firebaseUserBackendModelUniqueId"));
    // A boolean, or the numbers 1 and 0; anything else is false.
    auto created = cast<NSNumber>(json.objectForKey("firebaseProjectFullyCreated"));
    // The setter stores a boolean, which the getter requires. JSON 1 or 1.0 becomes true, while 2,
    // 0 or the text "1" becomes false.
    setFirebaseProjectFullyCreated(created &&
                                   (created->isBoolean() ? created->boolValue() : created->doubleValue() == 1));
    setPushNotificationsHandleVXModelUniqueId(JSONRead::optionalText(json, "pushNotificationsHandleVXModelUniqueId"));
  }
  // Runs synchronously, after every setter.
  if (completionBlock) completionBlock();
}

Ref<NSMutableDictionary> ApplicationInfoHelper::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  // Required values come from the getters, so a region that was never set is written as "en".
  setText(*json, "CFBundleDevelopmentRegion", developmentRegion());
  setText(*json, "CFBundleIdentifier", bundleId());
  setText(*json, "CFBundleName", bundleName());
  setText(*json, "CFBundleShortVersionString", bundleVersionNumber());
  setText(*json, "CFBundleVersion", bundleBuildNumber());
  json->setObject(rawTexts(supportedInterfaceOrientations()), "UISupportedInterfaceOrientations");
  json->setObject(rawTexts(supportedInterfaceOrientationsForIpad()), "UISupportedInterfaceOrientations~ipad");
  setOptionalText(*json, "LaunchSegueVcUniqueId", launchSegueVcUniqueId());
  setOptionalText(*json, "LaunchSegueUniqueId", launchSegueUniqueId());
  // Written even when never set, as false, since the getter has that fallback.
  json->setObject(NSNumber::numberWithBool(launchSegueInitNavController()), "LaunchSegueInitNavController");
  setOptionalText(*json, "LogoVXImageAssetUniqueId", logoVXImageAssetUniqueId());
  setOptionalText(*json, "AppStoreId", appStoreId());
  setOptionalText(*json, "TeamId", teamId());
  setOptionalText(*json, "firebaseConfigData", firebaseConfigDataStr());
  setOptionalText(*json, "firebaseIosAppId", firebaseIosAppId());
  setOptionalText(*json, "firebaseProjectId", firebaseProjectId());
  setOptionalText(*json, "firebaseUserBackendModelUniqueId", firebaseUserBackendModelUniqueId());
  json->setObject(NSNumber::numberWithBool(firebaseProjectFullyCreated()), "firebaseProjectFullyCreated");
  setOptionalText(*json, "pushNotificationsHandleVXModelUniqueId", pushNotificationsHandleVXModelUniqueId());
  return json;
}
