/*
 * Implements the core's number operations on two paths: as NSNumber methods that box a double
 * result, and as value forms the interpreter runs on unboxed operands. Both paths call the same
 * anonymous-namespace computations, so their results agree. declareRuntimeFace registers the
 * methods and their descriptors, then records the method entry each value form belongs to.
 * NSNumberValueOperation::of matches a call to a value form by selector and descriptor shapes.
 * isCurrent rechecks, once per method-table generation, that the class still dispatches that
 * selector to the recorded entry.
 */
#include "VXFCore/Models/Values/NSNumber+Methods.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

namespace {

// A missing number reads as 0, so a nil second operand, divisor or bound acts as zero rather than
// failing.
double valueOf(const Ref<NSNumber>& number) { return number ? number->doubleValue() : 0.0; }

Ref<NSNumber> numberWith(double value) { return NSNumber::numberWithDouble(value); }

/// A double as a 64-bit integer: truncated, saturated at the limits, NaN as 0.
NSInteger saturatingInteger(double value) {
  // NaN compares false with both limits below, so it is caught first and answered as 0.
  if (std::isnan(value)) return 0;
  // The literal rounds to 2^63 as a double, one past the largest integer, so every value the cast
  // could not hold lands here; for example, 1e19 gives the maximum.
  if (value >= 9223372036854775807.0) return std::numeric_limits<NSInteger>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<NSInteger>::min();
  return static_cast<NSInteger>(value);
}

unsigned long long multiplyModulo(unsigned long long a, unsigned long long b, unsigned long long m) {
  // The product is formed in 128 bits, so two 64-bit factors never overflow before the reduction.
  return static_cast<unsigned long long>(static_cast<unsigned __int128>(a) * b % m);
}

unsigned long long powerModulo(unsigned long long base, unsigned long long exponent, unsigned long long m) {
  unsigned long long result = 1;
  // Square-and-multiply over the exponent's bits, low bit first. Example: 3^5 mod 7 has exponent
  // 101 in binary and goes result 3, base 2, base 4, then result 3·4 mod 7 = 5, which equals 243
  // mod 7.
  for (base %= m; exponent; exponent >>= 1) {
    if (exponent & 1) result = multiplyModulo(result, base, m);
    base = multiplyModulo(base, base, m);
  }
  return result;
}

/// Miller-Rabin with the bases that decide every 64-bit number exactly.
bool isPrime(NSInteger n) {
  static constexpr unsigned long long bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  // Zero, one and negatives are not prime; past this check n converts to unsigned 64 bits
  // unchanged.
  if (n < 2) return false;
  auto m = static_cast<unsigned long long>(n);
  // Trial division by the bases: a multiple of one is prime only if it is that base. This settles
  // every n up to 37 and leaves only odd m for the rounds below.
  for (auto p : bases)
    if (m % p == 0) return m == p;
  unsigned long long d = m - 1;
  int twos = 0;
  // Writes m − 1 as d·2^twos with d odd; for example, m = 97 gives d = 3 and twos = 5.
  for (; (d & 1) == 0; d >>= 1) ++twos;
  for (auto a : bases) {
    unsigned long long x = powerModulo(a, d, m);
    // A first value of 1 or m − 1 means this base proves nothing, so the next base is tried.
    if (x == 1 || x == m - 1) continue;
    bool witness = true;
    // Squares up to twos − 1 more times, looking for m − 1; if it never appears, base a is a
    // witness that m is composite.
    for (int r = 1; r < twos && witness; ++r) {
      x = multiplyModulo(x, x, m);
      witness = x != m - 1;
    }
    if (witness) return false;
  }
  // No base was a witness, which for these twelve bases means m is prime.
  return true;
}

Ref<NSNumber> elementAsNumber(const id& element) {
  auto number = cast<NSNumber>(element);
  // A nil or non-number element stops the program rather than being skipped.
  if (!number)
    fatalError("Not a number in NSNumber numberList operation: " + (element ? element->description() : "nil"));
  return number;
}

}  // namespace

// The instance operations compute on the numbers' values, so that the
// interpreter's value forms and the described methods share one
// computation.

