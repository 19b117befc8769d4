// The application's backend app and its connection state.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace BackendTests {

namespace {

// Builds a property list holding only PROJECT_ID and API_KEY; the tests Base64-encode it as an
// application's backend configuration, so optionsList("project-a") makes an app whose
// options()->projectID() is "project-a".
std::string optionsList(const std::string& projectId) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
         "<key>PROJECT_ID</key><string>" +
         projectId + "</string><key>API_KEY</key><string>k</string></dict></plist>";
}

/// Keeps what is logged, for the test to read.
class RecordingLog : public VXFLog::LogWriter {
 public:
  // Hands back a copy taken under the same mutex that write holds, so a reader never sees the
  // vector while a line is being appended.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  // Records only the message text and drops the level, error, info and source location; the
  // message is returned unchanged.
  std::string write(VXFLog::LogLevel, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(message);
    return message;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Each test starts with no apps, a backend directory inside its own folder, a reachable network
// and the recording log installed; the destructor undoes all of it.
class BackendTest : public ::testing::Test {
 protected:
  BackendTest() {
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "Backend").string());
    NetworkReachability::setReachable(true);
    VXFLog::setLog(log);
  }
  // Running-tests is set back to true because some tests switch it off, and the database override
  // is cleared while that flag is on. Apps are reset before the backend directory is emptied.
  ~BackendTest() override {
    VXFLog::setLog(nullptr);
    VXFRunningTestsHelper::setRunningTests(true);
    BackendOfflineHelper::setOverridenDatabase(nullptr);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    NetworkReachability::setReachable(true);
  }
  // A configuration of std::nullopt leaves the application with none. With fullyCreated false, the
  // offline helper waits for the project-created notification, as
  // OfflineHelperWaitsForItsOwnProject shows.
  Ref<VXApplication> application(std::optional<std::string> configuration, bool fullyCreated = true) {
    auto made = VXApplication::application();
    made->applicationInfoHelper()->setFirebaseConfigDataStr(configuration);
    made->applicationInfoHelper()->setFirebaseProjectFullyCreated(fullyCreated);
    return made;
  }
  /// As the host settles after a command.
  void settle() {
    // A fixed four rounds of waiting for the databases and then draining the main loop, so that
    // work one side hands to the other in either direction also finishes.
    for (int i = 0; i < 4; ++i) {
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  // Adds up the event registrations on "/.info/connected" across all listeners of the app's
  // database; the offline helper's observation of the connection counts as one.
  size_t connectedListeners(const Ref<FIRApp>& app) {
    size_t count = 0;
    for (const auto& info : app->database()->listeners())
      if (info.path == "/.info/connected") count += info.events.size();
    return count;
  }
  // Posts the app-created notification with no sender, and the application's unique id under
  // "vxAppUniqueId".
  void postProjectCreated(const std::string& uniqueId) {
    auto info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
        {NSString::stringWithUTF8String("vxAppUniqueId"), NSString::stringWithUTF8String(uniqueId)}});
    NSNotificationCenter::defaultCenter()->postNotificationName(BackendFirebaseAppCreatedNotification(), nullptr, info);
  }

  // folder is declared first, so it exists before the constructor body reads its path. log is
  // destroyed only after the destructor body has already called setLog(nullptr).
  ScopedTestFolder folder{"backend"};
  ManualMainLoop loop;
  Ref<RecordingLog> log = std::make_shared<RecordingLog>();
};

}  // namespace

TEST_F(BackendTest, EachApplicationGetsItsOwnAppOnce) {
  // The two applications share the fixture but have different projects, which shows that apps are
  // keyed by the application's unique id and not shared between projects.
  auto first = application(Base64::encode(optionsList("project-a")));
  auto second = application(Base64::encode(optionsList("project-b")));
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(first);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->name(), first->uniqueId());
  EXPECT_EQ(app->options()->projectID(), "project-a");
  // The same application again: the same app, nothing configured anew.
  EXPECT_EQ(BackendFirebaseAppsManager::firebaseAppForVXApplication(first), app);
  auto other = BackendFirebaseAppsManager::firebaseAppForVXApplication(second);
  ASSERT_TRUE(other);
  EXPECT_NE(other, app);
  EXPECT_EQ(other->name(), second->uniqueId());
  EXPECT_EQ(other->options()->projectID(), "project-b");
  // Nothing is written to the temporary folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() /
                                       ("GoogleService-Info-" + first->uniqueId() + ".plist")));
}

TEST_F(BackendTest, NoAppWithoutUsableConfiguration) {
  struct Case {
    const char* name;
    std::optional<std::string> configuration;
    const char* logged;  // none: nothing logged
  };
  const std::string encoded = Base64::encode(optionsList("project-c"));
  const Case cases[] = {
      {"no configuration", std::nullopt, nullptr},
      {"a line break in the text", encoded.substr(0, 8) + "\n" + encoded.substr(8), "is not Base64 text"},
      {"not options", Base64::encode("hello"), "cannot be read"},
  };
  for (const auto& c : cases) {
    auto made = application(c.configuration);
    // The log size is taken before each case, so only the lines that this case adds are counted.
    size_t before = log->lines().size();
    EXPECT_FALSE(BackendFirebaseAppsManager::firebaseAppForVXApplication(made)) << c.name;
    EXPECT_FALSE(FIRApp::appNamed(made->uniqueId())) << c.name;
    auto lines = log->lines();
    if (!c.logged) {
      EXPECT_EQ(lines.size(), before) << c.name;
    } else {
      // Exactly one line per rejected configuration. *c.configuration is safe to dereference here
      // because every case that logs has a configuration.
      ASSERT_EQ(lines.size(), before + 1) << c.name;
      EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
      // The configuration, a credential, is never logged.
      EXPECT_EQ(lines.back().find(*c.configuration), std::string::npos);
    }
  }
}

