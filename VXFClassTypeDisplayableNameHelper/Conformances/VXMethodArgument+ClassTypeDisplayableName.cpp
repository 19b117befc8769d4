#include "Conformances/VXMethodArgument+ClassTypeDisplayableName.h"

#include "ClassTypeDisplayableNameHelper.h"
#include "Foundation/NSAttributedString.h"
#include "Foundation/NSNumber.h"
#include "Models/Values/BooleanNumber.h"
#include "Models/Values/IntNumber.h"
#include "Runtime/ClassDeclaration.h"
#include "Runtime/Errors.h"

Ref<NSAttributedString> VXMethodArgumentClassTypeDisplayableName::classTypeDisplayableName(
    const VXMethodArgument* argument) {
  using Helper = ClassTypeDisplayableNameHelper;
  const bool isArray = argument->arrayClass() != nullptr;
  switch (argument->type()) {
    case VXMethodArgumentTypeObject:
      if (isArray) return Helper::displayableName(*argument->arrayClass(), true);
      return argument->argumentClass() ? Helper::displayableName(*argument->argumentClass(), false) : nullptr;
    case VXMethodArgumentTypeInteger:
      return Helper::displayableName(*IntNumber::staticClass(), isArray);
    case VXMethodArgumentTypeBool:
      return Helper::displayableName(*BooleanNumber::staticClass(), isArray);
    case VXMethodArgumentTypeFloat:
      return Helper::displayableName(*NSNumber::staticClass(), isArray);
    case VXMethodArgumentTypeVXObject:
      return argument->vxObjectUniqueId() ? Helper::displayableName(*argument->vxObjectUniqueId(), isArray) : nullptr;
    case VXMethodArgumentTypeBlock:
      fatalError("Cannot create classTypeDisplayableName for block types");
  }
  fatalError("Should not reach @unknown default");
}

void VXMethodArgumentClassTypeDisplayableName::declareRuntimeFace(objc::ClassDeclaration<VXMethodArgument>& d) {
  d.property("classTypeDisplayableName", &VXMethodArgumentClassTypeDisplayableName::classTypeDisplayableName);
}
