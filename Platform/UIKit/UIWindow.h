#pragma once
// The window: the root of a view tree shown on the screen, with the
// controller whose view it shows.
#include "UIKit/UIView.h"

class UIWindow : public UIView {
  VX_OBJECT(UIWindow, UIView)
 public:
  UIWindow() = default;
  bool isWindow() const override { return true; }

  /// The view controller whose view fills the window (any object until the
  /// controller classes exist).
  const id& rootViewController() const { return rootViewController_; }
  void setRootViewController(id controller) { rootViewController_ = std::move(controller); }

  /// Makes this the key window and shows it.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  /// The key window of the process, or none.
  static Ref<UIWindow> keyWindow();

 private:
  id rootViewController_;
};
