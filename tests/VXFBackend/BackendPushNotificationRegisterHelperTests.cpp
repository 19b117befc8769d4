// The push registration helper of an application: the development mode's
// alerts and stored answer, the live mode's permission through the
// notification center, the described methods, and the device's token on
// the embedded database.
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"
#include "tests/VXFBackend/BackendUsersFixture.h"

namespace BackendPushNotificationRegisterHelperTests {

namespace {

using Helper = BackendPushNotificationRegisterHelper;
using Mode = Helper::Mode;

// A signed-in user as the user manager hands it out: its uid.
class PRTUser : public NSObject {
  VX_OBJECT(PRTUser, NSObject)
 public:
  std::string uid;
  // Exposes uid as a runtime method named "uid", so code that reaches this user through the
  // runtime, as the helper does with what the user manager hands back, reads this field.
  static void declareRuntimeFace(objc::ClassDeclaration<PRTUser>& d) {
    d.method(
        "uid", +[](PRTUser* self) { return self->uid; });
  }
};

// The user manager's answers the helper reads: whether a user's record is
// loaded, and that user.
class PRTUserManager : public NSObject {
  VX_OBJECT(PRTUserManager, NSObject)
 public:
  // Null stands for nobody signed in; both runtime answers below are derived from this one field.
  Ref<PRTUser> user;
  // Each call makes a fresh user object, so a Ref taken before keeps the earlier uid while the
  // manager moves on to the new one.
  void signIn(const std::string& uid) {
    user = std::make_shared<PRTUser>();
    user->uid = uid;
  }
  // currentUserIsLoggedIn is true exactly when user is set, and currentFirebaseUser hands back
  // that same object as an id, nil when nobody is signed in.
  static void declareRuntimeFace(objc::ClassDeclaration<PRTUserManager>& d) {
    d.method(
        "currentUserIsLoggedIn", +[](PRTUserManager* self) { return self->user != nullptr; });
    d.method(
        "currentFirebaseUser", +[](PRTUserManager* self) -> id { return self->user; });
  }
};

// Each test gets the application "push-project", loaded into a key, visible window whose root
// controller is a plain view controller, so the development mode's alerts have somewhere to
// present.
class PushRegistration : public BackendProjectFixture::BackendProjectTest {
 protected:
  void SetUp() override {
    // A function-local static runs its initializer once per process, so the two fake classes are
    // declared to the runtime only once although SetUp runs for every test.
    static const bool registered = [] {
      objc::declareClasses<PRTUser, PRTUserManager>();
      return true;
    }();
    (void)registered;
    // Defaults, the messaging singleton and the remote registration flag are process-wide, so they
    // are cleared before each test to keep an earlier test's answer, token or registration from
    // showing through.
    NSUserDefaults::resetStandardUserDefaults();
    FIRMessaging::resetForTesting();
    UIApplication::sharedApplication()->resetRemoteNotificationsRegistration();
    // The application is made current before it loads; the class-level entry points reach the
    // current application's helper.
    VXApplication::setCurrent(app);
    window = std::make_shared<UIWindow>();
    window->initWithFrame(UIScreen::mainScreen()->bounds());
    app->loadApp(window);
    window->setRootViewController(std::make_shared<UIViewController>());
    window->makeKeyAndVisible();
  }
  // Settling first lets pending database writes and main-queue blocks finish while the application
  // still runs; only then is it stopped and every global set by SetUp or a test undone.
  void TearDown() override {
    settle();
    app->stopRunning();
    VXApplication::setCurrent(nullptr);
    UNUserNotificationCenter::currentNotificationCenter()->reset();
    Helper::setSandboxMode(std::nullopt);
    FIRMessaging::resetForTesting();
    UIApplication::sharedApplication()->setDelegate(nullptr);
    UIApplication::sharedApplication()->resetRemoteNotificationsRegistration();
    NSUserDefaults::resetStandardUserDefaults();
  }

  // Looked up on every use rather than cached; the first test checks that each lookup yields the
  // same attached object.
  Ref<Helper> helper() const { return VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*app); }

