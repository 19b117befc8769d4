#include "Models/Invocations/VXMethod.h"
#include "Models/Values/NSNull+VXFCore.h"

std::vector<Ref<VXMethod>> NSNullVXFCore::availableMethods() { return {method_null()}; }

Ref<VXMethod> NSNullVXFCore::method_null() {
  return VXMethod::methodWithObjectClass(NSNull::staticClass(), std::nullopt, "nullObject", {},
                                         VXMethodArgument::notNullClassMethodArgument(NSNull::staticClass()));
}
