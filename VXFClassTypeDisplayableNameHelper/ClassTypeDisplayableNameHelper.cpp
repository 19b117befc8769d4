/*
 * Maps classes to short English names. A static table keyed by runtime name is built on first use;
 * each lookup tries a row, then prefix stripping, then the bare name. listed wraps the text in an
 * attributed string, pluralized behind a "List of " prefix for arrays. Names of archived objects
 * come from the shared object-name cache instead of the table, and the prefix can be stripped
 * again from any name.
 */
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameHelper.h"

#include <string>
#include <unordered_map>

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Inflection/EnglishPluralizer.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFClassTypeDisplayableNameHelper/VXObjectCachedNamesHelper.h"

namespace {

struct Row {
  std::string_view text;
  /// The class must be the one registered under the name (rule 1), not
  /// only carry the name (rule 2).
  bool exactClass;
};

// A transparent hash together with std::equal_to<> lets find take the class's std::string directly
// and compare it against the string_view keys without building a key first.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

using Rows = std::unordered_map<std::string_view, Row, NameHash, std::equal_to<>>;

const Rows& rows() {
  // Built once, on the first call. The keys and texts are views of string literals, so they stay
  // valid for the life of the program.
  static const Rows table = [] {
    Rows rows;
    // emplace keeps the first row for a name, so a name added twice keeps its earlier text.
    auto exact = [&](std::string_view name, std::string_view text) { rows.emplace(name, Row{text, true}); };
    auto named = [&](std::string_view name, std::string_view text) { rows.emplace(name, Row{text, false}); };
    // Value, view and screen classes, by identity.
    exact("NSDateOnly", "Date");
    exact("NSDate", "Date-Time");
    exact("NSString", "Text");
    exact("NSURL", "Url");
    exact("IntNumber", "Int");
    exact("NSNumber", "Number");
    exact("UIColor", "Color");
    exact("BooleanNumber", "True/False (Boolean)");
    exact("VXViewController", "Screen");
    exact("NSDateFormatter", "Date Formatter");
    exact("UIActivityViewController", "Activity Screen");
    exact("UIImagePickerController", "Image Picker Screen");
    exact("UIAlertController", "Alert Screen");
    exact("VXTableView", "List View");
    exact("VXCollectionView", "Grid View");
    exact("VXImageView", "Image View");
    exact("VXTextField", "Text Field");
    exact("VXTextView", "Text View");
    exact("VXActivityIndicatorView", "Activity Indicator");
    exact("VXDatePicker", "Date Picker");
    exact("VXMapView", "Map View");
    exact("VXPageControl", "Page Control");
    exact("VXPickerView", "Picker View");
    exact("VXScrollView", "Scroll View");
    exact("VXSegmentedControl", "Segmented Control");
    exact("VXStackView", "Stack View");
    exact("VXWebView", "Web View");
    exact("VXSearchBar", "Search Bar");
    exact("VXBackendImage", "Server Image");
    exact("FirebaseUniqueIdString", "Record Id");
    exact("CNContact", "Contacts - Record");
    exact("CNPostalAddress", "Contacts - Postal Address");
    exact("AVPlayer", "Online Audio Player");
    exact("VXAPIResponse", "API Response");
    // Classes of other libraries, by runtime name alone.
    named("VXFMethodsFoundation.CryptoMethodsHelper", "Crypto Encode/Decode");
    named("VXFPlugins.VPLContacts", "Contacts");
    named("VXFPlugins.VXLottieAnimationView", "Lottie Animation View");
    named("VXFPlugins.AudioToolboxPlaySystemSoundHelper", "Play System Sound");
    named("VXFPlugins.VXYouTubePlayerView", "YouTube Player View");
    named("VXFPlugins.VXLocalNotificationsHelper", "Local Notifications");
    named("VXFPlugins.VXTimer", "Timer");
    named("VXFPlugins.VXStopwatch", "Stopwatch");
    named("VXFPlugins.VXGADBannerView", "Google Ads Banner");
    named("VXFPlugins.VPLLocalizedPlugin", "Localization");
    named("VXFPlugins.VPLWeatherIconsPlugin", "Weather Icons");
    named("VXFPlugins.VXAppleAuthorizationHelper", "Sign in with Apple");
    named("VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel", "Sign in with Apple - Success Properties");
    named("CSVStreamWriter", "CSV Writer");
    named("VXBackendModel", "Server Data Type");
    named("VXFBackend.BackendAnalyticsHelper", "Analytics");
    named("VXFBackend.BackendPushNotificationRegisterHelper", "Push Notifications");
    named("VXFBackend.BackendPushNotificationSendHelper", "Push Notifications");
    named("VXFBackend.VXPushNotificationInfoModel", "Push Notification Contents");
    named("VXFBackend.BackendFunctionsCallHelper", "Call Server Function");
    named("BackendUserAuthManager", "Vexlune Server User");
    named("MFMailComposeViewController", "Mail Compose Screen");
    return rows;
  }();
  return table;
}

}  // namespace

std::string ClassTypeDisplayableNameHelper::displayText(const ObjCClass& cls) {
  const std::string& name = cls.name();
  if (auto row = rows().find(name); row != rows().end()) {
    // A named row answers on the name alone. An exact row answers only when the class registered
    // under that name is this very class object; a different class carrying the name "NSString"
    // fails the check and falls to the prefixes, giving "String" rather than "Text".
    if (!row->second.exactClass || objc::classNamed(name) == &cls) return std::string(row->second.text);
  }
  // Only the first matching prefix is removed: "NSBundle" becomes "Bundle", and "VXUIThing"
  // becomes "UIThing" because "UI" is never tried after "VX".
  for (std::string_view prefix : {"VX", "NS", "UI"})
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  // Checked only after the two-letter prefixes, so "VPLWeatherIconsPlugin" becomes
  // "WeatherIconsPlugin".
  if (name.starts_with("VPL")) return name.substr(3);
  return name;
}

Ref<NSAttributedString> ClassTypeDisplayableNameHelper::listed(std::string_view text, bool isArray) {
  if (!isArray) return NSAttributedString::withString(std::string(text));
  // For an array, the element text is pluralized and prefixed, so "Text" gives "List of Texts";
  // the result carries no attributes.
  return NSAttributedString::withString(std::string(arrayOfPrefixString) + EnglishPluralizer::plural(text));
}

Ref<NSAttributedString> ClassTypeDisplayableNameHelper::displayableName(const ObjCClass& cls, bool isArray) {
  return listed(displayText(cls), isArray);
}

Ref<NSAttributedString> ClassTypeDisplayableNameHelper::displayableName(std::string_view vxObjectUniqueId,
                                                                        bool isArray) {
  std::optional<std::string> name = VXObjectCachedNamesHelper::shared()->displayNameFor(std::string(vxObjectUniqueId));
  // Without a cached or archived name the result is null rather than a fallback text, unlike the
  // class overload, which always produces a name.
  return name ? listed(*name, isArray) : nullptr;
}

Ref<NSAttributedString> ClassTypeDisplayableNameHelper::removeArrayOfPrefixIfNeeded(
    const Ref<NSAttributedString>& displayableName) {
  if (!displayableName) return nullptr;
  const std::string& text = displayableName->string();
  // The match is case-sensitive, and on a mismatch the same object is returned. On a match a new
  // string without attributes is built, so "List of Texts" becomes "Texts", still plural.
  if (!text.starts_with(arrayOfPrefixString)) return displayableName;
  return NSAttributedString::withString(text.substr(arrayOfPrefixString.size()));
}
