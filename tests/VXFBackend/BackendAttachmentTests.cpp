// The backend's attachment to the application: its helpers, its two keys
// of the app description, and the screens' analytics events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "tests/VXFCore/TestSupport.h"

namespace BackendAttachmentTests {

namespace fs = std::filesystem;

namespace {

// Parses the test's JSON text into a dictionary through the archive helper's reader.
Ref<NSDictionary> parsed(const std::string& text) {
  return ArchiveHelper::jsonDictionaryFromString(text, "the test's JSON");
}

std::string fixtureText(const std::string& app) {
  // Fixture apps live under VX_FIXTURES_DIR as <app>/VXApplication.bundle/app.json; a file that
  // cannot be opened gives empty text.
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "apps" / app / "VXApplication.bundle" / "app.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The app description written back from an application read from `text`.
Ref<NSDictionary> writtenBack(const std::string& text) {
  ArchiveHelper helper;
  // Reads an application from text, writes it back as JSON and parses that, so the tests check the
  // keys as written rather than as held in memory.
  return parsed(helper.jsonString(helper.vxApplication(text)));
}

bool isEmptyDictionary(const id& value) {
  // A missing key or a value of another type gives false, so a key the writer left out fails the
  // check instead of passing.
  auto dictionary = cast<NSDictionary>(value);
  return dictionary && dictionary->count() == 0;
}

/// The lines of the analytics events file, each parsed; none without a file.
std::vector<Ref<NSDictionary>> analyticsEvents() {
  std::vector<Ref<NSDictionary>> events;
  std::ifstream file(FIRAnalytics::eventsFilePath());
  // Each line is parsed on its own; a missing file gives no lines, which the mode tests count as
  // no events.
  for (std::string line; std::getline(file, line);) events.push_back(parsed(line));
  return events;
}

/// The analytics mode for as long as the scope lives.
class ScopedAnalyticsMode : ScopedSetting<std::optional<BackendAnalyticsHelper::SandboxMode>> {
 public:
  // Sets the analytics mode, possibly to none, through the helper's static getter and setter, and
  // puts the earlier mode back when the scope goes.
  explicit ScopedAnalyticsMode(std::optional<BackendAnalyticsHelper::SandboxMode> mode)
      : ScopedSetting(&BackendAnalyticsHelper::sandboxMode, &BackendAnalyticsHelper::setSandboxMode, mode) {}
};

}  // namespace

TEST(BackendAttachment, EveryApplicationGetsTheBackendHelpers) {
  EXPECT_TRUE(VXApplication::staticClass()->conformsToProtocol(VXApplicationBackendDelegate::protocol()));
  // Both a new application and one read from a description holding only its identifier must carry
  // the helpers.
  for (const Ref<VXApplication>& application :
       {VXApplication::application(), ArchiveHelper().vxApplication(R"({"uniqueId": "VXApplication_A"})")}) {
    Ref<ArchivedBackendModelsIndexer> archive = VXApplicationBackendHelpers::archivedBackendModelsIndexer(*application);
    ASSERT_TRUE(archive);
    // Neither application has models yet, so the indexer starts with no keys.
    EXPECT_EQ(archive->numberOfKeys(), 0u);
    // The runtime property answers the same object the C++ helper function returned.
    EXPECT_EQ(objc::send<id>(application, "archivedBackendModelsIndexer"), archive);
  }
}

TEST(BackendAttachment, EachHelperIsARuntimePropertyNamedLikeItsSlot) {
  struct Row {
    const char* property;
    const char* setter;
    ObjCClass* cls;
  } rows[] = {
      {"archivedBackendModelsIndexer", "setArchivedBackendModelsIndexer:", ArchivedBackendModelsIndexer::staticClass()},
      {"backendModelsSchemaManager", "setBackendModelsSchemaManager:", BackendModelsSchemaManager::staticClass()},
      {"backendRecordsManager", "setBackendRecordsManager:", BackendRecordsManager::staticClass()},
      {"backendUserAuthManager", "setBackendUserAuthManager:", BackendUserAuthManager::staticClass()},
      {"backendPushNotificationRegisterHelper",
       "setBackendPushNotificationRegisterHelper:", BackendPushNotificationRegisterHelper::staticClass()},
      {"backendPushNotificationSendHelper",
       "setBackendPushNotificationSendHelper:", BackendPushNotificationSendHelper::staticClass()},
      {"backendFunctionsCallHelper", "setBackendFunctionsCallHelper:", BackendFunctionsCallHelper::staticClass()},
  };
  // Two applications, so each slot can be given a helper that differs from its own.
  Ref<VXApplication> application = VXApplication::application();
  Ref<VXApplication> other = VXApplication::application();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.property);
    ASSERT_TRUE(application->respondsToSelector(row.property));
    ASSERT_TRUE(application->respondsToSelector(row.setter));
    id helper = objc::send<id>(application, row.property);
    ASSERT_TRUE(helper);
    EXPECT_TRUE(helper->isKindOfClass(row.cls));
    // The helpers enum, built with the property name as its raw value, reaches the same object in
    // the application.
    EXPECT_EQ(helper, VXApplicationExtraHelpersEnum::initWithRawValue(row.property)->getHelper(*application));
    // The setter stores another application's helper; later readers see it.
    id replacement = objc::send<id>(other, row.property);
    // Each application makes its own helpers; if the two were equal, the setter check below would
    // prove nothing.
    ASSERT_NE(replacement, helper);
    objc::send<void>(application, row.setter, replacement);
    EXPECT_EQ(objc::send<id>(application, row.property), replacement);
  }
}

