#pragma once
// The delegate object of a running application: it owns the window model
// around the UIKit window the app shell gave.
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIWindow.h"

class VXAppDelegate : public NSObject {
  VX_OBJECT_NAMED(VXAppDelegate, NSObject, "VXFCore.VXAppDelegate")
 public:
  VXAppDelegate() = default;  // made only through initWithUIWindow
  static Ref<VXAppDelegate> delegateWithUIWindow(const Ref<UIWindow>& uiWindow);

  /// Wraps the window in the window model (the class registered as
  /// "VXWindow", answering "initWithWindow:"), when that class exists.
  id initWithUIWindow(const Ref<UIWindow>& uiWindow);

  /// The window model, or none while no window model class is registered.
  const id& window() const { return window_; }
  void setWindow(id window) { window_ = std::move(window); }
  const Ref<UIWindow>& uiWindow() const { return uiWindow_; }

  static void declareRuntimeFace(objc::ClassDeclaration<VXAppDelegate>& d);

 private:
  id window_;
  Ref<UIWindow> uiWindow_;
};
