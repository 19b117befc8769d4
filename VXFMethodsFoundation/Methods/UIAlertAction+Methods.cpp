#include "Methods/UIAlertAction+Methods.h"

#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/VXModel/VXModel.h"

using Methods = UIAlertActionVXFMethodsFoundation;

Ref<UIAlertAction> Methods::action(std::string title, UIAlertActionStyle style, HandlerBlock handler) {
  UIAlertAction::Handler tapped;
  if (handler) tapped = [handler = std::move(handler)](const Ref<UIAlertAction>& button) { handler(button); };
  return UIAlertAction::actionWithTitle(std::move(title), style, std::move(tapped));
}

Ref<UIAlertAction> Methods::classInitDefaultStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleDefault, std::move(handler));
}

Ref<UIAlertAction> Methods::classInitCancelStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleCancel, std::move(handler));
}

Ref<UIAlertAction> Methods::classInitDestructiveStyle(std::string title, HandlerBlock handler) {
  return action(std::move(title), UIAlertActionStyleDestructive, std::move(handler));
}

void Methods::declareRuntimeFace(VXClassDeclaration<UIAlertAction>& d) {
  using A = VXMethodArgument;
  ObjCClass* button = UIAlertAction::staticClass();
  auto handler = [button] {
    auto interface = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "",
                                                             VXFunctionInterface::Arguments{A::notNullClass(button, "alertAction")});
    return VXBlockMethodArgument::blockMethodArgument(std::move(interface));
  };
  auto made = [&](const char* selector, auto constructor, const char* builder) {
    d.classMethod(selector, constructor)
        .described(builder, {A::notNullNSStringClass(), handler()}, A::notNullClassMethodArgument(button))
        .forClass(button);
  };
  made("classInitDefaultStyleWithTitle:handler:", &Methods::classInitDefaultStyle, "method_classInit_defaultStyle");
  made("classInitCancelStyleWithTitle:handler:", &Methods::classInitCancelStyle, "method_classInit_cancelStyle");
  made("classInitDestructiveStyleWithTitle:handler:", &Methods::classInitDestructiveStyle,
       "method_classInit_destructiveStyle");
  d.described("method_getTitle", "title", {}, A::notNullNSStringClass()).forClass(button);
  d.described("method_getIsEnabled", "isEnabled", {}, A::notNullBool()).forClass(button);
  d.described("method_setIsEnabled", "setEnabled:", {A::notNullBool()}).forClass(button);
}
