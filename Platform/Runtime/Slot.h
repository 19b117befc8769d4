#pragma once
// One typed value as the runtime passes it: an argument or result of a
// method, a block or an invocation. A slot has exactly one type code and
// is read back only as that type.
#include <string>

#include "Platform/CoreFoundation/NSRange.h"
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/CoreLocation/CLLocationCoordinate2D.h"
#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/TypeEncoding.h"

class NSBlock;

class Slot {
 public:
  Slot() = default;  // void
  Slot(bool v) : type_(TypeCode::Bool) { v_.B = v; }
  Slot(char v) : type_(TypeCode::Char) { v_.c = static_cast<signed char>(v); }
  Slot(signed char v) : type_(TypeCode::Char) { v_.c = v; }
  Slot(unsigned char v) : type_(TypeCode::UChar) { v_.C = v; }
  Slot(short v) : type_(TypeCode::Short) { v_.s = v; }
  Slot(unsigned short v) : type_(TypeCode::UShort) { v_.S = v; }
  Slot(int v) : type_(TypeCode::Int) { v_.i = v; }
  Slot(unsigned int v) : type_(TypeCode::UInt) { v_.I = v; }
  Slot(long v) : type_(TypeCode::Long) { v_.l = v; }
  Slot(unsigned long v) : type_(TypeCode::ULong) { v_.L = v; }
  Slot(long long v) : type_(TypeCode::LongLong) { v_.q = v; }
  Slot(unsigned long long v) : type_(TypeCode::ULongLong) { v_.Q = v; }
  Slot(float v) : type_(TypeCode::Float) { v_.f = v; }
  Slot(double v) : type_(TypeCode::Double) { v_.d = v; }
  Slot(const CGPoint& v) : type_(TypeCode::Point) { v_.rect.origin = v; }
  Slot(const CGSize& v) : type_(TypeCode::Size) { v_.rect.size = v; }
  Slot(const CGRect& v) : type_(TypeCode::Rect) { v_.rect = v; }
  Slot(const NSRange& v) : type_(TypeCode::Range) { v_.range = v; }
  Slot(const CLLocationCoordinate2D& v) : type_(TypeCode::LocationCoordinate) { v_.coordinate = v; }
  Slot(std::nullptr_t) : type_(TypeCode::Object) {}
  /// An object; a block object makes a block slot.
  template <class T> Slot(const Ref<T>& object)
      : type_(isBlockType<T>() ? TypeCode::Block : TypeCode::Object), obj_(object) {}

  /// The zero value of a type: 0, false or none.
  static Slot zero(TypeCode type);
  /// An object slot of the given code (object or block) whatever its class.
  static Slot object(TypeCode type, id value);

  TypeCode type() const { return type_; }
  bool isVoid() const { return type_ == TypeCode::Void; }
  bool isObject() const { return type_ == TypeCode::Object || type_ == TypeCode::Block; }

  /// The object of an object or block slot (none for any other slot).
  const id& objectValue() const { return obj_; }

  /// The value as exactly its own type; reading another type is an error.
  template <class T> T as() const;

  /// Any scalar slot read as a double or a long long (objects: 0).
  double doubleValue() const;
  long long longLongValue() const;
  unsigned long long unsignedLongLongValue() const;
  bool boolValue() const;

  /// The value as an object: scalars become numbers of their kind,
  /// structures values (NSValue), objects stay as they are, void is none.
  id boxed() const;
  /// The same, taking the object out of an object slot instead of sharing it.
  id takeBoxed() { return isObject() ? std::move(obj_) : boxed(); }
  /// A slot of `type` from an object: numbers convert to the scalar kind as
  /// the platform converts them, a value of the structure gives it; none
  /// makes the zero value. Any other object throws
  /// NSInvalidArgumentException.
  static Slot unboxed(TypeCode type, const id& value);

  std::string description() const;

