/*
 * Wraps a UIWindow as a VXView model that holds the root screen. Only initWithWindow builds the
 * model; the frame, view and archive initialisers stop the program. Setting the root screen takes
 * that screen's controller, which shares the screen's ownership, installs it as the window's root,
 * and then makes the window key and visible.
 */
#include "VXFCore/Models/VXViewController/VXWindow.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"

id VXWindow::initWithWindow(const Ref<UIWindow>& window) {
  // A null window stops the program before any state is set.
  if (!window) fatalError("A window model needs a window");
  rootViewController_ = nullptr;
  // The base view model is initialised with the window as its view.
  VXView::initWithView(window);
  static ObjCProtocol* const studioDelegate = objc::protocol("VXWindowStudioDelegate");
  // The optional callback is sent only when the model both adopts the studio protocol and answers
  // the selector.
  if (conformsToProtocol(studioDelegate) && respondsToSelector("windowDidInitWithWindow:"))
    objc::send<void>(self(), "windowDidInitWithWindow:", window);
  window->setUserInteractionEnabled(true);
  return self();
}

Ref<VXWindow> VXWindow::windowWithWindow(const Ref<UIWindow>& window) {
  auto model = std::make_shared<VXWindow>();
  model->initWithWindow(window);
  return model;
}

id VXWindow::initWithFrame(const CGRect&) { fatalError("init(frame:) has not been implemented"); }

id VXWindow::initWithView(const Ref<UIView>&) { fatalError("init(view:) has not been implemented"); }

id VXWindow::initWithJSONDictionary(const Ref<NSDictionary>&) {
  fatalError("init(jsonDictionary:) has not been implemented");
}

Ref<UIWindow> VXWindow::window() const { return std::static_pointer_cast<UIWindow>(view()); }

void VXWindow::setRootViewController(const Ref<VXViewController>& rootViewController) {
  // The controller is fetched before anything is stored, so a screen without a root view stops the
  // program there. A null screen gives no controller: the window keeps its current root controller
  // but is still made key and visible.
  Ref<UIViewController> controller = rootViewController ? rootViewController->viewController() : nullptr;
  rootViewController_ = rootViewController;
  Ref<UIWindow> uiWindow = window();
  // The window is shown even when the new root's own calls fail.
  FirstFailure::then(
      [&] {
        if (controller) uiWindow->setRootViewController(controller);
      },
      [&] { uiWindow->makeKeyAndVisible(); });
}

void VXWindow::declareRuntimeFace(objc::ClassDeclaration<VXWindow>& d) {
  using W = VXWindow;
  // The runtime face: the four entries forward to the methods above, and "rootViewController" is
  // backed by the setter that installs the controller.
  d.method("initWithWindow:", &W::initWithWindow);
  d.method("initWithView:", &W::initWithView);
  d.method("initWithJSONDictionary:", &W::initWithJSONDictionary);
  d.method("window", &W::window);
  d.property("rootViewController", &W::rootViewController, &W::setRootViewController);
}
