#pragma once
// The operations the core adds to numbers (arithmetic, rounding, checks,
// list operations, random numbers and text forms) and the described methods
// through which user functions call them (BooleanNumber lists its boolean
// operations after them).
//
// Every computed number is a new plain number holding a double.
#include <string>
#include <vector>

#include "Platform/Foundation/NSNumber.h"

class NSArray;
template <class T> class VXClassDeclaration;

struct NSNumberVXFCore {
  // Instance operations; `number` is the receiver.
  /// "ADD", "MINUS", "MULTIPLY", "DIVIDE" (NaN for a zero divisor) or "POWER".
  static Ref<NSNumber> binaryOperation(const NSNumber* number, const Ref<NSNumber>& secondNum,
                                       const std::string& operation);
  /// "ROOT", "ABS", "NEG", "LN", "LOG10", "EXP" or "POW10".
  static Ref<NSNumber> unaryOperation(const NSNumber* number, const std::string& operation);
  static Ref<NSNumber> roundToDecimal(const NSNumber* number, NSInteger places);
  /// "EVEN", "ODD", "PRIME", "WHOLE", "POSITIVE" or "NEGATIVE".
  static bool numberCheck(const NSNumber* number, const std::string& operation);
  /// "ROUND" (halves away from zero), "ROUNDUP" or "ROUNDDOWN"; a result
  /// outside the integer range saturates, NaN gives 0.
  static NSInteger roundNumber(const NSNumber* number, const std::string& operation);
  /// The number with `minimumFractionDigits` to `maximumFractionDigits`
  /// fraction digits (halves to even), no grouping.
  static std::string stringFromNumber(const NSNumber* number, NSInteger minimumFractionDigits,
                                      NSInteger maximumFractionDigits, const std::string& decimalSeparator = ".");

  // Class operations.
  /// "SUM", "MIN" or "MAX"; MIN and MAX answer the list's own element (none
  /// for an empty list).
  static id numberListOperation(const Ref<NSArray>& listOfNums, const std::string& operation);
  /// fmod of the two numbers; NaN for a zero divisor.
  static Ref<NSNumber> remainderOf(const Ref<NSNumber>& number1, const Ref<NSNumber>& number2);
  /// A whole step from `from` up to `to` (inclusive for whole bounds).
  static Ref<NSNumber> randomNumber(const Ref<NSNumber>& from, const Ref<NSNumber>& to);

  static void declareRuntimeFace(VXClassDeclaration<NSNumber>& d);
};
