/*
 * Names a variable's type, checking the model id, then arrayClass, then variableClass. The
 * function is registered as the variable's runtime property classTypeDisplayableName.
 */
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXVariable+ClassTypeDisplayableName.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameHelper.h"

Ref<NSAttributedString> VXVariableClassTypeDisplayableName::classTypeDisplayableName(const VXVariable* variable) {
  using Helper = ClassTypeDisplayableNameHelper;
  const bool isArray = variable->arrayClass() != nullptr;
  // A model id wins even when arrayClass is set; arrayClass then only makes the model's name a
  // list.
  if (variable->vxObjectUniqueId()) return Helper::displayableName(*variable->vxObjectUniqueId(), isArray);
  if (isArray) return Helper::displayableName(*variable->arrayClass(), true);
  // With no model id, no arrayClass and no variableClass, the answer is nullptr.
  return variable->variableClass() ? Helper::displayableName(*variable->variableClass(), false) : nullptr;
}

void VXVariableClassTypeDisplayableName::declareRuntimeFace(objc::ClassDeclaration<VXVariable>& d) {
  d.property("classTypeDisplayableName", &VXVariableClassTypeDisplayableName::classTypeDisplayableName);
}
