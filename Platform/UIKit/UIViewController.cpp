/*
 * Implements the controller's lazy view load, its appearance state machine, child containment and
 * modal presentation over the root-most ancestor. Lifecycle callbacks go out as runtime messages
 * through objc::send on a local copy of self() taken first. Steps that call out to controllers run
 * through FirstFailure, so an exception from one step does not skip the later steps, and the first
 * exception is rethrown once the state has moved. transition carries presentation as well as
 * container switches, while dismissPresentedOf unwinds a chain of presentations top first;
 * animated endings are posted to the main run loop.
 */
#include "Platform/UIKit/UIViewController.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"

namespace {

void logIssue(const std::string& message) { std::fprintf(stderr, "UIViewController: %s\n", message.c_str()); }

// Only these two styles count as full screen; any other style, automatic included, leaves the
// context's view in the window after presenting.
bool isFullScreen(UIModalPresentationStyle style) {
  return style == UIModalPresentationFullScreen || style == UIModalPresentationCurrentContext;
}

// Starts at the parent, so a controller of type T never finds itself; the first ancestor that
// casts to T wins, and reaching the root gives none.
template <class T> Ref<T> nearestAncestor(Ref<UIViewController> controller) {
  for (controller = controller->parentViewController(); controller; controller = controller->parentViewController())
    if (auto typed = cast<T>(controller)) return typed;
  return nullptr;
}

}  // namespace

void UIViewController::initWithNibNameBundle(const std::string&, const Ref<NSBundle>&) {}

// View -------------------------------------------------------------------

const Ref<UIView>& UIViewController::view() {
  // Loading happens only while view_ is none, so viewDidLoad runs again after setView(nullptr).
  if (!view_) {
    id keepAlive = self();
    // One FirstFailure covers both messages: a throwing loadView still lets the default view be
    // made and viewDidLoad run, and rethrow passes on the first exception afterwards.
    FirstFailure failure;
    // Sent as a message so a runtime replacement is reached; the qualified call below makes the
    // default view without dispatching to an override.
    failure.run([&] { objc::send<void>(keepAlive, "loadView"); });
    // A loadView that made no view gets the default one.
    if (!view_) UIViewController::loadView();
    failure.run([&] { objc::send<void>(keepAlive, "viewDidLoad"); });
    failure.rethrow();
  }
  return view_;
}

void UIViewController::setView(const Ref<UIView>& view) {
  // Only a delegate link pointing at this controller is cleared, so a view already handed to
  // another controller keeps that controller as its delegate.
  if (view_ && view_->viewDelegate().get() == this) view_->setViewDelegate(nullptr);
  view_ = view;
  if (view_) view_->setViewDelegate(self());
}

void UIViewController::loadView() { setView(UIView::viewWithFrame(UIScreen::mainScreen()->bounds())); }

void UIViewController::placeView(const Ref<UIViewController>& controller,
                                 const std::function<void(const Ref<UIView>&)>& place) {
  // The load runs first and the placing runs even if the load threw; view() is read again inside
  // place because the load is what sets view_.
  FirstFailure::then([&] { controller->view(); }, [&] { place(controller->view()); });
}

// Appearance -------------------------------------------------------------

bool UIViewController::isAppearingOrAppeared() const {
  return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
  // A request in the direction already taken returns at once: appearing or appeared when asked to
  // appear, disappearing or disappeared when asked to disappear, so will-calls are never repeated.
  if (isAppearing == isAppearingOrAppeared()) return;
  id keepAlive = self();
  // What the controllers' own calls raise waits until every controller
  // heard its call and the state moved.
  FirstFailure failure;
  // Loads the view before the state moves, so viewWillAppear: finds it loaded; a failed load is
  // held and the transition goes on.
  if (isAppearing) failure.run([&] { view(); });
  appearance_ = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
  // Stored for the did-call, which endAppearanceTransition sends later with the same flag.
  appearanceAnimated_ = animated;
  failure.run([&] { objc::send<void>(keepAlive, isAppearing ? "viewWillAppear:" : "viewWillDisappear:", animated); });
  // Children hear their will-call after the parent's own, keeping parents before children.
  for (const auto& child : appearanceChildren())
    failure.run([&] { child->beginAppearanceTransition(isAppearing, animated); });
  failure.rethrow();
}

