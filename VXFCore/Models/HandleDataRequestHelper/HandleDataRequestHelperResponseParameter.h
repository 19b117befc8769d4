#pragma once
// One value a data request's outcome carries
// (HandleDataRequestHelper::ResponseParameter): its name (the key of the
// value in the outcome's values), its type, and the target it is written
// to: a variable path of the screen (none clears the variable), a user
// function (run with the value as its one argument) or a live view that
// takes values from variables. A target that cannot be found is skipped;
// the other kinds of bindings cannot take a value and are logged.
//
// Runtime: "VXFCore.HandleDataRequestHelper.ResponseParameter"
// (BindableObject); JSONDictionary answers the binding's form, or none.
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/BindableValues/BindableObject.h"

class NSDictionary;
class NSMutableDictionary;
class SelectParameterTypeDTO;
class VXAPIResponseParameter;
class VXModel;

class HandleDataRequestHelperResponseParameter : public NSObject, public BindableObject {
  VX_OBJECT_NAMED(HandleDataRequestHelperResponseParameter, NSObject,
                  "VXFCore.HandleDataRequestHelper.ResponseParameter")
 public:
  HandleDataRequestHelperResponseParameter() = default;  // not initialised yet: use an initialiser

  Ref<HandleDataRequestHelperResponseParameter> initWithDisplayName(std::string displayName,
                                                                    Ref<SelectParameterTypeDTO> parameterType);
  static Ref<HandleDataRequestHelperResponseParameter> parameterWithDisplayName(
      std::string displayName, Ref<SelectParameterTypeDTO> parameterType);
  /// The parameter of a REST response parameter: its name and its type.
  static Ref<HandleDataRequestHelperResponseParameter> parameterWithAPIResponseParameter(
      const Ref<VXAPIResponseParameter>& apiResponseParameter);

  const std::string& displayName() const { return displayName_; }
  const Ref<SelectParameterTypeDTO>& parameterType() const { return parameterType_; }

  void bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) override;
  void unbindCurrentValuePlaceholder() override;
  std::optional<BindableValuePlaceholderEnum> getCurrentBindableValuePlaceholder() const override;

  /// Binds the placeholder of an archive form; none leaves the binding.
  void updateWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// The binding's archive form, or none when unbound.
  Ref<NSMutableDictionary> jsonDictionary() const;

  /// Writes `value` (none included) to the bound target in `model`.
  virtual void handleValue(const id& value, const Ref<VXModel>& model) const;

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelperResponseParameter>& d);

 private:
  std::string displayName_;
  Ref<SelectParameterTypeDTO> parameterType_;
  std::optional<BindableValuePlaceholderEnum> bindableValuePlaceholder_;
};
