#pragma once
// An alert or action sheet: a title, a message and buttons (actions),
// presented like any other controller. The host shows it and taps its
// buttons; tapping dismisses the alert and then runs the action's handler.
#include <string>
#include <vector>

#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIViewController.h"

class UIAlertController : public UIViewController {
  VX_OBJECT(UIAlertController, UIViewController)
 public:
  UIAlertController() = default;
  static Ref<UIAlertController> alertControllerWithTitle(std::string title, std::string message,
                                                         UIAlertControllerStyle preferredStyle);

  // title() is the controller's title.
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  UIAlertControllerStyle preferredStyle() const { return preferredStyle_; }
  /// In the order they were added.
  const std::vector<Ref<UIAlertAction>>& actions() const { return actions_; }
  void addAction(const Ref<UIAlertAction>& action);
  /// The button shown as the one to choose; none by default.
  const Ref<UIAlertAction>& preferredAction() const { return preferredAction_; }
  void setPreferredAction(Ref<UIAlertAction> action) { preferredAction_ = std::move(action); }

  /// The factory, the message, the style, the actions and the preferred one.
  static void declareRuntimeFace(objc::ClassDeclaration<UIAlertController>& d);

 private:
  std::string message_;
  UIAlertControllerStyle preferredStyle_ = UIAlertControllerStyleAlert;
  std::vector<Ref<UIAlertAction>> actions_;
  Ref<UIAlertAction> preferredAction_;
};
