/*
 * Implements a request parameter: a named, typed input that holds at most one binding and reads
 * the value that binding gives when asked. Factories build it from plain fields or from a REST
 * request parameter. Binding, unbinding and getCurrentBindableValuePlaceholder manage the optional
 * binding, which the data request checks for required inputs. getCurrentValueOf switches on the
 * binding's case to read from BindableValueSources, and recurses for lists.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/BindableValues/BindableValueSources.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

using Binding = BindableValuePlaceholderEnum;

Ref<HandleDataRequestHelperRequestParameter> HandleDataRequestHelperRequestParameter::initWithDisplayName(
    std::string displayName, std::optional<std::string> parameterDescription, Ref<SelectParameterTypeDTO> parameterType,
    bool isRequired) {
  displayName_ = std::move(displayName);
  parameterDescription_ = std::move(parameterDescription);
  parameterType_ = std::move(parameterType);
  isRequired_ = isRequired;
  // Initialising again drops any earlier binding.
  bindableValuePlaceholder_.reset();
  return selfRef();
}

Ref<HandleDataRequestHelperRequestParameter> HandleDataRequestHelperRequestParameter::parameterWithDisplayName(
    std::string displayName, std::optional<std::string> parameterDescription, Ref<SelectParameterTypeDTO> parameterType,
    bool isRequired) {
  return std::make_shared<HandleDataRequestHelperRequestParameter>()->initWithDisplayName(
      std::move(displayName), std::move(parameterDescription), std::move(parameterType), isRequired);
}

Ref<HandleDataRequestHelperRequestParameter> HandleDataRequestHelperRequestParameter::parameterWithAPIRequestParameter(
    const VXAPIRequestParameter& apiRequestParameter) {
  // The REST parameter's name becomes the display name, which later keys this parameter's value in
  // the request's values.
  return parameterWithDisplayName(apiRequestParameter.name(), apiRequestParameter.parameterDescription(),
                                  SelectParameterTypeDTO::withMethodArg(apiRequestParameter.parameterType()),
                                  apiRequestParameter.isRequired());
}

void HandleDataRequestHelperRequestParameter::bindWithBindableValuePlaceholder(
    const Binding& bindableValuePlaceholder) {
  // Replaces any earlier binding; a parameter holds one binding at a time.
  bindableValuePlaceholder_ = bindableValuePlaceholder;
}

void HandleDataRequestHelperRequestParameter::unbindCurrentValuePlaceholder() { bindableValuePlaceholder_.reset(); }

std::optional<Binding> HandleDataRequestHelperRequestParameter::getCurrentBindableValuePlaceholder() const {
  return bindableValuePlaceholder_;
}

id HandleDataRequestHelperRequestParameter::getCurrentValue(const Ref<VXModel>& model) const {
  // When the parameter is unbound or there is no model, the result is null and no source is read.
  return bindableValuePlaceholder_ && model ? getCurrentValueOf(*bindableValuePlaceholder_, model) : nullptr;
}

id HandleDataRequestHelperRequestParameter::getCurrentValueOf(const Binding& placeholder,
                                                              const Ref<VXModel>& model) const {
  // Only view and constant reads use the type class; a parameter without a type passes null.
  ObjCClass* typeClass = parameterType_ ? parameterType_->typeClass() : nullptr;
  // Each get answers the case's payload only when the binding holds that case, and the first match
  // returns.
  if (auto path = placeholder.get<Binding::ModelVariablePath>())
    return BindableValueSources::variableValue(model, path->path);
  // The function runs on each read, so two reads can give different values.
  if (auto function = placeholder.get<Binding::Function>())
    return BindableValueSources::functionResult(model, function->functionUniqueId);
  if (auto view = placeholder.get<Binding::VxView>()) {
    // The view is found by its id in the model; a missing view gives null.
    Ref<VXView> live = BindableValueSources::liveView(*model, view->vxViewUniqueId);
    return live ? BindableValueSources::viewValue(*live, typeClass) : nullptr;
  }
  if (auto constant = placeholder.get<Binding::StaticValue>())
    return BindableValueSources::staticValue(*constant, typeClass);
  if (auto user = placeholder.get<Binding::CurrentUserBackend>())
    return BindableValueSources::currentUserValue(user->path);
  // For example, a three-element list whose second element gives null, with update type append,
  // yields {"updateType": 1, "values": [first, third]}.
  if (auto list = placeholder.get<Binding::Array>()) {
    auto values = NSMutableArray::array();
    for (const Binding& element : list->bindableValuePlaceholders)
      if (id value = getCurrentValueOf(element, model)) values->addObject(value);
    auto result = NSMutableDictionary::dictionary();
    result->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(list->updateType)), "updateType");
    result->setObject(values, "values");
    return result;
  }
  // Every remaining case ends here with null, and the request goes on with this parameter left out
  // of its values.
  VXFLog::log()->error("The data request parameter \"" + displayName_ +
                       "\" cannot take a selected list item or a response value: it gives no value");
  return nullptr;
}

void HandleDataRequestHelperRequestParameter::declareRuntimeFace(
    objc::ClassDeclaration<HandleDataRequestHelperRequestParameter>& d) {
  using P = HandleDataRequestHelperRequestParameter;
  // The runtime sees the BindableObject protocol and the three messages declared below.
  d.adopts("BindableObject");
  d.method("displayName", &P::displayName);
  d.method("isRequired", &P::isRequired);
  d.method("unbindCurrentValuePlaceholder", &P::unbindCurrentValuePlaceholder);
}
