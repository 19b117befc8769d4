/*
 * Stores a number as a type code plus one union member, and converts through Slot. The constructor
 * copies a slot's scalar into the member its code names, and slot() rebuilds a slot from that
 * member. Every conversion, comparison and hash starts from that slot. Integer-to-integer
 * conversions wrap, while floating-to-integer conversions saturate. Comparison and hashing treat
 * Bool as signed and line up numbers that are equal across kinds.
 */
#include "Platform/Foundation/NSNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Platform/Runtime/ClassDeclaration.h"

// The kind sits in the base's tail padding: a number is the base and the
// scalar.
static_assert(sizeof(NSNumber) == sizeof(NSObject) + sizeof(double));

// Any code other than the thirteen scalars throws InvalidArgument, so every constructed number has
// kind_ naming the member that was filled.
NSNumber::NSNumber(const Slot& value) : kind_(value.type()) {
  switch (kind_) {
    case TypeCode::Bool: value_.B = value.as<bool>(); break;
    case TypeCode::Char: value_.c = value.as<signed char>(); break;
    case TypeCode::UChar: value_.C = value.as<unsigned char>(); break;
    case TypeCode::Short: value_.s = value.as<short>(); break;
    case TypeCode::UShort: value_.S = value.as<unsigned short>(); break;
    case TypeCode::Int: value_.i = value.as<int>(); break;
    case TypeCode::UInt: value_.I = value.as<unsigned int>(); break;
    case TypeCode::Long: value_.l = value.as<long>(); break;
    case TypeCode::ULong: value_.L = value.as<unsigned long>(); break;
    case TypeCode::LongLong: value_.q = value.as<long long>(); break;
    case TypeCode::ULongLong: value_.Q = value.as<unsigned long long>(); break;
    case TypeCode::Float: value_.f = value.as<float>(); break;
    case TypeCode::Double: value_.d = value.as<double>(); break;
    default: throw NSException(NSException::InvalidArgument, "NSNumber needs a scalar value");
  }
}

Slot NSNumber::slot() const {
  switch (kind_) {
    case TypeCode::Bool: return Slot(value_.B);
    case TypeCode::Char: return Slot(value_.c);
    case TypeCode::UChar: return Slot(value_.C);
    case TypeCode::Short: return Slot(value_.s);
    case TypeCode::UShort: return Slot(value_.S);
    case TypeCode::Int: return Slot(value_.i);
    case TypeCode::UInt: return Slot(value_.I);
    case TypeCode::Long: return Slot(value_.l);
    case TypeCode::ULong: return Slot(value_.L);
    case TypeCode::LongLong: return Slot(value_.q);
    case TypeCode::ULongLong: return Slot(value_.Q);
    case TypeCode::Float: return Slot(value_.f);
    // Only Double reaches the default, since the constructor accepts no other remaining code.
    default: return Slot(value_.d);
  }
}

Ref<NSNumber> NSNumber::numberWithBool(bool v) {
  // Both statics are made on first call, and every numberWithBool result is one of these two
  // objects.
  static const Ref<NSNumber> yes = std::make_shared<NSNumber>(Slot(true));
  static const Ref<NSNumber> no = std::make_shared<NSNumber>(Slot(false));
  return v ? yes : no;
}

namespace {

// Clamps a double into T's range, with NaN giving 0; e.g. 300.0 as signed char gives 127, -1e30 as
// int gives the int minimum, and 3.7 as int truncates to 3.
template <class T> T saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

template <class T> T fromSlot(const Slot& s) {
  // Floating sources saturate; integer sources are read as long long or unsigned long long by
  // signedness and then cast, e.g. int 300 as unsigned char becomes 44.
  if (s.type() == TypeCode::Double || s.type() == TypeCode::Float) return saturate<T>(s.doubleValue());
  // Integer to integer conversion wraps as C conversions do.
  if (isSignedCode(s.type()) || s.type() == TypeCode::Bool) return static_cast<T>(s.longLongValue());
  return static_cast<T>(s.unsignedLongLongValue());
}

}  // namespace

Slot NSNumber::slotOfType(TypeCode type) const {
  Slot s = slot();
  if (type == s.type()) return s;
  switch (type) {
    case TypeCode::Bool: return Slot(s.boolValue());
    case TypeCode::Char: return Slot(fromSlot<signed char>(s));
    case TypeCode::UChar: return Slot(fromSlot<unsigned char>(s));
    case TypeCode::Short: return Slot(fromSlot<short>(s));
    case TypeCode::UShort: return Slot(fromSlot<unsigned short>(s));
    case TypeCode::Int: return Slot(fromSlot<int>(s));
    case TypeCode::UInt: return Slot(fromSlot<unsigned int>(s));
    case TypeCode::Long: return Slot(fromSlot<long>(s));
    case TypeCode::ULong: return Slot(fromSlot<unsigned long>(s));
    case TypeCode::LongLong: return Slot(fromSlot<long long>(s));
    case TypeCode::ULongLong: return Slot(fromSlot<unsigned long long>(s));
    case TypeCode::Float: return Slot(static_cast<float>(s.doubleValue()));
    case TypeCode::Double: return Slot(s.doubleValue());
    default:
      throw NSException(NSException::InvalidArgument,
                        "a number cannot be read as type " + std::string(encodingText(type)));
  }
}

