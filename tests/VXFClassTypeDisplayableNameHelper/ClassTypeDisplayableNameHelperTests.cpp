/*
 * Tests how the helper turns a runtime class into display text. One table of rows is matched by
 * class identity and another by runtime name. A class in neither has a leading "VX", "NS", "UI" or
 * "VPL" removed. A list name is "List of " followed by the plural of the singular text.
 * removeArrayOfPrefixIfNeeded strips that prefix only when a name starts with it exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Inflection/EnglishPluralizer.h"
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameHelper.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "tests/RuntimeFaceTable.h"
#include "tests/VXFClassTypeDisplayableNameHelper/TestClasses.h"

namespace ClassTypeDisplayableNameHelperTests {

namespace {

using Helper = ClassTypeDisplayableNameHelper;

// Returns the plain text of the attributed name, so the tests compare strings.
std::string nameOf(const ObjCClass& cls, bool isArray = false) {
  return Helper::displayableName(cls, isArray)->string();
}

struct Row {
  const char* runtimeName;
  const char* text;
};

// Every row of the names table: the classes compared by identity, then
// those compared by runtime name.
const std::vector<Row> rows = {
    {"NSDateOnly", "Date"},
    {"NSDate", "Date-Time"},
    {"NSString", "Text"},
    {"NSURL", "Url"},
    {"IntNumber", "Int"},
    {"NSNumber", "Number"},
    {"UIColor", "Color"},
    {"BooleanNumber", "True/False (Boolean)"},
    {"VXViewController", "Screen"},
    {"NSDateFormatter", "Date Formatter"},
    {"UIActivityViewController", "Activity Screen"},
    {"UIImagePickerController", "Image Picker Screen"},
    {"UIAlertController", "Alert Screen"},
    {"VXTableView", "List View"},
    {"VXCollectionView", "Grid View"},
    {"VXImageView", "Image View"},
    {"VXTextField", "Text Field"},
    {"VXTextView", "Text View"},
    {"VXActivityIndicatorView", "Activity Indicator"},
    {"VXDatePicker", "Date Picker"},
    {"VXMapView", "Map View"},
    {"VXPageControl", "Page Control"},
    {"VXPickerView", "Picker View"},
    {"VXScrollView", "Scroll View"},
    {"VXSegmentedControl", "Segmented Control"},
    {"VXStackView", "Stack View"},
    {"VXWebView", "Web View"},
    {"VXSearchBar", "Search Bar"},
    {"VXBackendImage", "Server Image"},
    {"FirebaseUniqueIdString", "Record Id"},
    {"CNContact", "Contacts - Record"},
    {"CNPostalAddress", "Contacts - Postal Address"},
    {"AVPlayer", "Online Audio Player"},
    {"VXAPIResponse", "API Response"},
    {"VXFMethodsFoundation.CryptoMethodsHelper", "Crypto Encode/Decode"},
    {"VXFPlugins.VPLContacts", "Contacts"},
    {"VXFPlugins.VXLottieAnimationView", "Lottie Animation View"},
    {"VXFPlugins.AudioToolboxPlaySystemSoundHelper", "Play System Sound"},
    {"VXFPlugins.VXYouTubePlayerView", "YouTube Player View"},
    {"VXFPlugins.VXLocalNotificationsHelper", "Local Notifications"},
    {"VXFPlugins.VXTimer", "Timer"},
    {"VXFPlugins.VXStopwatch", "Stopwatch"},
    {"VXFPlugins.VXGADBannerView", "Google Ads Banner"},
    {"VXFPlugins.VPLLocalizedPlugin", "Localization"},
    {"VXFPlugins.VPLWeatherIconsPlugin", "Weather Icons"},
    {"VXFPlugins.VXAppleAuthorizationHelper", "Sign in with Apple"},
    {"VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel", "Sign in with Apple - Success Properties"},
    {"CSVStreamWriter", "CSV Writer"},
    {"VXBackendModel", "Server Data Type"},
    {"VXFBackend.BackendAnalyticsHelper", "Analytics"},
    {"VXFBackend.BackendPushNotificationRegisterHelper", "Push Notifications"},
    {"VXFBackend.BackendPushNotificationSendHelper", "Push Notifications"},
    {"VXFBackend.VXPushNotificationInfoModel", "Push Notification Contents"},
    {"VXFBackend.BackendFunctionsCallHelper", "Call Server Function"},
    {"BackendUserAuthManager", "Vexlune Server User"},
    {"MFMailComposeViewController", "Mail Compose Screen"},
};

TEST(ClassTypeDisplayableNameHelper, EveryRowOfTheNamesTableAloneAndAsAList) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.runtimeName);
    const ObjCClass& cls = *registeredClassNamed(row.runtimeName);
    EXPECT_EQ(nameOf(cls), row.text);
    // The list form pluralises the row's text, e.g. "Text" gives "List of Texts".
    EXPECT_EQ(nameOf(cls, true), "List of " + EnglishPluralizer::plural(row.text));
  }
}

// Only the display text is pluralised. "True/False (Boolean)" becomes "True/False (Booleans)",
// "Contacts" stays as it is, and the fallback "FCore.Category" becomes "FCore.Categories".
TEST(ClassTypeDisplayableNameHelper, ListsPluraliseOnlyTheDisplayText) {
  struct Case {
    ObjCClass* cls;
    const char* name;
  } cases[] = {
      {NSString::staticClass(), "List of Texts"},
      {registeredClassNamed("BooleanNumber"), "List of True/False (Booleans)"},
      {registeredClassNamed("UIActivityViewController"), "List of Activity Screens"},
      {registeredClassNamed("CNContact"), "List of Contacts - Records"},
      {registeredClassNamed("VXFPlugins.VPLContacts"), "List of Contacts"},
      {registeredClassNamed("VXFPlugins.VXStopwatch"), "List of Stopwatches"},
      {registeredClassNamed("NSURL"), "List of Urls"},
      {unregisteredClassNamed("VXFCore.Category"), "List of FCore.Categories"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameOf(*c.cls, true), c.name);
}

// A row of the identity table names only the class registered under its
// name; a subclass, or another class object carrying the name, falls back.
class NSStringSubclassForNames : public NSString {
  VX_OBJECT(NSStringSubclassForNames, NSString)
};
class ScreenSubclassForNames : public VXViewController {
  // Registered under the runtime name "VXSpecialScreen", which is why the fallback below gives
  // "SpecialScreen" and not "Screen".
  VX_OBJECT_NAMED(ScreenSubclassForNames, VXViewController, "VXSpecialScreen")
};

TEST(ClassTypeDisplayableNameHelper, IdentityRowsNameOnlyTheVeryClass) {
  // Registers both subclasses, so that their failure to match the identity rows is not due to
  // being unregistered.
  objc::registerClasses<NSStringSubclassForNames, ScreenSubclassForNames>();
  EXPECT_EQ(nameOf(*NSStringSubclassForNames::staticClass()), "StringSubclassForNames");
  EXPECT_EQ(nameOf(*ScreenSubclassForNames::staticClass()), "SpecialScreen");
  // A second class object called "NSString" (even with NSString as its superclass) is not the
  // identity row's class, so it gets the prefix fallback "String" instead of "Text".
  EXPECT_EQ(nameOf(*unregisteredClassNamed("NSString", NSString::staticClass())), "String");
  EXPECT_EQ(nameOf(*unregisteredClassNamed("VXTableView")), "TableView");
  // Rows of the second table compare the name alone.
  EXPECT_EQ(nameOf(*unregisteredClassNamed("VXBackendModel")), "Server Data Type");
  EXPECT_EQ(nameOf(*unregisteredClassNamed("VXFPlugins.VXTimer")), "Timer");
}

// Strips at most one prefix, and only when the name starts with it case-sensitively; a name that
// is only a prefix becomes the empty string.
TEST(ClassTypeDisplayableNameHelper, PrefixFallback) {
  struct Case {
    const char* runtimeName;
    const char* text;
  } cases[] = {
      {"VXFCore.ArchiveHelper", "FCore.ArchiveHelper"},  // the module's "VX" goes, the rest stays
      {"VXPLThing", "PLThing"},                          // "VX" is tested before "VPL"
      {"NSThing", "Thing"},
      {"UIThing", "Thing"},
      {"VPLThing", "Thing"},
      {"VX", ""},
      {"NS", ""},
      {"UI", ""},
      {"VPL", ""},
      {"Thing", "Thing"},
      {"vxThing", "vxThing"},  // case-sensitive
      {"Zendry_Export.AppDelegate", "Zendry_Export.AppDelegate"},
  };
  // The runtime name is streamed on failure, so the failing case can be identified.
  for (const Case& c : cases) EXPECT_EQ(nameOf(*unregisteredClassNamed(c.runtimeName)), c.text) << c.runtimeName;
}

// The constant is checked first, because the removal below depends on its exact text, trailing
// space included.
TEST(ClassTypeDisplayableNameHelper, RemovingTheListPrefix) {
  EXPECT_EQ(Helper::arrayOfPrefixString, "List of ");
  Ref<NSAttributedString> list = Helper::displayableName(*NSString::staticClass(), true);
  EXPECT_EQ(Helper::removeArrayOfPrefixIfNeeded(list)->string(), "Texts");  // stays plural
  // A name that is exactly the prefix comes back empty.
  EXPECT_EQ(Helper::removeArrayOfPrefixIfNeeded(NSAttributedString::withString("List of "))->string(), "");

  for (const char* text : {"My List of Texts", "list of texts", "List Of Texts", "List of", "Text", ""}) {
    auto name = NSAttributedString::withString(text);
    // Names that do not start with "List of " exactly (wrong case, missing space, prefix later in
    // the text, empty) come back as the very same object, not a copy.
    EXPECT_EQ(Helper::removeArrayOfPrefixIfNeeded(name), name) << text;  // the same object
  }
  EXPECT_EQ(Helper::removeArrayOfPrefixIfNeeded(nullptr), nullptr);
}

// The helper is reached only through C++ linkage; no runtime class is registered under either of
// its names.
TEST(ClassTypeDisplayableNameHelper, IsReachedByLinkingOnly) {
  RuntimeFaceTable::expectUnregistered(
      {"ClassTypeDisplayableNameHelper", "VXFClassTypeDisplayableNameHelper.ClassTypeDisplayableNameHelper"});
}

}  // namespace

}  // namespace ClassTypeDisplayableNameHelperTests