void UIViewController::endAppearanceTransition() {
  const char* selector;
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    selector = "viewDidAppear:";
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    selector = "viewDidDisappear:";
  } else {
    return;
  }
  id keepAlive = self();
  FirstFailure failure;
  failure.run([&] { objc::send<void>(keepAlive, selector, appearanceAnimated_); });
  // Children end after the parent's did-call, in the same order as they began.
  for (const auto& child : appearanceChildren()) failure.run([&] { child->endAppearanceTransition(); });
  failure.rethrow();
}

void UIViewController::transition(const Ref<UIViewController>& from, const Ref<UIViewController>& to, bool animated,
                                  bool incomingDidFirst, const Completion& install, Completion finish) {
  // A controller's call that fails (its view's load, an appearance call)
  // does not stop the transition: the views are placed and every call is
  // made, then the first failure goes on.
  FirstFailure failure;
  if (to) failure.run([&] { to->view(); });
  // An invisible from gets no disappear calls, but to may still appear.
  Ref<UIViewController> leaving = from && from->isAppearingOrAppeared() ? from : nullptr;
  if (leaving) failure.run([&] { leaving->beginAppearanceTransition(false, animated); });
  if (to) failure.run([&] { to->beginAppearanceTransition(true, animated); });
  // install runs after both will-calls and before any did-call, so views are placed between the
  // two halves.
  if (install) failure.run(install);
  // Captures by value because the posted copy runs after this call returns. With incomingDidFirst
  // true, as presentations pass, the incoming controller hears did-appear before the leaving one
  // hears did-disappear.
  auto did = [leaving, to, incomingDidFirst, finish = std::move(finish)] {
    FirstFailure failure;
    if (incomingDidFirst && to) failure.run([&] { to->endAppearanceTransition(); });
    if (leaving) failure.run([&] { leaving->endAppearanceTransition(); });
    if (!incomingDidFirst && to) failure.run([&] { to->endAppearanceTransition(); });
    if (finish) failure.run(finish);
    failure.rethrow();
  };
  // Animated, the did-calls and finish wait for the next turn of the main run loop; failures from
  // the will-calls and install are still rethrown here, and failures inside did surface from the
  // posted block instead.
  if (animated)
    RunLoop::main().post(FailureInjection::carried(std::function<void()>([did = std::move(did)] {
      const FailureInjection::NativePlace place(
          "an animated transition's end: the screens' did-appear and did-disappear");
      did();
    })));
  else failure.run(did);
  failure.rethrow();
}

// Items ------------------------------------------------------------------

void UIViewController::setTitle(std::string title) {
  // Only items already made are updated; items made later copy title_ when created.
  title_ = std::move(title);
  if (navigationItem_) navigationItem_->setTitle(title_);
  if (tabBarItem_) tabBarItem_->setTitle(title_);
}

const Ref<UINavigationItem>& UIViewController::navigationItem() {
  if (!navigationItem_) {
    navigationItem_ = std::make_shared<UINavigationItem>();
    navigationItem_->setTitle(title_);
  }
  return navigationItem_;
}

const Ref<UITabBarItem>& UIViewController::tabBarItem() {
  if (!tabBarItem_) {
    tabBarItem_ = std::make_shared<UITabBarItem>();
    tabBarItem_->initWithTitle(title_, nullptr, nullptr);
  }
  return tabBarItem_;
}

// Containment ------------------------------------------------------------

void UIViewController::addChildViewController(const Ref<UIViewController>& child) {
  // No child, this controller itself, or an existing child: nothing happens and no message is
  // sent.
  if (!child || child.get() == this || child->parent_.lock().get() == this) return;
  FirstFailure failure;
  // Leaving the old parent sends didMoveToParentViewController: with none; a failure there does
  // not stop the child joining this one.
  if (child->parentViewController()) failure.run([&] { child->removeFromParentViewController(); });
  failure.run([&] { objc::send<void>(child, "willMoveToParentViewController:", selfRef()); });
  // The child joins only after willMoveToParentViewController:, so during that message it has no
  // parent yet.
  children_.push_back(child);
  child->parent_ = selfRef();
  failure.rethrow();
}

void UIViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // Taken before the erase, since the parent's list may hold the last reference to this
  // controller.
  id keepAlive = self();
  std::erase(parent->children_, selfRef());
  parent_.reset();
  objc::send<void>(keepAlive, "didMoveToParentViewController:", Ref<UIViewController>());
}

