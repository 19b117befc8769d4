#include "Foundation/NSDictionary.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXModel/VXModelJSONMapper.h"

std::vector<Ref<VXMethod>> VXModelJSONMapper::availableMethods() {
  return {method_decodeJSONtoVXModel(), method_encodeVXModelToJSON()};
}

Ref<VXMethod> VXModelJSONMapper::method_decodeJSONtoVXModel() {
  return VXMethod::methodWithObjectClass(
      staticClass(), std::nullopt, "decodeJSONtoVXModelWithUniqueId:jsonDict:",
      {VXMethodArgument::notNullNSStringClass("uniqueId"),
       VXMethodArgument::notNullClassMethodArgument(NSDictionary::staticClass())},
      VXMethodArgument::notNullClassMethodArgument(VXModel::staticClass()));
}

Ref<VXMethod> VXModelJSONMapper::method_encodeVXModelToJSON() {
  return VXMethod::methodWithObjectClass(staticClass(), std::nullopt, "encodeVXModelToJSON:",
                                         {VXMethodArgument::notNullClass(VXModel::staticClass(), "ModelType")},
                                         VXMethodArgument::notNullClassMethodArgument(NSDictionary::staticClass()));
}