  /// The block the status operation ran, once the main queue ran.
  std::string status() {
    // "(none)" differs from all three answers, so a call that ran no block is told apart from any
    // result.
    std::string answer = "(none)";
    helper()->getAuthorizationStatus([&] { answer = "authorized"; }, [&] { answer = "denied"; },
                                     [&] { answer = "not determined"; });
    // Fails if a block ran synchronously inside getAuthorizationStatus; the answer must only
    // arrive once the main queue runs.
    EXPECT_EQ(answer, "(none)") << "answered inside the call";
    RunLoop::main().runUntilIdle();
    return answer;
  }
  /// The block the request ran ("" for none), once the main queue ran.
  std::string request() {
    // Stays empty when neither block runs, which is what the development mode does while its alert
    // waits for a press.
    std::string answer;
    helper()->requestAuthorization([&] { answer = "granted"; }, [&] { answer = "denied"; });
    RunLoop::main().runUntilIdle();
    return answer;
  }
  // Walks from the root through presentedViewController to the topmost controller; cast gives null
  // when that is not an alert, so "no alert shown" reads as false.
  Ref<UIAlertController> shownAlert() const {
    Ref<UIViewController> top = window->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return cast<UIAlertController>(top);
  }
  std::vector<std::string> buttons(const Ref<UIAlertController>& alert) const {
    std::vector<std::string> titles;
    for (const auto& action : alert->actions()) {
      // Every button must have the default style; the titles come back in the alert's own action
      // order.
      EXPECT_EQ(action->style(), UIAlertActionStyleDefault) << action->title();
      titles.push_back(action->title());
    }
    return titles;
  }
  // Mimics a tap: the alert is dismissed before its handler runs, so an alert the handler
  // presents, such as the Tip, becomes the new top. ASSERT_TRUE returns from this function early
  // when no alert is shown.
  void press(const std::string& button) {
    auto alert = shownAlert();
    ASSERT_TRUE(alert) << "no alert to press " << button << " on";
    for (const auto& action : alert->actions())
      if (action->title() == button) {
        alert->dismissViewControllerAnimated(false, nullptr);
        if (action->handler()) action->handler()(action);
        return;
      }
    FAIL() << "no button " << button;
  }

  // The base fixture's folder is already built here, because base-class members are constructed
  // before this class's members, so folder.path is valid.
  ScopedDataRoot dataRoot{(folder.path / "data").string()};
  // The project id "push-project" goes into the configuration, and the application is marked fully
  // created.
  Ref<VXApplication> app = application("push-project");
  Ref<UIWindow> window;
};

// The helper is attached per application: the same object every lookup, also reachable through the
// runtime selector, with a module-qualified class name.
TEST_F(PushRegistration, TheAttachmentGivesEachApplicationItsHelper) {
  ASSERT_TRUE(helper());
  EXPECT_EQ(helper()->application(), app);
  EXPECT_EQ(objc::send<id>(app, "backendPushNotificationRegisterHelper"), id(helper()));
  EXPECT_EQ(Helper::staticClass()->name(), "VXFBackend.BackendPushNotificationRegisterHelper");
}

TEST_F(PushRegistration, DevelopmentModeAsksOnceWithItsAlertsAndKeepsTheAnswer) {
  // Each pair runs the whole flow once: the button pressed, the boolean it must store, and the
  // status it must give afterwards.
  for (const auto& [button, stored, answer] :
       {std::tuple("Grant", true, "authorized"), std::tuple("Deny", false, "denied")}) {
    SCOPED_TRACE(button);
    // Clearing the application's defaults removes the answer stored by the previous iteration, so
    // the question is open again.
    VXUserDefaults::resetUserDefaultsForApp(app->uniqueId());
    Helper::setSandboxMode(Mode::vexluneStudio_dev);
    EXPECT_EQ(status(), "not determined");

    // In development mode the request presents an alert instead of running a block.
    EXPECT_EQ(request(), "");
    auto prompt = shownAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->title(), "DEV MODE - Push Notifications permissions");
    EXPECT_EQ(prompt->message(), "This alert is presented only during development.");
    EXPECT_EQ(prompt->preferredStyle(), UIAlertControllerStyleAlert);
    EXPECT_EQ(buttons(prompt), (std::vector<std::string>{"Grant", "Deny"}));

    press(button);
    // The literal key text is checked alongside the constant, so the stored key's name is pinned
    // as written.
    EXPECT_TRUE(
        VXUserDefaults::objectExists("BackendPushNotificationRegisterHelper-pushNotificationPermittionGrantedKey"));
    EXPECT_EQ(VXUserDefaults::getBool(Helper::PermissionGrantedKey), stored);
    auto tip = shownAlert();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->title(), "Tip");
    EXPECT_EQ(tip->message(), "You will need to press Reset Data on the Player to see again this alert.");
    EXPECT_EQ(buttons(tip), std::vector<std::string>{"OK"});
    tip->dismissViewControllerAnimated(false, nullptr);

    // Once answered, the status follows the stored boolean: true gives "authorized", false gives
    // "denied".
    EXPECT_EQ(status(), answer);
    // Answered already: nothing shows, no block runs, no registration.
    EXPECT_EQ(request(), "");
    EXPECT_FALSE(shownAlert());
    // Development mode never registers the application for remote notifications, even after
    // "Grant".
    EXPECT_FALSE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());
  }
  // A reset of the application's data brings the question back.
  app->resetData();
  EXPECT_FALSE(VXUserDefaults::objectExists(Helper::PermissionGrantedKey));
  EXPECT_EQ(status(), "not determined");
}

