#pragma once
// A user protocol: a named set of function signatures, each required or
// optional, that a model can declare and implement with user functions.
//
// Each set holds a signature at most once, compared by signature equality
// (VXFunctionInterface: name, related class, equal argument and result
// descriptors; unique ids and argument names take no part). The JSON form
// lists each set's signatures as "requiredFunctionInterfacesSet" and
// "optionalFunctionInterfacesSet".
//
// Two protocols are equal when both are protocols with the same display
// name, whatever their unique ids.
#include <optional>
#include <vector>

#include "VXFCore/Models/VXObject/VXObject.h"

class VXFunctionInterface;

class VXProtocol : public VXObject {
  VX_OBJECT(VXProtocol, VXObject)
 public:
  /// Signatures in insertion order, each at most once.
  using FunctionInterfaces = std::vector<Ref<VXFunctionInterface>>;

  VXProtocol() = default;  // not initialised yet: use an initialiser

  /// Both sets empty, a fresh unique id.
  id init() override;
  static Ref<VXProtocol> emptyProtocol();
  /// The required set, then the optional set (equal signatures listed twice
  /// under one key are kept once; a list with an element that is not a
  /// signature reads as empty, logged), then the envelope.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, then the signatures of allRequiredFunctionInterfacesSet()
  /// and allOptionalFunctionInterfacesSet(). A subclass giving no set is a
  /// broken invariant.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// Moves (or adds) the signature to the required or the optional set.
  /// An equal signature already in the target set is kept. None is a broken
  /// invariant.
  virtual void setFunctionInterface(const Ref<VXFunctionInterface>& functionInterface, bool asRequired);
  /// Removes the signature from both sets. None is a broken invariant.
  virtual void remove(const Ref<VXFunctionInterface>& functionInterface);
  /// The optional and the required signatures; subclasses with fixed
  /// signatures answer theirs.
  virtual std::optional<FunctionInterfaces> allOptionalFunctionInterfacesSet() const;
  virtual std::optional<FunctionInterfaces> allRequiredFunctionInterfacesSet() const;

  const FunctionInterfaces& optionalFunctionInterfacesSet() const { return optionalFunctionInterfaces_; }
  void setOptionalFunctionInterfacesSet(FunctionInterfaces interfaces);
  const FunctionInterfaces& requiredFunctionInterfacesSet() const { return requiredFunctionInterfaces_; }
  void setRequiredFunctionInterfacesSet(FunctionInterfaces interfaces);

  /// Equal to any protocol with the same display name; hashed by it.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  /// Its signature operations.
  static void declareRuntimeFace(objc::ClassDeclaration<VXProtocol>& d);

 private:
  FunctionInterfaces optionalFunctionInterfaces_;
  FunctionInterfaces requiredFunctionInterfaces_;
};
