// The application delegate in this process: the host launches it on fixture
// apps, with stand-ins of the backend and plugins helpers and of the push
// messaging client registered under the names the delegate looks for.
#include <gtest/gtest.h>

#include <sstream>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/UIKit/Host/HeadlessHost.h"
#include "Platform/UIKit/Host/HeadlessHostOptions.h"
#include "Platform/UIKit/KeyboardAvoidanceManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFCore/Models/VXApplication/BackendPushNotificationRegisterHelperModeProtocol.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "Zendry_Export/AppDelegatePlayer.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace AppDelegateTests {

namespace {

/// What the stand-ins were told, in order.
std::vector<std::string> calls;

// Carries nothing of its own; it only exists under the looked-up name and gains a class method
// "setSandboxMode:" from offerSandboxMode.
class ADTPushRegistration : public NSObject {
  VX_OBJECT_NAMED(ADTPushRegistration, NSObject, "VXFBackend.BackendPushNotificationRegisterHelper")
};
class ADTLocalNotifications : public NSObject {
  VX_OBJECT_NAMED(ADTLocalNotifications, NSObject, "VXFPlugins.VXLocalNotificationsHelper")
};
class ADTAnalytics : public NSObject {
  VX_OBJECT_NAMED(ADTAnalytics, NSObject, "VXFBackend.BackendAnalyticsHelper")
};
class ADTSignIn : public NSObject {
  VX_OBJECT_NAMED(ADTSignIn, NSObject, "VXFPlugins.VXAppleAuthorizationHelper")
};

// Stands in for the push messaging client under the class name the delegate looks up, and keeps
// the delegate and token it is given so tests can compare them.
class ADTMessaging : public NSObject {
  VX_OBJECT_NAMED(ADTMessaging, NSObject, "FIRMessaging")
 public:
  // A function-local static, so each call, in any test, returns the same instance, and its
  // delegate and token last from one test to the next.
  static const Ref<ADTMessaging>& messaging() {
    static const Ref<ADTMessaging> client = std::make_shared<ADTMessaging>();
    return client;
  }
  id delegate;
  Ref<NSData> token;
};

// Stands in for the push handler and keeps the last notification payload handed to it.
class ADTPushHandler : public NSObject {
  VX_OBJECT_NAMED(ADTPushHandler, NSObject, "VXFBackend.BackendPushNotificationHandlerHelper")
 public:
  static const Ref<ADTPushHandler>& shared() {
    static const Ref<ADTPushHandler> handler = std::make_shared<ADTPushHandler>();
    return handler;
  }
  Ref<NSDictionary> userInfo;
};

/// The push registration helper the backend would attach to an application;
/// it is told the live mode through C++.
class ADTPushRegistrationHelper : public NSObject, public BackendPushNotificationRegisterHelperModeProtocol {
  VX_OBJECT(ADTPushRegistrationHelper, NSObject)
 public:
  // Writes the first entry the launch test expects, ahead of the class methods that take a mode.
  void setLiveSandboxMode() const override { calls.push_back("push registration live"); }
};

// A single helper for the whole process, so the test can compare the messaging delegate to it by
// identity.
const id& registrationHelper() {
  static const id helper = std::make_shared<ADTPushRegistrationHelper>();
  return helper;
}

// The name is a string literal captured by pointer, so it stays valid for as long as the method
// can be called; the class is registered after the method is added, under its given name.
template <class T> void offerSandboxMode(const char* name) {
  T::staticClass()->addClassMethod(
      "setSandboxMode:", [name](NSInteger mode) { calls.push_back(std::string(name) + " " + std::to_string(mode)); });
  objc::registerClass(T::staticClass());
}

void registerStandIns() {
  // A static's initializer runs once per process, so the classes and methods are added a single
  // time however many tests call this.
  static const bool done = [] {
    offerSandboxMode<ADTPushRegistration>("push registration");
    offerSandboxMode<ADTLocalNotifications>("local notifications");
    offerSandboxMode<ADTAnalytics>("analytics");
    offerSandboxMode<ADTSignIn>("sign in");
    ObjCClass* messaging = ADTMessaging::staticClass();
    messaging->addClassMethod(
        "messaging", +[] { return ADTMessaging::messaging(); });
    messaging->addInstanceMethod(
        "setDelegate:", +[](ADTMessaging* self, id delegate) {
          calls.push_back("messaging delegate");
          self->delegate = std::move(delegate);
        });
    messaging->addInstanceMethod(
        "setAPNSToken:", +[](ADTMessaging* self, Ref<NSData> token) { self->token = token; });
    ObjCClass* handler = ADTPushHandler::staticClass();
    handler->addClassMethod(
        "shared", +[] { return ADTPushHandler::shared(); });
    handler->addInstanceMethod(
        "handlePushNotificationWhileAppIsForegroundWithUserInfo:",
        +[](ADTPushHandler* self, Ref<NSDictionary> userInfo) {
          calls.push_back("push handled");
          self->userInfo = userInfo;
          // As a handling function of the app that fails.
          if (userInfo->objectForKey("fail")) throw NSException(NSException::InvalidArgument, "handling failed");
        });
    objc::registerClasses<ADTMessaging, ADTPushHandler>();
    // What the backend adds to every application.
    VXApplication::staticClass()->addInstanceMethod(
        "backendPushNotificationRegisterHelper", +[](VXApplication*) { return registrationHelper(); });
    return true;
  }();
  (void)done;
}

class AppDelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStandIns();
    // calls is global across tests, so it is emptied after registration and before each test's own
    // launch.
    calls.clear();
  }

  /// Launches the delegate on a fixture app through the host.
  void launch(const std::string& fixture) {
    HeadlessHostOptions options;
    options.bundlePath = AppRun::fixture(fixture).string();
    options.dataDirectory = testFolder("zendry-delegate").string();
    // The virtual clock keeps the launch's timing apart from real time.
    options.virtualClock = true;
    host_.configure(options);
    // The observer is added before the launch so the start notification is recorded, and removed
    // right after so a later launch is not recorded twice by it.
    const id token = NSNotificationCenter::defaultCenter()->addObserverForName(
        VXApplication::StateNotification::DidStart, nullptr,
        [](const auto&) { calls.push_back("application started"); });
    const bool launched = host_.launch("", "Zendry_Export.AppDelegate");
    NSNotificationCenter::defaultCenter()->removeObserver(token);
    // The host's error stream goes into the failure message.
    ASSERT_TRUE(launched) << err_.str();
    delegate_ = cast<AppDelegate>(host_.delegate());
    ASSERT_TRUE(delegate_);
  }

  // The streams are declared before host_, which takes them at construction; members initialize in
  // declaration order, so this order is needed.
  std::ostringstream out_, err_;
  HeadlessHost host_{out_, err_};
  Ref<AppDelegate> delegate_;
};

