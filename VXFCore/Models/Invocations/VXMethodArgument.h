#pragma once
// Describes one slot of a call: an argument or the result of a described
// method, a parameter or the result of a user function. It tells the kind of
// value, whether the slot may stay empty, the name shown for it and, for a
// list, the class of its elements.
//
// Made in two phases like every runtime object: std::make_shared, then one of
// the initialisers; usually through the class factories below.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/Invocations/InitWithBlock.h"
#include "VXFCore/Models/Invocations/VXMethodArgumentType.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class SelectParameterTypeDTO;

class VXMethodArgument : public NSObject, public JSONDictCodable, public InitWithBlock<VXMethodArgument> {
  VX_OBJECT(VXMethodArgument, NSObject)
 public:
  using Name = std::optional<std::string>;

  VXMethodArgument() = default;  // not initialised yet: use an initialiser or a factory

  // Fields; all may be changed after creation.
  bool canBeNil() const { return canBeNil_; }
  void setCanBeNil(bool canBeNil) { canBeNil_ = canBeNil; }
  /// Class of the value for kinds 0 and 4 (NSMutableArray for a list); none otherwise.
  ObjCClass* argumentClass() const { return argumentClass_; }
  void setArgumentClass(ObjCClass* argumentClass) { argumentClass_ = argumentClass; }
  VXMethodArgumentType type() const { return type_; }
  void setType(VXMethodArgumentType type) { type_ = type; }
  const Name& name() const { return name_; }
  void setName(Name name) { name_ = std::move(name); }
  /// For kind 4: the unique id of the app model whose instances the slot holds.
  const std::optional<std::string>& vxObjectUniqueId() const { return vxObjectUniqueId_; }
  void setVxObjectUniqueId(std::optional<std::string> uniqueId) { vxObjectUniqueId_ = std::move(uniqueId); }
  /// For a list: the class of its elements.
  ObjCClass* arrayClass() const { return arrayClass_; }
  void setArrayClass(ObjCClass* arrayClass) { arrayClass_ = arrayClass; }

  // Designated initialisers; each answers the receiver. Virtual so that the
  // forms built on them reach a derived class's replacement.
  /// The general form. A nullable slot is refused for kinds 1 to 4
  /// ("Cannot create nil primitive type method argument").
  virtual Ref<VXMethodArgument> initWithArgumentClass(ObjCClass* argumentClass, VXMethodArgumentType type,
                                                      bool canBeNil, Name name = std::nullopt);
  /// An app-model instance: kind 4, class named by the id's prefix.
  virtual Ref<VXMethodArgument> initWithVxObjectUniqueId(std::string uniqueId, bool canBeNil, Name name = std::nullopt);
  /// A list of objects of `elementClass`: kind 0, class NSMutableArray.
  virtual Ref<VXMethodArgument> initWithArrayArgumentClass(ObjCClass* elementClass, bool canBeNil,
                                                           Name name = std::nullopt);
  /// A list of app-model instances: kind 4, class NSMutableArray, element
  /// class named by the id's prefix.
  virtual Ref<VXMethodArgument> initWithArrayVXObjectUniqueId(std::string uniqueId, bool canBeNil,
                                                              Name name = std::nullopt);

  /// Reads a descriptor from its JSON form; a block form answers a
  /// VXBlockMethodArgument made in place of the receiver.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The same, as a factory.
  static Ref<VXMethodArgument> argumentWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Reads the block form ("blockFuncInterface" dictionary, the slot's name)
  /// into a VXBlockMethodArgument, which is always nullable. Set when VXFCore
  /// registers itself; while it is unset a block form cannot be read. The
  /// block descriptor adds its "blockFuncInterface" key by overriding
  /// jsonDictionary() and replaces isEqual/hash with its own rule.
  static std::function<Ref<VXMethodArgument>(const Ref<NSDictionary>& blockFuncInterface, const Name& name)>
      blockMethodArgumentReader;

  // Class factories: "nullable" ones make a slot that may stay empty,
  // "notNull" ones one that may not.
  static Ref<VXMethodArgument> nullableNSStringClass();
  static Ref<VXMethodArgument> nullableNSNumberClass();
  static Ref<VXMethodArgument> nullableClassMethodArgument(ObjCClass* argumentClass);
  static Ref<VXMethodArgument> nullableVXObjectMethodArgument(std::string uniqueId);
  static Ref<VXMethodArgument> nullableNSString(std::string name);
  static Ref<VXMethodArgument> nullableNSNumberClass(std::string name);
  static Ref<VXMethodArgument> nullableClass(ObjCClass* argumentClass, std::string name);
  static Ref<VXMethodArgument> nullableVXObject(std::string uniqueId, std::string name);
  static Ref<VXMethodArgument> notNullFloat();
  static Ref<VXMethodArgument> notNullInt();
  static Ref<VXMethodArgument> notNullBool();
  static Ref<VXMethodArgument> notNullNSStringClass();
  static Ref<VXMethodArgument> notNullNSNumberClass();
  static Ref<VXMethodArgument> notNullClassMethodArgument(ObjCClass* argumentClass);
  static Ref<VXMethodArgument> notNullVXObjectMethodArgument(std::string uniqueId);
  static Ref<VXMethodArgument> notNullFloat(std::string name);
  static Ref<VXMethodArgument> notNullInt(std::string name);
  static Ref<VXMethodArgument> notNullBool(std::string name);
  static Ref<VXMethodArgument> notNullNSStringClass(std::string name);
  static Ref<VXMethodArgument> notNullNSNumberClass(std::string name);
  static Ref<VXMethodArgument> notNullClass(ObjCClass* argumentClass, std::string name);
  static Ref<VXMethodArgument> notNullVXObject(std::string uniqueId, std::string name);
  /// A nullable descriptor typed like a variable and named after it. The
  /// variable is read through its runtime properties "variableClass",
  /// "vxObjectUniqueId", "arrayClass" and "displayName".
  static Ref<VXMethodArgument> nullableMethodArgument(const id& variable);

  /// Creates (without `currentArg`) or re-types (with it) a descriptor from a
  /// type descriptor whose isArray is decided.
  static Ref<VXMethodArgument> updateOrInit(const Ref<VXMethodArgument>& currentArg,
                                            const Ref<SelectParameterTypeDTO>& selectParameterTypeDTO,
                                            const Name& name);

  /// The class named by an app-model id's prefix (the text before its first
  /// "_", the whole id without one); none when no class has that name.
  static ObjCClass* classForVXObjectUniqueId(std::string_view uniqueId);

  /// A new descriptor with the same fields (a block descriptor shares its
  /// function interface and has made no block yet).
  virtual Ref<VXMethodArgument> copyDescriptor() const;

  /// Equality ignores the name and canBeNil; the hash agrees with it.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXMethodArgument>& d);

 protected:
  void copyFieldsTo(VXMethodArgument& copy) const;

 private:
  bool canBeNil_ = false;
  ObjCClass* argumentClass_ = nullptr;
  VXMethodArgumentType type_ = VXMethodArgumentTypeObject;
  Name name_;
  std::optional<std::string> vxObjectUniqueId_;
  ObjCClass* arrayClass_ = nullptr;
};
