#include "UIKit/UIAlertController.h"

#include "Foundation/NSArray.h"
#include "Runtime/ObjCRuntime.h"

Ref<UIAlertController> UIAlertController::alertControllerWithTitle(std::string title, std::string message,
                                                                   UIAlertControllerStyle preferredStyle) {
  auto alert = std::make_shared<UIAlertController>();
  alert->init();
  alert->setTitle(std::move(title));
  alert->message_ = std::move(message);
  alert->preferredStyle_ = preferredStyle;
  return alert;
}

void UIAlertController::addAction(const Ref<UIAlertAction>& action) {
  if (action) actions_.push_back(action);
}

void UIAlertController::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* action = UIAlertAction::staticClass();
    action->addClassMethod("actionWithTitle:style:handler:",
                           [](std::string title, NSInteger style, UIAlertAction::Handler handler) {
                             return UIAlertAction::actionWithTitle(
                                 std::move(title), static_cast<UIAlertActionStyle>(style), std::move(handler));
                           });
    action->addInstanceMethod("title", &UIAlertAction::title);
    action->addInstanceMethod(
        "style", +[](UIAlertAction* a) -> NSInteger { return a->style(); });
    action->addProperty("enabled", &UIAlertAction::isEnabled, &UIAlertAction::setEnabled);
    action->addInstanceMethod("isEnabled", &UIAlertAction::isEnabled);
    objc::registerClass(action);

    ObjCClass* cls = staticClass();
    cls->addClassMethod("alertControllerWithTitle:message:preferredStyle:",
                        [](std::string title, std::string message, NSInteger style) {
                          return alertControllerWithTitle(std::move(title), std::move(message),
                                                          static_cast<UIAlertControllerStyle>(style));
                        });
    cls->addProperty("message", &UIAlertController::message, &UIAlertController::setMessage);
    cls->addInstanceMethod(
        "preferredStyle", +[](UIAlertController* alert) -> NSInteger { return alert->preferredStyle(); });
    cls->addInstanceMethod(
        "actions", +[](UIAlertController* alert) {
          return NSArray::arrayWithObjects(std::vector<id>(alert->actions().begin(), alert->actions().end()));
        });
    cls->addInstanceMethod("addAction:", &UIAlertController::addAction);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