namespace {

// Operation names are matched exactly and case-sensitively; an unknown name is fatal, as in every
// dispatcher below.
double binaryOperationOf(double a, double b, const std::string& operation) {
  if (operation == "ADD") return a + b;
  if (operation == "MINUS") return a - b;
  if (operation == "MULTIPLY") return a * b;
  // A zero divisor has no quotient: NaN, as the remainder by zero gives.
  if (operation == "DIVIDE") return b != 0 ? a / b : std::numeric_limits<double>::quiet_NaN();
  if (operation == "POWER") return std::pow(a, b);
  fatalError("Not known NSNumber binary operation: " + operation);
}

double unaryOperationOf(double x, const std::string& operation) {
  // For a negative x, ROOT gives NaN, as std::pow does for a fractional exponent.
  if (operation == "ROOT") return std::pow(x, 0.5);
  if (operation == "ABS") return std::fabs(x);
  if (operation == "NEG") return x * -1.0;
  // LN and LOG10 divide the natural logarithm of x by that of the base; zero gives −∞ and a
  // negative x gives NaN.
  if (operation == "LN") return std::log(x) / std::log(2.718281828459045);
  if (operation == "LOG10") return std::log(x) / std::log(10.0);
  if (operation == "EXP") return std::exp(x);
  if (operation == "POW10") return std::pow(10.0, x);
  fatalError("Not known NSNumber unary operation: " + operation);
}

// Rounds at a decimal place by scaling. For example, 3.14159 at 2 places scales to 314.159, rounds
// to 314 and divides back to 3.14. Negative places round left of the point: 1234 at −2 gives
// 12.34, then 12, then 1200. Halves go away from zero.
double roundToDecimalOf(double x, NSInteger places) {
  double scale = std::pow(10.0, static_cast<double>(places));
  double scaled = x * scale;
  // Places beyond what a double holds change nothing; far to the left of the
  // point everything rounds to zero.
  if (!std::isfinite(scaled)) return x;
  if (scale == 0) return 0.0;
  return std::round(scaled) / scale;
}

/// `number` is a number object or a value form's operand.
template <class Number> bool numberCheckOf(const Number& number, const std::string& operation) {
  double x = number.doubleValue();
  // fmod keeps the sign of x, so −4 gives −0, which still equals 0. ODD is just the negation of
  // EVEN, so a fraction such as 2.5 also answers true.
  if (operation == "EVEN") return std::fmod(x, 2.0) == 0;
  if (operation == "ODD") return std::fmod(x, 2.0) != 0;
  // PRIME, POSITIVE and NEGATIVE test the whole value as longLongValue reads it, not the double.
  if (operation == "PRIME") return isPrime(number.longLongValue());
  if (operation == "WHOLE") return std::floor(x) == x;
  if (operation == "POSITIVE") return number.longLongValue() >= 0;
  if (operation == "NEGATIVE") return number.longLongValue() < 0;
  fatalError("Not known NSNumber numberCheck operation: " + operation);
}

// std::round sends halves away from zero (2.5 gives 3, −2.5 gives −3); each result is then
// saturated into the integer range.
NSInteger roundNumberOf(double x, const std::string& operation) {
  if (operation == "ROUND") return saturatingInteger(std::round(x));
  if (operation == "ROUNDUP") return saturatingInteger(std::ceil(x));
  if (operation == "ROUNDDOWN") return saturatingInteger(std::floor(x));
  fatalError("Not known NSNumber roundNumber operation: " + operation);
}

}  // namespace

Ref<NSNumber> NSNumberVXFCore::binaryOperation(const NSNumber* number, const Ref<NSNumber>& secondNum,
                                               const std::string& operation) {
  // The receiver is dereferenced, so it must be non-null; only the second operand may be nil.
  return numberWith(binaryOperationOf(number->doubleValue(), valueOf(secondNum), operation));
}

Ref<NSNumber> NSNumberVXFCore::unaryOperation(const NSNumber* number, const std::string& operation) {
  return numberWith(unaryOperationOf(number->doubleValue(), operation));
}

Ref<NSNumber> NSNumberVXFCore::roundToDecimal(const NSNumber* number, NSInteger places) {
  return numberWith(roundToDecimalOf(number->doubleValue(), places));
}

bool NSNumberVXFCore::numberCheck(const NSNumber* number, const std::string& operation) {
  return numberCheckOf(*number, operation);
}

NSInteger NSNumberVXFCore::roundNumber(const NSNumber* number, const std::string& operation) {
  return roundNumberOf(number->doubleValue(), operation);
}

