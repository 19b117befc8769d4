// The device's registration token: made on the first APNs token, kept in the
// data folder, told to the delegate; none before the app registers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIApplication.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace MessagingTests {

namespace {

// Records what the application and the messaging client tell it.
class MTDelegate : public NSObject {
  VX_OBJECT(MTDelegate, NSObject)
 public:
  std::vector<std::string> registrationTokens;
  std::vector<std::string> deviceTokens;
  static void declareRuntimeFace(objc::ClassDeclaration<MTDelegate>& d) {
    d.method(
        "messaging:didReceiveRegistrationToken:", +[](MTDelegate* self, Ref<FIRMessaging>, std::string token) {
          self->registrationTokens.push_back(std::move(token));
        });
    d.method(
        "application:didRegisterForRemoteNotificationsWithDeviceToken:",
        +[](MTDelegate* self, Ref<UIApplication>, Ref<NSData> token) { self->deviceTokens.push_back(token->bytes()); });
  }
};

struct TokenAnswer {
  std::optional<std::string> token;
  Ref<NSError> error;
};

class Messaging : public ::testing::Test {
 protected:
  Messaging() {
    static const bool registered = [] {
      objc::declareClasses<MTDelegate>();
      return true;
    }();
    (void)registered;
    relaunch();
  }
  ~Messaging() override { relaunch(); }

  /// A new launch of the app on the same data folder.
  void relaunch() {
    RunLoop::main().runUntilIdle();
    FIRMessaging::resetForTesting();
    UIApplication::sharedApplication()->setDelegate(nullptr);
    UIApplication::sharedApplication()->resetRemoteNotificationsRegistration();
  }

  TokenAnswer askToken() {
    TokenAnswer answer;
    bool answered = false;
    FIRMessaging::messaging()->tokenWithCompletion([&](Ref<NSString> token, Ref<NSError> error) {
      answered = true;
      if (token) answer.token = token->UTF8String();
      answer.error = error;
    });
    EXPECT_FALSE(answered) << "answered inside the call";
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    return answer;
  }

  /// Registers as the app does: the device token handed from the
  /// application's delegate to the messaging client.
  Ref<MTDelegate> registerDevice() {
    auto delegate = std::make_shared<MTDelegate>();
    UIApplication::sharedApplication()->setDelegate(delegate);
    FIRMessaging::messaging()->setDelegate(delegate);
    objc::send<void>(UIApplication::sharedApplication(), "registerForRemoteNotifications");
    EXPECT_TRUE(delegate->deviceTokens.empty()) << "told inside the call";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate->deviceTokens.size(), 1u);
    if (!delegate->deviceTokens.empty())
      objc::send<void>(FIRMessaging::messaging(),
                       "setAPNSToken:", id(NSData::dataWithBytes(delegate->deviceTokens.back())));
    RunLoop::main().runUntilIdle();
    return delegate;
  }

  ScopedTestFolder folder{"messaging"};
  ScopedDataRoot dataRoot{folder.path.string()};
  ManualMainLoop loop;
};

TEST_F(Messaging, NoTokenBeforeTheDeviceRegisters) {
  const auto answer = askToken();
  EXPECT_FALSE(answer.token);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->code(), FIRMessaging::NoAPNSTokenErrorCode);
  EXPECT_FALSE(std::filesystem::exists(FIRMessaging::tokenFilePath()));
}

TEST_F(Messaging, TheFirstRegistrationMakesOneTokenKeptAcrossLaunchesAndTellsTheDelegate) {
  auto first = registerDevice();
  ASSERT_EQ(first->registrationTokens.size(), 1u);
  const std::string token = first->registrationTokens[0];
  EXPECT_EQ(token.size(), 43u);
  EXPECT_EQ(askToken().token, token);
  EXPECT_EQ(first->deviceTokens[0].size(), 32u);

  // A new launch: no token until the app hands its APNs token over again,
  // then the same device token and the same registration token.
  relaunch();
  EXPECT_FALSE(askToken().token);
  auto second = registerDevice();
  EXPECT_EQ(second->deviceTokens, first->deviceTokens);
  EXPECT_EQ(second->registrationTokens, std::vector<std::string>{token});
  EXPECT_EQ(askToken().token, token);
}

