#pragma once
// One parameter of a REST request description: its name, an optional
// description, whether it is required, and the descriptor of its value.
// For now the part other libraries use: the fields and their accessors;
// the data requests add the archive and the binding of values.
#include <optional>
#include <string>

#include "Models/Invocations/VXMethodArgument.h"

class VXAPIRequestParameter : public NSObject {
  VX_OBJECT(VXAPIRequestParameter, NSObject)
 public:
  VXAPIRequestParameter() = default;

  const std::string& name() const { return name_; }
  /// None counts as the empty text.
  void setName(std::string name) { name_ = std::move(name); }
  const std::optional<std::string>& parameterDescription() const { return parameterDescription_; }
  /// None clears the description.
  void setParameterDescription(std::optional<std::string> text) { parameterDescription_ = std::move(text); }
  bool isRequired() const { return isRequired_; }
  void setIsRequired(bool required) { isRequired_ = required; }
  /// The value's descriptor, read and replaced as a whole.
  const Ref<VXMethodArgument>& parameterType() const { return parameterType_; }
  void setParameterType(Ref<VXMethodArgument> type) { parameterType_ = std::move(type); }

  /// The accessors of the name, description and required flag.
  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIRequestParameter>& d);

 private:
  std::string name_;
  std::optional<std::string> parameterDescription_;
  bool isRequired_ = false;
  Ref<VXMethodArgument> parameterType_;
};
