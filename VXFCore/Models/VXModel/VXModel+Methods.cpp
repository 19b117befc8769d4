#include "Models/Invocations/VXMethod.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXVariable/VXVariable.h"

std::vector<Ref<VXMethod>> VXModel::availableMethods(ObjCClass* cls) {
  return {method_getVariableWithName(cls), method_getVariableWithUniqueId(cls), method_getUniqueId(cls)};
}

Ref<VXMethod> VXModel::method_getVariableWithName(ObjCClass* cls) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, "getVariableWithName:",
                                         {VXMethodArgument::notNullNSStringClass()},
                                         VXMethodArgument::nullableClassMethodArgument(VXVariable::staticClass()));
}

Ref<VXMethod> VXModel::method_getVariableWithUniqueId(ObjCClass* cls) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, "getVariableWithUniqueId:",
                                         {VXMethodArgument::notNullNSStringClass()},
                                         VXMethodArgument::nullableClassMethodArgument(VXVariable::staticClass()));
}

Ref<VXMethod> VXModel::method_getUniqueId(ObjCClass* cls) {
  return VXMethod::methodWithObjectClass(cls, std::nullopt, "uniqueId", {}, VXMethodArgument::notNullNSStringClass());
}
