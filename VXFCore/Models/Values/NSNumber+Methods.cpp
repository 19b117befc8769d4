#include "VXFCore/Models/Values/NSNumber+Methods.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

double valueOf(const Ref<NSNumber>& number) { return number ? number->doubleValue() : 0.0; }

Ref<NSNumber> numberWith(double value) { return NSNumber::numberWithDouble(value); }

/// A double as a 64-bit integer: truncated, saturated at the limits, NaN as 0.
NSInteger saturatingInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775807.0) return std::numeric_limits<NSInteger>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<NSInteger>::min();
  return static_cast<NSInteger>(value);
}

unsigned long long multiplyModulo(unsigned long long a, unsigned long long b, unsigned long long m) {
  return static_cast<unsigned long long>(static_cast<unsigned __int128>(a) * b % m);
}

unsigned long long powerModulo(unsigned long long base, unsigned long long exponent, unsigned long long m) {
  unsigned long long result = 1;
  for (base %= m; exponent; exponent >>= 1) {
    if (exponent & 1) result = multiplyModulo(result, base, m);
    base = multiplyModulo(base, base, m);
  }
  return result;
}

/// Miller-Rabin with the bases that decide every 64-bit number exactly.
bool isPrime(NSInteger n) {
  static constexpr unsigned long long bases[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  if (n < 2) return false;
  auto m = static_cast<unsigned long long>(n);
  for (auto p : bases)
    if (m % p == 0) return m == p;
  unsigned long long d = m - 1;
  int twos = 0;
  for (; (d & 1) == 0; d >>= 1) ++twos;
  for (auto a : bases) {
    unsigned long long x = powerModulo(a, d, m);
    if (x == 1 || x == m - 1) continue;
    bool witness = true;
    for (int r = 1; r < twos && witness; ++r) {
      x = multiplyModulo(x, x, m);
      witness = x != m - 1;
    }
    if (witness) return false;
  }
  return true;
}

Ref<NSNumber> elementAsNumber(const id& element) {
  auto number = cast<NSNumber>(element);
  if (!number)
    fatalError("Not a number in NSNumber numberList operation: " + (element ? element->description() : "nil"));
  return number;
}

}  // namespace

Ref<NSNumber> NSNumberVXFCore::binaryOperation(const NSNumber* number, const Ref<NSNumber>& secondNum,
                                               const std::string& operation) {
  double a = number->doubleValue(), b = valueOf(secondNum);
  if (operation == "ADD") return numberWith(a + b);
  if (operation == "MINUS") return numberWith(a - b);
  if (operation == "MULTIPLY") return numberWith(a * b);
  // A zero divisor has no quotient: NaN, as the remainder by zero gives.
  if (operation == "DIVIDE") return numberWith(b != 0 ? a / b : std::numeric_limits<double>::quiet_NaN());
  if (operation == "POWER") return numberWith(std::pow(a, b));
  fatalError("Not known NSNumber binary operation: " + operation);
}

Ref<NSNumber> NSNumberVXFCore::unaryOperation(const NSNumber* number, const std::string& operation) {
  double x = number->doubleValue();
  if (operation == "ROOT") return numberWith(std::pow(x, 0.5));
  if (operation == "ABS") return numberWith(std::fabs(x));
  if (operation == "NEG") return numberWith(x * -1.0);
  if (operation == "LN") return numberWith(std::log(x) / std::log(2.718281828459045));
  if (operation == "LOG10") return numberWith(std::log(x) / std::log(10.0));
  if (operation == "EXP") return numberWith(std::exp(x));
  if (operation == "POW10") return numberWith(std::pow(10.0, x));
  fatalError("Not known NSNumber unary operation: " + operation);
}

Ref<NSNumber> NSNumberVXFCore::roundToDecimal(const NSNumber* number, NSInteger places) {
  double x = number->doubleValue();
  double scale = std::pow(10.0, static_cast<double>(places));
  double scaled = x * scale;
  // Places beyond what a double holds change nothing; far to the left of the
  // point everything rounds to zero.
  if (!std::isfinite(scaled)) return numberWith(x);
  if (scale == 0) return numberWith(0.0);
  return numberWith(std::round(scaled) / scale);
}

