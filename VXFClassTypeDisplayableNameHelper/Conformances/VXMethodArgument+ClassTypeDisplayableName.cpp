/*
 * Computes a method argument's type name by switching on its kind and passing a class or model id,
 * plus a list flag, to ClassTypeDisplayableNameHelper. The function is also exposed as the runtime
 * property that ClassTypeDisplayableNameProtocol sends.
 */
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXMethodArgument+ClassTypeDisplayableName.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFClassTypeDisplayableNameHelper/ClassTypeDisplayableNameHelper.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

Ref<NSAttributedString> VXMethodArgumentClassTypeDisplayableName::classTypeDisplayableName(
    const VXMethodArgument* argument) {
  using Helper = ClassTypeDisplayableNameHelper;
  // The list flag only tests whether arrayClass is set, so an integer argument with any arrayClass
  // is named as a list of IntNumber.
  const bool isArray = argument->arrayClass() != nullptr;
  switch (argument->type()) {
    case VXMethodArgumentTypeObject:
      if (isArray) return Helper::displayableName(*argument->arrayClass(), true);
      // A non-list object argument without argumentClass answers nullptr, not empty text.
      return argument->argumentClass() ? Helper::displayableName(*argument->argumentClass(), false) : nullptr;
    case VXMethodArgumentTypeInteger: return Helper::displayableName(*IntNumber::staticClass(), isArray);
    case VXMethodArgumentTypeBool: return Helper::displayableName(*BooleanNumber::staticClass(), isArray);
    case VXMethodArgumentTypeFloat: return Helper::displayableName(*NSNumber::staticClass(), isArray);
    case VXMethodArgumentTypeVXObject:
      return argument->vxObjectUniqueId() ? Helper::displayableName(*argument->vxObjectUniqueId(), isArray) : nullptr;
    case VXMethodArgumentTypeBlock: fatalError("Cannot create classTypeDisplayableName for block types");
  }
  // Reached only for a type value outside the listed cases, because each listed case returns or
  // calls fatalError.
  fatalError("Should not reach @unknown default");
}

void VXMethodArgumentClassTypeDisplayableName::declareRuntimeFace(objc::ClassDeclaration<VXMethodArgument>& d) {
  d.property("classTypeDisplayableName", &VXMethodArgumentClassTypeDisplayableName::classTypeDisplayableName);
}
