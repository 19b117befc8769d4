#pragma once
// One operation the interpreter may perform, told as data: the class it
// belongs to, an optional chain of properties from the invocation's object
// to the receiver, the selector, one descriptor per argument and one for the
// result. App descriptions store a method by its identifier
// ("Class|selector" or "Class|selector|property.chain") and find it again in
// the list of that class's availableMethods.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

struct NSNumberValueOperation;

class VXMethod : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXMethod, NSObject)
 public:
  using Arguments = std::vector<Ref<VXMethodArgument>>;

  VXMethod() = default;  // not initialised yet: use an initialiser or a factory

  /// The designated initialiser: stores what it is given and checks
  /// nothing. An absent targetProperty makes a method on the object itself.
  Ref<VXMethod> initWithObjectClass(ObjCClass* objectClass, std::optional<std::string> targetProperty,
                                    std::string selector, Arguments methodArgumentsArray = {},
                                    Ref<VXMethodArgument> returnArgument = nullptr);
  /// A new method from the entry of its class's availableMethods that has
  /// this identifier (the first such), sharing its descriptors. Stops with a
  /// broken invariant when the class is unknown, does not adopt
  /// AvailableMethodsProtocol or lists no such entry. A class's list is
  /// built once and its entries kept by identifier until the method tables
  /// change (a library registers or replaces methods), not on every lookup.
  Ref<VXMethod> initWithMethodUniqueIdentifier(std::string_view methodUniqueIdentifier);
  /// Rebuilds a method from its own JSON form (not from the class's list).
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  // Factories over the initialisers above.
  static Ref<VXMethod> methodWithObjectClass(ObjCClass* objectClass, std::optional<std::string> targetProperty,
                                             std::string selector, Arguments methodArgumentsArray = {},
                                             Ref<VXMethodArgument> returnArgument = nullptr);
  static Ref<VXMethod> methodWithMethodUniqueIdentifier(std::string_view methodUniqueIdentifier);
  static Ref<VXMethod> methodWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  ObjCClass* objectClass() const { return objectClass_; }
  const std::optional<std::string>& targetPropertyKey() const { return targetPropertyKey_; }
  const std::string& selector() const { return selector_; }
  const Arguments& methodArgumentsArray() const { return methodArgumentsArray_; }
  const Ref<VXMethodArgument>& returnMethodArgument() const { return returnMethodArgument_; }

  /// Text shown in place of the selector; no part of identity or JSON.
  const std::optional<std::string>& customDisplaySelector() const { return customDisplaySelector_; }
  void setCustomDisplaySelector(std::optional<std::string> text) { customDisplaySelector_ = std::move(text); }
  /// Sets the display text and answers this very method.
  Ref<VXMethod> withCustomDisplaySelector(std::string text);

  /// The runtime class name, "|", the selector and, when a property chain
  /// is present (even an empty one), "|" and the chain.
  std::string methodUniqueIdentifier() const;
  /// The piece of the selector at `index` when split at every ":"; none past
  /// the last piece.
  std::optional<std::string> argumentName(size_t index) const;
  /// Whether the class object itself answers the selector.
  bool isClassMethod() const;

  /// Where messages with the selector went last, so that a call of this
  /// method on a receiver of the same class skips the lookup. Emptied when
  /// the method is initialised again; not part of identity, copies or JSON.
  objc::MethodLookupCache& lookupCache() const { return lookupCache_; }
  /// The number operation this method calls, when the interpreter can run
  /// it on numbers held unboxed (see NSNumberValueOperation); none for any
  /// other method. Set by the initialisers.
  const NSNumberValueOperation* valueOperation() const { return valueOperation_; }

  /// Equal to another VXMethod with the same identifier; hashed by it.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXMethod>& d);

 private:
  ObjCClass* objectClass_ = nullptr;
  std::optional<std::string> targetPropertyKey_;
  std::string selector_;
  Arguments methodArgumentsArray_;
  Ref<VXMethodArgument> returnMethodArgument_;
  std::optional<std::string> customDisplaySelector_;
  mutable objc::MethodLookupCache lookupCache_;
  const NSNumberValueOperation* valueOperation_ = nullptr;
};
