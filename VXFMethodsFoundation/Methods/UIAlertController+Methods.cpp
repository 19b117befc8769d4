/*
 * Makes alerts and action sheets, and presents alerts, for user functions. The two classInit
 * makers return a controller that is not yet shown. All three presenting variants go through
 * present, which checks the screen, builds an alert-style controller, adds the buttons and asks
 * the screen to show it. declareRuntimeFace registers these functions together with the
 * controller's title, message, actions and preferred-action accessors.
 */
#include "VXFMethodsFoundation/Methods/UIAlertController+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

using AlertMethods = UIAlertControllerVXFMethodsFoundation;

Ref<UIAlertController> AlertMethods::classInitAlert(std::optional<std::string> title,
                                                    std::optional<std::string> message) {
  // A missing title or message becomes empty text. For example, classInitAlert(nullopt, "Hi")
  // gives title "" and message "Hi".
  return UIAlertController::alertControllerWithTitle(title.value_or(""), message.value_or(""),
                                                     UIAlertControllerStyleAlert);
}

Ref<UIAlertController> AlertMethods::classInitActionsheet(std::optional<std::string> title,
                                                          std::optional<std::string> message) {
  // This is the same as classInitAlert except for the style; the sheet is returned and is not
  // presented here.
  return UIAlertController::alertControllerWithTitle(title.value_or(""), message.value_or(""),
                                                     UIAlertControllerStyleActionSheet);
}

// Title and message are taken by value so they can be moved into the controller. Because actions
// is an initializer_list, each caller fixes its button count at the call site.
void AlertMethods::present(std::string title, std::string message, std::initializer_list<Ref<UIAlertAction>> actions,
                           const Ref<VXViewController>& screen) {
  if (!screen) {
    // The screen check comes before any move, so the title logged here is still intact.
    VXFLog::log()->error("The alert \"" + title + "\" is not shown: no screen to show it over");
    return;
  }
  auto alert =
      UIAlertController::alertControllerWithTitle(std::move(title), std::move(message), UIAlertControllerStyleAlert);
  // Buttons are added in list order; with two actions, firstAction is added before secondAction.
  for (const auto& action : actions) alert->addAction(action);
  screen->presentWithViewController(alert);
}

void AlertMethods::classInitAlertWithOneActionAndPresent(std::string title, std::string message,
                                                         Ref<UIAlertAction> action, Ref<VXViewController> screen) {
  present(std::move(title), std::move(message), {action}, screen);
}

void AlertMethods::classInitAlertWithTwoActionsAndPresent(std::string title, std::string message,
                                                          Ref<UIAlertAction> firstAction,
                                                          Ref<UIAlertAction> secondAction,
                                                          Ref<VXViewController> screen) {
  present(std::move(title), std::move(message), {firstAction, secondAction}, screen);
}

void AlertMethods::classInitAlertWithOneActionAndPresentEASimple(std::optional<std::string> title,
                                                                 std::optional<std::string> message,
                                                                 std::string actionTitle,
                                                                 Ref<VXViewController> screen) {
  // A missing title or message becomes empty text. The one button is made here in cancel style
  // with a null handler.
  present(title.value_or(""), message.value_or(""),
          {UIAlertAction::actionWithTitle(std::move(actionTitle), UIAlertActionStyleCancel, nullptr)}, screen);
}

void AlertMethods::declareRuntimeFace(VXClassDeclaration<UIAlertController>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  ObjCClass* button = UIAlertAction::staticClass();
  ObjCClass* screen = VXViewController::staticClass();
  auto text = [] { return A::notNullNSStringClass(); };
  auto object = [](ObjCClass* cls) { return A::notNullClassMethodArgument(cls); };
  // Each argument list follows the function's parameter order: title, message, the button or
  // buttons, then the screen.
  d.classMethod("classInitAlertWithOneActionAndPresentWithTitle:message:action:viewController:",
                &AlertMethods::classInitAlertWithOneActionAndPresent)
      .described("method_classInit_alertWithOneActionAndPresent", {text(), text(), object(button), object(screen)});
  d.classMethod("classInitAlertWithTwoActionAndPresentWithTitle:message:firstAction:secondAction:viewController:",
                &AlertMethods::classInitAlertWithTwoActionsAndPresent)
      .described("method_classInit_alertWithTwoActionsAndPresent",
                 {text(), text(), object(button), object(button), object(screen)});
  // Only this variant takes a nullable title and message, which match its optional parameters, and
  // it is the only one given labels and a display name.
  d.classMethod(
       "classInitAlertWithOneActionAndPresentEASimpleWithAlertControllerTitle:alertControllerMessage:"
       "actionTitle:viewController:",
       &AlertMethods::classInitAlertWithOneActionAndPresentEASimple)
      .described("method_classInit_alertWithOneActionAndPresentEASimple",
                 {A::nullableNSString("Alert Screen Title"), A::nullableNSString("Alert Screen Message"),
                  A::notNullNSStringClass("Action Title"), A::notNullClass(screen, "Present In Screen")})
      .displayed("Present an One Action Alert Screen With Title");
  ObjCClass* alert = UIAlertController::staticClass();
  // Both makers take nullable strings for their optional parameters and are described as returning
  // a non-null UIAlertController.
  d.classMethod("classInitAlertWithTitle:message:", &AlertMethods::classInitAlert)
      .described("method_classInit_alert", {A::nullableNSStringClass(), A::nullableNSStringClass()}, object(alert));
  d.classMethod("classInitActionsheetWithTitle:message:", &AlertMethods::classInitActionsheet)
      .described("method_classInit_actionsheet", {A::nullableNSStringClass(), A::nullableNSStringClass()},
                 object(alert));
  // The remaining entries bind platform selectors by name alone, with no static function.
  d.described("method_getTitle", "title", {}, text());
  d.described("method_setTitle", "setTitle:", {text()});
  d.described("method_getMessage", "message", {}, text());
  d.described("method_setMessage", "setMessage:", {text()});
  d.described("method_addAction", "addAction:", {A::notNullClass(button, "Action")});
  // actions is described as an array whose elements are UIAlertAction.
  d.described("method_actions", "actions", {},
              std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(button, false, "Actions"));
  d.described("method_getPrefferedAction", "preferredAction", {}, object(button));
  d.described("method_setPrefferedAction", "setPreferredAction:", {A::notNullClass(button, "Preferred Action")});
}
