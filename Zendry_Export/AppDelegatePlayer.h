#pragma once
// The application delegate of the app: at launch it builds the window,
// reads the app description "app.json" from the resource bundle
// "VXApplication.bundle", makes the application it describes current,
// switches the service helpers to their live mode and starts the
// application in the window. Afterwards it only hands push messages on and
// clears the icon badge whenever the app becomes active.
//
// The backend and plugins helpers and the push messaging client are
// reached by runtime class name; a helper that is not registered is left
// out (see docs/core.md, "The app shell").
//
// Runtime: "Zendry_Export.AppDelegate", adopting "UIApplicationDelegate"; its
// face is listed in docs/runtime-faces.md.
#include <functional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSData;
class NSDictionary;
class UIApplication;
class UIWindow;

class AppDelegate : public NSObject {
  VX_OBJECT_NAMED(AppDelegate, NSObject, "Zendry_Export.AppDelegate")
 public:
  /// The platform's result of a background fetch: no new data.
  static constexpr NSUInteger BackgroundFetchResultNoData = 1;

  /// No window yet.
  id init();

  const Ref<UIWindow>& window() const { return window_; }
  void setWindow(Ref<UIWindow> window) { window_ = std::move(window); }

  /// The launch sequence; answers true. An app description that is missing,
  /// unreadable or not text stops the launch with a broken invariant that
  /// names the file (so does one that is not an app description).
  bool applicationDidFinishLaunchingWithOptions(const Ref<UIApplication>& application,
                                                const Ref<NSDictionary>& launchOptions);
  /// Nothing to do; answers true.
  bool applicationWillFinishLaunchingWithOptions(const Ref<UIApplication>& application,
                                                 const Ref<NSDictionary>& launchOptions);
  /// Clears the icon badge.
  void applicationDidBecomeActive(const Ref<UIApplication>& application);
  /// Hands the token, unchanged, to the push messaging client.
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Ref<UIApplication>& application,
                                                                   const Ref<NSData>& deviceToken);
  /// Hands the whole user information to the push handler's foreground
  /// entry, then calls `completionHandler` once with "no data".
  void applicationDidReceiveRemoteNotification(const Ref<UIApplication>& application, const Ref<NSDictionary>& userInfo,
                                               const std::function<void(NSUInteger)>& completionHandler);

  /// The delegate protocol and the selectors the application sends.
  static void declareRuntimeFace(objc::ClassDeclaration<AppDelegate>& d);

 private:
  /// The path of "app.json" in the main bundle's "VXApplication.bundle".
  static std::string appDescriptionPath();
  /// The bytes of that file, checked to be UTF-8 text.
  static Ref<NSData> appDescriptionText(const std::string& path);
  void setUpPushNotifications();
  void setUpLocalNotifications();
  void setUpAnalytics();
  void setUpAppleSignIn();

  Ref<UIWindow> window_;
};
