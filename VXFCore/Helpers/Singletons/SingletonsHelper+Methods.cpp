#include "Helpers/Singletons/SingletonsHelper.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXVariable/VXVariable.h"

std::vector<Ref<VXMethod>> SingletonsHelper::availableMethods() {
  return {method_getSingletonVariableWithVXObjectUniqueId()};
}

Ref<VXMethod> SingletonsHelper::method_getSingletonVariableWithVXObjectUniqueId() {
  return VXMethod::methodWithObjectClass(staticClass(), std::nullopt,
                                         "getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:",
                                         {VXMethodArgument::notNullNSStringClass()},
                                         VXMethodArgument::notNullClassMethodArgument(VXVariable::staticClass()));
}
