/*
 * Backs the UIKit controller that hosts an ordinary screen: it is built around a weakly held
 * screen (the listener), shows that screen's root view, and passes each UIKit lifecycle call on to
 * the screen's same-named user function, its load-time requests and its event actions.
 * invokeListenerFunction is the shared path: it looks up a function by a signature built from the
 * call's name and from whether a boolean argument comes along, then runs it inside an event run.
 * The will/did pairs share listenerInTransition_, which keeps the screen alive from a will-call
 * until its did-call. A move to no parent clears the listener, after which functions stop running
 * and listenerVxViewController fails.
 */
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "VXFCore/Models/Invocations/VXEventRun.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

Ref<UIFunctionsObserverViewController> UIFunctionsObserverViewController::initWithListenerVXViewController(
    const Ref<VXViewController>& listener) {
  listener_ = listener;
  // The qualified call runs the base UIViewController set-up, not this class's override, which
  // refuses every nib-and-bundle init.
  UIViewController::initWithNibNameBundle({}, nullptr);
  return selfRef();
}

Ref<UIFunctionsObserverViewController> UIFunctionsObserverViewController::controllerWithListenerVXViewController(
    const Ref<VXViewController>& listener) {
  // Allocates and initialises in one step; the default constructor alone leaves the controller
  // with no listener.
  return std::make_shared<UIFunctionsObserverViewController>()->initWithListenerVXViewController(listener);
}

void UIFunctionsObserverViewController::initWithNibNameBundle(const std::string&, const Ref<NSBundle>&) {
  fatalError("init(nibName:bundle:) has not been implemented");
}

Ref<VXViewController> UIFunctionsObserverViewController::storedListenerVxViewController() const {
  // Locking the weak reference yields none once the screen is freed or
  // didMoveToParentViewController has dropped the listener.
  return listener_.lock();
}

Ref<VXViewController> UIFunctionsObserverViewController::listenerVxViewController() const {
  Ref<VXViewController> listener = storedListenerVxViewController();
  if (!listener) fatalError("UIFunctionsObserverViewController has no listener VXViewController");
  return listener;
}

// Screen functions -----------------------------------------------------------

id UIFunctionsObserverViewController::listenerFunctionInterface(const std::string& name, bool hasArgument) const {
  VXFunctionInterface::Arguments arguments;
  // Only the appear and disappear calls pass an argument, so only their interface carries one
  // non-null boolean; the load and layout calls match a function with no arguments.
  if (hasArgument) arguments.push_back(VXMethodArgument::notNullBool());
  return VXFunctionInterface::interfaceWithClass(VXViewController::staticClass(), name, std::move(arguments));
}

void UIFunctionsObserverViewController::invokeListenerFunction(const std::string& name, const id& argument) {
  // Outside a running application no user function fires, and a missing listener or a screen
  // without a matching function is skipped quietly, unlike listenerVxViewController, which fails.
  if (!VXView::isCurrentApplicationRunning()) return;
  Ref<VXViewController> listener = storedListenerVxViewController();
  if (!listener) return;
  // The argument picks the signature: viewWillAppear(true) passes an NSNumber, so only a function
  // declared with one boolean matches, while viewDidLayoutSubviews passes none and matches the
  // argument-free one.
  auto function =
      cast<VXFunction>(listener->functionWithFunctionInterface(listenerFunctionInterface(name, argument != nullptr)));
  if (!function) return;
  // The invocation runs inside VXEventRun::perform, so it is a run of its own or part of a run
  // already under way.
  VXEventRun::perform(
      [&] { VXFunctionInvocation::functionInvocationWithObjectAndArgument(listener, function, argument)->invoke(); });
}

// UIKit ----------------------------------------------------------------------

void UIFunctionsObserverViewController::loadView() { setView(listenerVxViewController()->rootVXView()->view()); }

void UIFunctionsObserverViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // Fetched once so that all three steps reach the same screen; a missing listener here is a
  // broken invariant rather than a quiet skip.
  Ref<VXViewController> listener = listenerVxViewController();
  // The screen's load steps are its own work, whatever opened it: each runs
  // whatever the one before it did, as at launch, where each is a run of
  // its own. Loaded within a run (a screen shown by a tap's segue), the
  // first failure then goes on and stops that run.
  FirstFailure failure;
  failure.run([&] { invokeListenerFunction("viewDidLoad", nullptr); });
  // The auto-start requests get an event run of their own, as invokeListenerFunction gives the
  // function.
  failure.run([&] { VXEventRun::perform([&] { listener->startRequestsThatStartWhenViewDidLoad(); }); });
  failure.run([&] { listener->invokeViewEventActionsForFunctionName("viewDidLoad"); });
  // The interactive pop gesture is not modelled by the toolkit, so there is
  // no recognizer to become the delegate of.
  failure.rethrow();
}

void UIFunctionsObserverViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Holding the screen strongly until viewDidAppear lets that did-call still find it if the window
  // drops the screen during the transition.
  listenerInTransition_ = storedListenerVxViewController();
  invokeListenerFunction("viewWillAppear", NSNumber::numberWithBool(animated));
}

void UIFunctionsObserverViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  // The local reference is taken before listenerInTransition_ is cleared: if that field held the
  // last strong reference, clearing it first would free the screen and make this lookup fail.
  Ref<VXViewController> listener = listenerVxViewController();
  listenerInTransition_ = nullptr;
  static ObjCProtocol* const analytics =
      objc::protocol("UIFunctionsObserverViewControllerBackendAnalyticsHelperProtocol");
  // The analytics event is sent only when the backend has added both the protocol conformance and
  // the selector; without either, the step is skipped.
  if (conformsToProtocol(analytics) && respondsToSelector("logEvent:parameters:")) {
    // For a screen whose displayName is "Home", the event is "screen_view" with the parameters
    // {screen_name: "Home"}.
    auto parameters = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
        {NSString::stringWithUTF8String("screen_name"), NSString::stringWithUTF8String(listener->displayName())}});
    objc::send<void>(self(), "logEvent:parameters:", NSString::stringWithUTF8String("screen_view"), parameters);
  }
  // As the load steps: the "viewAppeared" actions fire whatever the
  // function did, then its failure goes on to the run that showed the
  // screen.
  FirstFailure::then([&] { invokeListenerFunction("viewDidAppear", NSNumber::numberWithBool(animated)); },
                     [&] { listener->invokeViewEventActionsForFunctionName("viewDidAppear"); });
}

void UIFunctionsObserverViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  // As in viewWillAppear, the screen is held until viewDidDisappear, which may arrive through
  // UIKit's own reference to this controller.
  listenerInTransition_ = storedListenerVxViewController();
  invokeListenerFunction("viewWillDisappear", NSNumber::numberWithBool(animated));
}

void UIFunctionsObserverViewController::viewDidDisappear(bool animated) {
  UIViewController::viewDidDisappear(animated);
  // Taken before the transition reference is dropped, for the same reason as in viewDidAppear.
  Ref<VXViewController> listener = listenerVxViewController();
  listenerInTransition_ = nullptr;
  // The "viewDisappeared" actions fire whatever the function did, then its
  // failure goes on to the run that took the screen away.
  FirstFailure::then([&] { invokeListenerFunction("viewDidDisappear", NSNumber::numberWithBool(animated)); },
                     [&] { listener->invokeViewEventActionsForFunctionName("viewDidDisappear"); });
}

void UIFunctionsObserverViewController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  // Layout calls pass no argument, so only an argument-free function runs, and they take no
  // transition reference.
  invokeListenerFunction("viewWillLayoutSubviews", nullptr);
}

void UIFunctionsObserverViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  invokeListenerFunction("viewDidLayoutSubviews", nullptr);
}

void UIFunctionsObserverViewController::motionEnded(UIEventSubtype motion) {
  // Only a shake posts, before the event goes on to the base class; other motion subtypes only
  // reach the base.
  if (motion == UIEventSubtypeMotionShake)
    NSNotificationCenter::defaultCenter()->postNotificationName(MotionShakeNotificationName);
  UIViewController::motionEnded(motion);
}

void UIFunctionsObserverViewController::didMoveToParentViewController(const Ref<UIViewController>& parent) {
  // A move into a parent keeps the listener; only removal drops it, and nothing restores it, so
  // later functions are skipped and calls through listenerVxViewController fail.
  if (!parent) listener_.reset();
}

void UIFunctionsObserverViewController::declareRuntimeFace(
    objc::ClassDeclaration<UIFunctionsObserverViewController>& d) {
  using H = UIFunctionsObserverViewController;
  d.adopts("UIGestureRecognizerDelegate");
  d.stops("init");  // the view controller's plain init: made only with its listener
  d.method("initWithListenerVXViewController:", &H::initWithListenerVXViewController);
  // The coder initialiser is registered only so that decoding is refused.
  d.method(
      "initWithCoder:", +[](H*, id) -> id { fatalError("init(coder:) has not been implemented"); });
  d.method("listenerVxViewController", &H::listenerVxViewController);
  // The underscored selector gives the lookup that may return none, beside
  // listenerVxViewController, which fails instead.
  d.method("_listenerVxViewController", &H::storedListenerVxViewController);
}
