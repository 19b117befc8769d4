/*
 * Makes alerts through a factory that runs the base set-up, then sets title, message and style.
 * Actions gather in an ordered list, and the message, style, actions and preferred action are
 * registered with the runtime.
 */
#include "Platform/UIKit/UIAlertController.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UIAlertController> UIAlertController::alertControllerWithTitle(std::string title, std::string message,
                                                                   UIAlertControllerStyle preferredStyle) {
  auto alert = std::make_shared<UIAlertController>();
  alert->init();
  // The title is the controller's own, set through setTitle; only the message is kept here.
  alert->setTitle(std::move(title));
  alert->message_ = std::move(message);
  alert->preferredStyle_ = preferredStyle;
  return alert;
}

void UIAlertController::addAction(const Ref<UIAlertAction>& action) {
  // A null action is dropped; the same action added twice is listed twice.
  if (action) actions_.push_back(action);
}

void UIAlertController::declareRuntimeFace(objc::ClassDeclaration<UIAlertController>& d) {
  d.classMethod("alertControllerWithTitle:message:preferredStyle:", &UIAlertController::alertControllerWithTitle);
  d.property("message", &UIAlertController::message, &UIAlertController::setMessage);
  d.method("preferredStyle", &UIAlertController::preferredStyle);
  d.method("actions", &UIAlertController::actions);
  d.method("addAction:", &UIAlertController::addAction);
  d.property("preferredAction", &UIAlertController::preferredAction, &UIAlertController::setPreferredAction);
}
