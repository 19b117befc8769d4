#include "Zendry_Export/AppDelegatePlayer.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/KeyboardAvoidanceManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

/// The live mode of the helpers' sandbox modes (the development mode is 1).
constexpr NSInteger kSandboxModeLive = 0;

/// The class of that runtime name when it is registered and answers the
/// class message `selector`; else none.
ObjCClass* classAnswering(std::string_view name, std::string_view selector) {
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  return cls && cls->respondsToSelector(selector) ? cls : nullptr;
}

void setLiveSandboxMode(std::string_view helperClassName) {
  if (ObjCClass* helper = classAnswering(helperClassName, "setSandboxMode:"))
    objc::send<void>(helper->self(), "setSandboxMode:", kSandboxModeLive);
}

constexpr const char* PushHandlerClassName = "VXFBackend.BackendPushNotificationHandlerHelper";

/// The push messaging client of the backend, or none.
id messaging() {
  ObjCClass* client = classAnswering("FIRMessaging", "messaging");
  return client ? objc::send<id>(client->self(), "messaging") : nullptr;
}

}  // namespace

id AppDelegate::init() {
  window_ = nullptr;
  return self();
}

Ref<NSData> AppDelegate::appDescriptionText() {
  Ref<NSBundle> main = NSBundle::mainBundle();
  Ref<NSURL> bundleURL = main->URLForResource("VXApplication", "bundle");
  if (!bundleURL)
    fatalError("The app description cannot be read: there is no VXApplication.bundle in " + main->bundlePath());
  const std::string path = bundleURL->URLByAppendingPathComponent("app.json")->path()->UTF8String();
  Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(path);
  if (!data) fatalError("The app description cannot be read: no readable file at " + path);
  if (!NSString::isWellFormedUTF8(data->bytes()))
    fatalError("The app description cannot be read: " + path + " is not UTF-8 text");
  return data;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const Ref<UIApplication>&, const Ref<NSDictionary>&) {
  window_ = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  window_->setBackgroundColor(UIColor::whiteColor());

  VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplicationFromData(appDescriptionText()));

  const Ref<KeyboardAvoidanceManager>& keyboard = KeyboardAvoidanceManager::sharedManager();
  keyboard->setEnabled(true);
  keyboard->setShowsToolbar(false);

  setUpPushNotifications();
  setUpLocalNotifications();
  setUpAnalytics();
  setUpAppleSignIn();

  VXApplication::current()->loadApp(window_);
  window_->setOverrideUserInterfaceStyle(UIUserInterfaceStyleLight);
  window_->makeKeyAndVisible();
  return true;
}

bool AppDelegate::applicationWillFinishLaunchingWithOptions(const Ref<UIApplication>&, const Ref<NSDictionary>&) {
  return true;
}

void AppDelegate::applicationDidBecomeActive(const Ref<UIApplication>&) {
  UIApplication::sharedApplication()->setApplicationIconBadgeNumber(0);
}

void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Ref<UIApplication>&,
                                                                              const Ref<NSData>& deviceToken) {
  if (id client = messaging()) objc::send<void>(client, "setAPNSToken:", deviceToken);
}

void AppDelegate::applicationDidReceiveRemoteNotification(const Ref<UIApplication>&, const Ref<NSDictionary>& userInfo,
                                                          const std::function<void(NSUInteger)>& completionHandler) {
  if (ObjCClass* handler = classAnswering(PushHandlerClassName, "shared")) {
    id shared = objc::send<id>(handler->self(), "shared");
    objc::send<void>(shared, "handlePushNotificationWhileAppIsForegroundWithUserInfo:",
                     userInfo ? userInfo : std::make_shared<NSDictionary>());
  }
  // The hand-off fetches nothing; the system still waits for an answer.
  if (completionHandler) completionHandler(BackgroundFetchResultNoData);
}

void AppDelegate::setUpPushNotifications() {
  setLiveSandboxMode("VXFBackend.BackendPushNotificationRegisterHelper");
  Ref<VXApplication> application = VXApplication::current();
  if (!application->respondsToSelector("backendPushNotificationRegisterHelper")) return;
  id registerHelper = objc::send<id>(application, "backendPushNotificationRegisterHelper");
  if (id client = messaging()) objc::send<void>(client, "setDelegate:", registerHelper);
  // The push handler hears of the notifications the user opens.
  if (ObjCClass* handler = classAnswering(PushHandlerClassName, "shared"))
    UNUserNotificationCenter::currentNotificationCenter()->setDelegate(objc::send<id>(handler->self(), "shared"));
  // A permission given in an earlier run: the device registers again, so
  // its token and the signed-in user's entry come back.
  if (registerHelper && registerHelper->respondsToSelector("registerForRemoteNotificationsIfAuthorized"))
    objc::send<void>(registerHelper, "registerForRemoteNotificationsIfAuthorized");
}

void AppDelegate::setUpLocalNotifications() { setLiveSandboxMode("VXFPlugins.VXLocalNotificationsHelper"); }

void AppDelegate::setUpAnalytics() { setLiveSandboxMode("VXFBackend.BackendAnalyticsHelper"); }

void AppDelegate::setUpAppleSignIn() { setLiveSandboxMode("VXFPlugins.VXAppleAuthorizationHelper"); }

void AppDelegate::declareRuntimeFace(objc::ClassDeclaration<AppDelegate>& d) {
  using D = AppDelegate;
  d.adopts("UIApplicationDelegate");
  d.method("init", &D::init);
  d.property("window", &D::window, &D::setWindow);
  d.method("application:didFinishLaunchingWithOptions:", &D::applicationDidFinishLaunchingWithOptions);
  d.method("application:willFinishLaunchingWithOptions:", &D::applicationWillFinishLaunchingWithOptions);
  d.method("applicationDidBecomeActive:", &D::applicationDidBecomeActive);
  // State changes the app has nothing to do for.
  for (const char* selector : {"applicationWillResignActive:", "applicationDidEnterBackground:",
                               "applicationWillEnterForeground:", "applicationWillTerminate:"})
    d.method(
        selector, +[](D*, Ref<UIApplication>) {});
  d.method("application:didRegisterForRemoteNotificationsWithDeviceToken:",
           &D::applicationDidRegisterForRemoteNotificationsWithDeviceToken);
  d.method("application:didReceiveRemoteNotification:fetchCompletionHandler:",
           &D::applicationDidReceiveRemoteNotification);
}
