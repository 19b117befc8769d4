/*
 * Builds alert buttons for user functions and describes them to the runtime. The three style
 * constructors differ only in the style they pass to action, which adapts the caller's
 * HandlerBlock into the platform Handler. declareRuntimeFace registers those constructors along
 * with the title and enabled accessors, each tagged forClass with UIAlertAction.
 */
#include "VXFMethodsFoundation/Methods/UIAlertAction+Methods.h"

#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXModel/VXModel.h"

using AlertActionMethods = UIAlertActionVXFMethodsFoundation;

Ref<UIAlertAction> AlertActionMethods::action(std::string title, UIAlertActionStyle style, HandlerBlock handler) {
  // An empty handler leaves tapped empty, so a button made without a block gets no Handler at all,
  // rather than a wrapper that would call an empty std::function.
  UIAlertAction::Handler tapped;
  if (handler) tapped = [handler = std::move(handler)](const Ref<UIAlertAction>& button) { handler(button); };
  return UIAlertAction::actionWithTitle(std::move(title), style, std::move(tapped));
}

Ref<UIAlertAction> AlertActionMethods::classInitDefaultStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleDefault, std::move(handler));
}

Ref<UIAlertAction> AlertActionMethods::classInitCancelStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleCancel, std::move(handler));
}

Ref<UIAlertAction> AlertActionMethods::classInitDestructiveStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleDestructive, std::move(handler));
}

void AlertActionMethods::declareRuntimeFace(VXClassDeclaration<UIAlertAction>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  ObjCClass* button = UIAlertAction::staticClass();
  // The handler argument describes a block with one non-null argument, alertAction, and an empty
  // interface name.
  auto handler = [button] {
    auto interface = VXFunctionInterface::interfaceWithClass(
        VXModel::staticClass(), "", VXFunctionInterface::Arguments{A::notNullClass(button, "alertAction")});
    return VXBlockMethodArgument::blockMethodArgument(std::move(interface));
  };
  // made registers one constructor with two arguments, the title as a non-null string and the
  // handler block, and with a non-null UIAlertAction as its result.
  auto made = [&](const char* selector, auto constructor, const char* builder) {
    d.classMethod(selector, constructor)
        .described(builder, {A::notNullNSStringClass(), handler()}, A::notNullClassMethodArgument(button))
        .forClass(button);
  };
  made("classInitDefaultStyleWithTitle:handler:", &AlertActionMethods::classInitDefaultStyle,
       "method_classInit_defaultStyle");
  made("classInitCancelStyleWithTitle:handler:", &AlertActionMethods::classInitCancelStyle,
       "method_classInit_cancelStyle");
  made("classInitDestructiveStyleWithTitle:handler:", &AlertActionMethods::classInitDestructiveStyle,
       "method_classInit_destructiveStyle");
  // These accessors are bound by selector alone, with no static function behind them.
  d.described("method_getTitle", "title", {}, A::notNullNSStringClass()).forClass(button);
  d.described("method_getIsEnabled", "isEnabled", {}, A::notNullBool()).forClass(button);
  d.described("method_setIsEnabled", "setEnabled:", {A::notNullBool()}).forClass(button);
}
