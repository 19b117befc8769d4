#pragma once
// One input of a data request (HandleDataRequestHelper::RequestParameter): a
// named, typed slot that the app description binds to a source; when the
// request starts, the kind asks it for the value the source gives then.
//
// Sources: a variable path of the screen, a user function (run on every
// read), a live view, a constant (an image asset typed UIImage gives its
// image), the signed-in backend user's record, and a list of these. A
// source that cannot be found gives none; a selected list item or a
// response value cannot be a request's input and, like a view read without
// a type class, is logged and gives none.
//
// Runtime: "VXFCore.HandleDataRequestHelper.RequestParameter" (BindableObject).
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/BindableValues/BindableObject.h"

class SelectParameterTypeDTO;
class VXAPIRequestParameter;
class VXModel;

class HandleDataRequestHelperRequestParameter : public NSObject, public BindableObject {
  VX_OBJECT_NAMED(HandleDataRequestHelperRequestParameter, NSObject, "VXFCore.HandleDataRequestHelper.RequestParameter")
 public:
  HandleDataRequestHelperRequestParameter() = default;  // not initialised yet: use an initialiser

  Ref<HandleDataRequestHelperRequestParameter> initWithDisplayName(std::string displayName,
                                                                   std::optional<std::string> parameterDescription,
                                                                   Ref<SelectParameterTypeDTO> parameterType,
                                                                   bool isRequired);
  static Ref<HandleDataRequestHelperRequestParameter> parameterWithDisplayName(
      std::string displayName, std::optional<std::string> parameterDescription,
      Ref<SelectParameterTypeDTO> parameterType, bool isRequired);
  /// The parameter of a REST request parameter: its name, description,
  /// type and required flag.
  static Ref<HandleDataRequestHelperRequestParameter> parameterWithAPIRequestParameter(
      const VXAPIRequestParameter& apiRequestParameter);

  const std::string& displayName() const { return displayName_; }
  bool isRequired() const { return isRequired_; }
  const std::optional<std::string>& parameterDescription() const { return parameterDescription_; }
  const Ref<SelectParameterTypeDTO>& parameterType() const { return parameterType_; }

  void bindWithBindableValuePlaceholder(const BindableValuePlaceholderEnum& bindableValuePlaceholder) override;
  void unbindCurrentValuePlaceholder() override;
  std::optional<BindableValuePlaceholderEnum> getCurrentBindableValuePlaceholder() const override;

  /// The value the bound source gives now in `model` (the screen); none
  /// when unbound.
  virtual id getCurrentValue(const Ref<VXModel>& model) const;
  /// The value `placeholder` gives now in `model`. A list gives
  /// {"updateType": the update type as a number (0 set, 1 append, 2
  /// remove), "values": the values of its elements that give one}.
  virtual id getCurrentValueOf(const BindableValuePlaceholderEnum& placeholder, const Ref<VXModel>& model) const;

  static void declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelperRequestParameter>& d);

 private:
  std::string displayName_;
  bool isRequired_ = false;
  std::optional<std::string> parameterDescription_;
  Ref<SelectParameterTypeDTO> parameterType_;
  std::optional<BindableValuePlaceholderEnum> bindableValuePlaceholder_;
};
