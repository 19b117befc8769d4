#pragma once
// One condition of a backend data request's filter as the app description
// stores and an editor changes it: the tested field (a path of variable
// unique ids from the requested backend model, through relationship fields
// into related models), its parameter type, the compare mode and where the
// compared value comes from (a bindable value, none until bound). When the
// request starts it resolves into a BackendSearchFullSearchInfo holding the
// value the binding gives then.
//
// JSON (inside its group's "editableConditions"):
//
//   "path"         text, required
//   "compareMode"  text, required: the mode's raw value
//   "binded"       object, the binding's own form: only while bound (read
//                  only when it is an object; anything else reads unbound)
//
// The parameter type is not stored: reading derives it from the path in
// the application's backend models. A compare mode read stands even when it
// does not belong to that type.
//
// Refusals stop with a broken invariant, so no condition is ever built from
// an unreadable object or resolved without a value: a missing or mistyped
// key, a compare mode no mode answers, a path that leads to no variable, a
// parameter type outside the six value types where a default is needed
// ("Not supported other parameter types"), resolving while unbound
// ("Should not run without bindableValuePlaceholder") and a binding kind
// search conditions cannot take ("Not supported").
//
// Values: a variable path of the screen's model, a user function (run on
// every resolution), a live view's value for the parameter type's class, a
// constant, or the signed-in backend user's record. Any missing value, or a
// value that is no object, falls back to the type's default: 0, false,
// black, the date of 1970-01-01 00:00:00 UTC or the empty text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/Ref.h"
#include "VXFBackend/Search/BackendSearchCompareMode.h"
#include "VXFCore/Models/BindableValues/BindableObject.h"

class BackendSearchFullSearchInfo;
class NSDictionary;
class NSMutableDictionary;
class SelectParameterTypeDTO;
class VXBackendModel;
class VXModel;

class BackendSearchEditableFullSearchInfo : public BindableObject {
 public:
  using CompareMode = BackendSearchCompareMode;

  /// The variable a new condition starts on.
  static constexpr std::string_view defaultInitialVarName = "name";

  /// A new unbound condition on the model's "name" variable, compared with
  /// the default mode of its type (string equal); a model without one is
  /// refused.
  explicit BackendSearchEditableFullSearchInfo(const VXBackendModel& requestedBackendModel);
  /// The condition a JSON object describes, its parameter type taken from
  /// the path in the requested model.
  BackendSearchEditableFullSearchInfo(const NSDictionary& jsonDictionary, const VXBackendModel& requestedBackendModel);

  virtual const std::string& path() const { return path_; }
  virtual void setPath(std::string path) { path_ = std::move(path); }
  virtual const CompareMode& compareMode() const { return compareMode_; }
  virtual void setCompareMode(CompareMode compareMode) { compareMode_ = compareMode; }
  virtual const Ref<SelectParameterTypeDTO>& parameterType() const { return parameterType_; }
  virtual void setParameterType(Ref<SelectParameterTypeDTO> parameterType) {
    parameterType_ = std::move(parameterType);
  }

  /// Sets path and parameter type; a parameter type unequal to the previous
  /// one also resets the mode to its default and unbinds.
  virtual void update(std::string path, Ref<SelectParameterTypeDTO> parameterType);

  void bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) override;
  void unbindCurrentValuePlaceholder() override;
  std::optional<BindableValuePlaceholderEnum> getCurrentBindableValuePlaceholder() const override;

  /// Whether a value is bound.
  virtual bool isFullyImplemented() const;
  /// The resolved condition, with the value the binding gives now in the
  /// model (the screen the request runs for), else the type's default.
  virtual Ref<BackendSearchFullSearchInfo> getFinalFullSearchInfo(const Ref<VXModel>& model) const;
  /// The value the binding gives now in the model, or none.
  virtual id getCurrentValue(const Ref<VXModel>& model) const;
  /// 0, false, black, the 1970 date or the empty text by type.
  virtual id getDefaultValue(const SelectParameterTypeDTO& parameterType) const;
  /// The modes an editor offers for the parameter type.
  virtual std::vector<CompareMode> getAvailableCompareModes() const;

  Ref<NSMutableDictionary> jsonDictionary() const;
  /// The equal mode of the parameter type's value type.
  static CompareMode getDefaultCompareMode(const SelectParameterTypeDTO& parameterType);

 private:
  std::string path_;
  CompareMode compareMode_;
  Ref<SelectParameterTypeDTO> parameterType_;
  std::optional<BindableValuePlaceholderEnum> bindableValuePlaceholder_;
};
