#pragma once
// A container that shows a stack of controllers, the top one on screen
// under a navigation bar. The top view fills the container, except that a
// shown opaque (not translucent) bar keeps its strip: content starts below
// it, as opaque bars are not extended under.
//
// Pushing, popping and replacing the stack run an appearance transition
// between the outgoing and the incoming top when the navigation controller
// is visible: outgoing viewWillDisappear:, incoming viewWillAppear:,
// outgoing viewDidDisappear:, incoming viewDidAppear: (see
// UIViewController for timing). A controller that leaves the stack gets
// willMoveToParentViewController: with none before and
// didMoveToParentViewController: with none after its disappear calls.
//
// The delegate (weak) is told navigationController:willShowViewController:animated:
// and navigationController:didShowViewController:animated: when it responds.
#include <unordered_set>
#include <vector>

#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIViewController.h"

class UINavigationController : public UIViewController {
  VX_OBJECT(UINavigationController, UIViewController)
 public:
  UINavigationController();

  /// Second phase: a stack holding `root` alone.
  void initWithRootViewController(const Ref<UIViewController>& root);

  /// Bottom to top. A controller leaving the stack in an animated
  /// transition is no longer listed here but stays a child until the end.
  const std::vector<Ref<UIViewController>>& viewControllers() const { return stack_; }
  /// Replaces the stack; controllers that leave it are removed from this
  /// container, new ones added. Duplicates and controllers of another
  /// container are refused with a log line.
  void setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool animated);
  /// Refused with a log line when the controller is already in a container
  /// or presented.
  void pushViewController(const Ref<UIViewController>& controller, bool animated);
  /// The popped controller; none when only the root is left.
  Ref<UIViewController> popViewControllerAnimated(bool animated);
  /// The popped controllers, bottom to top; empty when only the root is left.
  std::vector<Ref<UIViewController>> popToRootViewControllerAnimated(bool animated);
  Ref<UIViewController> topViewController() const;
  /// The controller presented over the navigation controller when there is
  /// one, else the top.
  Ref<UIViewController> visibleViewController() const;

  /// Made with the navigation controller.
  const Ref<UINavigationBar>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const { return navigationBar_->isHidden(); }
  /// Hides or shows the bar; the top view gives up or takes back the bar's
  /// strip when the bar is opaque.
  void setNavigationBarHidden(bool hidden);
  void setNavigationBarHidden(bool hidden, bool animated);

  /// False by default; kept for the app's settings (no gestures are modelled).
  bool hidesBarsOnTap() const { return hidesBarsOnTap_; }
  void setHidesBarsOnTap(bool hides) { hidesBarsOnTap_ = hides; }
  bool hidesBarsOnSwipe() const { return hidesBarsOnSwipe_; }
  void setHidesBarsOnSwipe(bool hides) { hidesBarsOnSwipe_ = hides; }
  bool hidesBarsWhenVerticallyCompact() const { return hidesBarsWhenVerticallyCompact_; }
  void setHidesBarsWhenVerticallyCompact(bool hides) { hidesBarsWhenVerticallyCompact_ = hides; }
  bool hidesBarsWhenKeyboardAppears() const { return hidesBarsWhenKeyboardAppears_; }
  void setHidesBarsWhenKeyboardAppears(bool hides) { hidesBarsWhenKeyboardAppears_ = hides; }

  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// The view holds the top controller's view, filling it, and the bar on top.
  void loadView() override;

  /// The stack, the bar and the bar-hiding properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UINavigationController>& d);

 protected:
  std::vector<Ref<UIViewController>> appearanceChildren() const override;

 private:
  /// Moves from the current stack to its first `kept` controllers followed
  /// by `tail`, with a transition between the two tops. Costs the length
  /// of the old and new tails.
  void replaceStack(size_t kept, std::vector<Ref<UIViewController>> tail, bool animated);
  void tellDelegate(const char* selector, const Ref<UIViewController>& controller, bool animated);

  using Members = std::unordered_set<const UIViewController*>;

  std::vector<Ref<UIViewController>> stack_;
  /// The controllers of the stack, for lookups in constant time.
  Members inStack_;
  Ref<UINavigationBar> navigationBar_;
  bool hidesBarsOnTap_ = false;
  bool hidesBarsOnSwipe_ = false;
  bool hidesBarsWhenVerticallyCompact_ = false;
  bool hidesBarsWhenKeyboardAppears_ = false;
  WeakRef<NSObject> delegate_;
};