TEST_F(PushRegistration, LiveStatusFollowsTheNotificationCenter) {
  // Set as the app shell sets it: through the application's helper.
  const auto* modes = BackendPushNotificationRegisterHelperModeProtocol::of(helper());
  ASSERT_TRUE(modes);
  modes->setLiveSandboxMode();
  EXPECT_EQ(Helper::sandboxMode(), Mode::vexlunePlayer_live);
  // Only Authorized maps to "authorized"; Provisional and Ephemeral fall into "denied" like Denied
  // itself.
  for (const auto& [given, answer] :
       {std::pair(UNAuthorizationStatusNotDetermined, "not determined"),
        std::pair(UNAuthorizationStatusDenied, "denied"), std::pair(UNAuthorizationStatusAuthorized, "authorized"),
        std::pair(UNAuthorizationStatusProvisional, "denied"), std::pair(UNAuthorizationStatusEphemeral, "denied")}) {
    UNUserNotificationCenter::setAuthorizationStatus(given);
    EXPECT_EQ(status(), answer) << static_cast<int>(given);
  }
}

// In live mode the request mirrors the notification center's status, and registration for remote
// notifications happens only on the granted path.
TEST_F(PushRegistration, LiveRequestRegistersOnlyAfterAGrant) {
  Helper::setSandboxMode(Mode::vexlunePlayer_live);
  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusDenied);
  EXPECT_EQ(request(), "denied");
  EXPECT_FALSE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());

  UNUserNotificationCenter::setAuthorizationStatus(UNAuthorizationStatusAuthorized);
  EXPECT_EQ(request(), "granted");
  EXPECT_TRUE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());
}

TEST_F(PushRegistration, ANewTokenWithNobodySignedInWritesNothingAndSubscribesToAll) {
  // With the helper as delegate, setting an APNs token through the runtime makes messaging produce
  // a registration token and report it to the helper.
  FIRMessaging::messaging()->setDelegate(helper());
  objc::send<void>(FIRMessaging::messaging(), "setAPNSToken:", id(NSData::dataWithBytes(std::string(32, 'a'))));
  settle();
  // No user manager is installed, so nothing is written under fcmTokens; the device still joins
  // the application's "<uniqueId>_all" topic.
  EXPECT_EQ(stored(database(app), "fcmTokens"), "null");
  EXPECT_EQ(FIRMessaging::messaging()->subscribedTopics(), std::set<std::string>{app->uniqueId() + "_all"});
  // An empty token does nothing.
  helper()->messagingDidReceiveRegistrationToken(FIRMessaging::messaging(), "");
  settle();
  EXPECT_EQ(stored(database(app), "fcmTokens"), "null");
}

TEST_F(PushRegistration, TheTokenIsWrittenUnderTheSignedInUserAndMovesToTheNextUser) {
  auto users = std::make_shared<PRTUserManager>();
  // Installs the fake manager as the application's user-auth helper, which is where the push
  // helper looks for the signed-in user.
  VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager).setHelper(users, *app);
  FIRMessaging::messaging()->setDelegate(helper());
  users->signIn("u1");
  objc::send<void>(FIRMessaging::messaging(), "setAPNSToken:", id(NSData::dataWithBytes(std::string(32, 'b'))));
  settle();
  std::string token;
  // The token is read back from messaging to build the expected tree fcmTokens/<uid>/<token> =
  // true.
  FIRMessaging::messaging()->tokenWithCompletion([&](Ref<NSString> text, Ref<NSError>) { token = text->UTF8String(); });
  settle();
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(stored(database(app), "fcmTokens"), R"({"u1":{")" + token + R"(":true}})");

  // A change of user, as the current-user helper makes it: off the old
  // user's entry, then onto the new one once its record is loaded.
  helper()->clearRegistrationToken("u1");
  users->signIn("u2");
  helper()->updateCurrentUserRegistrationToken();
  settle();
  EXPECT_EQ(stored(database(app), "fcmTokens"), R"({"u2":{")" + token + R"(":true}})");
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Debug, "User u1 cleared token "));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Debug, "Refetched Current User has registrationToken"));
  // The token text itself must not appear in any log line, even though its clearing and refetching
  // are logged.
  for (const auto& line : log->lines()) EXPECT_EQ(line.message.find(token), std::string::npos) << line.message;

  // Nobody signed in: a refresh writes nothing.
  helper()->clearRegistrationToken("u2");
  // Clearing the manager's user makes currentUserIsLoggedIn false, so the refresh has nobody to
  // write under.
  users->user = nullptr;
  helper()->updateCurrentUserRegistrationToken();
  settle();
  EXPECT_EQ(stored(database(app), "fcmTokens"), "null");
}

