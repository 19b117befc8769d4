#include "Models/Invocations/VXMethod.h"
#include "Models/VXSize/VXSize.h"

namespace {

Ref<VXMethod> sizeMethod(std::string selector, VXMethod::Arguments arguments, Ref<VXMethodArgument> returnArgument) {
  return VXMethod::methodWithObjectClass(VXSize::staticClass(), std::nullopt, std::move(selector), std::move(arguments),
                                         std::move(returnArgument));
}

Ref<VXMethodArgument> side() { return VXMethodArgument::notNullFloat(); }

}  // namespace

std::vector<Ref<VXMethod>> VXSize::availableMethods() {
  return {method_classInit(), method_getWidth(), method_getHeight(), method_setWidth(), method_setHeight()};
}

Ref<VXMethod> VXSize::method_classInit() {
  return sizeMethod("classInitWithWidth:height:", {side(), side()},
                    VXMethodArgument::notNullClassMethodArgument(staticClass()));
}
Ref<VXMethod> VXSize::method_getWidth() { return sizeMethod("width", {}, side()); }
Ref<VXMethod> VXSize::method_getHeight() { return sizeMethod("height", {}, side()); }
Ref<VXMethod> VXSize::method_setWidth() { return sizeMethod("setWidth:", {side()}, nullptr); }
Ref<VXMethod> VXSize::method_setHeight() { return sizeMethod("setHeight:", {side()}, nullptr); }
