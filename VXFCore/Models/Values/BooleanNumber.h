#pragma once
// A number whose class marks a boolean slot, and the boolean operations that
// user functions call (class methods). The number itself behaves as the
// number base: nothing checks or converts the value.
#include <string>

#include "Platform/Foundation/NSNumber.h"

template <class T> class VXClassDeclaration;

class BooleanNumber : public NSNumber {
  VX_OBJECT(BooleanNumber, NSNumber)
 public:
  using NSNumber::NSNumber;
  BooleanNumber() = default;
  static Ref<BooleanNumber> numberWithBool(bool value) { return std::make_shared<BooleanNumber>(Slot(value)); }

  /// "EQ", "NEQ", "LT", "LTE", "GT" or "GTE" of two objects (none counts as
  /// the null object); other names stop with "Cannot compare: ...".
  static bool boolCompare(id first, id second, const std::string& compareOperation);
  /// "AND" or "OR" of two truth values, the second read only when needed.
  static bool boolLogicOperation(const Ref<NSNumber>& first, const Ref<NSNumber>& second,
                                 const std::string& logicOperation);
  static bool boolNot(const Ref<NSNumber>& value);
  /// "TRUE" or "FALSE".
  static bool boolConstant(const std::string& constant);
  /// True only when no object is given (the null object is an object).
  static bool boolIsNull(const id& object) { return object == nullptr; }

  /// The number's initialisers, and the described methods of numbers
  /// followed by the five boolean operations, naming the class asked.
  static void declareRuntimeFace(VXClassDeclaration<BooleanNumber>& d);
};