TEST_F(PushRegistration, ClearingWithoutATokenRemovesNothingAndLogsNothing) {
  // Seeds another device's entry under u1 to show that clearing touches only this device's token.
  database(app)
      ->reference()
      ->child("fcmTokens")
      ->child("u1")
      ->child("other-device")
      ->setValue(NSNumber::numberWithBool(true), nullptr);
  settle();
  // No messaging token exists yet, so clearing removes nothing and logs no "cleared token" line.
  helper()->clearRegistrationToken("u1");
  settle();
  EXPECT_EQ(stored(database(app), "fcmTokens"), R"({"u1":{"other-device":true}})");
  EXPECT_FALSE(log->contains(VXFLog::LogLevel::Debug, "cleared token"));
}

TEST_F(PushRegistration, RefreshWithoutATokenLogsTheError) {
  // With no token available, the refresh logs its failure at Error level.
  helper()->updateCurrentUserRegistrationToken();
  settle();
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "Error When Refetched Current User Get RegistrationToken: "));
}

TEST_F(PushRegistration, TheTwoDescribedMethods) {
  // Exactly two methods are described, in this order, both class methods whose block arguments
  // cannot be nil.
  auto methods = AvailableMethodsProtocol::availableMethods(Helper::staticClass());
  ASSERT_EQ(methods.size(), 2u);
  const struct {
    const char* selector;
    const char* display;
    size_t arguments;
  } expected[] = {
      {"requestAutorizationFromSharedWithGrantedBlock:deniedBlock:", "Request Push Notifications Authorization", 2},
      {"getAuthorizationStatusFromSharedWithAuthorizedBlock:deniedBlock:notDeterminedBlock:",
       "Push Notifications Authorization Status", 3},
  };
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(methods[i]->selector(), expected[i].selector);
    EXPECT_EQ(methods[i]->customDisplaySelector(), expected[i].display);
    EXPECT_TRUE(methods[i]->isClassMethod());
    EXPECT_EQ(methods[i]->objectClass(), Helper::staticClass());
    ASSERT_EQ(methods[i]->methodArgumentsArray().size(), expected[i].arguments);
    for (const auto& argument : methods[i]->methodArgumentsArray()) EXPECT_FALSE(argument->canBeNil());
  }
  // The class entry reaches the current application's helper.
  Helper::setSandboxMode(Mode::vexluneStudio_dev);
  // A stored "granted" answer in development mode makes the status answer "authorized".
  VXUserDefaults::setBool(true, Helper::PermissionGrantedKey);
  std::string answer;
  // expected[1] is the status entry; sending it to the class object reaches the current
  // application's helper, and its answer arrives once the main queue runs.
  objc::send<void>(Helper::staticClass()->self(), expected[1].selector,
                   id(NSBlock::make([&] { answer = "authorized"; })), id(NSBlock::make([] {})),
                   id(NSBlock::make([] {})));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(answer, "authorized");
}

// The device's token as real users of the embedded accounts come and go.
class PushWithUsers : public BackendUsersFixture::BackendUsersTest {
 protected:
  // The users fixture is given its own name, so its backend lives apart from other fixtures.
  PushWithUsers() : BackendUsersTest("push-users") {}
  // Logging out completes asynchronously; runUntil waits for the completion, then settling lets
  // the resulting database writes land.
  void logout() {
    bool done = false;
    manager->logoutCurrentUser([&] { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    settle();
  }
};

// With real accounts, the token appears under each user as they sign up and disappears when they
// log out.
TEST_F(PushWithUsers, TheTokenFollowsTheSignedInUser) {
  auto push = VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*app);
  FIRMessaging::messaging()->setDelegate(push);
  objc::send<void>(FIRMessaging::messaging(), "setAPNSToken:", id(NSData::dataWithBytes(std::string(32, 'c'))));
  settle();
  // A non-empty current token is required, because the expected database trees are built from it.
  const std::string token = FIRMessaging::messaging()->currentToken();
  ASSERT_FALSE(token.empty());
  EXPECT_EQ(stored(database(app), "fcmTokens"), "null");

  // signUpUid gives the new account's uid; the token is written under it without any explicit
  // refresh call.
  const std::string first = signUpUid("ada@example.com");
  EXPECT_EQ(stored(database(app), "fcmTokens"), R"({")" + first + R"(":{")" + token + R"(":true}})");
  logout();
  EXPECT_EQ(stored(database(app), "fcmTokens"), "null");
  const std::string second = signUpUid("grace@example.com");
  EXPECT_NE(second, first);
  EXPECT_EQ(stored(database(app), "fcmTokens"), R"({")" + second + R"(":{")" + token + R"(":true}})");
}

}  // namespace

}  // namespace BackendPushNotificationRegisterHelperTests
