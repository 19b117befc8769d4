#include "Zendry_Export/AppDelegatePlayer.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Foundation/ByteOrderMark.h"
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
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/KeyboardAvoidanceManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/VXApplication/BackendPushNotificationRegisterHelperModeProtocol.h"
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

/// What stops a launch whose app description could not be read, naming
/// the file: a text that is not JSON, by the line and column where it stops
/// being JSON ("The app description cannot be read: PATH:LINE:COLUMN: not
/// JSON: REASON"); a JSON text whose top level is no object (a fragment
/// included), as such; any other `fault` by its message and the file,
/// unless it names the file at fault itself (a FileFault: a broken
/// backend.json). The file is read again, as the launch's own reading
/// decodes the text where it lies.
std::string descriptionFault(const std::string& path, const BrokenInvariant& fault) {
  if (Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(path)) {
    const std::string_view text(data->bytes());
    Ref<NSError> error;
    id object = NSJSONSerialization::JSONObjectWithData(text, NSJSONSerialization::ReadingFragmentsAllowed, &error);
    if (!object && error)
      return "The app description cannot be read: " + NSJSONSerialization::readingErrorMessage(text, *error, path);
    if (object && !cast<NSDictionary>(object)) return "App description is not a JSON object at its top level: " + path;
  }
  if (dynamic_cast<const FileFault*>(&fault)) return fault.message();
  return fault.message() + " (in " + path + ")";
}

/// The index of the first byte of `text` that does not start a well-formed
/// UTF-8 character; the text's size when every one does.
size_t firstIllFormedByte(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      at += 1;
      continue;
    }
    // The length the lead byte announces; the text decides whether it holds.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (!NSString::isWellFormedUTF8(text.substr(at, length))) return at;
    at += length;
  }
  return at;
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
  std::string reason;
  Ref<NSData> data = NSFileManager::defaultManager()->contentsAtPath(path, &reason);
  if (!data) fatalError("The app description cannot be read: no readable file at " + path + ": " + reason);
  const std::string_view text(data->bytes());
  if (const std::string foreign = ByteOrderMark::foreignEncoding(text); !foreign.empty())
    fatalError("The app description cannot be read: " + path + ": " + foreign);
  if (!NSString::isWellFormedUTF8(text)) {
    const size_t bad = firstIllFormedByte(text);
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", bad < text.size() ? static_cast<unsigned char>(text[bad]) : 0U);
    fatalError("The app description cannot be read: " + path + ":" + NSJSONSerialization::lineAndColumn(text, bad) +
               ": the file is not UTF-8 text (byte " + byte + ")");
  }
  return data;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const Ref<UIApplication>&, const Ref<NSDictionary>&) {
  window_ = UIView::viewWithFrame<UIWindow>(UIScreen::mainScreen()->bounds());
  window_->setBackgroundColor(UIColor::whiteColor());

  const std::string path = appDescriptionPath();
  Ref<NSData> description = appDescriptionText(path);
  try {
    VXApplication::setCurrent(std::make_shared<ArchiveHelper>()->vxApplicationFromData(std::move(description)));
  } catch (const BrokenInvariant& error) { fatalError(descriptionFault(path, error)); }
  // The app runs without what a member of the wrong kind held: say which.
  for (const VXApplication::MemberReadAsEmpty& member : VXApplication::current()->membersReadAsEmpty())
    std::cerr << path << ": \"" << member.key << "\" is " << member.kind << ", not an object: read as empty\n";
  std::cerr.flush();

  const Ref<KeyboardAvoidanceManager>& keyboard = KeyboardAvoidanceManager::sharedManager();
  keyboard->setEnabled(true);
  keyboard->setShowsToolbar(false);

  setUpPushNotifications();
  setUpLocalNotifications();
  setUpAnalytics();
  setUpAppleSignIn();

  VXApplication::current()->loadApp(window_);
  window_->setOverrideUserInterfaceStyle(UIUserInterfaceStyleLight);
  const FailureInjection::NativePlace place("the launch's window shown: the first screen's appearance");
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
  // The hand-off fetches nothing; the system still waits for its one
  // answer, whatever the handling function did. Its failure goes on after.
  FirstFailure::then(
      [&] {
        if (ObjCClass* handler = classAnswering(PushHandlerClassName, "shared")) {
          id shared = objc::send<id>(handler->self(), "shared");
          objc::send<void>(shared, "handlePushNotificationWhileAppIsForegroundWithUserInfo:",
                           userInfo ? userInfo : std::make_shared<NSDictionary>());
        }
      },
      [&] {
        if (completionHandler) completionHandler(BackgroundFetchResultNoData);
      });
}

void AppDelegate::setUpPushNotifications() {
  Ref<VXApplication> application = VXApplication::current();
  if (!application->respondsToSelector("backendPushNotificationRegisterHelper")) return;
  id registerHelper = objc::send<id>(application, "backendPushNotificationRegisterHelper");
  // The mode is the process's: any helper sets it for all.
  if (const auto* modes = BackendPushNotificationRegisterHelperModeProtocol::of(registerHelper))
    modes->setLiveSandboxMode();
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