// The expected list shows every mode set to 0, and the messaging delegate, all recorded before the
// application starts.
TEST_F(AppDelegateTest, LaunchSetsTheLiveModesBeforeStartingTheApplication) {
  launch("launch");
  // The push registration class's "setSandboxMode:" is not sent: its
  // helper hears the mode through C++.
  EXPECT_EQ(calls, (std::vector<std::string>{"push registration live", "messaging delegate", "local notifications 0",
                                             "analytics 0", "sign in 0", "application started"}));
  EXPECT_EQ(ADTMessaging::messaging()->delegate, registrationHelper());
  EXPECT_EQ(UNUserNotificationCenter::currentNotificationCenter()->delegate(), id(ADTPushHandler::shared()));

  const Ref<UIWindow>& window = delegate_->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(UIWindow::keyWindow(), window);
  EXPECT_EQ(window->overrideUserInterfaceStyle(), UIUserInterfaceStyleLight);
  // Colors are compared with isEqual, not by pointer.
  EXPECT_TRUE(window->backgroundColor()->isEqual(UIColor::whiteColor().get()));
  EXPECT_TRUE(VXApplication::current()->isRunning());
  EXPECT_EQ(VXApplication::current()->uniqueId(), "VXApplication_LAUNCH");
  EXPECT_TRUE(window->rootViewController());

  const Ref<KeyboardAvoidanceManager>& keyboard = KeyboardAvoidanceManager::sharedManager();
  EXPECT_TRUE(keyboard->isEnabled());
  EXPECT_FALSE(keyboard->showsToolbar());
}

