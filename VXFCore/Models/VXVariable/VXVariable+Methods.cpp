#include "Models/Invocations/VXMethod.h"
#include "Models/VXVariable/VXVariable.h"

std::vector<Ref<VXMethod>> VXVariable::availableMethods() { return {method_getValue(), method_setValue()}; }

Ref<VXMethod> VXVariable::method_getValue() {
  return VXMethod::methodWithObjectClass(staticClass(), std::nullopt, "value", {},
                                         VXMethodArgument::nullableClassMethodArgument(NSObject::staticClass()));
}

Ref<VXMethod> VXVariable::method_setValue() {
  return VXMethod::methodWithObjectClass(staticClass(), std::nullopt, "setValue:",
                                         {VXMethodArgument::nullableClassMethodArgument(NSObject::staticClass())});
}
