/*
 * Implements the navigation stack: setting, pushing and popping all reduce to replaceStack, which
 * keeps a common prefix of the stack and swaps the rest. replaceStack updates stack_ and inStack_
 * first, then sends the containment calls and tells the delegate, and hands the view swap
 * (install) and the closing calls (finish) to transition. The content view's frame comes from
 * contentFrame, which leaves out the strip of a shown opaque bar; loadView, setNavigationBarHidden
 * and install all use it. Failures of controller and delegate calls are collected in a
 * FirstFailure so the remaining steps still run before the first is rethrown.
 */
#include "Platform/UIKit/UINavigationController.h"

#include <cstdio>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

/// The content's frame in the container: all of it, except that a shown
/// opaque bar keeps its strip (content is not extended under opaque bars).
CGRect contentFrame(const UIView& container, const UINavigationBar& bar) {
  CGRect frame = container.bounds();
  // Otherwise content starts at the bar's bottom edge, clamped into the container so the height
  // never goes negative; example: bar at y 0, height 44, in a 600-high container gives content y
  // 44, height 556.
  if (bar.isHidden() || bar.isTranslucent()) return frame;
  CGFloat barBottom = std::clamp(bar.frame().origin.y + bar.frame().size.height, CGFloat(0), frame.size.height);
  frame.origin.y += barBottom;
  frame.size.height -= barBottom;
  return frame;
}

/// Puts the content controller's view in the container's view, below `bar`.
void installContent(UIView& container, const Ref<UIViewController>& content, const Ref<UINavigationBar>& bar) {
  // The content view goes below the bar, so the bar stays drawn over it.
  UIViewController::placeView(content, [&](const Ref<UIView>& view) {
    view->setFrame(contentFrame(container, *bar));
    container.insertSubviewBelowSubview(view, bar);
  });
}

}  // namespace

// The bar exists from construction, sized to the main screen's width, so it can be configured
// before the view loads; loadView refits it to the view.
UINavigationController::UINavigationController()
    : navigationBar_(UIView::viewWithFrame<UINavigationBar>(
          {{0, 0}, {UIScreen::mainScreen()->bounds().size.width, UINavigationBar::height}})) {}

void UINavigationController::initWithRootViewController(const Ref<UIViewController>& root) {
  init();
  // init() runs first; the root is then installed without animation.
  setViewControllers({root}, false);
}

void UINavigationController::loadView() {
  setView(UIView::viewWithFrame(UIScreen::mainScreen()->bounds()));
  const auto& view = viewIfLoaded();
  navigationBar_->setFrame({{0, 0}, {view->bounds().size.width, UINavigationBar::height}});
  view->addSubview(navigationBar_);
  // A top set before the view loaded is put in place here.
  if (auto top = topViewController()) installContent(*view, top, navigationBar_);
}

// Only the top controller takes part in this container's appearance calls.
std::vector<Ref<UIViewController>> UINavigationController::appearanceChildren() const {
  if (stack_.empty()) return {};
  return {stack_.back()};
}

Ref<UIViewController> UINavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

Ref<UIViewController> UINavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

void UINavigationController::setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool animated) {
  // Keeps the longest common prefix of the old and new stacks, so only controllers from the first
  // difference on are replaced; example: old [A, B, C], new [A, B, D] keeps 2 and replaces C with
  // D.
  if (!canAdoptChildren(controllers)) return;
  size_t kept = 0;
  while (kept < stack_.size() && kept < controllers.size() && stack_[kept] == controllers[kept]) ++kept;
  replaceStack(kept, {controllers.begin() + kept, controllers.end()}, animated);
}

void UINavigationController::pushViewController(const Ref<UIViewController>& controller, bool animated) {
  // A null controller or one already in this stack is refused here; canAdoptChildren judges the
  // rest.
  if (!controller || inStack_.contains(controller.get())) {
    std::fprintf(stderr, "UINavigationController: cannot push %s again\n",
                 controller ? controller->description().c_str() : "none");
    return;
  }
  if (canAdoptChildren({controller})) replaceStack(stack_.size(), {controller}, animated);
}

Ref<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped: with fewer than two controllers nothing changes and none is
  // returned.
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  replaceStack(stack_.size() - 1, {}, animated);
  return popped;
}

std::vector<Ref<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return {};
  // The popped controllers are copied before replaceStack shortens the stack.
  std::vector<Ref<UIViewController>> popped(stack_.begin() + 1, stack_.end());
  replaceStack(1, {}, animated);
  return popped;
}

void UINavigationController::setNavigationBarHidden(bool hidden) {
  navigationBar_->setHidden(hidden);
  const auto& view = viewIfLoaded();
  auto top = topViewController();
  // Only a top view that still sits in this controller's view is refitted to the bar's new state.
  if (view && top && top->viewIfLoaded() && top->viewIfLoaded()->superview() == view)
    top->viewIfLoaded()->setFrame(contentFrame(*view, *navigationBar_));
}

// The animated flag has no effect; the bar changes at once.
void UINavigationController::setNavigationBarHidden(bool hidden, bool) { setNavigationBarHidden(hidden); }

