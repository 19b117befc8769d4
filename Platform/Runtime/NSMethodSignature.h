#pragma once
// The types of a method's result and arguments. Argument indexes count the
// receiver (0, "@") and the selector (1, ":") first, as the platform does.
#include <string>
#include <vector>

#include "Platform/Runtime/NSObject.h"
#include "Platform/Runtime/TypeEncoding.h"

class NSMethodSignature : public NSObject {
 public:
  using Superclass = NSObject;
  NSMethodSignature(TypeCode returnType, std::vector<TypeCode> argumentTypes);
  static ObjCClass* staticClass();
  ObjCClass* objcClass() const override;

  /// Parses an encoding such as "v@:q@?" (result, receiver, selector,
  /// arguments). Answers none for a text the runtime cannot read.
  static Ref<NSMethodSignature> signatureWithObjCTypes(std::string_view types);

  TypeCode returnType() const { return returnType_; }
  /// Argument types without the receiver and the selector.
  const std::vector<TypeCode>& argumentTypes() const { return argumentTypes_; }
  size_t numberOfArguments() const { return argumentTypes_.size() + 2; }
  std::string methodReturnType() const;
  std::string getArgumentTypeAtIndex(size_t index) const;
  /// The whole encoding, e.g. "v@:q".
  const std::string& typeEncoding() const { return encoding_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override { return encoding_; }

 private:
  TypeCode returnType_;
  std::vector<TypeCode> argumentTypes_;
  std::string encoding_;
};
