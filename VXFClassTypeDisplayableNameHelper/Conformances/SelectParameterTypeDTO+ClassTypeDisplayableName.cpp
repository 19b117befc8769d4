/*
 * Names a type descriptor's type. The model id is checked before the class, so a descriptor
 * carrying both is named as the model.
 */
#include "VXFClassTypeDisplayableNameHelper/Conformances/SelectParameterTypeDTO+ClassTypeDisplayableName.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameHelper.h"

Ref<NSAttributedString> SelectParameterTypeDTOClassTypeDisplayableName::classTypeDisplayableName(
    const SelectParameterTypeDTO& descriptor) {
  using Helper = ClassTypeDisplayableNameHelper;
  const bool isArray = descriptor.isArray().value_or(false);
  if (descriptor.vxObjectUniqueIdentifier())
    return Helper::displayableName(*descriptor.vxObjectUniqueIdentifier(), isArray);
  if (descriptor.typeClass()) return Helper::displayableName(*descriptor.typeClass(), isArray);
  // When neither field is set, the answer is an empty attributed string rather than nullptr,
  // unlike the argument and variable conformances.
  return NSAttributedString::withString("");
}
