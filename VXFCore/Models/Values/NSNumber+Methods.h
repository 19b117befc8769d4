#pragma once
// The operations the core adds to numbers (arithmetic, rounding, checks,
// list operations, random numbers and text forms) and the described methods
// through which user functions call them (BooleanNumber lists its boolean
// operations after them).
//
// Every computed number is a new plain number holding a double.
//
// The interpreter runs the instance operations on numbers it holds unboxed
// too (NSNumberValueOperation below), through the same computations.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Models/Values/UnboxedNumber.h"

class NSArray;
class VXMethodArgument;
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

 private:
  /// Keeps the methods the declaration made for the value operations.
  static void rememberDeclaredValueOperations();
};

/// One of the instance operations above, run on values: the receiver and
/// the arguments as numbers (objects or unboxed) and texts. It computes what
/// the described method computes and answers the result unboxed; the
/// interpreter uses it for calls whose receiver and arguments are numbers
/// and texts, so that no number object is made.
struct NSNumberValueOperation {
  /// The receiver or one argument: a number object, an unboxed number or a
  /// text.
  struct Operand {
    const NSNumber* object = nullptr;
    UnboxedNumber number;
    const std::string* text = nullptr;

    /// The number's value as the number object reads it.
    double doubleValue() const { return object ? object->doubleValue() : number.doubleValue(); }
    long long longLongValue() const { return object ? object->longLongValue() : number.longLongValue(); }
  };
  using Run = UnboxedNumber (*)(const Operand& receiver, std::span<const Operand> arguments);

  std::string_view selector;
  /// What each argument is ('n' a number object, 'i' a whole number, 't'
  /// a text) and the result ('n' a number object, 'i' a whole number, 'b' a
  /// truth value), as the described method's descriptors say.
  std::string_view arguments;
  char result;
  Run run;

  /// The value form of a method on numbers: the operation of its selector,
  /// when the method is called on the number itself and its descriptors
  /// are those the operation is declared with; none otherwise.
  static const NSNumberValueOperation* of(ObjCClass* objectClass, bool onTheNumberItself, std::string_view selector,
                                          std::span<const Ref<VXMethodArgument>> descriptors,
                                          const VXMethodArgument* resultDescriptor);
  /// Whether a message with the selector to a plain number still reaches
  /// the method declared with this operation (no library replaced it).
  bool isCurrent() const;
};
