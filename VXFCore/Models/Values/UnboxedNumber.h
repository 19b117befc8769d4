#pragma once
// A number the interpreter holds as a plain value instead of a number
// object: a truth value, a whole number or a double, the results of the
// number operations (NSNumber+Methods.h). Variables and statements keep
// such a result as it is and box it only when an object is asked for; the
// object is then the number the operation's described method answers.
#include "Platform/Foundation/NSNumber.h"

class UnboxedNumber {
 public:
  UnboxedNumber() = default;  // none
  explicit UnboxedNumber(bool value) : kind_(TypeCode::Bool) { value_.B = value; }
  explicit UnboxedNumber(NSInteger value) : kind_(TypeCode::LongLong) { value_.q = value; }
  explicit UnboxedNumber(double value) : kind_(TypeCode::Double) { value_.d = value; }

  explicit operator bool() const { return kind_ != TypeCode::Void; }
  /// The value as a number object of its kind reads it.
  double doubleValue() const {
    switch (kind_) {
      case TypeCode::Bool: return value_.B ? 1.0 : 0.0;
      case TypeCode::LongLong: return static_cast<double>(value_.q);
      case TypeCode::Double: return value_.d;
      default: return 0.0;
    }
  }
  long long longLongValue() const {
    switch (kind_) {
      case TypeCode::Bool: return value_.B;
      case TypeCode::LongLong: return value_.q;
      case TypeCode::Double: return Slot(value_.d).longLongValue();  // saturated, as numbers convert
      default: return 0;
    }
  }
  /// The number as a slot of its kind (a void slot for none).
  Slot slot() const {
    switch (kind_) {
      case TypeCode::Bool: return Slot(value_.B);
      case TypeCode::LongLong: return Slot(value_.q);
      case TypeCode::Double: return Slot(value_.d);
      default: return {};
    }
  }
  /// The number object: the shared true or false for a truth value, a new
  /// number of its kind otherwise; none for none.
  Ref<NSNumber> boxed() const {
    switch (kind_) {
      case TypeCode::Bool: return NSNumber::numberWithBool(value_.B);
      case TypeCode::LongLong: return NSNumber::numberWithInteger(value_.q);
      case TypeCode::Double: return NSNumber::numberWithDouble(value_.d);
      default: return nullptr;
    }
  }

 private:
  TypeCode kind_ = TypeCode::Void;
  union {
    bool B;
    NSInteger q;
    double d;
  } value_{};
};