// Formats with std::to_chars in fixed notation at the maximum precision, then trims trailing zeros
// no further than the minimum. For example, 2.5 with minimum 0 and maximum 3 prints "2.500", trims
// to "2.5" and puts the separator in place of the point. 3.0 with maximum 2 trims "3.00" to "3",
// and 1.5 with minimum 2 and maximum 4 stops at "1.50".
std::string NSNumberVXFCore::stringFromNumber(const NSNumber* number, NSInteger minimumFractionDigits,
                                              NSInteger maximumFractionDigits, const std::string& decimalSeparator) {
  double x = number->doubleValue();
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "∞" : "-∞";
  // The maximum is set last, so it wins over a larger minimum.
  constexpr NSInteger digitsLimit = 340;
  NSInteger maximum = std::clamp<NSInteger>(maximumFractionDigits, 0, digitsLimit);
  // Clamping the minimum to the clamped maximum is what lets the maximum win: a minimum of 5 with
  // a maximum of 2 keeps two digits.
  NSInteger minimum = std::clamp<NSInteger>(minimumFractionDigits, 0, maximum);
  // Room for the widest fixed form of a double: up to 309 integer digits, a sign, the point and
  // 340 fraction digits.
  char buffer[720];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, static_cast<int>(maximum)).ptr;
  std::string_view digits(buffer, static_cast<size_t>(end - buffer));
  // With a maximum of 0, to_chars prints no point, so there is nothing to trim and the digits are
  // answered as printed.
  if (maximum > 0) {
    size_t point = digits.find('.');
    size_t keep = digits.size();
    while (keep > point + 1 + static_cast<size_t>(minimum) && digits[keep - 1] == '0') --keep;
    // Every fraction digit was trimmed, so the point goes too and only the integer part remains.
    if (keep == point + 1) keep = point;
    digits = digits.substr(0, keep);
    // The point is rebuilt from the caller's separator, which may be any text, not only one
    // character.
    if (keep > point)
      return std::string(digits.substr(0, point)) + decimalSeparator + std::string(digits.substr(point + 1));
  }
  return std::string(digits);
}

id NSNumberVXFCore::numberListOperation(const Ref<NSArray>& listOfNums, const std::string& operation) {
  static const std::vector<id> none;
  // A nil list counts as empty, so SUM gives 0 and MIN or MAX give nil.
  const std::vector<id>& elements = listOfNums ? listOfNums->objects() : none;
  if (operation == "SUM") {
    double sum = 0.0;
    for (const auto& element : elements) sum += elementAsNumber(element)->doubleValue();
    return numberWith(sum);
  }
  bool minimum = operation == "MIN";
  // An unknown name is fatal even for an empty list, because it is checked before any element is
  // read.
  if (!minimum && operation != "MAX") fatalError("Not known NSNumber numberList operation: " + operation);
  // The first of equal extremes wins; an empty list has no extreme.
  id extreme;
  double extremeValue = 0;
  for (const auto& element : elements) {
    double value = elementAsNumber(element)->doubleValue();
    // The strict comparison keeps the first of equal values; the answer is the element object
    // itself, not a new number.
    if (!extreme || (minimum ? value < extremeValue : value > extremeValue)) {
      extreme = element;
      extremeValue = value;
    }
  }
  return extreme;
}

Ref<NSNumber> NSNumberVXFCore::remainderOf(const Ref<NSNumber>& number1, const Ref<NSNumber>& number2) {
  // std::fmod keeps the sign of the dividend (−7 by 3 gives −1); a zero or nil divisor gives NaN.
  return numberWith(std::fmod(valueOf(number1), valueOf(number2)));
}

// Answers lower + k for a uniform whole k below the truncated span, where the span is to + 1 −
// from. For example, 1 to 6 gives a span of 6 and results from 1 to 6. 1.5 to 3 gives a span of
// 2.5, truncated to 2, so the result is 1.5 or 2.5.
Ref<NSNumber> NSNumberVXFCore::randomNumber(const Ref<NSNumber>& from, const Ref<NSNumber>& to) {
  double lower = valueOf(from);
  double span = (valueOf(to) + 1.0) - lower;
  // The span is a count of steps: below one (or NaN) there is none to take,
  // and it is limited to the 32-bit range.
  double steps = std::isnan(span) ? 0.0 : std::clamp(std::trunc(span), 0.0, 4294967295.0);
  auto count = static_cast<uint32_t>(steps);
  // A span below 1, as when to is below from, answers from itself with no draw.
  if (count == 0) return numberWith(lower);
  // One generator per thread, seeded once from std::random_device, so threads never share its
  // state.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<uint32_t> distribution(0, count - 1);
  return numberWith(lower + distribution(generator));
}

// The runtime face: the operations and the described methods that call
// them. The entries name NSNumber whichever number class is asked: they are
// operations of numbers, not of a subclass.

