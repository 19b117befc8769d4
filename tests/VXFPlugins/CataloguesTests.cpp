// The plugins' catalogues as the interpreter sees them: identifiers in
// catalogue order, display texts, class or instance methods, and the
// descriptors of arguments, blocks and results.
#include <gtest/gtest.h>

#include "Platform/CSV/CSVStreamWriter.h"
#include "Platform/Contacts/CNContact.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsHelper.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "VXFPlugins/PluginsClassNames.h"

namespace CataloguesTests {

namespace {

// Expected entry: the selector, the display text where there is one (nullopt means none), and
// whether it is a class method.
struct Entry {
  std::string selector;
  std::optional<std::string> display;
  bool classMethod;
};

// Catalogue.name becomes the test's name suffix. className is resolved by
// NSClassFromStringVexluneSafe, and entries are listed in the order the provider reports them.
struct Catalogue {
  const char* name;
  std::string className;
  std::vector<Entry> entries;
};

class PluginCatalogues : public ::testing::TestWithParam<Catalogue> {};

TEST_P(PluginCatalogues, ListEveryEntryInOrderAsANewDescriptor) {
  const Catalogue& catalogue = GetParam();
  // Class names come in two forms, some with a "VXFPlugins." prefix and some bare, and both must
  // resolve.
  ObjCClass* cls = NSClassFromStringVexluneSafe(catalogue.className);
  ASSERT_TRUE(cls);
  ASSERT_TRUE(AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  // The count is asserted before the loop, so a missing or extra entry fails without indexing past
  // either vector.
  ASSERT_EQ(methods.size(), catalogue.entries.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    const Entry& entry = catalogue.entries[i];
    SCOPED_TRACE(entry.selector);
    // The identifier is the class name, a bar and the selector, for example "AVPlayer|play".
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), catalogue.className + "|" + entry.selector);
    EXPECT_EQ(methods[i]->customDisplaySelector(), entry.display);
    EXPECT_EQ(methods[i]->isClassMethod(), entry.classMethod);
    // None of these entries is reached through a property, so no target property key is set.
    EXPECT_FALSE(methods[i]->targetPropertyKey());
    // The core finds it again from its identifier.
    EXPECT_TRUE(
        VXMethod::methodWithMethodUniqueIdentifier(methods[i]->methodUniqueIdentifier())->isEqual(methods[i].get()));
  }
  // This compares pointers: a second call has to build new descriptors instead of handing back the
  // same objects.
  EXPECT_NE(AvailableMethodsProtocol::availableMethods(cls)[0], methods[0]);  // built anew
}

// CNContact lists 19 instance getters, none with a display text.
std::vector<Entry> contactEntries() {
  std::vector<Entry> entries;
  for (const char* selector :
       {"identifier", "namePrefix", "givenName", "middleName", "familyName", "previousFamilyName", "nameSuffix",
        "nickname", "phoneticGivenName", "phoneticMiddleName", "phoneticFamilyName", "jobTitle", "departmentName",
        "organizationName", "phoneticOrganizationName", "getPostalAddresses", "getEmailAddresses", "getUrlAddresses",
        "getPhoneNumbers"})
    entries.push_back({selector, std::nullopt, false});
  return entries;
}

// CNPostalAddress lists 8 instance getters, none with a display text.
std::vector<Entry> addressEntries() {
  std::vector<Entry> entries;
  for (const char* selector :
       {"street", "city", "state", "postalCode", "country", "ISOCountryCode", "subAdministrativeArea", "subLocality"})
    entries.push_back({selector, std::nullopt, false});
  return entries;
}

// Analytics starts with eight class methods, then four generated event selectors, then four
// automatic settings, 16 entries in all.
std::vector<Entry> analyticsEntries() {
  std::vector<Entry> entries;
  for (const char* selector : {"sharedClientWithKey:", "setIdentity:", "getIdentity", "clearCurrentIdentity",
                               "setAlias:withIdentity:", "recordEventName:", "recordEventWithEventName:andProperties:",
                               "recordEventWithEventName:withPropertyKey:propertyValue:"})
    entries.push_back({selector, std::nullopt, true});
  // The selector grows by one numbered key-value pair per turn. For n = 1 nothing is added,
  // because the single-pair form is the withPropertyKey:propertyValue: entry above. For n = 2 it
  // is "recordEventWithEventName:propertyKey1:propertyValue1:propertyKey2:propertyValue2:".
  std::string pairs = "recordEventWithEventName:";
  for (int n = 1; n <= 5; ++n) {
    pairs += "propertyKey" + std::to_string(n) + ":propertyValue" + std::to_string(n) + ":";
    if (n >= 2) entries.push_back({pairs, "Record Event With Event Name", true});
  }
  for (const char* selector : {"automaticallyRecordInstalls", "automaticallyRecordAppLifecycle",
                               "automaticallySetAppProperties", "automaticallySetHardwareProperties"})
    entries.push_back({selector, std::nullopt, true});
  return entries;
}

// One test instance per provider, named by Catalogue.name through the lambda below, so those names
// must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Providers, PluginCatalogues,
    ::testing::Values(
        Catalogue{"Contacts",
                  "VXFPlugins.VPLContacts",
                  {{"isAccessGranted", std::nullopt, true},
                   {"requestAccess:", "Request Access To Contacts", true},
                   {"hasRequestedAccess", std::nullopt, true},
                   {"fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:", "Fetch Contacts", true},
                   {"getAllContactsCountWithSuccessBlock:", "Fetch Contacts", true},
                   {"getAllContactsInCSVWithCustomCsvName:successBlock:errorBlock:noAuthorizationBlock:",
                    "Fetch Contacts", true}}},
        Catalogue{"MailComposer",
                  "MFMailComposeViewController",
                  {{"createMailComposeScreenAndPresentIfPossibleTo:", std::nullopt, true},
                   {"presentMailComposeScreenTo:subject:toRecipients:ccRecipients:bccRecipients:messageBody:",
                    "Present Mail Compose Screen If Able To", true},
                   {"dismissMailComposeScreenWithAnimated:", std::nullopt, false},
                   {"canSendMail", std::nullopt, true},
                   {"setSubject:", std::nullopt, false},
                   {"setToRecipients:", std::nullopt, false},
                   {"setCcRecipients:", std::nullopt, false},
                   {"setBccRecipients:", std::nullopt, false},
                   {"setMessageBody:isHTML:", std::nullopt, false},
                   {"setPreferredSendingEmailAddress:", std::nullopt, false}}},
        Catalogue{"Player",
                  "AVPlayer",
                  {{"classInitWithUrl:", std::nullopt, true},
                   {"play", std::nullopt, false},
                   {"pause", std::nullopt, false},
                   {"setRate:", std::nullopt, false},
                   {"rate", std::nullopt, false}}},
        Catalogue{"SystemSounds",
                  "VXFPlugins.AudioToolboxPlaySystemSoundHelper",
                  {{"playSystemSound:", "with System Sound ID", true},
                   {"playClickSystemSound", "Play Click System Sound", true},
                   {"playVibrateSystemSound", "Vibrate Device", true},
                   {"playKeyPressedSystemSound", "Play Key Pressed System Sound", true}}},
        Catalogue{"Haptics",
                  "HapticGeneratorsHelper",
                  {{"selectionFeedbackHaptic", std::nullopt, true},
                   {"errorNotificationFeedbackHaptic", std::nullopt, true},
                   {"successNotificationFeedbackHaptic", std::nullopt, true},
                   {"warningNotificationFeedbackHaptic", std::nullopt, true},
                   {"lightImpactFeedbackHaptic", std::nullopt, true},
                   {"mediumImpactFeedbackHaptic", std::nullopt, true},
                   {"heavyImpactFeedbackHaptic", std::nullopt, true}}},
        Catalogue{"ProgressOverlay",
                  "ProgressOverlay",
                  {{"showInVxView:animated:", std::nullopt, true}, {"hideFromVxView:animated:", std::nullopt, true}}},
        Catalogue{"QRCodeReader",
                  "VPLQRCodeReader",
                  {{"presentQRCodeReaderViewControllerWithSuccessBlock:cancelBlock:readerHasNoAuthorizationBlock:in:",
                    std::nullopt, true}}},
        Catalogue{"Contact", "CNContact", contactEntries()},
        Catalogue{"PostalAddress", "CNPostalAddress", addressEntries()},
        Catalogue{"CSVWriter",
                  "CSVStreamWriter",
                  {{"createCSVAt:", "Create CSV At Path", true},
                   {"beginRow", std::nullopt, false},
                   {"writeField:quoted:", "Write Field", false},
                   {"generateRandomCSVTempPath", "Generate Random CSV Temp Path", true},
                   {"saveCsv", "Save CSV", false}}},
        Catalogue{
            "LocalNotifications",
            "VXFPlugins.VXLocalNotificationsHelper",
            {{"requestAuthorizationWhenGrantedBlock:whenDeniedBlock:", "Local Push Notifications Authorization Granted",
              true},
             {"getAuthorizationStatusWithAuthorizedBlock:deniedBlock:notDeterminedBlock:",
              "Local Push Notifications Authorization Status Authorized", true},
             {"scheduleAnnuallyLocalPushNotificationWithTitle:body:sound:notificationIdentifier:month:day:hour:"
              "minute:second:repeats:errorBlock:",
              "Schedule Annual Local Push Notification With Title", true},
             {"scheduleMonthlyLocalPushNotificationWithTitle:body:sound:notificationIdentifier:day:hour:minute:"
              "second:repeats:errorBlock:",
              "Schedule Month Local Push Notification With Title", true},
             {"scheduleWeeklyLocalPushNotificationWithTitle:body:sound:notificationIdentifier:weekday:hour:"
              "minute:second:repeats:errorBlock:",
              "Schedule Week Local Push Notification With Title", true},
             {"scheduleDailyLocalPushNotificationWithTitle:body:sound:notificationIdentifier:hour:minute:second:"
              "repeats:errorBlock:",
              "Schedule Day Local Push Notification With Title", true},
             {"scheduleHourlyLocalPushNotificationWithTitle:body:sound:notificationIdentifier:minute:second:"
              "repeats:errorBlock:",
              "Schedule Hour Local Push Notification With Title", true},
             {"scheduleLocalPushNotificationAtDateWithTitle:body:sound:notificationIdentifier:date:errorBlock:",
              "Schedule Local Push Notification With Title", true},
             {"scheduleLocalPushNotificationInSecondsWithTitle:body:sound:notificationIdentifier:seconds:repeats:"
              "errorBlock:",
              "Schedule Local Push Notification In Seconds With Title", true},
             {"removePendingNotificationRequestWithIdentifier:", "Remove Pending Notification Request With Identifier",
              true},
             {"removePendingNotificationRequestsWithIdentifiers:",
              "Remove Pending Notification Requests With Identifiers", true},
             {"removeAllPendingNotificationRequests", "Remove All Pending Notification Requests", true},
             {"getPendingNotificationRequestsIdentifiersWithCompletion:",
              "Get Pending Notification Request Identifiers", true}}},
        Catalogue{"SignIn",
                  "VXFPlugins.VXAppleAuthorizationHelper",
                  {{"requestAppleAuthorizationWithSuccessCompletion:cancelCompletion:errorCompletion:",
                    "Start Sign in with Apple - When Success", true}}},
        Catalogue{"SignInSuccess",
                  "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel",
                  {{"identityToken", std::nullopt, false},
                   {"email", std::nullopt, false},
                   {"firstName", std::nullopt, false},
                   {"lastName", std::nullopt, false}}},
        Catalogue{"Localized",
                  "VXFPlugins.VPLLocalizedPlugin",
                  {{"setCurrentLangWithIdentifier:", "Set Current Language Identifier", true},
                   {"getSystemLang", "Get System Language Identifier", true},
                   {"setDefaultLocaleWithIdentifier:", "Set Default Language Identifier", true},
                   {"setWithString:forKey:andLocale:", std::nullopt, true},
                   {"getLocalizedStringForKey:", "Get Localized Text for Key", true},
                   {"setWithImageAsset:forKey:andLocale:", std::nullopt, true},
                   {"getLocalizedImageAssetForKey:", "Get Localized Image Asset for Key", true}}},
        Catalogue{"WeatherIcons",
                  "VXFPlugins.VPLWeatherIconsPlugin",
                  {{"getUtfCodeFromWeatherIcon:", std::nullopt, true},
                   {"getWeatherIconCodeFromOpenWeatherMapId:", std::nullopt, true},
                   {"getWeatherIconCodeFromOpenWeatherMapIdForDay:", std::nullopt, true},
                   {"getWeatherIconCodeFromOpenWeatherMapIdForNight:", std::nullopt, true}}},
        Catalogue{"Analytics", "AnalyticsClient", analyticsEntries()}),
    [](const auto& info) { return std::string(info.param.name); });

