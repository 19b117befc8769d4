#include "Zendry_Export/AppDelegatePlayer.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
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

/// Where the JSON text of the file stops being JSON, as
/// "PATH:LINE:COLUMN: REASON" (columns count characters from 1); none when
/// the file reads as JSON. Read again from the file, as the launch's own
/// reading decodes the text where it lies.
std::optional<std::string> jsonFaultOf(const std::string& path) {
  Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(path);
  if (!data) return std::nullopt;
  Ref<NSError> error;
  if (NSJSONSerialization::JSONObjectWithData(std::string_view(data->bytes()), 0, &error) || !error)
    return std::nullopt;
  std::string reason = error->localizedDescription();
  auto index = cast<NSNumber>(error->userInfo()->objectForKey(NSJSONSerialization::ErrorIndexKey));
  if (!index) return path + ": " + reason;
  const std::string_view text = std::string_view(data->bytes()).substr(0, index->unsignedLongLongValue());
  size_t line = 1, column = 1;
  for (const char c : text) {
    if (c == '\n') line += 1, column = 1;
    else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) column += 1;  // a character's first byte
  }
  if (const size_t at = reason.find(" (at byte offset "); at != std::string::npos) reason.erase(at);
  return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + reason;
}

}  // namespace

id AppDelegate::init() {
  window_ = nullptr;
  return self();
}

std::string AppDelegate::appDescriptionPath() {
  Ref<NSBundle> main = NSBundle::mainBundle();
  Ref<NSURL> bundleURL = main->URLForResource("VXApplication", "bundle");
  if (!bundleURL)
    fatalError("The app description cannot be read: there is no VXApplication.bundle in " + main->bundlePath());
  return bundleURL->URLByAppendingPathComponent("app.json")->path()->UTF8String();
}

Ref<NSData> AppDelegate::appDescriptionText(const std::string& path) {
  Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(path);
  if (!data) fatalError("The app description cannot be read: no readable file at " + path);
  if (!NSString::isWellFormedUTF8(data->bytes()))
    fatalError("The app description cannot be read: " + path + " is not UTF-8 text");
  return data;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const Ref<UIApplication>&, const Ref<NSDictionary>&) {
  window_ = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  window_->setBackgroundColor(UIColor::whiteColor());

  const std::string path = appDescriptionPath();
  Ref<NSData> description = appDescriptionText(path);
  try {
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplicationFromData(std::move(description)));
  } catch (const BrokenInvariant&) {
    // A text that is not JSON is named by its file, line and column.
    if (std::optional<std::string> fault = jsonFaultOf(path))
      fatalError("App description is not valid JSON: " + *fault);
    throw;
  }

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
