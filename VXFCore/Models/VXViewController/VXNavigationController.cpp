/*
 * Builds the navigation screen: setUp wraps the root screen's controller in a
 * UINavigationController, stores it as this screen's controller, loads its view and stores a plain
 * view model around that view as the root view. The two-argument factory leaves a load failure in
 * the caller's FirstFailure and returns the screen whole, while initWithRootViewController and the
 * one-argument factory rethrow it once set-up is complete. The inherited initialisers are refused,
 * and viewController hands out the stored navigation controller.
 */
#include "VXFCore/Models/VXViewController/VXNavigationController.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UINavigationController.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

Ref<VXNavigationController> VXNavigationController::initWithRootViewController(
    const Ref<VXViewController>& rootViewController) {
  // A local FirstFailure holds the root screen's load failure so that set-up finishes before the
  // failure is rethrown.
  FirstFailure failure;
  setUp(rootViewController, failure);
  failure.rethrow();
  return selfRef();
}

Ref<VXNavigationController> VXNavigationController::navigationControllerWithRootViewController(
    const Ref<VXViewController>& rootViewController) {
  return std::make_shared<VXNavigationController>()->initWithRootViewController(rootViewController);
}

Ref<VXNavigationController> VXNavigationController::navigationControllerWithRootViewController(
    const Ref<VXViewController>& rootViewController, FirstFailure& failure) {
  auto navigation = std::make_shared<VXNavigationController>();
  navigation->setUp(rootViewController, failure);
  return navigation;
}

void VXNavigationController::setUp(const Ref<VXViewController>& rootViewController, FirstFailure& failure) {
  // A null root fails before anything is stored.
  if (!rootViewController) fatalError("A navigation controller needs a root screen");
  Ref<UIViewController> rootController = rootViewController->viewController();
  // The qualified call runs the base screen set-up, not this class's init override, which refuses
  // to run.
  VXViewController::init();
  auto navigationController = std::make_shared<UINavigationController>();
  navigationController->initWithRootViewController(rootController);
  setStoredViewController(navigationController);
  navigationController->navigationBar()->setTranslucent(false);
  // Loading the navigation controller's view loads the root screen's, whose
  // load may fail; the view is loaded all the same.
  failure.run([&] {
    // The place label is scoped to the load of the navigation controller's view.
    const FailureInjection::NativePlace place("a navigation wrapper's load: its root screen's load");
    navigationController->view();
  });
  // The root view wraps the navigation controller's view and is stored
  // without the screen's wiring: the navigation screen has no host of its own.
  Ref<VXView> rootView = VXView::viewWithFrame(CGRect());
  // viewIfLoaded is read after the load so that the wrapper gets whatever view the load produced,
  // without loading again.
  rootView->setStoredView(navigationController->viewIfLoaded());
  setStoredRootVXView(rootView);
}

id VXNavigationController::init() { fatalError("init() has not been implemented"); }

id VXNavigationController::initWithVXView(const Ref<VXView>&) { fatalError("init(vxView:) has not been implemented"); }

id VXNavigationController::initWithJSONDictionary(const Ref<NSDictionary>&) {
  fatalError("init(jsonDictionary:) has not been implemented");
}

Ref<UINavigationController> VXNavigationController::navigationViewController() const {
  auto controller = cast<UINavigationController>(storedViewController());
  // The stored controller must be a UINavigationController; any other class fails with the
  // screen's uniqueId in the message.
  if (!controller) fatalError("VXNavigationController " + uniqueId() + " has no UINavigationController");
  return controller;
}

Ref<UIViewController> VXNavigationController::viewController() const { return navigationViewController(); }

void VXNavigationController::declareRuntimeFace(objc::ClassDeclaration<VXNavigationController>& d) {
  using N = VXNavigationController;
  d.method("initWithRootViewController:", &N::initWithRootViewController);
  d.method("init", &N::init);
  d.stops("init");  // made only with its root screen
  d.method("initWithVXView:", &N::initWithVXView);
  d.method("initWithJSONDictionary:", &N::initWithJSONDictionary);
  // The runtime's viewController selector answers with the navigation controller itself.
  d.method("viewController", &N::navigationViewController);
}
