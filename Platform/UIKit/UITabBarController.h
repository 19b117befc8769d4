#pragma once
// A container that shows one of its controllers at a time, chosen in the
// tab bar.
//
// Switching tabs runs an appearance transition between the old and the new
// selected controller when the tab bar controller is visible (old
// viewWillDisappear:, new viewWillAppear:, old viewDidDisappear:, new
// viewDidAppear:), at once. The delegate (weak) is asked
// tabBarController:shouldSelectViewController: (when it responds) before a
// selection by the user, and told tabBarController:didSelectViewController:
// after it; selections made in code ask and tell nobody.
#include <vector>

#include "Platform/UIKit/UITabBar.h"
#include "Platform/UIKit/UIViewController.h"

class UITabBarController : public UIViewController {
  VX_OBJECT(UITabBarController, UIViewController)
 public:
  UITabBarController();

  /// Left to right.
  const std::vector<Ref<UIViewController>>& viewControllers() const { return tabs_; }
  /// Replaces the tabs; the selected controller stays selected when it is
  /// among them, else the first is selected. Duplicates and controllers of
  /// another container are refused with a log line.
  void setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool animated);

  /// NSNotFound when there are no tabs.
  NSUInteger selectedIndex() const;
  /// An index out of range is ignored.
  void setSelectedIndex(NSUInteger index);
  Ref<UIViewController> selectedViewController() const { return selected_.lock(); }
  /// A controller that is not a tab is ignored.
  void setSelectedViewController(const Ref<UIViewController>& controller);
  /// A tap on a tab: asks the delegate, then selects and tells it. Answers
  /// whether the tab was selected (an index out of range is not).
  bool selectTabAtIndexAsUser(NSUInteger index);

  /// Made with the tab bar controller.
  const Ref<UITabBar>& tabBar() const { return tabBar_; }

  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// The view holds the selected controller's view, filling it, and the bar
  /// along the bottom.
  void loadView() override;

  /// The tabs, the selection, the bar and the delegate.
  static void declareRuntimeFace(objc::ClassDeclaration<UITabBarController>& d);

 protected:
  std::vector<Ref<UIViewController>> appearanceChildren() const override;

 private:
  void select(const Ref<UIViewController>& controller);
  /// Puts the controller's view in this controller's view, below the bar.
  void placeBelowTabBar(const Ref<UIViewController>& controller);
  void updateTabBar();

  std::vector<Ref<UIViewController>> tabs_;
  Ref<UITabBar> tabBar_;
  WeakRef<UIViewController> selected_;
  WeakRef<NSObject> delegate_;
};