int NSNumber::compare(const NSNumber& other) const {
  const Slot a = slot();
  const Slot b = other.slot();
  // If either side is floating, both sides compare as doubles; e.g. double 0.5 against int 1 gives
  // -1.
  if (isFloatingPoint() || other.isFloatingPoint()) {
    double x = a.doubleValue(), y = b.doubleValue();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // Bool counts as signed here, so true compares as 1 in long long arithmetic.
  bool aUnsigned = !isSignedCode(a.type()) && a.type() != TypeCode::Bool;
  bool bUnsigned = !isSignedCode(b.type()) && b.type() != TypeCode::Bool;
  if (aUnsigned && bUnsigned) {
    auto x = a.unsignedLongLongValue(), y = b.unsignedLongLongValue();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // A mixed pair whose unsigned value exceeds LLONG_MAX is decided without converting; e.g.
  // unsigned 2^63 against long long -1 gives 1. Past both checks, both values fit in long long.
  if (aUnsigned && a.unsignedLongLongValue() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    return 1;
  if (bUnsigned && b.unsignedLongLongValue() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
    return -1;
  auto x = a.longLongValue(), y = b.longLongValue();
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool NSNumber::isEqual(const NSObject* other) const {
  auto number = dynamic_cast<const NSNumber*>(other);
  return number && compare(*number) == 0;
}

size_t NSNumber::hash() const {
  // Equal numbers of different kinds hash alike: whole values hash as integers.
  double d = doubleValue();
  // E.g. 2.5 hashes as a double, while 2.0 falls through to hash saturate<long long>(2.0) = 2, the
  // same hash as long long 2. NaN differs from its floor, so it hashes as a double.
  if (isFloatingPoint() && d != std::floor(d)) return std::hash<double>()(d);
  if (!isSignedCode(kind()) && kind() != TypeCode::Bool)
    return std::hash<unsigned long long>()(unsignedLongLongValue());
  if (isFloatingPoint()) return std::hash<long long>()(saturate<long long>(d));
  return std::hash<long long>()(longLongValue());
}

std::string NSNumber::description() const {
  // The platform's text form: "%0.16g" for a double and "%0.7g" for a float,
  // so that 600000 reads as such and 0.1 + 0.2 as 0.3; JSON writes its own.
  char buffer[64];
  switch (kind()) {
    case TypeCode::Double:
    case TypeCode::Float: {
      const bool isFloat = kind() == TypeCode::Float;
      const double d = isFloat ? static_cast<double>(value_.f) : value_.d;
      // Spelled out here so the text does not depend on snprintf's form for non-finite values or
      // on the sign of a NaN.
      if (std::isnan(d)) return "nan";
      if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
      // A float is widened first and printed with 7 significant digits, so 0.1f reads "0.1" rather
      // than "0.100000001".
      const int length = std::snprintf(buffer, sizeof buffer, isFloat ? "%0.7g" : "%0.16g", d);
      return std::string(buffer, static_cast<size_t>(length));
    }
    case TypeCode::Bool: return value_.B ? "1" : "0";
    default: {
      // Unsigned kinds print through unsignedLongLongValue, so values past LLONG_MAX keep their
      // digits; 64 bytes exceed the 20 digits plus sign any 64-bit integer needs.
      const auto end = isSignedCode(kind()) ? std::to_chars(buffer, buffer + sizeof buffer, longLongValue())
                                            : std::to_chars(buffer, buffer + sizeof buffer, unsignedLongLongValue());
      return std::string(buffer, end.ptr);
    }
  }
}

void NSNumber::declareRuntimeFace(objc::ClassDeclaration<NSNumber>& d) {
  d.method("boolValue", &NSNumber::boolValue);
  d.method("intValue", &NSNumber::intValue);
  d.method("integerValue", &NSNumber::integerValue);
  d.method("longLongValue", &NSNumber::longLongValue);
  d.method("doubleValue", &NSNumber::doubleValue);
  d.method("floatValue", &NSNumber::floatValue);
  d.method("stringValue", &NSNumber::stringValue);
}
