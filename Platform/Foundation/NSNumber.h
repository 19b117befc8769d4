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
  TypeCode kind() const { return value_.type(); }
  const Slot& slot() const { return value_; }
  bool isBoolean() const { return kind() == TypeCode::Bool; }
  bool isFloatingPoint() const { return isFloatingCode(kind()); }

  /// The value converted to another kind.
  Slot slotOfType(TypeCode type) const;

  bool boolValue() const { return value_.boolValue(); }
  char charValue() const { return slotOfType(TypeCode::Char).as<signed char>(); }
  short shortValue() const { return slotOfType(TypeCode::Short).as<short>(); }
  int intValue() const { return slotOfType(TypeCode::Int).as<int>(); }
  long longValue() const { return slotOfType(TypeCode::Long).as<long>(); }
  long long longLongValue() const { return value_.longLongValue(); }
  NSInteger integerValue() const { return longLongValue(); }
  unsigned int unsignedIntValue() const { return slotOfType(TypeCode::UInt).as<unsigned int>(); }
  unsigned long long unsignedLongLongValue() const { return value_.unsignedLongLongValue(); }
  NSUInteger unsignedIntegerValue() const { return unsignedLongLongValue(); }
  float floatValue() const { return static_cast<float>(value_.doubleValue()); }
  double doubleValue() const { return value_.doubleValue(); }
  std::string stringValue() const { return description(); }

  /// Orders by value across kinds (-1, 0, 1 as the platform's compare:).
  int compare(const NSNumber& other) const;
  bool isEqualToNumber(const NSNumber& other) const { return compare(other) == 0; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// Integers in decimal, floating values in their shortest exact form,
  /// booleans as 1 and 0.
  std::string description() const override;

  /// The value readers sent to numbers by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSNumber>& d);

 private:
  Slot value_;
};
