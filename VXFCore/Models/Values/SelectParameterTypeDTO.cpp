/*
 * Describes the type a selectable parameter takes: a class, an optional object identifier, and
 * whether it is a list, with isArray left empty when unknown. The type is set directly, taken from
 * a method argument's descriptor, or read by key from a variable object. Each with… factory makes
 * a fresh object and runs the matching init, which returns the object itself. Equality and hashing
 * cover all three fields, and the runtime face exposes them as properties with copying.
 */
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::initWithTypeClass(
    ObjCClass* typeClass, std::optional<std::string> vxObjectUniqueIdentifier, std::optional<bool> isArray) {
  // Assigns all three fields and answers the receiver, so the with… factories can chain it onto a
  // fresh object.
  typeClass_ = typeClass;
  vxObjectUniqueIdentifier_ = std::move(vxObjectUniqueIdentifier);
  isArray_ = isArray;
  return selfRef();
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::initWithMethodArg(const Ref<VXMethodArgument>& methodArg) {
  // No descriptor gives a type with no class and both optionals empty.
  if (!methodArg) return initWithTypeClass(nullptr, std::nullopt, std::nullopt);
  // An array class takes precedence over the argument's own type, and the identifier is kept for
  // lists.
  if (methodArg->arrayClass()) return initWithTypeClass(methodArg->arrayClass(), methodArg->vxObjectUniqueId(), true);
  switch (methodArg->type()) {
    case VXMethodArgumentTypeObject: return initWithTypeClass(methodArg->argumentClass(), std::nullopt, false);
    // Integer, bool and float descriptors name no class of their own, so each maps to the number
    // class that marks its kind.
    case VXMethodArgumentTypeInteger: return initWithTypeClass(IntNumber::staticClass(), std::nullopt, false);
    case VXMethodArgumentTypeBool: return initWithTypeClass(BooleanNumber::staticClass(), std::nullopt, false);
    case VXMethodArgumentTypeFloat: return initWithTypeClass(NSNumber::staticClass(), std::nullopt, false);
    case VXMethodArgumentTypeVXObject:
      // Only VX objects and arrays keep the descriptor's unique identifier.
      return initWithTypeClass(methodArg->argumentClass(), methodArg->vxObjectUniqueId(), false);
    case VXMethodArgumentTypeBlock: break;
  }
  // Block arguments have no selectable type; reaching this point stops the program.
  fatalError("SelectParameterTypeDTO not sypporting type .block");
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::initWithVariable(const id& variable) {
  if (!variable) return initWithTypeClass(nullptr, std::nullopt, std::nullopt);
  std::optional<std::string> uniqueId;
  // Properties are read by key; the identifier counts only when it is a string.
  if (auto text = cast<NSString>(variable->valueForKey("vxObjectUniqueId"))) uniqueId = text->UTF8String();
  // A class under "arrayClass" makes the type a list. Otherwise "variableClass" is used, and a
  // value that is not a class leaves the type class null with isArray false.
  if (auto arrayClass = dynamic_cast<ObjCClass*>(variable->valueForKey("arrayClass").get()))
    return initWithTypeClass(arrayClass, std::move(uniqueId), true);
  return initWithTypeClass(dynamic_cast<ObjCClass*>(variable->valueForKey("variableClass").get()), std::move(uniqueId),
                           false);
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::withTypeClass(ObjCClass* typeClass,
                                                                  std::optional<std::string> vxObjectUniqueIdentifier,
                                                                  std::optional<bool> isArray) {
  return std::make_shared<SelectParameterTypeDTO>()->initWithTypeClass(typeClass, std::move(vxObjectUniqueIdentifier),
                                                                       isArray);
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::withMethodArg(const Ref<VXMethodArgument>& methodArg) {
  return std::make_shared<SelectParameterTypeDTO>()->initWithMethodArg(methodArg);
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::withVariable(const id& variable) {
  return std::make_shared<SelectParameterTypeDTO>()->initWithVariable(variable);
}

Ref<SelectParameterTypeDTO> SelectParameterTypeDTO::copy() const {
  // A new object with the same fields; the class pointer is shared, not duplicated.
  return withTypeClass(typeClass_, vxObjectUniqueIdentifier_, isArray_);
}

bool SelectParameterTypeDTO::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const SelectParameterTypeDTO*>(other);
  // Optionals compare equal only when both are empty or both hold equal values, so an unknown
  // isArray differs from false.
  return that && typeClass_ == that->typeClass_ && vxObjectUniqueIdentifier_ == that->vxObjectUniqueIdentifier_ &&
         isArray_ == that->isArray_;
}

size_t SelectParameterTypeDTO::hash() const {
  // Mixes in each field so equal objects hash alike. isArray adds one constant for true, another
  // for false and nothing when empty, which keeps its three states apart.
  size_t hash = std::hash<const void*>()(typeClass_);
  if (vxObjectUniqueIdentifier_) hash ^= std::hash<std::string>()(*vxObjectUniqueIdentifier_) * 31;
  if (isArray_) hash ^= *isArray_ ? 0x9e3779b9u : 0x7f4a7c15u;
  return hash;
}

void SelectParameterTypeDTO::declareRuntimeFace(objc::ClassDeclaration<SelectParameterTypeDTO>& d) {
  using D = SelectParameterTypeDTO;
  // Adopting NSCopying pairs with copyWithZone: below, which ignores the zone and answers copy().
  d.adopts("NSCopying");
  d.property("typeClass", &D::typeClass, &D::setTypeClass);
  d.property("vxObjectUniqueIdentifier", &D::vxObjectUniqueIdentifier, &D::setVxObjectUniqueIdentifier);
  d.property("isArray", &D::isArray, &D::setIsArray);
  d.method("initWithTypeClass:vxObjectUniqueIdentifier:isArray:", &D::initWithTypeClass);
  d.method("initWithMethodArg:", &D::initWithMethodArg);
  d.method("initWithVariable:", &D::initWithVariable);
  // "initWithResponseParameter:" is declared with the REST responses
  // (SelectParameterTypeDTO+VXAPIResponseParameter).
  d.method("ready", &D::ready);
  d.method(
      "copyWithZone:", +[](D* self, id) { return self->copy(); });
}
