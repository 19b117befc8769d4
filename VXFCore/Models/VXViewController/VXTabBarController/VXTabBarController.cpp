/*
 * Builds the tab bar screen and acts as its UITabBarController's delegate. setUp keeps the
 * description, stores a fresh UITabBarController as this screen's controller, creates each item's
 * screen in order, hands their controllers to the tab bar in one call, styles the bar from the
 * description and loads its view. Load failures of the item screens and of the first tab collect
 * in a FirstFailure, which initWithTabBarSegueInfo rethrows after set-up and the two-argument
 * factory leaves to its caller. On a tap, tabBarControllerShouldSelectViewController finds the
 * tab's position in the description to choose between selecting it and presenting a modal screen.
 */
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarController.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UITabBarController.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

Ref<VXTabBarController> VXTabBarController::initWithTabBarSegueInfo(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo) {
  FirstFailure failure;
  setUp(tabBarSegueInfo, failure);
  failure.rethrow();
  return selfRef();
}

Ref<VXTabBarController> VXTabBarController::tabBarControllerWithTabBarSegueInfo(
    const Ref<VXTabBarSegueInfo>& tabBarSegueInfo) {
  return std::make_shared<VXTabBarController>()->initWithTabBarSegueInfo(tabBarSegueInfo);
}

Ref<VXTabBarController> VXTabBarController::tabBarControllerWithTabBarSegueInfo(
    const Ref<VXTabBarSegueInfo>& tabBarSegueInfo, FirstFailure& failure) {
  auto tabBar = std::make_shared<VXTabBarController>();
  tabBar->setUp(tabBarSegueInfo, failure);
  return tabBar;
}

void VXTabBarController::setUp(const Ref<VXTabBarSegueInfo>& tabBarSegueInfo, FirstFailure& failure) {
  // A null description fails before anything is stored; the description is kept for the delegate's
  // later lookups by tab index.
  if (!tabBarSegueInfo) fatalError("A tab bar screen needs its tab bar description");
  tabBarSegueInfo_ = tabBarSegueInfo;
  // The qualified call runs the base screen set-up, not this class's init override, which refuses
  // to run.
  VXViewController::init();
  auto tabBarController = std::make_shared<UITabBarController>();
  tabBarController->init();
  setStoredViewController(tabBarController);
  // The delegate is set before the tabs exist, so every later tap on a tab goes through
  // tabBarControllerShouldSelectViewController.
  tabBarController->setDelegate(self());
  // The screens are kept until the tab bar holds their controllers.
  std::vector<Ref<VXViewController>> screens;
  std::vector<Ref<UIViewController>> controllers;
  for (const Ref<VXTabBarItem>& item : tabBarSegueInfo->tabBarItems()) {
    // Each item builds its screen with the shared failure, so a failed load is kept while the
    // remaining items are still built.
    Ref<VXViewController> screen = item->inittedViewController(failure);
    // An item with no screen is a broken invariant naming its title and screen id, or the fallback
    // texts where either is absent.
    if (!screen)
      fatalError("The tab " + item->title().value_or("(untitled)") +
                 " has no screen: " + item->viewControllerUniqueId().value_or("no screen id"));
    controllers.push_back(screen->viewController());
    screens.push_back(std::move(screen));
  }
  // Controllers are in item order, so tab i matches item i of the description; they are set
  // without animation.
  tabBarController->setViewControllers(controllers, false);
  tabBarController->tabBar()->setTranslucent(tabBarSegueInfo->isTranslucent());
  tabBarController->tabBar()->setBarTintColor(tabBarSegueInfo->backgroundColor());
  // Loading the tab bar's view loads the first tab's screen, whose load may
  // fail; the view is loaded all the same.
  failure.run([&] {
    const FailureInjection::NativePlace place("a tab bar's load: the first tab's screen load");
    tabBarController->view();
  });
  // The root view model wraps whatever view the load left, read without loading again.
  setStoredRootVXView(VXView::viewWithView(tabBarController->viewIfLoaded()));
}

id VXTabBarController::init() {
  fatalError("Use of unimplemented initializer 'init()' for class '" + className() + "'");
}

id VXTabBarController::initWithVXView(const Ref<VXView>&) { fatalError("Unavailable"); }

id VXTabBarController::initWithJSONDictionary(const Ref<NSDictionary>&) {
  fatalError("init(jsonDictionary:) has not been implemented");
}

Ref<UITabBarController> VXTabBarController::tabBarViewController() const {
  auto controller = cast<UITabBarController>(storedViewController());
  if (!controller) fatalError("VXTabBarController " + uniqueId() + " has no UITabBarController");
  return controller;
}

Ref<UIViewController> VXTabBarController::viewController() const { return tabBarViewController(); }

bool VXTabBarController::tabBarControllerShouldSelectViewController(const Ref<UITabBarController>& tabBarController,
                                                                    const Ref<UIViewController>& viewController) {
  const auto& tabs = tabBarController->viewControllers();
  // Tabs are matched by position: with items [Home, Profile, Add] and a tap on the third
  // controller, index 2 picks the Add item.
  auto found = std::find(tabs.begin(), tabs.end(), viewController);
  const auto& items = tabBarSegueInfo_->tabBarItems();
  const auto index = static_cast<size_t>(found - tabs.begin());
  // A controller that is not a tab, or a tab beyond the described items, is selected normally.
  if (found == tabs.end() || index >= items.size()) return true;
  const Ref<VXTabBarItem>& item = items[index];
  if (!item->presentInModal()) return true;
  // The modal item's screen is presented full screen and animated over the tab bar, and returning
  // false keeps the current tab selected.
  Ref<UIViewController> controller = item->viewControllerToPresentInModal()->viewController();
  controller->setModalPresentationStyle(UIModalPresentationFullScreen);
  tabBarController->presentViewController(controller, true, nullptr);
  return false;
}

void VXTabBarController::declareRuntimeFace(objc::ClassDeclaration<VXTabBarController>& d) {
  using B = VXTabBarController;
  d.adopts("UITabBarControllerDelegate");
  d.stops("init");  // the screen's plain init: made only with its tab bar information
  // The runtime's viewController selector answers with the UITabBarController itself.
  d.method("viewController", &B::tabBarViewController);
  d.method("initWithTabBarSegueInfo:", &B::initWithTabBarSegueInfo);
  d.method("tabBarController:shouldSelectViewController:", &B::tabBarControllerShouldSelectViewController);
}
