/*
 * Declares the mapper's runtime face: both conversions as class messages, and as described methods
 * whose argument and return descriptions require a non-null id text with a dictionary, or a model,
 * in selector order.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"

void VXModelJSONMapper::declareRuntimeFace(VXClassDeclaration<VXModelJSONMapper>& d) {
  using J = VXModelJSONMapper;
  using A = VXMethodArgument;
  d.classMethod("encodeVXModelToJSON:", &J::encodeVXModelToJSON);
  d.classMethod("decodeJSONtoVXModelWithUniqueId:jsonDict:", &J::decodeJSONtoVXModel);
  d.described("method_decodeJSONtoVXModel", "decodeJSONtoVXModelWithUniqueId:jsonDict:",
              {A::notNullNSStringClass("uniqueId"), A::notNullClassMethodArgument(NSDictionary::staticClass())},
              A::notNullClassMethodArgument(VXModel::staticClass()));
  // Encoding takes one model, tagged "ModelType", and answers a non-null dictionary.
  d.described("method_encodeVXModelToJSON",
              "encodeVXModelToJSON:", {A::notNullClass(VXModel::staticClass(), "ModelType")},
              A::notNullClassMethodArgument(NSDictionary::staticClass()));
}
