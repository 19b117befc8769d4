/*
 * Holds one value of a data request's outcome together with an optional binding, and writes that
 * value to whatever the binding points at. The binding is set through the BindableObject methods
 * or from an archive, and it is cleared only by initialisation or unbindCurrentValuePlaceholder.
 * handleValue checks the binding's kind in a fixed order (a model variable path, then a user
 * function, then a live view), and any other kind is logged as not writable.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/BindableValues/BindableValueSources.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

using Binding = BindableValuePlaceholderEnum;

Ref<HandleDataRequestHelperResponseParameter> HandleDataRequestHelperResponseParameter::initWithDisplayName(
    std::string displayName, Ref<SelectParameterTypeDTO> parameterType) {
  displayName_ = std::move(displayName);
  parameterType_ = std::move(parameterType);
  // A fresh or re-initialised parameter starts unbound, so handleValue does nothing until a
  // binding is set.
  bindableValuePlaceholder_.reset();
  return selfRef();
}

Ref<HandleDataRequestHelperResponseParameter> HandleDataRequestHelperResponseParameter::parameterWithDisplayName(
    std::string displayName, Ref<SelectParameterTypeDTO> parameterType) {
  return std::make_shared<HandleDataRequestHelperResponseParameter>()->initWithDisplayName(std::move(displayName),
                                                                                           std::move(parameterType));
}

Ref<HandleDataRequestHelperResponseParameter>
HandleDataRequestHelperResponseParameter::parameterWithAPIResponseParameter(
    const Ref<VXAPIResponseParameter>& apiResponseParameter) {
  // Dereferences the API parameter, so a non-null argument is required; the type is derived from
  // that same parameter.
  return parameterWithDisplayName(apiResponseParameter->parameterName(),
                                  SelectParameterTypeDTO::withResponseParameter(apiResponseParameter));
}

void HandleDataRequestHelperResponseParameter::bindWithBindableValuePlaceholder(
    const Binding& bindableValuePlaceholder) {
  bindableValuePlaceholder_ = bindableValuePlaceholder;
}

void HandleDataRequestHelperResponseParameter::unbindCurrentValuePlaceholder() { bindableValuePlaceholder_.reset(); }

std::optional<Binding> HandleDataRequestHelperResponseParameter::getCurrentBindableValuePlaceholder() const {
  return bindableValuePlaceholder_;
}

void HandleDataRequestHelperResponseParameter::updateWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary keeps the current binding; a present one always replaces it, whatever it
  // held.
  if (jsonDictionary) bindWithBindableValuePlaceholder(Binding::fromJSONDictionary(*jsonDictionary));
}

Ref<NSMutableDictionary> HandleDataRequestHelperResponseParameter::jsonDictionary() const {
  // Returns null when unbound; the response's jsonDictionary uses that to leave the parameter out
  // of its bindings.
  return bindableValuePlaceholder_ ? bindableValuePlaceholder_->jsonDictionary() : nullptr;
}

void HandleDataRequestHelperResponseParameter::handleValue(const id& value, const Ref<VXModel>& model) const {
  // Without a binding or a model there is no target, so nothing is written or logged.
  if (!bindableValuePlaceholder_ || !model) return;
  const Binding& target = *bindableValuePlaceholder_;
  if (auto path = target.get<Binding::ModelVariablePath>()) {
    // The value, null included, is set as given; a path that names no existing variable is skipped
    // without a log.
    if (Ref<VXVariable> variable = VXVariablePath::getVariableIfExists(path->path, *model)) variable->setValue(value);
    return;
  }
  if (auto function = target.get<Binding::Function>()) {
    Ref<VXFunction> vxFunction = BindableValueSources::function(function->functionUniqueId);
    if (!vxFunction) return;
    // A null value runs the function with no argument; any other value is passed as its single
    // argument, with the model as its object.
    auto invocation = value ? VXFunctionInvocation::functionInvocationWithObjectAndArgument(model, vxFunction, value)
                            : VXFunctionInvocation::functionInvocationWithObject(model, vxFunction);
    invocation->invoke();
    return;
  }
  if (auto view = target.get<Binding::VxView>()) {
    Ref<VXView> live = BindableValueSources::liveView(*model, view->vxViewUniqueId);
    // The view must exist in the model and take values from variables; otherwise the value is
    // dropped silently.
    if (!live || !live->conformsToProtocol(VXViewUpdateFromVXVariableProtocol::protocol())) return;
    // The view is fed through a new variable built from this parameter's type and name, so the
    // view sees the value as if it came from a variable called displayName_.
    Ref<VXVariable> variable = VXVariable::updateOrInit(nullptr, parameterType_, displayName_);
    variable->setValue(value);
    VXViewUpdateFromVXVariableProtocol::updateUsingVXVariable(live, variable);
    return;
  }
  // Reached for every other binding kind; Current User Backend gets its own message and the rest
  // share the generic one.
  VXFLog::log()->error(target.get<Binding::CurrentUserBackend>()
                           ? "Cannot edit Current User Backend: the value of \"" + displayName_ + "\" is not written"
                           : "The data request value \"" + displayName_ +
                                 "\" cannot be written to a constant, a list, a selected list item or a response "
                                 "value: it is not written");
}

void HandleDataRequestHelperResponseParameter::declareRuntimeFace(
    objc::ClassDeclaration<HandleDataRequestHelperResponseParameter>& d) {
  using P = HandleDataRequestHelperResponseParameter;
  // Only unbinding is exposed as a selector; binding itself goes through the BindableObject
  // adoption.
  d.adopts("BindableObject");
  d.method("displayName", &P::displayName);
  d.method("JSONDictionary", &P::jsonDictionary);
  d.method("unbindCurrentValuePlaceholder", &P::unbindCurrentValuePlaceholder);
}