// The CSV export takes four arguments: a name and three blocks. The success block runs on a
// VXModel and gets the path and the contact count.
TEST(PluginCatalogues, TheExportDescribesItsBlocksOnModels) {
  auto method = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VPLContacts|getAllContactsInCSVWithCustomCsvName:successBlock:errorBlock:noAuthorizationBlock:");
  const auto& arguments = method->methodArgumentsArray();
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0]->name(), "csv name");
  EXPECT_EQ(arguments[0]->argumentClass(), NSString::staticClass());
  // cast gives null when the argument is not a block argument, and the assertion stops the test
  // before that null is used.
  auto success = cast<VXBlockMethodArgument>(arguments[1]);
  ASSERT_TRUE(success);
  EXPECT_EQ(success->name(), "Success Block");
  EXPECT_FALSE(success->canBeNil());
  EXPECT_EQ(success->blockFuncInterface()->objectClass(), VXModel::staticClass());
  const auto& inputs = success->blockFuncInterface()->functionArgumentsArray();
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0]->name(), "csv path");
  EXPECT_EQ(inputs[1]->name(), "count contacts");
  // The fourth argument, the no-authorization block, gets no inputs.
  EXPECT_EQ(cast<VXBlockMethodArgument>(arguments[3])->blockFuncInterface()->functionArgumentsArray().size(), 0u);

  auto fetch = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VPLContacts|fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:");
  // The first input of the fetch's first block, its success block, is a mutable array of CNContact
  // that may be nil.
  const auto& list =
      cast<VXBlockMethodArgument>(fetch->methodArgumentsArray()[0])->blockFuncInterface()->functionArgumentsArray()[0];
  EXPECT_EQ(list->argumentClass(), NSMutableArray::staticClass());
  EXPECT_EQ(list->arrayClass(), CNContact::staticClass());
  EXPECT_TRUE(list->canBeNil());
}