TEST_F(AppDelegateTest, HandsPushEventsOnAndClearsTheBadge) {
  launch("launch");
  auto application = UIApplication::sharedApplication();
  application->setApplicationIconBadgeNumber(7);
  objc::send<void>(delegate_, "applicationDidBecomeActive:", application);
  // Becoming active resets the badge from 7 to 0.
  EXPECT_EQ(application->applicationIconBadgeNumber(), 0);

  // The length 3 keeps the embedded zero byte, which a plain C string would cut off.
  auto token = NSData::dataWithBytes(std::string("\x01\x00\xfe", 3));
  objc::send<void>(delegate_, "application:didRegisterForRemoteNotificationsWithDeviceToken:", application, token);
  // The messaging client is handed the very token object the delegate got.
  EXPECT_EQ(ADTMessaging::messaging()->token, token);

  auto userInfo = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("aps"), NSString::stringWithUTF8String("hello")}});
  std::vector<NSUInteger> results;
  auto completion = NSBlock::make([&](NSUInteger result) {
    calls.push_back("completion");
    results.push_back(result);
  });
  // Drops the entries the launch recorded, so only the push handling is compared below.
  calls.clear();
  objc::send<void>(delegate_, "application:didReceiveRemoteNotification:fetchCompletionHandler:", application, userInfo,
                   completion);
  EXPECT_EQ(ADTPushHandler::shared()->userInfo, userInfo);
  EXPECT_EQ(calls, (std::vector<std::string>{"push handled", "completion"}));
  // The completion handler is called once and reports no data.
  EXPECT_EQ(results, std::vector<NSUInteger>{AppDelegate::BackgroundFetchResultNoData});

  // A handling that fails: the system still hears its one answer, then the
  // failure goes on.
  auto failing = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("fail"), NSString::stringWithUTF8String("yes")}});
  calls.clear();
  EXPECT_THROW(objc::send<void>(delegate_, "application:didReceiveRemoteNotification:fetchCompletionHandler:",
                                application, failing, completion),
               NSException);
  // Even when the handler throws, the completion was called first, once, and the exception still
  // reached the caller.
  EXPECT_EQ(calls, (std::vector<std::string>{"push handled", "completion"}));
}

TEST_F(AppDelegateTest, AReplacedLaunchScreenIsFreed) {
  launch("replace");
  auto controller = cast<UIFunctionsObserverViewController>(delegate_->window()->rootViewController());
  ASSERT_TRUE(controller);
  Ref<VXViewController> screen = controller->listenerVxViewController();
  auto button = cast<UIControl>(screen->rootVXView()->findSubviewWithUniqueId("VXTappableView_REPLACE")->view());
  ASSERT_TRUE(button);
  // Weak references watch the first screen and its controller without keeping them alive.
  WeakRef<VXViewController> first = screen;
  WeakRef<UIViewController> firstController = controller;
  // Drops the test's strong references, so only the app can still hold the first screen.
  screen = nullptr;
  controller = nullptr;

  // A tap, as the host delivers it; the set-root segue replaces the screen.
  button->sendActionsForControlEvents(UIControlEventTouchUpInside);
  // The button belongs to the first screen, so it is released too, before the host runs.
  button = nullptr;
  std::istringstream noMoreCommands;
  // An empty command script lets the host run its pending work and return.
  ASSERT_EQ(host_.runScript(noMoreCommands), HeadlessHost::ExitSuccess) << err_.str();
  // Once the segue has replaced the root, nothing keeps the first screen or its controller alive.
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(firstController.expired());
  auto shown = cast<UIFunctionsObserverViewController>(delegate_->window()->rootViewController());
  ASSERT_TRUE(shown);
  // The new root's controller listens to the second screen of the fixture.
  EXPECT_EQ(shown->listenerVxViewController()->uniqueId(), "VXViewController_REPLACESECOND");
}

}  // namespace

}  // namespace AppDelegateTests