TEST_F(Messaging, AnotherDataFolderIsAnotherDevice) {
  const auto first = registerDevice()->registrationTokens;
  relaunch();
  ScopedTestFolder otherFolder{"messaging-other"};
  ScopedDataRoot otherRoot{otherFolder.path.string()};
  const auto second = registerDevice()->registrationTokens;
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(first[0], second[0]);
}

TEST_F(Messaging, AnUnreadableKeptTokenIsReplaced) {
  std::filesystem::create_directories(std::filesystem::path(FIRMessaging::tokenFilePath()).parent_path());
  { std::ofstream(FIRMessaging::tokenFilePath()) << "not a token\n\x01"; }
  const auto tokens = registerDevice()->registrationTokens;
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].size(), 43u);
  EXPECT_EQ(askToken().token, tokens[0]);
}

TEST_F(Messaging, TopicsAreKeptForTheDevice) {
  auto messaging = FIRMessaging::messaging();
  objc::send<void>(messaging, "subscribeToTopic:", id(NSString::stringWithUTF8String("app_all")));
  messaging->subscribeToTopic("news");
  messaging->subscribeToTopic("app_all");
  messaging->unsubscribeFromTopic("news");
  EXPECT_EQ(messaging->subscribedTopics(), std::set<std::string>{"app_all"});
  EXPECT_THROW(messaging->subscribeToTopic(""), NSException);
}

/// The process's default app on a project of the test's folder, for as long
/// as the scope lives.
struct DefaultApp {
  explicit DefaultApp(const std::filesystem::path& backend) {
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory(backend.string());
    FIRApp::configureWithNameOptions(FIRApp::DefaultAppName,
                                     FIROptions::optionsWithPropertyListData(
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                         "<key>PROJECT_ID</key><string>push</string></dict></plist>"));
    inbox = MessagingInbox::of(FIRApp::defaultApp()->embeddedDatabase());
  }
  ~DefaultApp() {
    settle();
    inbox = nullptr;
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
  }
  static void settle() {
    for (int round = 0; round < 4; ++round) {
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  std::vector<std::string> tokensOf(const std::string& topic) {
    settle();
    return inbox->tokensOfTopic(topic);
  }
  std::shared_ptr<MessagingInbox> inbox;
};

TEST_F(Messaging, TopicsReachTheDefaultAppsProjectOnceTheTokenIsThere) {
  DefaultApp app(folder.path / "backend");
  ASSERT_TRUE(app.inbox);
  auto messaging = FIRMessaging::messaging();
  // Asked for before the device has a token: kept, and made in the project
  // once the token is there.
  messaging->subscribeToTopic("app_news");
  messaging->subscribeToTopic("app_gone");
  messaging->unsubscribeFromTopic("app_gone");
  EXPECT_TRUE(app.tokensOf("app_news").empty());
  const auto tokens = registerDevice()->registrationTokens;
  ASSERT_EQ(tokens.size(), 1u);
  const std::string& token = tokens[0];
  EXPECT_EQ(app.tokensOf("app_news"), std::vector<std::string>{token});
  EXPECT_TRUE(app.tokensOf("app_gone").empty());

  // With the token, each change is made at once.
  objc::send<void>(messaging, "subscribeToTopic:", id(NSString::stringWithUTF8String("app_all")));
  EXPECT_EQ(app.tokensOf("app_all"), std::vector<std::string>{token});

  // A removal asked for before the next launch's token reaches the project
  // when the token comes back.
  relaunch();
  messaging->unsubscribeFromTopic("app_news");
  EXPECT_EQ(app.tokensOf("app_news"), std::vector<std::string>{token});
  registerDevice();
  EXPECT_TRUE(app.tokensOf("app_news").empty());
  EXPECT_EQ(app.tokensOf("app_all"), std::vector<std::string>{token});
  EXPECT_EQ(messaging->subscribedTopics(), std::set<std::string>{"app_all"});
}

TEST_F(Messaging, WithoutADefaultAppTopicsStayOnTheDevice) {
  FIRApp::resetAppsForTesting();
  registerDevice();
  FIRMessaging::messaging()->subscribeToTopic("app_news");
  EXPECT_EQ(FIRMessaging::messaging()->subscribedTopics(), std::set<std::string>{"app_news"});
  // A default app configured later gets the kept topics with the next
  // launch's token.
  DefaultApp app(folder.path / "backend");
  EXPECT_TRUE(app.tokensOf("app_news").empty());
  relaunch();
  const auto tokens = registerDevice()->registrationTokens;
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(app.tokensOf("app_news"), tokens);
}

TEST_F(Messaging, EachCallGoesToTheBackendOfTheDefaultAppOfTheMoment) {
  FIRApp::resetAppsForTesting();
  auto messaging = FIRMessaging::messaging();
  messaging->subscribeToTopic("app_news");
  EXPECT_EQ(askToken().error->code(), FIRMessaging::NoAPNSTokenErrorCode);

  // A hosted default app with a database: the device keeps its topic (which
  // no hosted project takes) and still makes its token, but answers none.
  {
    LoopbackServer server;
    FIRApp::configureWithNameOptions(FIRApp::DefaultAppName,
                                     FIROptions::optionsWithPropertyListData(
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                         "<key>API_KEY</key><string>demo-key</string>"
                                         "<key>PROJECT_ID</key><string>push</string></dict></plist>"));
    HostedBackendConfig config;
    config.databaseURL = server.url("/db");
    std::string error;
    ASSERT_TRUE(FIRApp::defaultApp()->configureHosted(config, &error)) << error;
    EXPECT_EQ(registerDevice()->registrationTokens.size(), 1u);
    const auto answer = askToken();
    EXPECT_FALSE(answer.token);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), FIRMessaging::NotAvailableErrorCode);
    messaging->subscribeToTopic("app_more");
    messaging->unsubscribeFromTopic("app_news");
    EXPECT_EQ(messaging->subscribedTopics(), std::set<std::string>{"app_news"});
    Worker::shared().waitUntilIdle();
    RunLoop::main().runUntilIdle();
    FIRApp::resetAppsForTesting();
  }