// Even with the network unreachable, the helper reports online while tests are running and never
// creates the application's app.
TEST_F(BackendTest, OfflineHelperUnderTestsIsOnlineAndObservesNothing) {
  NetworkReachability::setReachable(false);
  auto made = application(Base64::encode(optionsList("project-d")));
  auto helper = BackendOfflineHelper::helperWithApplication(made);
  EXPECT_TRUE(helper->isOnline());
  EXPECT_FALSE(FIRApp::appNamed(made->uniqueId()));  // never asked for
  // The override wins, and going back to none gives the state again.
  helper->setOverridenIsOnline(false);
  EXPECT_FALSE(helper->isOnline());
  helper->setOverridenIsOnline(std::nullopt);
  EXPECT_TRUE(helper->isOnline());
  // Outside tests the overrides are a broken invariant.
  VXFRunningTestsHelper::setRunningTests(false);
  try {
    helper->setOverridenIsOnline(true);
    ADD_FAILURE() << "no broken invariant";
  } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Should only be used for testing"); }
  // The static database override is guarded too, even when it is given nullptr.
  EXPECT_THROW(BackendOfflineHelper::setOverridenDatabase(nullptr), BrokenInvariant);
}

TEST_F(BackendTest, OfflineHelperFollowsTheConnection) {
  // With running-tests off, the helper builds the app itself and registers one connection
  // observation, and its isOnline follows reachability after each settle.
  VXFRunningTestsHelper::setRunningTests(false);
  auto made = application(Base64::encode(optionsList("project-e")));
  auto helper = BackendOfflineHelper::helperWithApplication(made);
  auto app = FIRApp::appNamed(made->uniqueId());
  ASSERT_TRUE(app);
  EXPECT_EQ(connectedListeners(app), 1u);
  settle();
  EXPECT_TRUE(helper->isOnline());
  NetworkReachability::setReachable(false);
  settle();
  EXPECT_FALSE(helper->isOnline());
  NetworkReachability::setReachable(true);
  settle();
  EXPECT_TRUE(helper->isOnline());
  // Gone, the helper is no longer called; the observation stays.
  helper.reset();
  NetworkReachability::setReachable(false);
  settle();
  EXPECT_EQ(connectedListeners(app), 1u);
}

TEST_F(BackendTest, OfflineHelperWaitsForItsOwnProject) {
  VXFRunningTestsHelper::setRunningTests(false);
  NetworkReachability::setReachable(false);
  // fullyCreated is false, so the helper registers for the project-created notification instead of
  // building the app. Its online state is the reachability it saw at creation.
  auto made = application(Base64::encode(optionsList("project-f")), false);
  auto helper = BackendOfflineHelper::helperWithApplication(made);
  EXPECT_TRUE(helper->isWaitingForProject());
  EXPECT_FALSE(helper->isOnline());  // the reachability at creation
  NetworkReachability::setReachable(true);
  // A notification for another unique id is ignored: no app is made, and the helper stays offline
  // even though the network is now reachable.
  postProjectCreated("another-application");
  settle();
  EXPECT_FALSE(FIRApp::appNamed(made->uniqueId()));
  EXPECT_FALSE(helper->isOnline());
  postProjectCreated(made->uniqueId());
  // The app already exists right after the post, before any settling, so the notification for the
  // helper's own id is handled synchronously.
  auto app = FIRApp::appNamed(made->uniqueId());
  ASSERT_TRUE(app);
  settle();
  // This helper's observation, and that of the application's records
  // manager, which waited for the project too.
  EXPECT_EQ(connectedListeners(app), 2u);
  EXPECT_TRUE(helper->isOnline());
  EXPECT_TRUE(helper->isWaitingForProject());  // the registration stays
}

TEST_F(BackendTest, OfflineHelperWithoutConfigurationKeepsReachability) {
  VXFRunningTestsHelper::setRunningTests(false);
  // With no configuration, the helper falls back to reachability, which is true here, and logs
  // why.
  auto helper = BackendOfflineHelper::helperWithApplication(application(std::nullopt));
  EXPECT_TRUE(helper->isOnline());
  auto lines = log->lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("no backend configuration"), std::string::npos) << lines.back();
}

// connectedFromValue counts only a boolean NSNumber true as connected; an integer 1, the string
// "true", NSNull and a missing value all count as disconnected.
TEST(BackendOfflineHelperValues, OnlyABooleanTrueIsConnected) {
  const std::pair<id, bool> cases[] = {
      {NSNumber::numberWithBool(true), true},
      {NSNumber::numberWithBool(false), false},
      {nullptr, false},
      {NSNull::null(), false},
      {NSNumber::numberWithInt(1), false},
      {NSString::stringWithUTF8String("true"), false},
  };
  for (const auto& [value, connected] : cases)
    EXPECT_EQ(BackendOfflineHelper::connectedFromValue(value), connected) << (value ? value->description() : "none");
}

}  // namespace BackendTests