bool UIViewController::canAdoptChildren(const std::vector<Ref<UIViewController>>& controllers) const {
  // Pointers already seen; a failed insert means the same controller is listed twice.
  std::unordered_set<const UIViewController*> listed;
  listed.reserve(controllers.size());
  for (const auto& controller : controllers) {
    std::string problem;
    if (!controller) problem = "a controller is none";
    else if (!listed.insert(controller.get()).second) problem = controller->description() + " is listed twice";
    else if (auto parent = controller->parentViewController(); parent && parent.get() != this)
      problem = controller->description() + " is in another container";
    else if (controller->presenting_.lock()) problem = controller->description() + " is presented";
    else
      for (auto ancestor = selfRef(); ancestor; ancestor = ancestor->parentViewController())
        if (ancestor == controller) problem = controller->description() + " contains " + description();
    // Stops at the first problem; later controllers are not checked. A controller that is already
    // a child of this one passes.
    if (!problem.empty()) {
      logIssue("cannot add children to " + description() + ": " + problem);
      return false;
    }
  }
  return true;
}

Ref<UINavigationController> UIViewController::navigationController() const {
  return nearestAncestor<UINavigationController>(selfRef());
}

Ref<UITabBarController> UIViewController::tabBarController() const {
  return nearestAncestor<UITabBarController>(selfRef());
}

// Presentation -----------------------------------------------------------

Ref<UIViewController> UIViewController::presentationContext() const {
  auto context = selfRef();
  while (auto parent = context->parentViewController()) context = parent;
  return context;
}

// Read from the context, so every controller in one parent tree answers the same presented
// controller.
Ref<UIViewController> UIViewController::presentedViewController() const { return presentationContext()->presented_; }

Ref<UIViewController> UIViewController::presentingViewController() const {
  // The first presenting link found from this controller upward; the link is weak, so a presenter
  // already gone yields none.
  for (auto controller = selfRef(); controller; controller = controller->parentViewController())
    if (auto presenting = controller->presenting_.lock()) return presenting;
  return nullptr;
}

void UIViewController::presentViewController(const Ref<UIViewController>& controller, bool animated,
                                             Completion completion) {
  if (!controller) return;
  auto context = presentationContext();
  std::string problem;
  // Refusal leaves both controllers untouched and runs no completion.
  if (context->presented_)
    problem = context->description() + " is already presenting " + context->presented_->description();
  else if (controller->presenting_.lock() || controller->parentViewController() ||
           controller->isAppearingOrAppeared() || controller == context)
    problem = controller->description() + " is already shown";
  if (!problem.empty()) {
    logIssue("cannot present " + controller->description() + ": " + problem);
    return;
  }
  // Links are set before any callback, so controllers see the presentation during their
  // will-calls; beingPresented_ stays true until finish.
  context->presented_ = controller;
  controller->presenting_ = context;
  controller->beingPresented_ = true;
  bool fullScreen = isFullScreen(controller->modalPresentationStyle());
  // A hidden context presents without callbacks or animation: transition then gets no to.
  bool contextVisible = context->isAppearingOrAppeared();
  // Without a window the controller is linked but its view is not placed; it is loaded only when
  // the context is visible.
  Ref<UIView> window = context->view_ ? context->view_->window() : nullptr;
  // Captured by reference because transition runs install before this method returns.
  auto install = [&] {
    if (!window) return;
    placeView(controller, [&](const Ref<UIView>& view) {
      view->setFrame(window->bounds());
      window->addSubview(view);
    });
  };
  // Captured by value because, when animated, finish runs after this method returns.
  auto finish = [context, controller, fullScreen, completion = std::move(completion)] {
    controller->beingPresented_ = false;
    // A full-screen presentation takes the context's view out of the window.
    if (fullScreen && context->presented_ == controller && !controller->beingDismissed_ && context->view_ &&
        context->view_->superview() && context->view_->superview()->isWindow())
      context->view_->removeFromSuperview();
    const FailureInjection::NativePlace place("a presentation's end: its completion block");
    if (completion) completion();
  };
  // from is the context only for full-screen styles, so a sheet leaves the context appeared. A
  // full-screen present over a visible context runs: context will-disappear, controller
  // will-appear, install, controller did-appear, context did-disappear, finish.
  transition(fullScreen ? context : nullptr, contextVisible ? controller : nullptr, animated && contextVisible, true,
             install, std::move(finish));
}

void UIViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
  auto context = presentationContext();
  // Otherwise, when the context itself was presented, the presenter's presentations are dismissed,
  // which takes the context away too.
  if (context->presented_) dismissPresentedOf(context, animated, std::move(completion));
  else if (auto presenting = context->presenting_.lock())
    dismissPresentedOf(presenting, animated, std::move(completion));
}

void UIViewController::dismissPresentedOf(const Ref<UIViewController>& context, bool animated, Completion completion) {
  // The chain of presentations over the context, bottom first.
  std::vector<Ref<UIViewController>> chain;
  for (auto presented = context->presented_; presented; presented = presented->presented_) chain.push_back(presented);
  // A dismissal of this chain already under way makes a second call return at once; its completion
  // is not run.
  if (chain.front()->beingDismissed_) return;
  // Animation is dropped when no controller in the chain is visible.
  bool shown = std::any_of(chain.begin(), chain.end(), [](const auto& c) { return c->isAppearingOrAppeared(); });
  animated = animated && shown;
  for (const auto& presented : chain) presented->beingDismissed_ = true;
  FirstFailure failure;
  // Top of the chain first: the last presented controller hears will-disappear before those below
  // it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    failure.run([&] { (*it)->beginAppearanceTransition(false, animated); });
  // The context hears will-appear only when some controller in the chain was shown.
  if (shown) failure.run([&] { context->beginAppearanceTransition(true, animated); });
  // The context's view goes back into the window, below the presented views.
  auto inWindow =
      std::find_if(chain.begin(), chain.end(), [](const auto& c) { return c->view_ && c->view_->window(); });
  // Only when the context's view has no superview, as after a full-screen presentation; it goes
  // back below the lowest chain view found in a window, sized to that window.
  if (inWindow != chain.end() && context->view_ && !context->view_->superview()) {
    const Ref<UIView>& lowest = (*inWindow)->view_;
    context->view_->setFrame(lowest->window()->bounds());
    lowest->window()->insertSubviewBelowSubview(context->view_, lowest);
  }
  // Captured by value because, when animated, it runs after this method returns.
  auto did = [context, chain = std::move(chain), shown, completion = std::move(completion)] {
    FirstFailure failure;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) failure.run([&] { (*it)->endAppearanceTransition(); });
    if (shown) failure.run([&] { context->endAppearanceTransition(); });
    // Cleared only while it still points at the chain's bottom, so a different presented
    // controller set meanwhile is left alone.
    if (context->presented_ == chain.front()) context->presented_ = nullptr;
    for (const auto& presented : chain) {
      // Every view in the chain leaves its superview and every link is reset, so each controller
      // may be presented again.
      if (presented->view_) presented->view_->removeFromSuperview();
      presented->presenting_.reset();
      presented->presented_ = nullptr;
      presented->beingDismissed_ = false;
    }
    const FailureInjection::NativePlace place("a dismissal's end: its completion block");
    // The completion runs after all links are cleared, so it can present again from the same
    // context.
    if (completion) failure.run(completion);
    failure.rethrow();
  };
  if (animated)
    RunLoop::main().post(FailureInjection::carried(std::function<void()>([did = std::move(did)] {
      const FailureInjection::NativePlace place(
          "an animated dismissal's end: the screens' did-disappear and did-appear");
      did();
    })));
  else failure.run(did);
  failure.rethrow();
}

void UIViewController::tearDownPresentations() {
  // Moves presented_ out first, so this controller presents nothing while the callbacks run. Each
  // controller gets a non-animated disappear pair; one that is not visible hears neither call,
  // since beginAppearanceTransition returns early.
  auto presented = std::move(presented_);
  FirstFailure failure;
  while (presented) {
    failure.run([&] { presented->beginAppearanceTransition(false, false); });
    failure.run([&] { presented->endAppearanceTransition(); });
    if (presented->view_) presented->view_->removeFromSuperview();
    presented->presenting_.reset();
    presented->beingPresented_ = presented->beingDismissed_ = false;
    // Moving each link out clears it as the walk climbs the chain.
    presented = std::move(presented->presented_);
  }
  failure.rethrow();
}

