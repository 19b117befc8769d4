// The conversions and boxing of a runtime slot: they follow NSNumber's and
// NSValue's, so they are defined here, with the boxes, and the runtime
// below includes nothing of Foundation.
#include "Platform/Runtime/Slot.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/NSObject.h"

// Unsigned codes go through unsignedLongLongValue so a value above LLONG_MAX keeps its size: a
// ULongLong of 2^63 gives 9.2e18, not a negative number. Every other non-floating code goes
// through longLongValue, so objects, structures and void give 0.
double Slot::doubleValue() const {
  switch (type_) {
    case TypeCode::Float: return v_.f;
    case TypeCode::Double: return v_.d;
    case TypeCode::ULong:
    case TypeCode::ULongLong:
    case TypeCode::UInt:
    case TypeCode::UShort:
    case TypeCode::UChar: return static_cast<double>(unsignedLongLongValue());
    default: return static_cast<double>(longLongValue());
  }
}

// ULong and ULongLong values above LLONG_MAX wrap when cast: 2^64 − 1 reads as −1. Floating values
// are converted by NSNumber to a LongLong slot. Objects, structures, selectors and void give 0.
long long Slot::longLongValue() const {
  switch (type_) {
    case TypeCode::Bool: return v_.B;
    case TypeCode::Char: return v_.c;
    case TypeCode::UChar: return v_.C;
    case TypeCode::Short: return v_.s;
    case TypeCode::UShort: return v_.S;
    case TypeCode::Int: return v_.i;
    case TypeCode::UInt: return v_.I;
    case TypeCode::Long: return v_.l;
    case TypeCode::ULong: return static_cast<long long>(v_.L);
    case TypeCode::LongLong: return v_.q;
    case TypeCode::ULongLong: return static_cast<long long>(v_.Q);
    case TypeCode::Float:
    case TypeCode::Double: return NSNumber(*this).slotOfType(TypeCode::LongLong).as<long long>();
    default: return 0;
  }
}

// Signed codes go through longLongValue and are cast, so a negative value wraps: an Int of −1
// gives 2^64 − 1.
unsigned long long Slot::unsignedLongLongValue() const {
  switch (type_) {
    case TypeCode::UChar: return v_.C;
    case TypeCode::UShort: return v_.S;
    case TypeCode::UInt: return v_.I;
    case TypeCode::ULong: return v_.L;
    case TypeCode::ULongLong: return v_.Q;
    case TypeCode::Float:
    case TypeCode::Double: return NSNumber(*this).slotOfType(TypeCode::ULongLong).as<unsigned long long>();
    default: return static_cast<unsigned long long>(longLongValue());
  }
}

// Structures and selectors fall to the default, where longLongValue gives 0, so they read as
// false.
bool Slot::boolValue() const {
  switch (type_) {
    case TypeCode::Bool: return v_.B;
    case TypeCode::Float: return v_.f != 0;
    case TypeCode::Double: return v_.d != 0;
    case TypeCode::Object:
    case TypeCode::Block: return obj_ != nullptr;
    case TypeCode::Void: return false;
    default: return longLongValue() != 0;
  }
}

// An object or block comes back as held, nil included. Void and selectors box to nil. Structures
// box as an NSValue of their own kind, and all other codes as an NSNumber of the slot.
id Slot::boxed() const {
  if (isObject()) return obj_;
  if (isVoid() || type_ == TypeCode::Selector) return nullptr;
  switch (type_) {
    case TypeCode::Point: return NSValue::valueWithCGPoint(v_.rect.origin);
    case TypeCode::Size: return NSValue::valueWithCGSize(v_.rect.size);
    case TypeCode::Rect: return NSValue::valueWithCGRect(v_.rect);
    case TypeCode::Range: return NSValue::valueWithRange(v_.range);
    case TypeCode::LocationCoordinate: return NSValue::valueWithMKCoordinate(v_.coordinate);
    default: return std::make_shared<NSNumber>(*this);
  }
}

// Object and block types take the value as given, even nil. A nil for any other type gives that
// type's zero. A structure type needs an NSValue whose type is exactly that one.
Slot Slot::unboxed(TypeCode type, const id& value) {
  if (type == TypeCode::Object || type == TypeCode::Block) return object(type, value);
  if (!value) return zero(type);
  if (isStructureCode(type)) {
    auto structure = std::dynamic_pointer_cast<NSValue>(value);
    if (structure && structure->type() == type) return structure->slot();
  }
  // For a structure type, no number is looked for, so an NSValue of another structure, or anything
  // else, is refused below.
  auto number = isStructureCode(type) ? nullptr : std::dynamic_pointer_cast<NSNumber>(value);
  if (!number)
    throw NSException(NSException::InvalidArgument, "cannot pass a " + value->className() + " where a value of type " +
                                                        std::string(encodingText(type)) + " is expected");
  return number->slotOfType(type);
}

std::string Slot::description() const {
  if (isVoid()) return "void";
  if (isObject()) return obj_ ? obj_->description() : "nil";
  // A structure is described through its NSValue box.
  if (isStructureCode(type_)) return boxed()->description();
  return NSNumber(*this).description();
}

// Always throws; it returns to no caller.
void Slot::wrongType(TypeCode wanted) const {
  throw NSException(NSException::InvalidArgument, "a value of type " + std::string(encodingText(type_)) +
                                                      " read as type " + std::string(encodingText(wanted)));
}