 private:
  template <class T> static constexpr bool isBlockType() { return std::is_same_v<std::remove_cv_t<T>, NSBlock>; }
  TypeCode type_ = TypeCode::Void;
  union {
    bool B;
    signed char c;
    unsigned char C;
    short s;
    unsigned short S;
    int i;
    unsigned int I;
    long l;
    unsigned long L;
    long long q;
    unsigned long long Q;
    float f;
    double d;
    CGRect rect;  // a point is its origin, a size its size
    NSRange range;
    CLLocationCoordinate2D coordinate;
  } v_{};
  id obj_;

  [[noreturn]] void wrongType(TypeCode wanted) const;
};

template <class T> T Slot::as() const {
  if constexpr (std::is_same_v<T, bool>) {
    if (type_ == TypeCode::Bool) return v_.B;
    wrongType(TypeCode::Bool);
  } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>) {
    if (type_ == TypeCode::Char) return static_cast<T>(v_.c);
    wrongType(TypeCode::Char);
  } else if constexpr (std::is_same_v<T, unsigned char>) {
    if (type_ == TypeCode::UChar) return v_.C;
    wrongType(TypeCode::UChar);
  } else if constexpr (std::is_same_v<T, short>) {
    if (type_ == TypeCode::Short) return v_.s;
    wrongType(TypeCode::Short);
  } else if constexpr (std::is_same_v<T, unsigned short>) {
    if (type_ == TypeCode::UShort) return v_.S;
    wrongType(TypeCode::UShort);
  } else if constexpr (std::is_same_v<T, int>) {
    if (type_ == TypeCode::Int) return v_.i;
    wrongType(TypeCode::Int);
  } else if constexpr (std::is_same_v<T, unsigned int>) {
    if (type_ == TypeCode::UInt) return v_.I;
    wrongType(TypeCode::UInt);
  } else if constexpr (std::is_same_v<T, long>) {
    if (type_ == TypeCode::Long) return v_.l;
    wrongType(TypeCode::Long);
  } else if constexpr (std::is_same_v<T, unsigned long>) {
    if (type_ == TypeCode::ULong) return v_.L;
    wrongType(TypeCode::ULong);
  } else if constexpr (std::is_same_v<T, long long>) {
    if (type_ == TypeCode::LongLong) return v_.q;
    wrongType(TypeCode::LongLong);
  } else if constexpr (std::is_same_v<T, unsigned long long>) {
    if (type_ == TypeCode::ULongLong) return v_.Q;
    wrongType(TypeCode::ULongLong);
  } else if constexpr (std::is_same_v<T, float>) {
    if (type_ == TypeCode::Float) return v_.f;
    wrongType(TypeCode::Float);
  } else if constexpr (std::is_same_v<T, double>) {
    if (type_ == TypeCode::Double) return v_.d;
    wrongType(TypeCode::Double);
  } else if constexpr (std::is_same_v<T, CGPoint>) {
    if (type_ == TypeCode::Point) return v_.rect.origin;
    wrongType(TypeCode::Point);
  } else if constexpr (std::is_same_v<T, CGSize>) {
    if (type_ == TypeCode::Size) return v_.rect.size;
    wrongType(TypeCode::Size);
  } else if constexpr (std::is_same_v<T, CGRect>) {
    if (type_ == TypeCode::Rect) return v_.rect;
    wrongType(TypeCode::Rect);
  } else if constexpr (std::is_same_v<T, NSRange>) {
    if (type_ == TypeCode::Range) return v_.range;
    wrongType(TypeCode::Range);
  } else if constexpr (std::is_same_v<T, CLLocationCoordinate2D>) {
    if (type_ == TypeCode::LocationCoordinate) return v_.coordinate;
    wrongType(TypeCode::LocationCoordinate);
  } else {
    static_assert(sizeof(T) == 0, "Slot::as: not a scalar type");
  }
}

inline Slot Slot::zero(TypeCode type) {
  // Every zero value is the cleared value with no object; a selector slot
  // is an object slot (none).
  Slot slot;
  slot.type_ = type == TypeCode::Selector ? TypeCode::Object : type;
  return slot;
}

inline Slot Slot::object(TypeCode type, id value) {
  Slot slot;
  slot.type_ = type == TypeCode::Block ? TypeCode::Block : TypeCode::Object;
  slot.obj_ = std::move(value);
  return slot;
}