void UINavigationController::replaceStack(size_t kept, std::vector<Ref<UIViewController>> tail, bool animated) {
  auto oldTop = topViewController();
  // The new top is the tail's last controller, else the last kept one, else none.
  Ref<UIViewController> newTop = !tail.empty() ? tail.back() : kept > 0 ? stack_[kept - 1] : nullptr;
  // Only the old and new tails differ, so the work is theirs, not the stack's.
  Members newTail(tail.size());
  for (const auto& controller : tail) newTail.insert(controller.get());
  std::vector<Ref<UIViewController>> leaving, entering;
  // Leaving are old-tail controllers absent from the new tail, entering are new-tail ones not yet
  // in the stack; a controller in both is neither. Example: old tail [B, C], new tail [C, D] gives
  // leaving B, entering D.
  for (auto it = stack_.begin() + kept; it != stack_.end(); ++it)
    if (!newTail.contains(it->get())) leaving.push_back(*it);
  for (const auto& controller : tail)
    if (!inStack_.contains(controller.get())) entering.push_back(controller);

  // The stack changes before anyone is told, so that what they are told
  // cannot change it under this call.
  for (const auto& controller : leaving) inStack_.erase(controller.get());
  for (const auto& controller : entering) inStack_.insert(controller.get());
  stack_.erase(stack_.begin() + kept, stack_.end());
  stack_.insert(stack_.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  // A controller's call that fails does not stop the change: every
  // controller is told, the views are placed, then the first failure goes on.
  FirstFailure failure;
  for (const auto& controller : leaving)
    failure.run([&] { objc::send<void>(controller, "willMoveToParentViewController:", Ref<UIViewController>()); });
  for (const auto& controller : entering) failure.run([&] { addChildViewController(controller); });

  bool topChanged = oldTop != newTop;
  bool visible = isAppearingOrAppeared();
  // Animation happens only when the top changes while this controller is appearing or has
  // appeared.
  animated = animated && visible && topChanged;
  if (topChanged && newTop)
    failure.run([&] { tellDelegate("navigationController:willShowViewController:animated:", newTop, animated); });
  // finish captures its state by value, including a strong self, so it does not depend on this
  // call's locals, unlike install, which captures by reference.
  auto self = selfRef();
  auto install = [&] {
    const auto& view = viewIfLoaded();
    if (!view || !topChanged) return;
    if (oldTop && oldTop->viewIfLoaded() && oldTop->viewIfLoaded()->superview() == view)
      oldTop->viewIfLoaded()->removeFromSuperview();
    if (newTop) installContent(*view, newTop, navigationBar_);
  };
  auto finish = [self, leaving = std::move(leaving), entering = std::move(entering), newTop, topChanged, animated] {
    FirstFailure failure;
    // A later change may have put a controller back or taken it out again.
    for (const auto& controller : leaving)
      if (!self->inStack_.contains(controller.get()) && controller->parentViewController() == self)
        failure.run([&] { controller->removeFromParentViewController(); });
    // Entering controllers get didMove only while they are still this container's children.
    for (const auto& controller : entering)
      if (controller->parentViewController() == self)
        failure.run(
            [&] { objc::send<void>(controller, "didMoveToParentViewController:", Ref<UIViewController>(self)); });
    if (topChanged && newTop)
      failure.run(
          [&] { self->tellDelegate("navigationController:didShowViewController:animated:", newTop, animated); });
    // The first failure among the closing calls is rethrown after all of them have run.
    failure.rethrow();
  };
  failure.run([&] {
    // No outgoing controller is passed when the top is unchanged, and no incoming one when this
    // controller is not appearing or appeared.
    transition(topChanged ? oldTop : nullptr, topChanged && visible ? newTop : nullptr, animated, false, install,
               std::move(finish));
  });
  failure.rethrow();
}

void UINavigationController::tellDelegate(const char* selector, const Ref<UIViewController>& controller,
                                          bool animated) {
  auto delegate = delegate_.lock();
  // The delegate is weak: nothing is sent once it is gone, or when it does not respond to the
  // selector.
  if (delegate && delegate->respondsToSelector(selector))
    objc::send<void>(delegate, selector, selfRef(), controller, animated);
}

void UINavigationController::declareRuntimeFace(objc::ClassDeclaration<UINavigationController>& d) {
  using C = UINavigationController;
  d.method(
      "initWithRootViewController:", +[](C* controller, Ref<UIViewController> root) -> id {
        controller->initWithRootViewController(root);
        return controller->self();
      });
  declareViewControllers(d);
  d.method("pushViewController:animated:", &C::pushViewController);
  d.method(
      "popViewControllerAnimated:", +[](C* controller, bool animated) {
        // The place object lives for the whole pop, labelling this call for FailureInjection.
        const FailureInjection::NativePlace place("a pop by a message: the screens' disappearance and appearance");
        return controller->popViewControllerAnimated(animated);
      });
  d.method("popToRootViewControllerAnimated:", &C::popToRootViewControllerAnimated);
  d.method("topViewController", &C::topViewController);
  d.method("visibleViewController", &C::visibleViewController);
  d.method("navigationBar", &C::navigationBar);
  d.method("isNavigationBarHidden", &C::isNavigationBarHidden);
  // The getter answers under both the property name and the is-prefixed name.
  d.method("navigationBarHidden", &C::isNavigationBarHidden);
  // The casts pick one overload of setNavigationBarHidden for each selector.
  d.method("setNavigationBarHidden:", static_cast<void (C::*)(bool)>(&C::setNavigationBarHidden));
  d.method("setNavigationBarHidden:animated:", static_cast<void (C::*)(bool, bool)>(&C::setNavigationBarHidden));
  d.property("hidesBarsOnTap", &C::hidesBarsOnTap, &C::setHidesBarsOnTap);
  d.property("hidesBarsOnSwipe", &C::hidesBarsOnSwipe, &C::setHidesBarsOnSwipe);
  d.property("hidesBarsWhenVerticallyCompact", &C::hidesBarsWhenVerticallyCompact,
             &C::setHidesBarsWhenVerticallyCompact);
  d.property("hidesBarsWhenKeyboardAppears", &C::hidesBarsWhenKeyboardAppears, &C::setHidesBarsWhenKeyboardAppears);
  d.property("delegate", &C::delegate, &C::setDelegate);
}
