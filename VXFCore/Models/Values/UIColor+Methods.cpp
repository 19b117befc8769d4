#include "Models/Invocations/VXMethod.h"
#include "Models/Values/UIColor+VXFCore.h"

namespace {

Ref<VXMethod> colorMethod(std::string selector, VXMethod::Arguments arguments, Ref<VXMethodArgument> returnArgument) {
  return VXMethod::methodWithObjectClass(UIColor::staticClass(), std::nullopt, std::move(selector), std::move(arguments),
                                         std::move(returnArgument));
}

Ref<VXMethodArgument> alpha() { return VXMethodArgument::notNullFloat("Alpha (0.0-1.0)"); }
Ref<VXMethodArgument> color() { return VXMethodArgument::notNullClassMethodArgument(UIColor::staticClass()); }
Ref<VXMethod> componentMethod(std::string selector) {
  return colorMethod(std::move(selector), {}, VXMethodArgument::notNullFloat());
}

}  // namespace

std::vector<Ref<VXMethod>> UIColorVXFCore::availableMethods() {
  return {method_classinit_RedGreenBlue255Alpha(), method_classinit_HEXAlpha(), method_getRedComponent(),
          method_getBlueComponent(),               method_getGreenComponent(),  method_getAlphaComponent()};
}

Ref<VXMethod> UIColorVXFCore::method_classinit_RedGreenBlue255Alpha() {
  return colorMethod("classInitWithRed255:green255:blue255:alpha:",
                     {VXMethodArgument::notNullInt(), VXMethodArgument::notNullInt("Green (0-255)"),
                      VXMethodArgument::notNullInt("Blue (0-255)"), alpha()},
                     color())
      ->withCustomDisplaySelector("Class Init Red (0-255)");
}
Ref<VXMethod> UIColorVXFCore::method_classinit_HEXAlpha() {
  return colorMethod("classInitWithHex:alpha:", {VXMethodArgument::notNullNSStringClass(), alpha()}, color())
      ->withCustomDisplaySelector("Class Init HEX");
}
Ref<VXMethod> UIColorVXFCore::method_getRedComponent() { return componentMethod("getRedComponent"); }
Ref<VXMethod> UIColorVXFCore::method_getBlueComponent() { return componentMethod("getBlueComponent"); }
Ref<VXMethod> UIColorVXFCore::method_getGreenComponent() { return componentMethod("getGreenComponent"); }
Ref<VXMethod> UIColorVXFCore::method_getAlphaComponent() { return componentMethod("getAlphaComponent"); }
