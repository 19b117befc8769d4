#pragma once
// The running application: its delegate, its windows and its state.
#include <vector>

#include "Runtime/ObjCClass.h"
#include "UIKit/UIKitEnums.h"
#include "UIKit/UIWindow.h"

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

  /// The shared application, its delegate, windows, state and badge.
  static void declareRuntimeFace(objc::ClassDeclaration<UIApplication>& d);

 private:
  WeakRef<NSObject> delegate_;
  UIApplicationState applicationState_ = UIApplicationStateInactive;
  NSInteger applicationIconBadgeNumber_ = 0;
};
