/*
 * Builds the Update Property Value action as a method invocation fixed to VXVariable's
 * "method_setValue". The initialiser stores the variable, hands the described setter to the base
 * initialiser and binds the invocation target to a model variable path. vxVariablePath reads that
 * binding back, and the single "Value" argument takes its type lazily from the stored variable.
 */
#include "VXFCore/Models/EventAction/EventActionUpdateVXVariableValue.h"

#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

Ref<EventActionUpdateVXVariableValue> EventActionUpdateVXVariableValue::initWithVxVariable(
    Ref<VXVariable> vxVariable, const std::string& vxVariablePath) {
  // A null variable stops the program here, since its display name and argument type are later
  // read without checks.
  if (!vxVariable) fatalError("EventActionUpdateVXVariableValue needs a VXVariable");
  // A re-initialised action must not keep the type derived from an earlier variable.
  typeDTO_ = nullptr;
  vxVariable_ = std::move(vxVariable);
  // The qualified call reaches the base initialiser directly; the override below would stop the
  // program.
  EventActionMethodInvocation::initWithVxMethod(describedMethod(VXVariable::staticClass(), "method_setValue"));
  // vxVariablePath depends on this binding staying a ModelVariablePath.
  invocationObject()->bindWithBindableValuePlaceholder(BindableValuePlaceholderEnum::ModelVariablePath{vxVariablePath});
  return std::static_pointer_cast<EventActionUpdateVXVariableValue>(self());
}

Ref<EventActionUpdateVXVariableValue> EventActionUpdateVXVariableValue::actionWithVxVariable(
    Ref<VXVariable> vxVariable, const std::string& vxVariablePath) {
  return std::make_shared<EventActionUpdateVXVariableValue>()->initWithVxVariable(std::move(vxVariable),
                                                                                  vxVariablePath);
}

// The invoked method is fixed to the variable setter, so choosing another method is refused.
Ref<EventActionMethodInvocation> EventActionUpdateVXVariableValue::initWithVxMethod(Ref<VXMethod>) {
  fatalError("initWithVxMethod is not available on " + className());
}

std::string EventActionUpdateVXVariableValue::vxVariablePath() const {
  const Ref<EventActionParameter>& target = invocationObject();
  // Any missing link stops the program: no target, no binding, or a binding of another kind.
  auto binding = target ? target->getCurrentBindableValuePlaceholder() : std::nullopt;
  auto path = binding ? binding->get<BindableValuePlaceholderEnum::ModelVariablePath>() : nullptr;
  if (!path) fatalError(className() + " " + uniqueId() + " has a target that is not bound to a variable path");
  return path->path;
}

std::string EventActionUpdateVXVariableValue::vxVariableDisplayName() const { return vxVariable_->displayName(); }

const Ref<SelectParameterTypeDTO>& EventActionUpdateVXVariableValue::vxVariableSelectParameterTypeDTO() const {
  // Kept until the setter or a new initialisation replaces it.
  if (!typeDTO_) typeDTO_ = SelectParameterTypeDTO::withVariable(vxVariable_);
  return typeDTO_;
}

EventActionMethodInvocation::Parameters EventActionUpdateVXVariableValue::makeArguments() const {
  return {EventActionParameter::parameter(EventActionParameter::StaticText{"Value"}, vxVariableSelectParameterTypeDTO(),
                                          "arg0", false, true)};
}