// The listing's completion block is named, must be given, and gets a list of strings that may be
// nil.
TEST(PluginCatalogues, BlocksOfTheServicesRunOnModelsWithTheirInputs) {
  auto listing = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VXLocalNotificationsHelper|getPendingNotificationRequestsIdentifiersWithCompletion:");
  auto completion = cast<VXBlockMethodArgument>(listing->methodArgumentsArray().at(0));
  ASSERT_TRUE(completion);
  EXPECT_FALSE(completion->canBeNil());  // the block is required, the list it gets is not
  EXPECT_EQ(completion->name(), "Pending Notification Requests Identifiers");
  EXPECT_EQ(completion->blockFuncInterface()->functionName(), "Completion");
  const auto& list = completion->blockFuncInterface()->functionArgumentsArray().at(0);
  EXPECT_TRUE(list->canBeNil());
  EXPECT_EQ(list->arrayClass(), NSString::staticClass());

  auto yearly = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VXLocalNotificationsHelper|scheduleAnnuallyLocalPushNotificationWithTitle:body:sound:"
      "notificationIdentifier:month:day:hour:minute:second:repeats:errorBlock:");
  std::vector<std::string> names;
  // A missing name is collected as an empty string, so it shows up as a gap in the comparison
  // below.
  for (const auto& argument : yearly->methodArgumentsArray()) names.push_back(argument->name().value_or(""));
  EXPECT_EQ(names, (std::vector<std::string>{"Title", "Body", "Has Sound", "Identifier", "Month", "Day", "Hour",
                                             "Minute", "Second", "Repeats", "When Error"}));
  // The last argument of the yearly schedule is the error block, named "errorBlock", and its first
  // input may be nil.
  auto error = cast<VXBlockMethodArgument>(yearly->methodArgumentsArray().back());
  EXPECT_EQ(error->blockFuncInterface()->functionName(), "errorBlock");
  EXPECT_TRUE(error->blockFuncInterface()->functionArgumentsArray().at(0)->canBeNil());

  auto signIn = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VXAppleAuthorizationHelper|requestAppleAuthorizationWithSuccessCompletion:cancelCompletion:"
      "errorCompletion:");
  auto success = cast<VXBlockMethodArgument>(signIn->methodArgumentsArray().at(0));
  // Sign in with Apple runs its success completion on a VXModel, whose first input carries the
  // authorization success properties.
  EXPECT_EQ(success->blockFuncInterface()->objectClass(), VXModel::staticClass());
  EXPECT_EQ(success->blockFuncInterface()->functionArgumentsArray().at(0)->name(), "Authorization Success Properties");
}

// Every registered plugin class name, except the two skipped below, has to appear in the core's
// table of classes that have methods.
TEST(PluginCatalogues, TheCoreTableNamesEveryProviderOfTheLibrary) {
  const auto table = AvailableMethodsHelper().classNamesWithMethodsArray();
  for (std::string_view name : PluginsClassNames::registered) {
    if (name == PluginsClassNames::CSVStreamWriter) continue;                      // reached only through identifiers
    if (name == PluginsClassNames::VXMailComposeViewControllerDelegate) continue;  // a protocol, not a provider
    // On a failure, the missing name is printed.
    EXPECT_NE(std::find(table.begin(), table.end(), name), table.end()) << name;
  }
}

}  // namespace

}  // namespace CataloguesTests
