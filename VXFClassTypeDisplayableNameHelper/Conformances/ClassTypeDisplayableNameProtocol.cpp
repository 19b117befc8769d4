#include "Conformances/ClassTypeDisplayableNameProtocol.h"

#include "Conformances/SelectParameterTypeDTO+ClassTypeDisplayableName.h"
#include "Foundation/NSAttributedString.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/ObjCRuntime.h"

namespace {
constexpr const char* selector = "classTypeDisplayableName";
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(const Ref<VXMethodArgument>& argument) {
  return objc::send<Ref<NSAttributedString>>(argument, selector);
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(const Ref<VXVariable>& variable) {
  return objc::send<Ref<NSAttributedString>>(variable, selector);
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(
    const SelectParameterTypeDTO& descriptor) {
  return SelectParameterTypeDTOClassTypeDisplayableName::classTypeDisplayableName(descriptor);
}
