/*
 * Builds, copies and compares method argument descriptors. Each designated initialiser sets all
 * six fields, so re-initialising a descriptor clears whatever an earlier kind left behind, and the
 * named factories are thin wrappers over these initialisers. A descriptor can also be made from a
 * variable's key-value properties, or updated in place from a parameter-type choice. Equality lets
 * an object slot of a number class match the primitive kind it stands for and ignores name and
 * nullability, and hashing follows the same rules. The runtime face exposes the properties, the
 * initialisers with their aliases, and the factories.
 */
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/SelectParameterTypeProtocol.h"

namespace {

Ref<VXMethodArgument> make() { return std::make_shared<VXMethodArgument>(); }

/// The number class that stands for a primitive kind; none for the others.
ObjCClass* numberClassForType(VXMethodArgumentType type) {
  // Float maps to NSNumber itself, while integer and bool have their own number subclasses; any
  // other kind maps to none.
  switch (type) {
    case VXMethodArgumentTypeInteger: return IntNumber::staticClass();
    case VXMethodArgumentTypeBool: return BooleanNumber::staticClass();
    case VXMethodArgumentTypeFloat: return NSNumber::staticClass();
    default: return nullptr;
  }
}

size_t textHash(const std::string& text) { return std::hash<std::string>()(text); }

// Null and non-string values both give none, so a property of the wrong type reads as absent.
std::optional<std::string> optionalText(const id& value) {
  if (!value) return std::nullopt;
  auto text = cast<NSString>(value);
  if (!text) return std::nullopt;
  return text->UTF8String();
}

// Null, or anything that is not a class object, gives null.
ObjCClass* classOf(const id& value) { return dynamic_cast<ObjCClass*>(value.get()); }

}  // namespace

Ref<VXMethodArgument> VXMethodArgument::initWithArgumentClass(ObjCClass* argumentClass, VXMethodArgumentType type,
                                                              bool canBeNil, Name name) {
  // Only object and block slots may be nil; asking for a nullable integer, bool or float stops the
  // program.
  if (canBeNil && type != VXMethodArgumentTypeObject && type != VXMethodArgumentTypeBlock)
    fatalError("Cannot create nil primitive type method argument");
  argumentClass_ = argumentClass;
  type_ = type;
  canBeNil_ = canBeNil;
  name_ = std::move(name);
  // Cleared so that a descriptor re-initialised after a VX object or list kind keeps neither that
  // kind's id nor its element class.
  vxObjectUniqueId_.reset();
  arrayClass_ = nullptr;
  return selfRef();
}

Ref<VXMethodArgument> VXMethodArgument::initWithVxObjectUniqueId(std::string uniqueId, bool canBeNil, Name name) {
  // Null when the id's prefix names no class that resolves; the id itself is still kept.
  argumentClass_ = classForVXObjectUniqueId(uniqueId);
  type_ = VXMethodArgumentTypeVXObject;
  canBeNil_ = canBeNil;
  name_ = std::move(name);
  vxObjectUniqueId_ = std::move(uniqueId);
  arrayClass_ = nullptr;
  return selfRef();
}

Ref<VXMethodArgument> VXMethodArgument::initWithArrayArgumentClass(ObjCClass* elementClass, bool canBeNil, Name name) {
  // A list slot's class is the mutable array class, and its element class is kept in arrayClass_.
  argumentClass_ = NSMutableArray::staticClass();
  type_ = VXMethodArgumentTypeObject;
  canBeNil_ = canBeNil;
  name_ = std::move(name);
  vxObjectUniqueId_.reset();
  arrayClass_ = elementClass;
  return selfRef();
}

Ref<VXMethodArgument> VXMethodArgument::initWithArrayVXObjectUniqueId(std::string uniqueId, bool canBeNil, Name name) {
  argumentClass_ = NSMutableArray::staticClass();
  type_ = VXMethodArgumentTypeVXObject;
  canBeNil_ = canBeNil;
  name_ = std::move(name);
  // Derived before the id is moved into the field, since after the move the parameter no longer
  // holds the id.
  arrayClass_ = classForVXObjectUniqueId(uniqueId);
  vxObjectUniqueId_ = std::move(uniqueId);
  return selfRef();
}

ObjCClass* VXMethodArgument::classForVXObjectUniqueId(std::string_view uniqueId) {
  // The class name is the id's text before its first '_', or the whole id when it has none; for
  // example "Shape_7" resolves the class named Shape.
  return NSClassFromStringVexluneSafe(uniqueId.substr(0, uniqueId.find('_')));
}

// Factories.

void VXMethodArgument::copyFieldsTo(VXMethodArgument& copy) const {
  copy.canBeNil_ = canBeNil_;
  copy.argumentClass_ = argumentClass_;
  copy.type_ = type_;
  copy.name_ = name_;
  copy.vxObjectUniqueId_ = vxObjectUniqueId_;
  copy.arrayClass_ = arrayClass_;
}

