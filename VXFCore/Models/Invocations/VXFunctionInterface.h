#pragma once
// The signature of a function: the class it belongs to, its name, its
// argument descriptors in call order and an optional result descriptor. It
// has no body. User functions are interfaces with a body; user protocols,
// the foundation protocol callbacks, a variable's did-set function and block
// arguments name signatures with it, and a model finds the function that
// answers a callback by equality with the callback's interface.
//
// Equality: the other object is an interface (a user function counts),
// the classes are related (one is the other or a subclass of it, either
// way), the names are the same text, the result descriptors match (both
// none, or equal) and the argument lists have equal descriptors position by
// position. Unique id, display name and a user function's body take no part.
// The hash leaves the class out so that it agrees with this equality.
//
// JSON form: the VXObject keys, "objectClass" (runtime class name),
// "functionName", "functionArgumentsArray" (argument dictionaries, always
// written) and "returnFunctionArgument" (only when there is one).
//
// Its face is listed in docs/runtime-faces.md.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXObject/VXObject.h"

class VXMethodArgument;

class VXFunctionInterface : public VXObject {
  VX_OBJECT(VXFunctionInterface, VXObject)
 public:
  using Arguments = std::vector<Ref<VXMethodArgument>>;

  VXFunctionInterface() = default;  // not initialised yet: use an initialiser

  /// A new interface. No arguments gives the empty list. The four fields
  /// are stored directly (a subclass's hook on the result descriptor does
  /// not run); then the VXObject part gets a fresh unique id. Virtual, so
  /// that the short form reaches a subclass's designated initialiser.
  /// Answers the receiver.
  virtual id initWithClass(ObjCClass* objectClass, std::string functionName,
                           std::optional<Arguments> functionArgumentsArray = std::nullopt,
                           Ref<VXMethodArgument> returnFunctionArgument = nullptr);
  static Ref<VXFunctionInterface> interfaceWithClass(ObjCClass* objectClass, std::string functionName,
                                                     std::optional<Arguments> functionArgumentsArray = std::nullopt,
                                                     Ref<VXMethodArgument> returnFunctionArgument = nullptr);

  /// Reads the form above. A dictionary without an "objectClass" text naming
  /// a registered class, or without a "functionName" text, is a broken
  /// invariant; argument and result values of the wrong shape read as
  /// absent.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// Why initWithJSONDictionary: would refuse the dictionary, or none when
  /// it reads it.
  static std::optional<std::string> unreadableJSON(const NSDictionary& json);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  ObjCClass* objectClass() const { return objectClass_; }
  virtual const std::string& functionName() const { return functionName_; }
  virtual void setFunctionName(std::string functionName) { functionName_ = std::move(functionName); }
  virtual const Arguments& functionArgumentsArray() const { return *functionArgumentsArray_; }
  virtual void setFunctionArgumentsArray(Arguments arguments) {
    functionArgumentsArray_ = std::make_shared<const Arguments>(std::move(arguments));
  }
  virtual const Ref<VXMethodArgument>& returnFunctionArgument() const { return returnFunctionArgument_; }
  virtual void setReturnFunctionArgument(Ref<VXMethodArgument> returnFunctionArgument) {
    returnFunctionArgument_ = std::move(returnFunctionArgument);
  }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXFunctionInterface>& d);

 protected:
  /// Takes the other's class, name and descriptors, sharing the
  /// descriptors, without any subclass hook.
  void shareSignature(const VXFunctionInterface& other);
  /// Stores the result descriptor without any subclass hook.
  void storeReturnFunctionArgument(Ref<VXMethodArgument> returnFunctionArgument) {
    returnFunctionArgument_ = std::move(returnFunctionArgument);
  }

 private:
  ObjCClass* objectClass_ = nullptr;
  std::string functionName_;
  // Shared by the fresh copies of a user function; replaced, never changed.
  std::shared_ptr<const Arguments> functionArgumentsArray_ = std::make_shared<const Arguments>();
  Ref<VXMethodArgument> returnFunctionArgument_;
};
