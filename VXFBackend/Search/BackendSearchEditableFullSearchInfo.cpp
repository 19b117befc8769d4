/*
 * Implements an editable search condition: a path into the requested backend model, a compare
 * mode, the parameter type at that path, and an optional binding naming where the value comes
 * from. It is made either for the model's defaultInitialVarName variable or from its stored JSON,
 * and jsonDictionary writes it back. update and the bind calls edit it. getFinalFullSearchInfo
 * resolves it into a condition holding a concrete value. A parameter type without a value kind
 * stops the program through searchValueType.
 */
#include "VXFBackend/Search/BackendSearchEditableFullSearchInfo.h"

#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchFullSearchInfo.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/BindableValues/BindableValueSources.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

using Editable = BackendSearchEditableFullSearchInfo;
using Binding = BindableValuePlaceholderEnum;

namespace {

constexpr const char* kNotSupportedParameterType = "Not supported other parameter types";

/// The value type of a condition's parameter type; other types are refused.
BackendSearchCompareMode::Kind searchValueType(const SelectParameterTypeDTO* parameterType) {
  // A null parameter type is refused in the same way as one without a kind.
  auto kind = parameterType ? BackendSearchCompareMode::valueType(*parameterType) : std::nullopt;
  if (!kind) fatalError(kNotSupportedParameterType);
  return *kind;
}

bool sameSearchParameterType(const Ref<SelectParameterTypeDTO>& a, const Ref<SelectParameterTypeDTO>& b) {
  // Two nulls count as the same type; one null and one non-null are different.
  if (!a || !b) return !a && !b;
  return a->isEqual(b.get());
}

}  // namespace

// Starts on the model's defaultInitialVarName variable, compared with its kind's equal mode. Stops
// when the model has no such variable or the variable has no path.
Editable::BackendSearchEditableFullSearchInfo(const VXBackendModel& requestedBackendModel)
    : compareMode_(CompareMode::String::equal) {
  Ref<VXVariable> variable = requestedBackendModel.getVariableWithName(defaultInitialVarName);
  if (!variable) fatalError("The backend model " + requestedBackendModel.uniqueId() + " has no \"name\" variable");
  std::optional<std::string> path = VXVariablePath::findPathIfExists(*variable, requestedBackendModel);
  if (!path)
    fatalError("The \"name\" variable of the backend model " + requestedBackendModel.uniqueId() + " has no path");
  Ref<SelectParameterTypeDTO> parameterType = SelectParameterTypeDTO::withVariable(variable);
  // Computed before anything is stored; a variable type without a kind stops here.
  compareMode_ = getDefaultCompareMode(*parameterType);
  path_ = std::move(*path);
  parameterType_ = std::move(parameterType);
}

Editable::BackendSearchEditableFullSearchInfo(const NSDictionary& jsonDictionary,
                                              const VXBackendModel& requestedBackendModel)
    : compareMode_(CompareMode::String::equal) {
  RequiredJSONValue json(jsonDictionary, "search condition");
  path_ = json.text("path");
  // initWithRawValue stops on a stored mode it cannot read.
  compareMode_ = CompareMode::initWithRawValue(json.text("compareMode"));
  // The parameter type is not stored in JSON; it is rebuilt from the path each time.
  parameterType_ = SelectParameterTypeDTO::withVariable(VXVariablePath::getFakeVariable(path_, requestedBackendModel));
  // A condition stored without "binded" stays unbound.
  if (Ref<NSDictionary> binded = JSONRead::dictionary(jsonDictionary, "binded"))
    bindableValuePlaceholder_ = Binding::fromJSONDictionary(*binded);
}

// Writes exactly the keys the JSON constructor reads; the parameter type is left out, since
// reading derives it from the path.
Ref<NSMutableDictionary> Editable::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSString::stringWithUTF8String(path_), "path");
  json->setObject(NSString::stringWithUTF8String(compareMode_.rawValue()), "compareMode");
  if (bindableValuePlaceholder_) json->setObject(bindableValuePlaceholder_->jsonDictionary(), "binded");
  return json;
}