void NSNumberVXFCore::declareRuntimeFace(VXClassDeclaration<NSNumber>& d) {
  using A = VXMethodArgument;
  using Ops = NSNumberVXFCore;
  ObjCClass* const numbers = NSNumber::staticClass();
  const auto number = A::notNullNSNumberClass();
  const auto text = A::notNullNSStringClass();
  const auto minimumDigits = A::notNullInt("Minimum Fraction Digits");
  const auto maximumDigits = A::notNullInt("Maximum Fraction Digits");

  d.method("binaryOperationWithSecondNum:operation:", &Ops::binaryOperation)
      .described("method_binaryOperation", {number, text}, number)
      .forClass(numbers);
  d.method("unaryOperation:", &Ops::unaryOperation)
      .described("method_unaryOperation", {text}, number)
      .forClass(numbers);
  d.method("roundToDecimal:", &Ops::roundToDecimal)
      .described("method_roundToDecimal", {A::notNullInt()}, number)
      .forClass(numbers);
  d.method("numberCheckWithOperation:", &Ops::numberCheck)
      .described("method_numberCheck", {text}, A::notNullBool())
      .forClass(numbers);
  d.method("roundNumberWithOperation:", &Ops::roundNumber)
      .described("method_roundNumber", {text}, A::notNullInt())
      .forClass(numbers);
  d.classMethod("numberListOperationWithListOfNums:operation:", &Ops::numberListOperation)
      .described("method_numberListOperation",
                 {std::make_shared<A>()->initWithArrayArgumentClass(numbers, false), text}, number)
      .forClass(numbers);
  d.classMethod("remainderOfNumber1:number2:", &Ops::remainderOf)
      .described("method_remainderOf", {number, number}, number)
      .forClass(numbers);
  d.classMethod("randomNumberFrom:to:", &Ops::randomNumber)
      .described("method_randomNumber", {number, number}, number)
      .forClass(numbers);
  // These entries describe selectors that are not declared in this function: stringValue here and
  // integerValue below.
  d.described("method_toString", "stringValue", {}, text).displayed("Get Text Value").forClass(numbers);
  d.method(
       "stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:",
       +[](const NSNumber* self, NSInteger minimum, NSInteger maximum) {
         // The two-count form passes no separator, so stringFromNumber uses its default ".".
         return Ops::stringFromNumber(self, minimum, maximum);
       })
      .described("method_stringFromNumberWithMinimumFractionDigitsAndMaximumFractionDigits",
                 {minimumDigits, maximumDigits}, text)
      .displayed("Get Text Value With '.' Decimal Separator With Minimum Fraction Digits")
      .forClass(numbers);
  d.method("stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:decimalSeparator:", &Ops::stringFromNumber)
      .described("method_stringFromNumberWithMinimumFractionDigitsAndMaximumFractionDigitsAndDecimalSeparator",
                 {minimumDigits, maximumDigits, A::notNullNSStringClass("Decimal Separator")}, text)
      .displayed("Get Text Value With Minimum Fraction Digits")
      .forClass(numbers);
  d.described("method_toInt", "integerValue", {}, A::notNullInt()).forClass(numbers);
  // This must stay after every d.method above, because it looks up each value form's selector
  // among the methods the class has at this point; a selector declared later would not be
  // recorded.
  rememberDeclaredValueOperations();
}

// The value forms of the instance operations ------------------------------

