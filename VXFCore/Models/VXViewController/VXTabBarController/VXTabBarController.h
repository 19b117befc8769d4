#pragma once
// The tab bar screen: a screen whose UIKit controller is a UITabBarController
// with one tab per item of a tab bar description, made only by a tab bar
// segue and never archived. It is the UITabBarController's delegate: a tap
// on a modal tab presents that tab's screen full screen instead of
// selecting it.
//
// Its controller and root view (a view model around the UITabBarController's
// view) are stored without the screen's wiring, so it has no host
// controller: no lifecycle functions or screen event actions run for it;
// the tabs' screens keep theirs.
//
// Runtime: "VXTabBarController", adopting "UITabBarControllerDelegate"; its
// face is listed in docs/runtime-faces.md; init, initWithVXView: and
// initWithJSONDictionary: are refused (broken invariants).
#include "VXFCore/Models/VXViewController/VXViewController.h"

class FirstFailure;
class UITabBarController;
class VXTabBarSegueInfo;

class VXTabBarController : public VXViewController {
  VX_OBJECT(VXTabBarController, VXViewController)
 public:
  VXTabBarController() = default;  // not initialised yet: use initWithTabBarSegueInfo

  /// The tab bar screen of a description: a tab per item (each item's
  /// screen must exist), the bar's translucency and background colour. Its
  /// view is loaded, and with it the first tab's screen, as is the screen
  /// of each tab wrapped in a navigation screen: a load that fails still
  /// leaves the tab bar screen whole, then the failure goes on.
  virtual Ref<VXTabBarController> initWithTabBarSegueInfo(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo);
  static Ref<VXTabBarController> tabBarControllerWithTabBarSegueInfo(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo);
  /// The same, whole, for a caller that shows it whatever the tabs' loads
  /// did: the first failure of a load is kept in `failure`.
  static Ref<VXTabBarController> tabBarControllerWithTabBarSegueInfo(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo,
                                                                     FirstFailure& failure);
  /// Unavailable: broken invariants.
  id init() override;
  id initWithVXView(const Ref<VXView>& rootVXView) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;

  const Ref<VXTabBarSegueInfo>& tabBarSegueInfo() const { return tabBarSegueInfo_; }
  /// The UITabBarController ("_viewController").
  Ref<UITabBarController> tabBarViewController() const;
  /// The same UITabBarController.
  Ref<UIViewController> viewController() const override;

  /// The delegate's decision on a tap: false, after presenting the tab's
  /// screen full screen and animated, for a modal tab; true otherwise. A
  /// controller that is not one of the tabs is selected as the platform
  /// would (true).
  bool tabBarControllerShouldSelectViewController(const Ref<UITabBarController>& tabBarController,
                                                  const Ref<UIViewController>& viewController);

  static void declareRuntimeFace(objc::ClassDeclaration<VXTabBarController>& d);

 private:
  void setUp(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo, FirstFailure& failure);

  Ref<VXTabBarSegueInfo> tabBarSegueInfo_;
};