bool NSNumberVXFCore::numberCheck(const NSNumber* number, const std::string& operation) {
  double x = number->doubleValue();
  if (operation == "EVEN") return std::fmod(x, 2.0) == 0;
  if (operation == "ODD") return std::fmod(x, 2.0) != 0;
  if (operation == "PRIME") return isPrime(number->integerValue());
  if (operation == "WHOLE") return std::floor(x) == x;
  if (operation == "POSITIVE") return number->integerValue() >= 0;
  if (operation == "NEGATIVE") return number->integerValue() < 0;
  fatalError("Not known NSNumber numberCheck operation: " + operation);
}

NSInteger NSNumberVXFCore::roundNumber(const NSNumber* number, const std::string& operation) {
  double x = number->doubleValue();
  if (operation == "ROUND") return saturatingInteger(std::round(x));
  if (operation == "ROUNDUP") return saturatingInteger(std::ceil(x));
  if (operation == "ROUNDDOWN") return saturatingInteger(std::floor(x));
  fatalError("Not known NSNumber roundNumber operation: " + operation);
}

std::string NSNumberVXFCore::stringFromNumber(const NSNumber* number, NSInteger minimumFractionDigits,
                                              NSInteger maximumFractionDigits, const std::string& decimalSeparator) {
  double x = number->doubleValue();
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "∞" : "-∞";
  // The maximum is set last, so it wins over a larger minimum.
  constexpr NSInteger digitsLimit = 340;
  NSInteger maximum = std::clamp<NSInteger>(maximumFractionDigits, 0, digitsLimit);
  NSInteger minimum = std::clamp<NSInteger>(minimumFractionDigits, 0, maximum);
  char buffer[720];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, static_cast<int>(maximum)).ptr;
  std::string_view digits(buffer, static_cast<size_t>(end - buffer));
  if (maximum > 0) {
    size_t point = digits.find('.');
    size_t keep = digits.size();
    while (keep > point + 1 + static_cast<size_t>(minimum) && digits[keep - 1] == '0') --keep;
    if (keep == point + 1) keep = point;
    digits = digits.substr(0, keep);
    if (keep > point)
      return std::string(digits.substr(0, point)) + decimalSeparator + std::string(digits.substr(point + 1));
  }
  return std::string(digits);
}

id NSNumberVXFCore::numberListOperation(const Ref<NSArray>& listOfNums, const std::string& operation) {
  static const std::vector<id> none;
  const std::vector<id>& elements = listOfNums ? listOfNums->objects() : none;
  if (operation == "SUM") {
    double sum = 0.0;
    for (const auto& element : elements) sum += elementAsNumber(element)->doubleValue();
    return numberWith(sum);
  }
  bool minimum = operation == "MIN";
  if (!minimum && operation != "MAX") fatalError("Not known NSNumber numberList operation: " + operation);
  // The first of equal extremes wins; an empty list has no extreme.
  id extreme;
  double extremeValue = 0;
  for (const auto& element : elements) {
    double value = elementAsNumber(element)->doubleValue();
    if (!extreme || (minimum ? value < extremeValue : value > extremeValue)) {
      extreme = element;
      extremeValue = value;
    }
  }
  return extreme;
}

Ref<NSNumber> NSNumberVXFCore::remainderOf(const Ref<NSNumber>& number1, const Ref<NSNumber>& number2) {
  return numberWith(std::fmod(valueOf(number1), valueOf(number2)));
}

Ref<NSNumber> NSNumberVXFCore::randomNumber(const Ref<NSNumber>& from, const Ref<NSNumber>& to) {
  double lower = valueOf(from);
  double span = (valueOf(to) + 1.0) - lower;
  // The span is a count of steps: below one (or NaN) there is none to take,
  // and it is limited to the 32-bit range.
  double steps = std::isnan(span) ? 0.0 : std::clamp(std::trunc(span), 0.0, 4294967295.0);
  auto count = static_cast<uint32_t>(steps);
  if (count == 0) return numberWith(lower);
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
  d.described("method_toString", "stringValue", {}, text).displayed("Get Text Value").forClass(numbers);
  d.method(
       "stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:",
       +[](const NSNumber* self, NSInteger minimum, NSInteger maximum) {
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
}
