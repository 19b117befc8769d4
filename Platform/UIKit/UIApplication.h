#pragma once
// The running application: its delegate, its windows and its state, and
// the seam through which the app asks the system to open a URL. There is no
// system to hand a URL to here: the application records every URL it is
// asked to open, in order (the host lists them), and reports it opened.
#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIKitEnums.h"
#include "Platform/UIKit/UIWindow.h"

/// The URL of the app's own page in the system's Settings.
inline constexpr const char* UIApplicationOpenSettingsURLString = "app-settings:";

class UIApplication : public NSObject {
  VX_OBJECT(UIApplication, NSObject)
 public:
  UIApplication() = default;
  static Ref<UIApplication> sharedApplication();

  /// Weak, as on the platform; whoever launches the app keeps it.
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }
  Ref<UIWindow> keyWindow() const { return UIWindow::keyWindow(); }
  /// The live windows, in the order they were made.
  std::vector<Ref<UIWindow>> windows() const { return UIWindow::allWindows(); }
  /// Inactive until the host activates the app.
  UIApplicationState applicationState() const { return applicationState_; }
  void setApplicationState(UIApplicationState state) { applicationState_ = state; }
  /// 0 by default.
  NSInteger applicationIconBadgeNumber() const { return applicationIconBadgeNumber_; }
  void setApplicationIconBadgeNumber(NSInteger number) { applicationIconBadgeNumber_ = number; }

  /// Records the URL as opened; the completion, when given, is told so on
  /// the main queue (false for no URL). The options are not used.
  void openURL(const Ref<NSURL>& url, const Ref<NSDictionary>& options, std::function<void(bool)> completionHandler);
  /// The URLs opened since the launch, oldest first.
  const std::vector<Ref<NSURL>>& openedURLs() const { return openedURLs_; }
  /// A launch starts with none.
  void clearOpenedURLs() { openedURLs_.clear(); }

  /// Registers the device for remote notifications: its APNs device token
  /// (32 bytes, made on the first registration and kept in the data folder,
  /// "RemoteNotifications/device-token") goes to the delegate's
  /// application:didRegisterForRemoteNotificationsWithDeviceToken: through
  /// the main queue. A token that cannot be kept is told on standard error
  /// and still handed over for this launch.
  void registerForRemoteNotifications();
  /// Whether registerForRemoteNotifications ran in this launch.
  bool isRegisteredForRemoteNotifications() const { return registeredForRemoteNotifications_; }
  /// The file the device token is kept in.
  static std::string deviceTokenFilePath();
  /// A launch starts unregistered.
  void resetRemoteNotificationsRegistration() { registeredForRemoteNotifications_ = false; }

  /// The shared application, its delegate, windows, state and badge.
  static void declareRuntimeFace(objc::ClassDeclaration<UIApplication>& d);

 private:
  WeakRef<NSObject> delegate_;
  UIApplicationState applicationState_ = UIApplicationStateInactive;
  NSInteger applicationIconBadgeNumber_ = 0;
  std::vector<Ref<NSURL>> openedURLs_;
  bool registeredForRemoteNotifications_ = false;
};
