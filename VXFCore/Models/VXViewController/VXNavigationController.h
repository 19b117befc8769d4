#pragma once
// A screen whose UIKit controller is a UINavigationController with another
// screen's controller at its root; screens pushed from inside go onto that
// navigation stack. Built only in code around a wired screen, never from
// the app description. It has no lifecycle of its own: its root screen and
// the pushed screens keep theirs.
//
// Its root view wraps the UINavigationController's view and is stored
// without the screen's wiring (no registry entry, no host controller).
//
// Runtime: "VXFCore.VXNavigationController"; its face is listed in
// docs/runtime-faces.md; init, initWithVXView: and initWithJSONDictionary: are
// refused (broken invariants).
#include "VXFCore/Models/VXViewController/VXViewController.h"

class FirstFailure;
class UINavigationController;

class VXNavigationController : public VXViewController {
  VX_OBJECT_NAMED(VXNavigationController, VXViewController, "VXFCore.VXNavigationController")
 public:
  VXNavigationController() = default;  // not initialised yet: use initWithRootViewController

  /// A navigation screen around `rootViewController`, whose controller
  /// becomes the stack's root; the navigation bar is opaque. A screen
  /// without a controller is a broken invariant. Its view is loaded, and
  /// with it the root screen's: a load that fails still leaves the
  /// navigation screen whole, then the failure goes on.
  virtual Ref<VXNavigationController> initWithRootViewController(const Ref<VXViewController>& rootViewController);
  static Ref<VXNavigationController> navigationControllerWithRootViewController(
      const Ref<VXViewController>& rootViewController);
  /// The same, whole, for a caller that shows it whatever the root screen's
  /// load did: a failure of that load is kept in `failure`.
  static Ref<VXNavigationController> navigationControllerWithRootViewController(
      const Ref<VXViewController>& rootViewController, FirstFailure& failure);
  /// Unsupported: broken invariants.
  id init() override;
  id initWithVXView(const Ref<VXView>& rootVXView) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;

  /// The UINavigationController ("_viewController"); a broken invariant
  /// when the stored controller is missing or of another class.
  Ref<UINavigationController> navigationViewController() const;
  /// The same UINavigationController.
  Ref<UIViewController> viewController() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXNavigationController>& d);

 private:
  void setUp(const Ref<VXViewController>& rootViewController, FirstFailure& failure);
};
