/*
 * Builds a SelectParameterTypeDTO from a REST response parameter and registers that initialiser
 * with the runtime. Each scalar kind maps to one value class and has no unique id. An app-model
 * kind maps to the class the argument registry gives for its unique id, and that id is kept. The
 * array flag passes through unchanged in every case.
 */
#include "VXFCore/Models/API/SelectParameterTypeDTO+VXAPIResponseParameter.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::initWithResponseParameter(
    const Ref<VXAPIResponseParameter>& responseParameter) {
  // No parameter gives a type with no class, no unique id and no array flag, rather than an error.
  if (!responseParameter) return initWithTypeClass(nullptr, std::nullopt, std::nullopt);
  using Kind = VXAPIResponseParameter::ObjectType::Kind;
  const auto& type = responseParameter->objectType();
  switch (type.kind) {
    case Kind::boolean:
      return initWithTypeClass(BooleanNumber::staticClass(), std::nullopt, responseParameter->isArray());
    case Kind::string: return initWithTypeClass(NSString::staticClass(), std::nullopt, responseParameter->isArray());
    case Kind::number: return initWithTypeClass(NSNumber::staticClass(), std::nullopt, responseParameter->isArray());
    case Kind::intNumber:
      return initWithTypeClass(IntNumber::staticClass(), std::nullopt, responseParameter->isArray());
    // Breaking out instead of returning lets the one call below carry the model's unique id.
    case Kind::vxObject: break;
  }
  return initWithTypeClass(VXMethodArgument::classForVXObjectUniqueId(type.uniqueId), type.uniqueId,
                           responseParameter->isArray());
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::withResponseParameter(
    const Ref<VXAPIResponseParameter>& responseParameter) {
  // The new object is run through the initialiser, and the initialiser's result is what the caller
  // gets.
  return std::make_shared<SelectParameterTypeDTO>()->initWithResponseParameter(responseParameter);
}

void SelectParameterTypeDTOResponseParameterMethods::declareRuntimeFace(
    objc::ClassDeclaration<SelectParameterTypeDTO>& d) {
  d.method("initWithResponseParameter:", &SelectParameterTypeDTO::initWithResponseParameter);
}
