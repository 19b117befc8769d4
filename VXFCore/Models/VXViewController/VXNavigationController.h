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

class UINavigationController;

class VXNavigationController : public VXViewController {
  VX_OBJECT_NAMED(VXNavigationController, VXViewController, "VXFCore.VXNavigationController")
 public:
  VXNavigationController() = default;  // not initialised yet: use initWithRootViewController

  /// A navigation screen around `rootViewController`, whose controller
  /// becomes the stack's root; the navigation bar is opaque. A screen
  /// without a controller is a broken invariant.
  virtual Ref<VXNavigationController> initWithRootViewController(const Ref<VXViewController>& rootViewController);
  static Ref<VXNavigationController> navigationControllerWithRootViewController(
      const Ref<VXViewController>& rootViewController);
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
};