// Runtime interface --------------------------------------------------------

std::vector<Ref<UIViewController>> UIViewController::controllersInArray(const Ref<NSArray>& array) {
  std::vector<Ref<UIViewController>> controllers;
  // No array gives an empty list rather than an error.
  if (!array) return controllers;
  controllers.reserve(array->count());
  for (const auto& object : *array) {
    auto controller = cast<UIViewController>(object);
    // The first element that is not a controller throws, so no partial list is returned.
    if (!controller)
      throw NSException(NSException::InvalidArgument,
                        "expected view controllers, got " + (object ? object->description() : std::string("none")));
    controllers.push_back(std::move(controller));
  }
  return controllers;
}

void UIViewController::declareRuntimeFace(objc::ClassDeclaration<UIViewController>& d) {
  using C = UIViewController;
  // Both initializers return self(), so a runtime caller gets the object back from init.
  d.method(
      "init", +[](C* controller) -> id {
        controller->init();
        return controller->self();
      });
  d.method(
      "initWithNibName:bundle:", +[](C* controller, std::string nibName, Ref<NSBundle> bundle) -> id {
        controller->initWithNibNameBundle(nibName, bundle);
        return controller->self();
      });
  d.method("view", &C::view);
  d.method("setView:", &C::setView);
  d.method("isViewLoaded", &C::isViewLoaded);
  d.method("viewIfLoaded", &C::viewIfLoaded);
  d.method("loadView", &C::loadView);
  d.method("viewDidLoad", &C::viewDidLoad);
  d.method("viewWillAppear:", &C::viewWillAppear);
  d.method("viewDidAppear:", &C::viewDidAppear);
  d.method("viewWillDisappear:", &C::viewWillDisappear);
  d.method("viewDidDisappear:", &C::viewDidDisappear);
  d.method("viewWillLayoutSubviews", &C::viewWillLayoutSubviews);
  d.method("viewDidLayoutSubviews", &C::viewDidLayoutSubviews);
  d.method("willMoveToParentViewController:", &C::willMoveToParentViewController);
  d.method("didMoveToParentViewController:", &C::didMoveToParentViewController);
  // The event argument is dropped; only the motion reaches motionEnded.
  d.method(
      "motionEnded:withEvent:", +[](C* controller, UIEventSubtype motion, id) { controller->motionEnded(motion); });
  d.method("beginAppearanceTransition:animated:", &C::beginAppearanceTransition);
  d.method("endAppearanceTransition", &C::endAppearanceTransition);
  d.property("title", &C::title, &C::setTitle);
  d.method("navigationItem", &C::navigationItem);
  d.property("tabBarItem", &C::tabBarItem, &C::setTabBarItem);
  d.method("parentViewController", &C::parentViewController);
  d.method("childViewControllers", &C::childViewControllers);
  d.method("addChildViewController:", &C::addChildViewController);
  d.method("removeFromParentViewController", &C::removeFromParentViewController);
  d.method("navigationController", &C::navigationController);
  d.method("tabBarController", &C::tabBarController);
  d.method(
      "presentViewController:animated:completion:",
      +[](C* controller, Ref<UIViewController> presented, bool animated, Completion completion) {
        // Presentation and dismissal by message run inside a labelled NativePlace, unlike the
        // members bound directly above.
        const FailureInjection::NativePlace place("a presentation by a message: the screens' load and appearance");
        controller->presentViewController(presented, animated, std::move(completion));
      });
  d.method(
      "dismissViewControllerAnimated:completion:", +[](C* controller, bool animated, Completion completion) {
        const FailureInjection::NativePlace place(
            "a dismissal by a message: the screens' disappearance and appearance");
        controller->dismissViewControllerAnimated(animated, std::move(completion));
      });
  d.method("presentedViewController", &C::presentedViewController);
  d.method("presentingViewController", &C::presentingViewController);
  d.property("modalPresentationStyle", &C::modalPresentationStyle, &C::setModalPresentationStyle);
  d.property("modalTransitionStyle", &C::modalTransitionStyle, &C::setModalTransitionStyle);
  d.method("isBeingPresented", &C::isBeingPresented);
  d.method("isBeingDismissed", &C::isBeingDismissed);
}
