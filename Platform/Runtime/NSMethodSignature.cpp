/*
 * Holds a method's result and argument type codes and builds the full encoding text once, at
 * construction. Equality and hashing compare only that text, and signatureWithObjCTypes reads such
 * text back into codes.
 */
#include "Platform/Runtime/NSMethodSignature.h"

#include "Platform/Runtime/ObjCClass.h"

NSMethodSignature::NSMethodSignature(TypeCode returnType, std::vector<TypeCode> argumentTypes)
    : returnType_(returnType), argumentTypes_(std::move(argumentTypes)) {
  encoding_ = encodingText(returnType_);
  // Receiver and selector are not stored among the argument types, so their codes go here, between
  // the result and the arguments.
  encoding_ += "@:";
  for (TypeCode code : argumentTypes_) encoding_ += encodingText(code);
}

ObjCClass* NSMethodSignature::staticClass() {
  static ObjCClass* const cls = ObjCClass::classFor<NSMethodSignature>("NSMethodSignature");
  return cls;
}

ObjCClass* NSMethodSignature::objcClass() const { return staticClass(); }

Ref<NSMethodSignature> NSMethodSignature::signatureWithObjCTypes(std::string_view types) {
  size_t pos = 0;
  TypeCode returnType, code;
  // A text must start with a readable result type followed directly by "@:"; anything else answers
  // none.
  if (!readTypeCode(types, pos, returnType) || types.substr(pos, 2) != "@:") return nullptr;
  pos += 2;
  std::vector<TypeCode> arguments;
  while (pos < types.size()) {
    // Void and Selector are refused as argument types.
    if (!readTypeCode(types, pos, code) || code == TypeCode::Void || code == TypeCode::Selector) return nullptr;
    arguments.push_back(code);
  }
  return std::make_shared<NSMethodSignature>(returnType, std::move(arguments));
}

std::string NSMethodSignature::methodReturnType() const { return std::string(encodingText(returnType_)); }

std::string NSMethodSignature::getArgumentTypeAtIndex(size_t index) const {
  if (index == 0) return "@";
  if (index == 1) return ":";
  // Indexes 0 and 1 are answered above, so this cannot wrap; with two arguments, index 4 is the
  // first out of bounds.
  if (index - 2 >= argumentTypes_.size())
    throw NSException(NSException::InvalidArgument, "-[NSMethodSignature getArgumentTypeAtIndex:]: index (" +
                                                        std::to_string(index) + ") out of bounds");
  return std::string(encodingText(argumentTypes_[index - 2]));
}

bool NSMethodSignature::isEqual(const NSObject* other) const {
  auto signature = dynamic_cast<const NSMethodSignature*>(other);
  return signature && signature->encoding_ == encoding_;
}

size_t NSMethodSignature::hash() const { return std::hash<std::string>()(encoding_); }
