#pragma once
// A number that keeps its C kind (bool, char, the integer widths, float,
// double) and converts to any other kind as the platform does. Conversions
// that would overflow saturate instead of being undefined.
#include <compare>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSNumber : public NSObject {
  VX_OBJECT(NSNumber, NSObject)
 public:
  NSNumber() : NSNumber(Slot(0)) {}
  /// A number of the slot's kind; the slot must be a scalar.
  explicit NSNumber(const Slot& value);

  /// One shared number for true and one for false: numbers never change.
  static Ref<NSNumber> numberWithBool(bool v);
  static Ref<NSNumber> numberWithInt(int v) { return std::make_shared<NSNumber>(Slot(v)); }
  static Ref<NSNumber> numberWithInteger(NSInteger v) { return std::make_shared<NSNumber>(Slot(v)); }
  static Ref<NSNumber> numberWithLongLong(long long v) { return std::make_shared<NSNumber>(Slot(v)); }
  static Ref<NSNumber> numberWithUnsignedLongLong(unsigned long long v) { return std::make_shared<NSNumber>(Slot(v)); }
  static Ref<NSNumber> numberWithFloat(float v) { return std::make_shared<NSNumber>(Slot(v)); }
  static Ref<NSNumber> numberWithDouble(double v) { return std::make_shared<NSNumber>(Slot(v)); }

  /// The C kind the number was made with.
  TypeCode kind() const { return kind_; }
  /// The number as a slot of its kind.
  Slot slot() const;
  bool isBoolean() const { return kind() == TypeCode::Bool; }
  bool isFloatingPoint() const { return isFloatingCode(kind()); }

  /// The value converted to another kind.
  Slot slotOfType(TypeCode type) const;

  bool boolValue() const { return kind_ == TypeCode::Bool ? value_.B : slot().boolValue(); }
  char charValue() const { return slotOfType(TypeCode::Char).as<signed char>(); }
  short shortValue() const { return slotOfType(TypeCode::Short).as<short>(); }
  int intValue() const { return slotOfType(TypeCode::Int).as<int>(); }
  long longValue() const { return slotOfType(TypeCode::Long).as<long>(); }
  long long longLongValue() const { return kind_ == TypeCode::LongLong ? value_.q : slot().longLongValue(); }
  NSInteger integerValue() const { return longLongValue(); }
  unsigned int unsignedIntValue() const { return slotOfType(TypeCode::UInt).as<unsigned int>(); }
  unsigned long long unsignedLongLongValue() const {
    return kind_ == TypeCode::ULongLong ? value_.Q : slot().unsignedLongLongValue();
  }
  NSUInteger unsignedIntegerValue() const { return unsignedLongLongValue(); }
  float floatValue() const { return static_cast<float>(doubleValue()); }
  double doubleValue() const { return kind_ == TypeCode::Double ? value_.d : slot().doubleValue(); }
  std::string stringValue() const { return description(); }

  /// Orders by value across kinds (-1, 0, 1 as the platform's compare:).
  int compare(const NSNumber& other) const;
  bool isEqualToNumber(const NSNumber& other) const { return compare(other) == 0; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// Integers in decimal, doubles as "%0.16g" and floats as "%0.7g" give
  /// them (600000, 0.3 for 0.1 + 0.2, 1e+16), booleans as 1 and 0.
  std::string description() const override;

  /// The value readers sent to numbers by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSNumber>& d);

 private:
  // The kind and the scalar alone, not a whole slot: numbers are many (every
  // decoded record holds some) and a slot's room for structures and an
  // object would more than double each one. The kind fits in the base's
  // tail padding.
  TypeCode kind_;
  union Scalar {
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
  } value_{};
};