TEST(BackendAttachment, KeysAreReadAndWrittenBack) {
  // A description with backend models and relationships gives them back as
  // they were.
  const std::string text = fixtureText("backend-images");
  Ref<NSDictionary> original = parsed(text);
  ArchiveHelper helper;
  Ref<VXApplication> application = helper.vxApplication(text);
  // The indexer lists the models' keys in the order shown, album before photo.
  EXPECT_EQ(VXApplicationBackendHelpers::archivedBackendModelsIndexer(*application)->getAllKeys(),
            (std::vector<std::string>{"VXBackendModel_ALBUM", "VXBackendModel_PHOTO"}));
  {
    // The model lookup and the relationship check run with this application as the current one;
    // the inner block ends that scope before the write-back.
    CurrentApplication current(application);
    Ref<VXBackendModel> photo = VXApplicationBackendHelpers::archivedBackendModelsIndexer(*application)
                                    ->getBackendModelWithKey("VXBackendModel_PHOTO");
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->isRelationshipVariable("album"));
  }
  Ref<NSDictionary> written = parsed(helper.jsonString(application));
  for (const char* key : {"archivedBackendModelsIndexer", "backendModelsSchemaManager"}) {
    ASSERT_TRUE(written->objectForKey(key)) << key;
    // Both keys must come back equal to the fixture's values, not only present.
    EXPECT_TRUE(isEqualObjects(written->objectForKey(key), original->objectForKey(key))) << key;
  }

  // Missing keys, or values that are not JSON objects, read as empty and
  // are written empty.
  for (const char* description :
       {R"({"uniqueId": "VXApplication_B"})",
        R"({"uniqueId": "VXApplication_B", "archivedBackendModelsIndexer": [1], "backendModelsSchemaManager": "x"})"}) {
    // The first description lacks both keys; the second gives an array and a string. Each must
    // still be written as an empty JSON object.
    Ref<NSDictionary> empty = writtenBack(description);
    EXPECT_TRUE(isEmptyDictionary(empty->objectForKey("archivedBackendModelsIndexer"))) << description;
    EXPECT_TRUE(isEmptyDictionary(empty->objectForKey("backendModelsSchemaManager"))) << description;
  }
  // A new application writes both keys, empty.
  Ref<NSDictionary> fresh = parsed(helper.jsonString(VXApplication::application()));
  EXPECT_TRUE(isEmptyDictionary(fresh->objectForKey("archivedBackendModelsIndexer")));
  EXPECT_TRUE(isEmptyDictionary(fresh->objectForKey("backendModelsSchemaManager")));
}

