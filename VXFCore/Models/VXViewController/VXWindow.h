#pragma once
// The model of the app's UIWindow: a view model whose UIKit view is the
// window itself, holding the screen at the root of the running app. Setting
// the root screen installs its UIKit controller as the window's root view
// controller and makes the window key and visible.
//
// Made only with initWithWindow: (the application's delegate object does so
// for the run); it is never archived.
//
// Runtime: "VXWindow"; its face is listed in docs/runtime-faces.md;
// initWithView: and initWithJSONDictionary: are refused (broken invariants).
// When the class adopts "VXWindowStudioDelegate" (nothing in this system makes
// it), the new window model sends itself windowDidInitWithWindow: once.
#include "VXFCore/Models/VXViews/VXView/VXView.h"

class UIWindow;
class VXViewController;

class VXWindow : public VXView {
  VX_OBJECT(VXWindow, VXView)
 public:
  VXWindow() = default;  // not initialised yet: use initWithWindow

  /// Wraps the window (no root screen yet) and turns its user interaction on.
  virtual id initWithWindow(const Ref<UIWindow>& window);
  static Ref<VXWindow> windowWithWindow(const Ref<UIWindow>& window);
  /// Unsupported: broken invariants.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;

  /// The UIKit window.
  Ref<UIWindow> window() const;

  const Ref<VXViewController>& rootViewController() const { return rootViewController_; }
  /// Stores the screen, installs its controller as the window's root view
  /// controller (none leaves the window's root as it is) and makes the
  /// window key and visible. A screen without a controller is a broken
  /// invariant.
  virtual void setRootViewController(const Ref<VXViewController>& rootViewController);

  static void declareRuntimeFace(objc::ClassDeclaration<VXWindow>& d);

 private:
  Ref<VXViewController> rootViewController_;
};