  // An embedded default app: the kept topic reaches its project with the
  // next launch's token.
  DefaultApp app(folder.path / "backend");
  relaunch();
  const auto tokens = registerDevice()->registrationTokens;
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(askToken().token, tokens[0]);
  EXPECT_EQ(app.tokensOf("app_news"), tokens);
}

/// The process's open files that watch others (inotify instances).
size_t openFileWatchers() {
  size_t count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError).string().find("inotify") != std::string::npos) ++count;
  }
  return count;
}

TEST_F(Messaging, AHostedDefaultAppsDeviceOpensAndWatchesNoInbox) {
  // A hosted project's inbox is not on this machine: handing the APNs token
  // over opens no store file, in the backend folder or elsewhere, and
  // watches none.
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory((folder.path / "backend").string());
  LoopbackServer server;
  FIRApp::configureWithNameOptions(
      FIRApp::DefaultAppName,
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>API_KEY</key><string>demo-key</string>"
                                              "<key>PROJECT_ID</key><string>push</string></dict></plist>"));
  HostedBackendConfig config;
  config.databaseURL = server.url("/db");
  std::string error;
  ASSERT_TRUE(FIRApp::defaultApp()->configureHosted(config, &error)) << error;
  ASSERT_TRUE(FIRApp::defaultApp()->database());
  const size_t watchersBefore = openFileWatchers();

  EXPECT_EQ(registerDevice()->registrationTokens.size(), 1u);
  MessagingInboxReceiver::shared().checkNow();
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(MessagingInboxReceiver::shared().isWatching());
  EXPECT_EQ(openFileWatchers(), watchersBefore);
  EXPECT_FALSE(std::filesystem::exists(folder.path / "backend"));
  EXPECT_FALSE(FIRApp::defaultApp()->embeddedDatabase());
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory("");
}

}  // namespace

}  // namespace MessagingTests