TEST(BackendAttachment, ModelsSavedAfterReadingAreWritten) {
  ArchiveHelper helper;
  Ref<VXApplication> application = helper.vxApplication(R"({"uniqueId": "VXApplication_C"})");
  // save() is called while this application is current, and the model must then appear in this
  // application's written indexer.
  CurrentApplication current(application);
  auto model = VXBackendModel::backendModel();
  model->setDisplayName("Note");
  model->save();
  Ref<NSDictionary> written = parsed(helper.jsonString(application));
  auto models = cast<NSDictionary>(written->objectForKey("archivedBackendModelsIndexer"));
  ASSERT_TRUE(models);
  // Models are stored under their unique identifier, each with its display name and its class
  // name.
  auto stored = cast<NSDictionary>(models->objectForKey(model->uniqueId()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->objectForKey("displayName")->description(), "Note");
  EXPECT_EQ(stored->objectForKey("class")->description(), "VXBackendModel");
}

TEST(BackendAttachment, ScreenEventsReachAnalyticsInLiveModeOnly) {
  using Mode = BackendAnalyticsHelper::SandboxMode;
  // The data root points into this folder and is restored first, so the folder is removed only
  // after that.
  ScopedTestFolder folder("backend-analytics");
  ScopedDataRoot root(folder.path.string());
  auto controller = std::make_shared<UIFunctionsObserverViewController>();
  // The controller must conform to the backend analytics protocol before logEvent:parameters: is
  // sent to it.
  ASSERT_TRUE(controller->conformsToProtocol(
      objc::protocol("UIFunctionsObserverViewControllerBackendAnalyticsHelperProtocol")));
  // Values come first, then keys: screen_name is "Home", and link is a URL object, a type JSON has
  // no form for.
  auto parameters = NSDictionary::dictionaryWithObjectsForKeys(
      {NSString::stringWithUTF8String("Home"), NSURL::URLWithString("https://example.com/a")},
      {NSString::stringWithUTF8String("screen_name"), NSString::stringWithUTF8String("link")});
  // Each mode paired with the number of events one call should leave: none when unset or in
  // development, one when live.
  const std::pair<std::optional<Mode>, size_t> cases[] = {
      {std::nullopt, 0}, {Mode::vexluneStudio_dev, 0}, {Mode::vexlunePlayer_live, 1}};
  for (const auto& [mode, logged] : cases) {
    // Removed before each case so the count covers only that case's call; the scoped mode is
    // undone at the end of each pass.
    fs::remove(FIRAnalytics::eventsFilePath());
    ScopedAnalyticsMode scoped(mode);
    objc::send<void>(controller, "logEvent:parameters:", NSString::stringWithUTF8String("screen_view"), parameters);
    // The failure message names the mode by its number, or -1 for none.
    EXPECT_EQ(analyticsEvents().size(), logged) << (mode ? static_cast<int>(*mode) : -1);
  }

  // In live mode: the name, the parameters (a value JSON cannot hold as its
  // text), the time; none for no parameters.
  fs::remove(FIRAnalytics::eventsFilePath());
  ScopedAnalyticsMode live(Mode::vexlunePlayer_live);
  objc::send<void>(controller, "logEvent:parameters:", NSString::stringWithUTF8String("screen_view"), parameters);
  // A null parameters object still logs an event, with JSON null as its parameters.
  objc::send<void>(controller, "logEvent:parameters:", NSString::stringWithUTF8String("tapped"), id());
  std::vector<Ref<NSDictionary>> events = analyticsEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->objectForKey("name")->description(), "screen_view");
  auto logged = cast<NSDictionary>(events[0]->objectForKey("parameters"));
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->objectForKey("screen_name")->description(), "Home");
  // The URL is logged as its text.
  EXPECT_EQ(logged->objectForKey("link")->description(), "https://example.com/a");
  // Each event also carries its time as a number.
  EXPECT_TRUE(cast<NSNumber>(events[0]->objectForKey("time")));
  EXPECT_EQ(events[1]->objectForKey("name")->description(), "tapped");
  EXPECT_TRUE(cast<NSNull>(events[1]->objectForKey("parameters")));
}

TEST(BackendAttachment, AnalyticsModeThroughTheRuntime) {
  // Starts from no mode so the getter can be seen answering nil, and restores the earlier mode
  // afterwards.
  ScopedAnalyticsMode unset(std::nullopt);
  // The class is looked up by its module-qualified runtime name.
  ObjCClass* helper = NSClassFromStringVexluneSafe("VXFBackend.BackendAnalyticsHelper");
  ASSERT_TRUE(helper);
  EXPECT_FALSE(objc::send<id>(helper->self(), "sandboxMode"));
  // Raw values map 0 to live and 1 to development; any other value, such as 2, raises NSException.
  objc::send<void>(helper->self(), "setSandboxMode:", NSInteger(0));
  EXPECT_EQ(BackendAnalyticsHelper::sandboxMode(), BackendAnalyticsHelper::SandboxMode::vexlunePlayer_live);
  objc::send<void>(helper->self(), "setSandboxMode:", NSInteger(1));
  EXPECT_EQ(BackendAnalyticsHelper::sandboxMode(), BackendAnalyticsHelper::SandboxMode::vexluneStudio_dev);
  EXPECT_THROW(objc::send<void>(helper->self(), "setSandboxMode:", NSInteger(2)), NSException);
}

}  // namespace BackendAttachmentTests
