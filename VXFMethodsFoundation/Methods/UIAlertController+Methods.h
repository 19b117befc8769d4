#pragma once
// Alerts and action sheets for user functions: made, read and changed,
// and alerts with one or two buttons presented, animated, over a screen.
// The presenters return once the alert is asked to show; a button's block
// runs when the user taps it.
#include <optional>
#include <string>

#include "Platform/UIKit/UIAlertController.h"

template <class T> class VXClassDeclaration;
class VXViewController;

struct UIAlertControllerVXFMethodsFoundation {
  static Ref<UIAlertController> classInitAlert(std::optional<std::string> title, std::optional<std::string> message);
  static Ref<UIAlertController> classInitActionsheet(std::optional<std::string> title,
                                                     std::optional<std::string> message);
  static void classInitAlertWithOneActionAndPresent(std::string title, std::string message, Ref<UIAlertAction> action,
                                                    Ref<VXViewController> screen);
  static void classInitAlertWithTwoActionsAndPresent(std::string title, std::string message,
                                                     Ref<UIAlertAction> firstAction, Ref<UIAlertAction> secondAction,
                                                     Ref<VXViewController> screen);
  /// One cancel-style button titled `actionTitle` that only closes the alert.
  static void classInitAlertWithOneActionAndPresentEASimple(std::optional<std::string> title,
                                                            std::optional<std::string> message, std::string actionTitle,
                                                            Ref<VXViewController> screen);

  /// Presents an alert with those buttons over the screen; without a
  /// screen nothing is shown (logged).
  static void present(std::string title, std::string message, std::initializer_list<Ref<UIAlertAction>> actions,
                      const Ref<VXViewController>& screen);

  /// The described methods.
  static void declareRuntimeFace(VXClassDeclaration<UIAlertController>& d);
};
