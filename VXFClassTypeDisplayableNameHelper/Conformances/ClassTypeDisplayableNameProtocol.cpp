/*
 * Routes the three type-name requests. Arguments and variables are asked through the runtime by
 * selector, so whatever the runtime holds for that property on the object's class is what answers.
 * A type descriptor has no runtime property, so its C++ conformance is called directly.
 */
#include "VXFClassTypeDisplayableNameHelper/Conformances/ClassTypeDisplayableNameProtocol.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/SelectParameterTypeDTO+ClassTypeDisplayableName.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {
// Must match the property name declared by the argument and variable conformances, or both sends
// below ask for a property those classes do not declare.
constexpr const char* selector = "classTypeDisplayableName";
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(
    const Ref<VXMethodArgument>& argument) {
  return objc::send<Ref<NSAttributedString>>(argument, selector);
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(const Ref<VXVariable>& variable) {
  return objc::send<Ref<NSAttributedString>>(variable, selector);
}

Ref<NSAttributedString> ClassTypeDisplayableNameProtocol::classTypeDisplayableName(
    const SelectParameterTypeDTO& descriptor) {
  return SelectParameterTypeDTOClassTypeDisplayableName::classTypeDisplayableName(descriptor);
}