Ref<VXMethodArgument> VXMethodArgument::copyDescriptor() const {
  // Makes a new descriptor without running an initialiser, so no nullability check runs again and
  // no class is resolved again.
  auto copy = std::make_shared<VXMethodArgument>();
  copyFieldsTo(*copy);
  return copy;
}

Ref<VXMethodArgument> VXMethodArgument::nullableNSStringClass() {
  // Every nullable factory makes an object slot; none of them makes a nullable primitive.
  return make()->initWithArgumentClass(NSString::staticClass(), VXMethodArgumentTypeObject, true);
}
Ref<VXMethodArgument> VXMethodArgument::nullableNSNumberClass() {
  return make()->initWithArgumentClass(NSNumber::staticClass(), VXMethodArgumentTypeObject, true);
}
Ref<VXMethodArgument> VXMethodArgument::nullableClassMethodArgument(ObjCClass* argumentClass) {
  return make()->initWithArgumentClass(argumentClass, VXMethodArgumentTypeObject, true);
}
Ref<VXMethodArgument> VXMethodArgument::nullableVXObjectMethodArgument(std::string uniqueId) {
  // VX object factories go through the id initialiser, so their class comes from the id's prefix.
  return make()->initWithVxObjectUniqueId(std::move(uniqueId), true);
}
Ref<VXMethodArgument> VXMethodArgument::nullableNSString(std::string name) {
  return make()->initWithArgumentClass(NSString::staticClass(), VXMethodArgumentTypeObject, true, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::nullableNSNumberClass(std::string name) {
  return make()->initWithArgumentClass(NSNumber::staticClass(), VXMethodArgumentTypeObject, true, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::nullableClass(ObjCClass* argumentClass, std::string name) {
  return make()->initWithArgumentClass(argumentClass, VXMethodArgumentTypeObject, true, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::nullableVXObject(std::string uniqueId, std::string name) {
  return make()->initWithVxObjectUniqueId(std::move(uniqueId), true, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullFloat() {
  // Primitive kinds carry no class; equality and hashing map them to their number classes.
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeFloat, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullInt() {
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeInteger, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullBool() {
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBool, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullNSStringClass() {
  return make()->initWithArgumentClass(NSString::staticClass(), VXMethodArgumentTypeObject, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullNSNumberClass() {
  return make()->initWithArgumentClass(NSNumber::staticClass(), VXMethodArgumentTypeObject, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullClassMethodArgument(ObjCClass* argumentClass) {
  return make()->initWithArgumentClass(argumentClass, VXMethodArgumentTypeObject, false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullVXObjectMethodArgument(std::string uniqueId) {
  return make()->initWithVxObjectUniqueId(std::move(uniqueId), false);
}
Ref<VXMethodArgument> VXMethodArgument::notNullFloat(std::string name) {
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeFloat, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullInt(std::string name) {
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeInteger, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullBool(std::string name) {
  return make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBool, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullNSStringClass(std::string name) {
  return make()->initWithArgumentClass(NSString::staticClass(), VXMethodArgumentTypeObject, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullNSNumberClass(std::string name) {
  return make()->initWithArgumentClass(NSNumber::staticClass(), VXMethodArgumentTypeObject, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullClass(ObjCClass* argumentClass, std::string name) {
  return make()->initWithArgumentClass(argumentClass, VXMethodArgumentTypeObject, false, std::move(name));
}
Ref<VXMethodArgument> VXMethodArgument::notNullVXObject(std::string uniqueId, std::string name) {
  return make()->initWithVxObjectUniqueId(std::move(uniqueId), false, std::move(name));
}

Ref<VXMethodArgument> VXMethodArgument::nullableMethodArgument(const id& variable) {
  // The variable's properties are read by key-value, and every descriptor made here is nullable.
  if (!variable) fatalError("Cannot create VXMethodArgument from no VXVariable");
  Name name = optionalText(variable->valueForKey("displayName"));
  ObjCClass* arrayClass = classOf(variable->valueForKey("arrayClass"));
  // A unique id takes priority. When the variable also has an element class, the result is a list
  // of VX objects whose element class comes from the id rather than from the variable's
  // arrayClass.
  if (auto uniqueId = optionalText(variable->valueForKey("vxObjectUniqueId"))) {
    if (arrayClass) return make()->initWithArrayVXObjectUniqueId(std::move(*uniqueId), true, std::move(name));
    return make()->initWithVxObjectUniqueId(std::move(*uniqueId), true, std::move(name));
  }
  // Without an id, a list uses the variable's arrayClass as its element class; only a plain
  // variable needs variableClass.
  if (arrayClass) return make()->initWithArrayArgumentClass(arrayClass, true, std::move(name));
  ObjCClass* variableClass = classOf(variable->valueForKey("variableClass"));
  if (!variableClass) fatalError("Cannot create VXMethodArgument from VXVariable without a class");
  return make()->initWithArgumentClass(variableClass, VXMethodArgumentTypeObject, true, std::move(name));
}

Ref<VXMethodArgument> VXMethodArgument::updateOrInit(const Ref<VXMethodArgument>& currentArg,
                                                     const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
                                                     const Name& name) {
  // An existing descriptor is changed in place, so every holder of currentArg sees the update; its
  // nullability is left as it was.
  Ref<VXMethodArgument> target = currentArg;
  if (target) {
    // The name is replaced only when one is given; an absent name keeps the old one.
    if (name) target->name_ = name;
  } else {
    // A new descriptor starts as a non-null NSNumber object slot, and its class and kind are then
    // overwritten below.
    target = make()->initWithArgumentClass(NSNumber::staticClass(), VXMethodArgumentTypeObject, false, name);
  }
  // The DTO must be present and its isArray must hold a value.
  if (!selectParameterTypeDTO || !selectParameterTypeDTO->isArray())
    fatalError("Cannot update VXMethodArgument from SelectParameterTypeDTO without isArray");
  if (*selectParameterTypeDTO->isArray()) {
    target->argumentClass_ = NSMutableArray::staticClass();
    target->arrayClass_ = selectParameterTypeDTO->typeClass();
  } else {
    target->argumentClass_ = selectParameterTypeDTO->typeClass();
    target->arrayClass_ = nullptr;
  }
  // The kind follows the id: an id gives a VX object slot and no id gives an object slot, whether
  // or not the descriptor is a list.
  target->vxObjectUniqueId_ = selectParameterTypeDTO->vxObjectUniqueIdentifier();
  target->type_ = target->vxObjectUniqueId_ ? VXMethodArgumentTypeVXObject : VXMethodArgumentTypeObject;
  return target;
}

bool VXMethodArgument::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXMethodArgument*>(other);
  if (!that) return false;
  // When either side has an id, the ids decide once any element classes match; two equal ids with
  // different element classes are unequal.
  if (vxObjectUniqueId_ || that->vxObjectUniqueId_) {
    if ((arrayClass_ || that->arrayClass_) && arrayClass_ != that->arrayClass_) return false;
    return vxObjectUniqueId_ == that->vxObjectUniqueId_;
  }
  // Lists without ids compare only their element classes, not argumentClass, nullability or name.
  if (arrayClass_ || that->arrayClass_) return arrayClass_ == that->arrayClass_;
  // An object slot of a number class matches the primitive kind it stands for.
  if (type_ == VXMethodArgumentTypeObject && numberClassForType(that->type_))
    return argumentClass_ == numberClassForType(that->type_);
  if (that->type_ == VXMethodArgumentTypeObject && numberClassForType(type_))
    return that->argumentClass_ == numberClassForType(type_);
  // Example: an object slot of NSNumber equals notNullFloat, and one of IntNumber equals
  // notNullInt. Two object slots compare their classes. Nullability and name never count.
  return type_ == that->type_ && argumentClass_ == that->argumentClass_;
}

size_t VXMethodArgument::hash() const {
  // Mixes exactly what equality looks at, so equal descriptors hash alike.
  if (vxObjectUniqueId_) return textHash(*vxObjectUniqueId_) ^ (arrayClass_ ? textHash(arrayClass_->name()) : 0);
  if (arrayClass_) return textHash(arrayClass_->name());
  // Example: an object slot of NSNumber and a float slot both hash the NSNumber class name, as
  // their equality requires.
  ObjCClass* kindClass = numberClassForType(type_);
  if (!kindClass) kindClass = argumentClass_;
  return kindClass ? textHash(kindClass->name()) : 0;
}

// Runtime face ------------------------------------------------------------

void VXMethodArgument::declareRuntimeFace(objc::ClassDeclaration<VXMethodArgument>& d) {
  using A = VXMethodArgument;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable").adopts("InitWithBlock");
  d.adopts(SelectParameterTypeProtocol::protocol());

  d.property("canBeNil", &A::canBeNil, &A::setCanBeNil);
  d.property("argumentClass", &A::argumentClass, &A::setArgumentClass);
  d.property("type", &A::type, &A::setType);
  d.property("name", &A::name, &A::setName);
  d.property("vxObjectUniqueId", &A::vxObjectUniqueId, &A::setVxObjectUniqueId);
  d.property("arrayClass", &A::arrayClass, &A::setArrayClass);
  d.method("JSONDictionary", &A::jsonDictionary);
  d.method("initWithJSONDictionary:", &A::initWithJSONDictionary);

  // Designated initialisers, their name-less forms and their aliases.
  auto general = &A::initWithArgumentClass;
  // The name-less forms leave the name to the C++ initialiser's default.
  auto generalNoName = +[](A* self, ObjCClass* cls, VXMethodArgumentType type, bool canBeNil) {
    return self->initWithArgumentClass(cls, type, canBeNil);
  };
  auto list = &A::initWithArrayArgumentClass;
  auto listNoName =
      +[](A* self, ObjCClass* cls, bool canBeNil) { return self->initWithArrayArgumentClass(cls, canBeNil); };
  d.method("initWithArgumentClass:andType:andCanBeNil:andName:", general);
  // Each alias shares one implementation with its longer selector, so both behave identically.
  d.method("initWith:andType:andCanBeNil:andName:", general);
  d.method("initWithArgumentClass:andType:andCanBeNil:", generalNoName);
  d.method("initWith:andType:andCanBeNil:", generalNoName);
  d.method("initWithArrayArgumentClass:andCanBeNil:andName:", list);
  d.method("initWithArrayClass:andCanBeNil:andName:", list);
  d.method("initWithArrayArgumentClass:andCanBeNil:", listNoName);
  d.method("initWithArrayClass:andCanBeNil:", listNoName);
  d.method("initWithVxObjectUniqueId:andCanBeNil:andName:", &A::initWithVxObjectUniqueId);
  d.method(
      "initWithVxObjectUniqueId:andCanBeNil:", +[](A* self, std::string uniqueId, bool canBeNil) {
        return self->initWithVxObjectUniqueId(std::move(uniqueId), canBeNil);
      });
  d.method("initWithArrayVXObjectUniqueId:andCanBeNil:andName:", &A::initWithArrayVXObjectUniqueId);
  d.method(
      "initWithArrayVXObjectUniqueId:andCanBeNil:", +[](A* self, std::string uniqueId, bool canBeNil) {
        return self->initWithArrayVXObjectUniqueId(std::move(uniqueId), canBeNil);
      });

  // Class factories; the unnamed and named forms share their C++ names.
  using Unnamed = Ref<A> (*)();
  using Named = Ref<A> (*)(std::string);
  // The template argument picks between overloads that share one C++ name; factories with a single
  // overload need none.
  d.classMethod<Unnamed>("nullableNSStringClass", &A::nullableNSStringClass);
  d.classMethod<Unnamed>("nullableNSNumberClass", &A::nullableNSNumberClass);
  d.classMethod("nullableClassMethodArgumentWithClass:", &A::nullableClassMethodArgument);
  d.classMethod("nullableVXObjectMethodArgumentWithUniqueId:", &A::nullableVXObjectMethodArgument);
  d.classMethod("nullableNSStringWithName:", &A::nullableNSString);
  d.classMethod<Named>("nullableNSNumberClassWithName:", &A::nullableNSNumberClass);
  d.classMethod("nullableClassWith:andName:", &A::nullableClass);
  d.classMethod("nullableVXObjectWithUniqueId:andName:", &A::nullableVXObject);
  d.classMethod<Unnamed>("notNullFloatMethodArgument", &A::notNullFloat);
  d.classMethod<Unnamed>("notNullIntMethodArgument", &A::notNullInt);
  d.classMethod<Unnamed>("notNullBoolMethodArgument", &A::notNullBool);
  d.classMethod<Unnamed>("notNullNSStringMethodArgument", &A::notNullNSStringClass);
  d.classMethod<Unnamed>("notNullNSNumberClass", &A::notNullNSNumberClass);
  d.classMethod("notNullClassMethodArgumentWithClass:", &A::notNullClassMethodArgument);
  d.classMethod("notNullVXObjectMethodArgumentWithUniqueId:", &A::notNullVXObjectMethodArgument);
  d.classMethod<Named>("notNullFloatWithName:", &A::notNullFloat);
  d.classMethod<Named>("notNullIntWithName:", &A::notNullInt);
  d.classMethod<Named>("notNullBoolWithName:", &A::notNullBool);
  d.classMethod<Named>("notNullNSStringClassWithName:", &A::notNullNSStringClass);
  d.classMethod<Named>("notNullNSNumberClassWithName:", &A::notNullNSNumberClass);
  d.classMethod("notNullClassWith:andName:", &A::notNullClass);
  d.classMethod("notNullVXObjectWithUniqueId:andName:", &A::notNullVXObject);
  // Answers a nullable descriptor built from a variable object's key-value properties.
  d.classMethod("nullableMethodArgumentFromVXVariable:", &A::nullableMethodArgument);
  // Registered under the protocol's own selector, so senders of that selector reach updateOrInit.
  d.classMethod(SelectParameterTypeProtocol::updateOrInitSelector, &A::updateOrInit);
}
