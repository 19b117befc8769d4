// The device's end of the push inbox: rows for its token handed to the app
// delegate once each, listed as delivered and marked, whoever appended
// them; a row that is not a payload dropped; the watch waiting for a
// default app when the token comes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInbox.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UserNotifications/RemoteNotifications.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace MessagingInboxReceiverTests {

namespace {

// The app delegate: the payloads handed to it, as JSON.
class IRDelegate : public NSObject {
  // The delegate the application dispatches to by selector name; each test's fixture hands a fresh
  // one to UIApplication.
  VX_OBJECT(IRDelegate, NSObject)
 public:
  // Each payload handed over, serialized back to JSON text in the order received; the first test
  // compares it to kPayload as exact text.
  std::vector<std::string> payloads;
  // Registers the lambda under the full selector so the application's delegate dispatch can reach
  // it by name.
  static void declareRuntimeFace(objc::ClassDeclaration<IRDelegate>& d) {
    d.method(
        "application:didReceiveRemoteNotification:fetchCompletionHandler:",
        +[](IRDelegate* self, Ref<UIApplication>, Ref<NSDictionary> userInfo, std::function<void(NSUInteger)> done) {
          // A dictionary that cannot be serialized is recorded as "?" instead of being dropped, so
          // the count still shows the hand-over and the comparison fails visibly.
          self->payloads.push_back(NSJSONSerialization::dataWithJSONObject(userInfo).value_or("?"));
          // The completion handler is answered before returning, so nothing waits on it.
          done(1);
        });
  }
};

// Carries an alert title and body plus appUniqueId; the first test finds all three again in the
// listed notification.
constexpr const char* kPayload = R"({"aps":{"alert":{"title":"T","body":"B"}},"appUniqueId":"app"})";

class InboxReceiver : public ::testing::Test {
 protected:
  InboxReceiver() {
    // A function-local static runs declareClasses once per process, although every test builds a
    // new fixture.
    static const bool registered = [] {
      objc::declareClasses<IRDelegate>();
      return true;
    }();
    (void)registered;
    FIRApp::resetAppsForTesting();
    // Points the backend at the test's own folder; the members are built before this body runs, so
    // folder.path is ready.
    FIRApp::setBackendDirectory((folder.path / "Backend").string());
    FIRMessaging::resetForTesting();
    RemoteNotifications::resetForTesting();
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    // Authorized, so a handed-over row is also listed as a notification; the second test switches
    // to Denied to see the difference.
    UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
    UIApplication::sharedApplication()->setDelegate(delegate);
  }
  ~InboxReceiver() override {
    // Settles first, so database work and main-loop callbacks left by the test finish before the
    // singletons they use are reset.
    settle();
    FIRMessaging::resetForTesting();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    UIApplication::sharedApplication()->setDelegate(nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusNotDetermined);
    RemoteNotifications::resetForTesting();
  }
  static void configureDefaultApp() {
    FIRApp::configureWithNameOptions(FIRApp::DefaultAppName,
                                     FIROptions::optionsWithPropertyListData(
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                         "<key>PROJECT_ID</key><string>inbox</string></dict></plist>"));
  }
  // Alternates waiting for database work with draining the main loop, because each side can post
  // work to the other; a chain of more than four hand-offs would still be pending afterwards.
  static void settle() {
    for (int round = 0; round < 4; ++round) {
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  /// The device's token, made as the app hands its APNs token over.
  static std::string registerDevice() {
    // A fixed 32-byte APNs token; the registration token made from it is checked to be 43
    // characters.
    FIRMessaging::messaging()->setAPNSToken(NSData::dataWithBytes(std::string(32, '\x07')));
    return FIRMessaging::messaging()->currentToken();
  }
  /// A row appended by another connection, as another process's send.
  static void append(const std::string& token, const std::string& payload) {
    // A second store on the same file, so the write comes from outside the default app's
    // connection; begin and commit wrap it, as another process's send would.
    DatabaseStore other(FIRApp::defaultApp()->embeddedDatabase()->file());
    other.begin();
    MessagingInbox::append(other, token, payload, 1);
    other.commit();
  }
  static std::shared_ptr<MessagingInbox> inbox() {
    // Reads through the default app's embedded database, so configureDefaultApp must have run.
    return MessagingInbox::of(FIRApp::defaultApp()->embeddedDatabase());
  }

  ScopedTestFolder folder{"inbox-receiver"};
  ScopedDataRoot dataRoot{folder.path.string()};
  ManualMainLoop loop;
  Ref<IRDelegate> delegate = std::make_shared<IRDelegate>();
};

TEST_F(InboxReceiver, EachRowIsHandedOverOnceListedAndMarked) {
  configureDefaultApp();
  // Rows that waited for the device: a payload, and one that is not.
  append(std::string(43, 'a'), kPayload);  // another device's
  const std::string token = registerDevice();
  ASSERT_EQ(token.size(), 43u);
  append(token, kPayload);
  // Not JSON: it must reach neither the delegate nor the notification list, yet it stops being
  // pending.
  append(token, "not a payload");
  settle();
  EXPECT_EQ(delegate->payloads, std::vector<std::string>{kPayload});
  ASSERT_EQ(UNUserNotificationCenter::currentNotificationCenter()->deliveredNotifications().size(), 1u);
  const auto& content =
      UNUserNotificationCenter::currentNotificationCenter()->deliveredNotifications()[0]->request()->content();
  EXPECT_EQ(content->title(), "T");
  EXPECT_EQ(content->body(), "B");
  EXPECT_EQ(content->userInfo()->objectForKey("appUniqueId")->description(), "app");
  EXPECT_TRUE(inbox()->pending(token).empty());
  // The other device's row is left pending: only rows for this device's token are taken.
  EXPECT_EQ(inbox()->pending(std::string(43, 'a')).size(), 1u);

  // A later row: once, however often the inbox is looked at.
  append(token, R"({"aps":{"alert":{"title":"T2","body":"B2"}}})");
  // Two looks before settling and one after must still hand the row over once.
  MessagingInboxReceiver::shared().checkNow();
  MessagingInboxReceiver::shared().checkNow();
  settle();
  MessagingInboxReceiver::shared().checkNow();
  settle();
  ASSERT_EQ(delegate->payloads.size(), 2u);
  EXPECT_EQ(delegate->payloads[1], R"({"aps":{"alert":{"title":"T2","body":"B2"}}})");
  // Two received: kPayload and the T2 row, never the row that is not a payload.
  EXPECT_EQ(RemoteNotifications::received().size(), 2u);
  EXPECT_TRUE(inbox()->pending(token).empty());
}

TEST_F(InboxReceiver, ATokenMadeBeforeAnyAppWaitsForTheFirstAppConfigured) {
  const std::string token = registerDevice();
  settle();
  // With no default app there is no embedded database to watch, even after settling.
  EXPECT_FALSE(MessagingInboxReceiver::shared().isWatching());
  configureDefaultApp();
  // Watching starts as soon as the app is configured, without a settle in between.
  EXPECT_TRUE(MessagingInboxReceiver::shared().isWatching());
  append(token, kPayload);
  MessagingInboxReceiver::shared().checkNow();
  settle();
  EXPECT_EQ(delegate->payloads, std::vector<std::string>{kPayload});
  // Without the user's permission the app still gets it; nothing is listed.
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusDenied);
  append(token, kPayload);
  MessagingInboxReceiver::shared().checkNow();
  settle();
  EXPECT_EQ(delegate->payloads.size(), 2u);
  // The second row reached the delegate but was not listed, because permission is denied.
  EXPECT_EQ(UNUserNotificationCenter::currentNotificationCenter()->deliveredNotifications().size(), 1u);
}

}  // namespace

}  // namespace MessagingInboxReceiverTests
