#include "UIKit/UIActivityViewController.h"

#include "Runtime/ObjCRuntime.h"

void UIActivityViewController::initWithActivityItems(Ref<NSArray> items, Ref<NSArray> applicationActivities) {
  init();
  activityItems_ = std::move(items);
  applicationActivities_ = std::move(applicationActivities);
}

void UIActivityViewController::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* cls = staticClass();
    cls->addInstanceMethod(
        "initWithActivityItems:applicationActivities:",
        +[](UIActivityViewController* controller, Ref<NSArray> items, Ref<NSArray> activities) -> id {
          controller->initWithActivityItems(std::move(items), std::move(activities));
          return controller->self();
        });
    cls->addInstanceMethod("activityItems", &UIActivityViewController::activityItems);
    cls->addInstanceMethod("applicationActivities", &UIActivityViewController::applicationActivities);
    cls->addInstanceMethod("setCompletionWithItemsHandler:",
                           &UIActivityViewController::setCompletionWithItemsHandler);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
