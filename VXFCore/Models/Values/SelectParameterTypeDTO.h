#pragma once
// What kind of value a slot holds: the class of the value (of its elements
// for a list), the app model whose instances it holds, and whether it is a
// list. Built in memory from a method argument, a variable or its parts;
// compared by value.
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class VXAPIResponseParameter;
class VXMethodArgument;

class SelectParameterTypeDTO : public NSObject {
  VX_OBJECT_NAMED(SelectParameterTypeDTO, NSObject, "VXFCore.SelectParameterTypeDTO")
 public:
  SelectParameterTypeDTO() = default;  // not initialised yet: use an initialiser or a factory

  Ref<SelectParameterTypeDTO> initWithTypeClass(ObjCClass* typeClass,
                                                std::optional<std::string> vxObjectUniqueIdentifier,
                                                std::optional<bool> isArray);
  /// The descriptor of the slot an argument describes; all absent without
  /// one. A block argument has none ("SelectParameterTypeDTO not sypporting
  /// type .block").
  Ref<SelectParameterTypeDTO> initWithMethodArg(const Ref<VXMethodArgument>& methodArg);
  /// The descriptor of a variable's type, read through its runtime
  /// properties "variableClass", "vxObjectUniqueId" and "arrayClass"; all
  /// absent without one.
  Ref<SelectParameterTypeDTO> initWithVariable(const id& variable);

  /// The descriptor of a REST response parameter's value: Boolean gives
  /// BooleanNumber, String NSString, Number NSNumber, IntNumber IntNumber,
  /// an app model the class its unique id's prefix names with that id; the
  /// list flag is copied.
  Ref<SelectParameterTypeDTO> initWithResponseParameter(const Ref<VXAPIResponseParameter>& responseParameter);

  static Ref<SelectParameterTypeDTO> withTypeClass(ObjCClass* typeClass,
                                                   std::optional<std::string> vxObjectUniqueIdentifier,
                                                   std::optional<bool> isArray);
  static Ref<SelectParameterTypeDTO> withMethodArg(const Ref<VXMethodArgument>& methodArg);
  static Ref<SelectParameterTypeDTO> withVariable(const id& variable);
  static Ref<SelectParameterTypeDTO> withResponseParameter(const Ref<VXAPIResponseParameter>& responseParameter);

  ObjCClass* typeClass() const { return typeClass_; }
  void setTypeClass(ObjCClass* typeClass) { typeClass_ = typeClass; }
  const std::optional<std::string>& vxObjectUniqueIdentifier() const { return vxObjectUniqueIdentifier_; }
  void setVxObjectUniqueIdentifier(std::optional<std::string> uniqueId) {
    vxObjectUniqueIdentifier_ = std::move(uniqueId);
  }
  const std::optional<bool>& isArray() const { return isArray_; }
  void setIsArray(std::optional<bool> isArray) { isArray_ = isArray; }

  /// Whether it can re-type something: typeClass and isArray present.
  bool ready() const { return typeClass_ && isArray_; }
  /// A new descriptor with the same three values.
  Ref<SelectParameterTypeDTO> copy() const;

  /// Equal when all three fields match (classes by identity); hashed alike.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<SelectParameterTypeDTO>& d);

 private:
  ObjCClass* typeClass_ = nullptr;
  std::optional<std::string> vxObjectUniqueIdentifier_;
  std::optional<bool> isArray_;
};
