#pragma once
// The window: the root of a view tree shown on the screen, with the
// controller whose view it shows.
//
// A new window is hidden, as on the platform; makeKeyAndVisible shows it.
// Setting the root view controller puts the controller's view in the
// window, filling its bounds, in place of the previous root's view; while
// the window is visible the previous root gets its disappear calls and the
// new one its appear calls. The previous root's presented controllers are
// removed with it.
#include <vector>

#include "Platform/UIKit/UIKitEnums.h"
#include "Platform/UIKit/UIView.h"

class UIViewController;

class UIWindow : public UIView {
  VX_OBJECT(UIWindow, UIView)
 public:
  UIWindow();
  /// Also enters the window in the list of windows.
  void initWithFrame(const CGRect& frame) override;
  bool isWindow() const override { return true; }

  const Ref<UIViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(const Ref<UIViewController>& controller);

  /// Makes this the key window and shows it; the root gets its appear
  /// calls if it has not appeared yet.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  /// The key window of the process, or none.
  static Ref<UIWindow> keyWindow();
  /// The live windows made with initWithFrame, in that order.
  static std::vector<Ref<UIWindow>> allWindows();

  /// Unspecified by default.
  UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideUserInterfaceStyle_; }
  void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) { overrideUserInterfaceStyle_ = style; }

  /// The root controller, becoming key and the interface style.
  static void declareRuntimeFace(objc::ClassDeclaration<UIWindow>& d);

 private:
  Ref<UIViewController> rootViewController_;
  UIUserInterfaceStyle overrideUserInterfaceStyle_ = UIUserInterfaceStyleUnspecified;
};
