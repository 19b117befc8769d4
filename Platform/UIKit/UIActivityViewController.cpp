/*
 * Stores the items to share and the extra activities after the base set-up, and exposes the
 * initialiser, the items and the completion handler to the runtime.
 */
#include "Platform/UIKit/UIActivityViewController.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UIActivityViewController::initWithActivityItems(Ref<NSArray> items, Ref<NSArray> applicationActivities) {
  // The base controller is set up before the items are stored.
  init();
  activityItems_ = std::move(items);
  applicationActivities_ = std::move(applicationActivities);
}

void UIActivityViewController::declareRuntimeFace(objc::ClassDeclaration<UIActivityViewController>& d) {
  d.method(
      "initWithActivityItems:applicationActivities:",
      +[](UIActivityViewController* controller, Ref<NSArray> items, Ref<NSArray> activities) -> id {
        controller->initWithActivityItems(std::move(items), std::move(activities));
        // As an initialiser must, the bridged form hands back the controller itself as an id.
        return controller->self();
      });
  d.method("activityItems", &UIActivityViewController::activityItems);
  d.method("applicationActivities", &UIActivityViewController::applicationActivities);
  d.method("setCompletionWithItemsHandler:", &UIActivityViewController::setCompletionWithItemsHandler);
}