namespace {

using ValueOperation = NSNumberValueOperation;
using ValueOperands = std::span<const ValueOperation::Operand>;

// Each entry gives a selector, the shape letters of its arguments, its result shape and the
// function that runs it on operands. An entry's position is its index into
// declaredValueOperations.
constexpr ValueOperation valueOperations[] = {
    {"binaryOperationWithSecondNum:operation:", "nt", 'n',
     [](const ValueOperation::Operand& number, ValueOperands arguments) {
       // The text operand is read through its pointer; of() accepts a call only when that
       // argument's descriptor names NSString.
       return UnboxedNumber(binaryOperationOf(number.doubleValue(), arguments[0].doubleValue(), *arguments[1].text));
     }},
    {"unaryOperation:", "t", 'n',
     [](const ValueOperation::Operand& number, ValueOperands arguments) {
       return UnboxedNumber(unaryOperationOf(number.doubleValue(), *arguments[0].text));
     }},
    {"roundToDecimal:", "i", 'n',
     [](const ValueOperation::Operand& number, ValueOperands arguments) {
       return UnboxedNumber(roundToDecimalOf(number.doubleValue(), arguments[0].longLongValue()));
     }},
    {"numberCheckWithOperation:", "t", 'b',
     [](const ValueOperation::Operand& number, ValueOperands arguments) {
       // numberCheckOf takes the operand itself, so PRIME and the sign checks read its whole value
       // the way a number object would.
       return UnboxedNumber(numberCheckOf(number, *arguments[0].text));
     }},
    {"roundNumberWithOperation:", "t", 'i',
     [](const ValueOperation::Operand& number, ValueOperands arguments) {
       return UnboxedNumber(roundNumberOf(number.doubleValue(), *arguments[0].text));
     }},
};
constexpr size_t valueOperationCount = std::size(valueOperations);

/// The methods NSNumber's declaration made for the operations, and, for
/// each, whether a message to a plain number still reaches it, as found
/// at a generation of the method tables.
struct DeclaredValueOperation {
  // The entry recorded at declaration, later compared by address with what the class dispatches.
  std::atomic<const MethodEntry*> method{nullptr};
  // The method-table generation at which current was last worked out.
  std::atomic<uint64_t> checkedGeneration{0};
  std::atomic<bool> current{false};
};
DeclaredValueOperation declaredValueOperations[valueOperationCount];

/// Whether a descriptor describes what an operation's shape letter names.
bool describesShape(const VXMethodArgument* descriptor, char shape) {
  // A missing descriptor matches no shape.
  if (!descriptor) return false;
  switch (shape) {
    case 'n':
      // Object shapes compare the class exactly, so a descriptor naming any other class does not
      // match.
      return descriptor->type() == VXMethodArgumentTypeObject && descriptor->argumentClass() == NSNumber::staticClass();
    case 't':
      return descriptor->type() == VXMethodArgumentTypeObject && descriptor->argumentClass() == NSString::staticClass();
    case 'i': return descriptor->type() == VXMethodArgumentTypeInteger;
    case 'b': return descriptor->type() == VXMethodArgumentTypeBool;
    default: return false;
  }
}

}  // namespace

// Stores, for each value form, the entry NSNumber answers for its selector right now; isCurrent
// compares against it later.
void NSNumberVXFCore::rememberDeclaredValueOperations() {
  // The declaration sees what it has added to its own class so far.
  for (size_t i = 0; i < valueOperationCount; ++i)
    declaredValueOperations[i].method = NSNumber::staticClass()->instanceMethod(valueOperations[i].selector);
}

const NSNumberValueOperation* NSNumberValueOperation::of(ObjCClass* objectClass, bool onTheNumberItself,
                                                         std::string_view selector,
                                                         std::span<const Ref<VXMethodArgument>> descriptors,
                                                         const VXMethodArgument* resultDescriptor) {
  // Only calls on NSNumber exactly qualify, and only when onTheNumberItself is set.
  if (objectClass != NSNumber::staticClass() || !onTheNumberItself) return nullptr;
  for (const ValueOperation& operation : valueOperations) {
    if (operation.selector != selector) continue;
    // The search ends at the first selector match, so a wrong argument count or shape answers none
    // rather than trying further entries.
    if (descriptors.size() != operation.arguments.size()) return nullptr;
    for (size_t i = 0; i < descriptors.size(); ++i)
      if (!describesShape(descriptors[i].get(), operation.arguments[i])) return nullptr;
    // A number object result is answered as it is, whatever class its
    // descriptor names.
    bool result = operation.result == 'n' ? resultDescriptor && resultDescriptor->type() == VXMethodArgumentTypeObject
                                          : describesShape(resultDescriptor, operation.result);
    return result ? &operation : nullptr;
  }
  return nullptr;
}

bool NSNumberValueOperation::isCurrent() const {
  // The operation's position in valueOperations picks its record, so this must point into that
  // array, as every result of of() does.
  DeclaredValueOperation& declared = declaredValueOperations[this - valueOperations];
  const uint64_t generation = ObjCClass::methodTablesGeneration();
  // The check is redone only when the generation has moved; otherwise the cached answer is reused.
  // The release store of the generation, made after current, pairs with this acquire load, so a
  // reader that sees the new generation also sees its current value.
  if (declared.checkedGeneration.load(std::memory_order_acquire) != generation) {
    // Asking the class runs its declarations first, which remember the methods.
    const MethodEntry* reached = NSNumber::staticClass()->instanceMethod(selector);
    // The form is current only if the class still dispatches the selector to the very entry
    // recorded at declaration; a replaced or missing method gives false.
    declared.current.store(reached && reached == declared.method.load(), std::memory_order_relaxed);
    declared.checkedGeneration.store(generation, std::memory_order_release);
  }
  return declared.current.load(std::memory_order_relaxed);
}