void Editable::update(std::string path, Ref<SelectParameterTypeDTO> parameterType) {
  // A change of type resets the mode to the new type's equal and drops the binding, because both
  // were chosen for the old type. Keeping the same type keeps both.
  bool retyped = !sameSearchParameterType(parameterType, parameterType_);
  // A type without a mode is refused before anything changes.
  std::optional<CompareMode> mode;
  if (retyped) mode = CompareMode::defaultMode(searchValueType(parameterType.get()));
  path_ = std::move(path);
  parameterType_ = std::move(parameterType);
  if (!retyped) return;
  compareMode_ = *mode;
  unbindCurrentValuePlaceholder();
}

void Editable::bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) {
  bindableValuePlaceholder_ = bindableValuePlaceholder;
}

void Editable::unbindCurrentValuePlaceholder() { bindableValuePlaceholder_.reset(); }

std::optional<BindableValuePlaceholderEnum> Editable::getCurrentBindableValuePlaceholder() const {
  return bindableValuePlaceholder_;
}

// Only a bound condition is complete; getCurrentValue stops on an unbound one.
bool Editable::isFullyImplemented() const { return bindableValuePlaceholder_.has_value(); }

Ref<BackendSearchFullSearchInfo> Editable::getFinalFullSearchInfo(const Ref<VXModel>& model) const {
  id value = getCurrentValue(model);
  // A bound source that yields null falls back to the kind's zero value.
  if (!value) value = getDefaultValue(*parameterType_);
  return std::make_shared<BackendSearchFullSearchInfo>(path_, compareMode_, std::move(value));
}

// Tries the binding kinds in turn: model variable, function result, live view, constant, then the
// current user's value. Any other binding stops.
id Editable::getCurrentValue(const Ref<VXModel>& model) const {
  if (!bindableValuePlaceholder_) fatalError("Should not run without bindableValuePlaceholder");
  const Binding& binding = *bindableValuePlaceholder_;
  if (auto path = binding.get<Binding::ModelVariablePath>())
    return BindableValueSources::variableValue(model, path->path);
  if (auto function = binding.get<Binding::Function>())
    return BindableValueSources::functionResult(model, function->functionUniqueId);
  if (auto view = binding.get<Binding::VxView>()) {
    // Without a model, or when the view is not live, the value is null; a live view is asked for
    // its value in the parameter's class.
    Ref<VXView> live = model ? BindableValueSources::liveView(*model, view->vxViewUniqueId) : nullptr;
    return live ? BindableValueSources::viewValue(*live, parameterType_ ? parameterType_->typeClass() : nullptr)
                : nullptr;
  }
  if (auto constant = binding.get<Binding::StaticValue>()) return constant->value;
  if (auto user = binding.get<Binding::CurrentUserBackend>()) return BindableValueSources::currentUserValue(user->path);
  fatalError("Not supported");
}

// E.g. 0 for int and number, false for bool, black, the 1970 epoch for a date, and the empty text.
// A type without a kind stops first.
id Editable::getDefaultValue(const SelectParameterTypeDTO& parameterType) const {
  switch (searchValueType(&parameterType)) {
    case CompareMode::Kind::Int:
    case CompareMode::Kind::Number: return NSNumber::numberWithInt(0);
    case CompareMode::Kind::Bool: return NSNumber::numberWithBool(false);
    case CompareMode::Kind::Color: return UIColor::blackColor();
    case CompareMode::Kind::Date: return NSDate::dateWithTimeIntervalSince1970(0);
    case CompareMode::Kind::String: return NSString::stringWithUTF8String("");
  }
  // Reached only with a Kind value outside the enum.
  fatalError(kNotSupportedParameterType);
}

std::vector<BackendSearchCompareMode> Editable::getAvailableCompareModes() const {
  return CompareMode::offeredModes(searchValueType(parameterType_.get()));
}

BackendSearchCompareMode Editable::getDefaultCompareMode(const SelectParameterTypeDTO& parameterType) {
  return CompareMode::defaultMode(searchValueType(&parameterType));
}
