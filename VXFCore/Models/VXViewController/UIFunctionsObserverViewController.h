#pragma once
// The UIKit view controller of every ordinary screen. Its view is the UIKit
// view of the screen's root view, and it turns UIKit's lifecycle calls into
// the screen's behaviour: the screen's user function named like the call
// (only while the application runs), the data requests that start on load,
// the screen event actions, an analytics event on appearance (when the
// backend adds the conformance "UIFunctionsObserverViewControllerBackendAnalyticsHelperProtocol")
// and a notification on a shake.
//
// On first appearance the screen sees: the "viewDidLoad" function, the
// auto-start data requests, the "viewLoaded" actions, the "viewWillAppear"
// function, then the analytics event, the "viewDidAppear" function and the
// "viewAppeared" actions.
//
// Each of these is an event's run of its own (VXEventRun) unless a run is
// under way (a tap whose segue loads the screen): a failure in the
// "viewLoaded" actions of the launch screen stops those actions, is
// reported, and the launch goes on to show the window. The steps of one
// call are the screen's own work, whatever showed it or took it away: each
// runs whatever the one before it did, as at launch, and within a run the
// first failure goes on after the call's last step and stops that run (a
// tap whose push fails in "viewDidAppear" still fires the "viewAppeared"
// actions, then runs no later action).
//
// Ownership: the screen (the listener) holds the controller, and the
// controller refers to the screen weakly; what UIKit holds of the controller
// shares the screen's ownership (VXViewController::viewController), so the
// screen lives as long as the controller is shown. From a will-appear or
// will-disappear call to its did-call the controller holds the screen too,
// so that the screen hears the end of a transition that UIKit finishes
// through its own reference to the controller (the presenting controller
// of an animated presentation, after the window dropped the screen). A
// move to no parent drops the listener; the controller is then detached
// for good.
//
// Runtime: "UIFunctionsObserverViewController", adopting
// "UIGestureRecognizerDelegate"; its face is listed in docs/runtime-faces.md;
// initWithCoder: and initWithNibName:bundle: are refused (broken invariants).
#include <string>
#include <string_view>

#include "Platform/UIKit/UIViewController.h"

class VXViewController;

class UIFunctionsObserverViewController : public UIViewController {
  VX_OBJECT(UIFunctionsObserverViewController, UIViewController)
 public:
  /// The text of the notification posted on the default centre at the end
  /// of a shake (no object, no user info).
  static constexpr const char* MotionShakeNotificationName =
      "UIFunctionsObserverViewController_MotionShakeNotificationName";

  UIFunctionsObserverViewController() = default;  // not initialised yet: use the initialiser

  /// Stores the screen as listener (weakly), then the plain controller
  /// set-up.
  virtual Ref<UIFunctionsObserverViewController> initWithListenerVXViewController(
      const Ref<VXViewController>& listener);
  static Ref<UIFunctionsObserverViewController> controllerWithListenerVXViewController(
      const Ref<VXViewController>& listener);
  /// Unsupported: a broken invariant.
  void initWithNibNameBundle(const std::string& nibName, const Ref<NSBundle>& bundle) override;

  /// The listener, or none once dropped or freed.
  Ref<VXViewController> storedListenerVxViewController() const;
  /// The listener; a broken invariant when there is none.
  Ref<VXViewController> listenerVxViewController() const;

  /// The signature a screen function needs to run for the lifecycle call
  /// `name`: no result, one non-null boolean argument when `hasArgument`.
  virtual id listenerFunctionInterface(const std::string& name, bool hasArgument) const;
  /// Runs the listener's user function of that signature with the argument
  /// (or none), when the application runs and the listener has one.
  virtual void invokeListenerFunction(const std::string& name, const id& argument);

  // UIKit ------------------------------------------------------------------
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewDidLayoutSubviews() override;
  void motionEnded(UIEventSubtype motion) override;
  void didMoveToParentViewController(const Ref<UIViewController>& parent) override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIFunctionsObserverViewController>& d);

 private:
  WeakRef<VXViewController> listener_;
  Ref<VXViewController> listenerInTransition_;  // from a will-call to its did-call
};
