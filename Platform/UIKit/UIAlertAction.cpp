/*
 * Makes alert actions through a factory that fills title, style and handler on a new shared
 * object, and registers it and the accessors.
 */
#include "Platform/UIKit/UIAlertAction.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UIAlertAction> UIAlertAction::actionWithTitle(std::string title, UIAlertActionStyle style, Handler handler) {
  auto action = std::make_shared<UIAlertAction>();
  action->title_ = std::move(title);
  action->style_ = style;
  action->handler_ = std::move(handler);
  return action;
}

void UIAlertAction::declareRuntimeFace(objc::ClassDeclaration<UIAlertAction>& d) {
  d.classMethod("actionWithTitle:style:handler:", &UIAlertAction::actionWithTitle);
  d.method("title", &UIAlertAction::title);
  d.method("style", &UIAlertAction::style);
  d.property("enabled", &UIAlertAction::isEnabled, &UIAlertAction::setEnabled);
  // Both the property's getter and isEnabled answer, as two selectors.
  d.method("isEnabled", &UIAlertAction::isEnabled);
}
