/*
 * Checks the number and truth-value methods that statements call on NSNumber, IntNumber and
 * BooleanNumber by running each one through perform with its unique identifier and comparing the
 * plain double, integer, string or bool it answers. Methods that need no receiver number are
 * called with nullptr as the receiver and take their operands as arguments. An unknown operation
 * name is expected to break an invariant with a message naming it, which brokenInvariantMessage
 * captures. Many cases compare doubles exactly, so a change in how a result is computed fails here
 * even if it only moves the last bit.
 */
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <cmath>
#include <limits>
#include <set>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace NumberValuesTests {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

Ref<NSNumber> num(double value) { return NSNumber::numberWithDouble(value); }
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }
Ref<NSString> text(const char* value) { return NSString::stringWithUTF8String(value); }

constexpr const char* Binary = "NSNumber|binaryOperationWithSecondNum:operation:";
constexpr const char* Unary = "NSNumber|unaryOperation:";
constexpr const char* RoundToDecimal = "NSNumber|roundToDecimal:";
constexpr const char* NumberCheck = "NSNumber|numberCheckWithOperation:";
constexpr const char* RoundNumber = "NSNumber|roundNumberWithOperation:";
constexpr const char* ListOperation = "NSNumber|numberListOperationWithListOfNums:operation:";
constexpr const char* Remainder = "NSNumber|remainderOfNumber1:number2:";
constexpr const char* Random = "NSNumber|randomNumberFrom:to:";
constexpr const char* FractionText = "NSNumber|stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:";
constexpr const char* FractionTextWithSeparator =
    "NSNumber|stringFromNumberWithMinimumFractionDigits:maximumFractionDigits:decimalSeparator:";
constexpr const char* Compare = "BooleanNumber|boolCompareWithFirstObject:secondObject:compareOperation:";
constexpr const char* Logic = "BooleanNumber|boolLogicOperationWithFirstBool:secondBool:logicOperation:";

// Records a failure when the value is not a number and then answers NaN, so the caller's check
// fails instead of dereferencing null.
double asDouble(const id& value) {
  auto number = cast<NSNumber>(value);
  EXPECT_TRUE(number);
  return number ? number->doubleValue() : NaN;
}

// NaN never equals itself, so EXPECT_EQ cannot confirm an expected NaN. That case checks isnan
// instead, and every other value must match exactly.
void expectSameDouble(double actual, double expected) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(actual, expected);
  }
}

// ---------------------------------------------------------------------------
// Number classes

TEST(NumberClasses, InitialisersKeepTheClassAndTheValue) {
  // Each instance is made and initialised through the runtime by selector name, so the registered
  // init methods are exercised, not only C++ factories.
  auto flag = objc::send(BooleanNumber::staticClass()->createInstance(), "initWithBool:", true);
  ASSERT_TRUE(flag->isMemberOfClass(BooleanNumber::staticClass()));
  EXPECT_EQ(cast<NSNumber>(flag)->kind(), TypeCode::Bool);
  // No check or conversion: a BooleanNumber may hold 7.5.
  auto odd = cast<NSNumber>(objc::send(BooleanNumber::staticClass()->createInstance(), "initWithDouble:", 7.5));
  EXPECT_EQ(odd->doubleValue(), 7.5);
  auto whole =
      cast<NSNumber>(objc::send(IntNumber::staticClass()->createInstance(), "initWithInteger:", NSInteger{42}));
  EXPECT_TRUE(whole->isMemberOfClass(IntNumber::staticClass()));
  EXPECT_EQ(whole->kind(), TypeCode::LongLong);
  // An IntNumber and a double number of equal value count as equal even though their kinds differ.
  EXPECT_TRUE(whole->isEqual(num(42.0).get()));
  EXPECT_EQ(objc::classNamed("IntNumber"), IntNumber::staticClass());
  EXPECT_EQ(objc::classNamed("BooleanNumber"), BooleanNumber::staticClass());
}

TEST(NumberClasses, AvailableMethodsByAskedClass) {
  auto boolean = AvailableMethodsProtocol::availableMethods(BooleanNumber::staticClass());
  // The test expects the 12 number methods first and then BooleanNumber's own five, with Compare
  // at index 12. The index checks below pin that order, so adding or moving a method shifts them.
  ASSERT_EQ(boolean.size(), 17u);
  EXPECT_EQ(AvailableMethodsProtocol::availableMethods(IntNumber::staticClass()).size(), 12u);
  EXPECT_EQ(AvailableMethodsProtocol::availableMethods(NSNumber::staticClass()).size(), 12u);
  EXPECT_EQ(boolean[0]->methodUniqueIdentifier(), Binary);
  EXPECT_EQ(boolean[12]->methodUniqueIdentifier(), Compare);
  EXPECT_EQ(boolean[16]->methodUniqueIdentifier(), "BooleanNumber|boolIsNullWithObj:");
  EXPECT_EQ(boolean[8]->customDisplaySelector(), "Get Text Value");
  EXPECT_EQ(boolean[10]->methodArgumentsArray()[2]->name(), "Decimal Separator");
  // The list argument is a non-nullable list of numbers.
  const auto& list = boolean[5]->methodArgumentsArray()[0];
  EXPECT_EQ(list->arrayClass(), NSNumber::staticClass());
  EXPECT_FALSE(list->canBeNil());
}

// ---------------------------------------------------------------------------
// Number methods

TEST(NumberMethods, BinaryOperations) {
  struct Case {
    Ref<NSNumber> a, b;
    const char* operation;
    double expected;
  };
  // 0.1 + 0.2 must give 0.30000000000000004, the plain double sum. 7 / 2 gives 3.5, so integer
  // operands are not divided as integers.
  const Case cases[] = {
      {num(0.1), num(0.2), "ADD", 0.30000000000000004},
      {integer(7), integer(10), "MINUS", -3},
      {num(1.5), integer(4), "MULTIPLY", 6},
      {integer(7), integer(2), "DIVIDE", 3.5},
      {integer(7), integer(0), "DIVIDE", NaN},  // no quotient for a zero divisor
      {integer(2), integer(10), "POWER", 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    auto result = perform<Ref<NSNumber>>(Binary, c.a, c.b, std::string(c.operation));
    expectSameDouble(result->doubleValue(), c.expected);
  }
  // Every computed number is a plain double number, whatever its operands.
  auto sum = perform<Ref<NSNumber>>(Binary, IntNumber::numberWithInteger(2), IntNumber::numberWithInteger(3),
                                    std::string("ADD"));
  EXPECT_TRUE(sum->isMemberOfClass(NSNumber::staticClass()));
  EXPECT_EQ(sum->kind(), TypeCode::Double);
  // Operation names match exactly: lower-case "add" is refused although "ADD" works.
  EXPECT_EQ(brokenInvariantMessage([] { perform(Binary, integer(1), integer(2), std::string("add")); }),
            "Not known NSNumber binary operation: add");
}

TEST(NumberMethods, UnaryOperations) {
  // LOG10 of 1000 is expected as 2.9999999999999996, while LOG10 of 100 is exactly 2; both are
  // exact comparisons. ROOT of a negative gives NaN, and LN of 0 gives minus infinity.
  const std::tuple<double, const char*, double> cases[] = {
      {16, "ROOT", 4},   {-4, "ROOT", NaN},    {-2.5, "ABS", 2.5},
      {3, "NEG", -3},    {1, "LN", 0},         {1000, "LOG10", 2.9999999999999996},
      {100, "LOG10", 2}, {0, "LN", -Infinity}, {0, "EXP", 1},
      {2, "POW10", 100},
  };
  for (const auto& [x, operation, expected] : cases) {
    SCOPED_TRACE(operation);
    expectSameDouble(asDouble(perform(Unary, num(x), std::string(operation))), expected);
  }
  EXPECT_EQ(brokenInvariantMessage([] { perform(Unary, num(1), std::string("SQRT")); }),
            "Not known NSNumber unary operation: SQRT");
}

TEST(NumberMethods, Rounding) {
  // Halves round away from zero at the given place: 0.125 gives 0.13 and -0.125 gives -0.13. 1.005
  // gives 1.0 because its double lies just below 1.005. A negative place count rounds left of the
  // point, so 1234.5 at -2 gives 1200.
  const std::tuple<double, NSInteger, double> decimals[] = {
      {1.005, 2, 1.0},
      {0.125, 2, 0.13},
      {2.5, 0, 3.0},
      {-0.125, 2, -0.13},
      {1234.5, -2, 1200},
      // Beyond what a double holds nothing changes; far left everything is 0.
      {0, 400, 0},
      {1e300, 400, 1e300},
      {5, -400, 0},
  };
  for (const auto& [x, places, expected] : decimals) {
    SCOPED_TRACE(x);
    EXPECT_EQ(asDouble(perform(RoundToDecimal, num(x), places)), expected);
  }

  constexpr NSInteger max = std::numeric_limits<NSInteger>::max(), min = std::numeric_limits<NSInteger>::min();
  // ROUND also takes halves away from zero, so -2.5 gives -3. ROUNDUP and ROUNDDOWN go toward plus
  // and minus infinity, as 2.1 to 3 and -2.1 to -3 show.
  const std::tuple<double, const char*, NSInteger> whole[] = {
      {2.5, "ROUND", 3},
      {-2.5, "ROUND", -3},
      {2.1, "ROUNDUP", 3},
      {-2.1, "ROUNDDOWN", -3},
      // Values without an integer form saturate; NaN gives 0.
      {1e300, "ROUND", max},
      {-Infinity, "ROUNDUP", min},
      {NaN, "ROUNDDOWN", 0},
  };
  for (const auto& [x, operation, expected] : whole) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(perform<NSInteger>(RoundNumber, num(x), std::string(operation)), expected);
  }
  EXPECT_EQ(brokenInvariantMessage([] { perform(RoundNumber, num(1), std::string("round")); }),
            "Not known NSNumber roundNumber operation: round");
}

TEST(NumberMethods, NumberChecks) {
  // Non-whole numbers are checked as the cases show: 2.5 counts as odd, and 7.9 counts as prime
  // through its whole part 7. -0.5, whose whole part is zero, counts as positive and not negative.
  // Zero is positive and even, and no negative number is prime. A check that tried only bases 2,
  // 3, 5 and 7 would call 3215031751 prime, so that case guards correctness over the 64-bit range.
  const std::tuple<Ref<NSNumber>, const char*, bool> cases[] = {
      {integer(-4), "EVEN", true},
      {integer(0), "EVEN", true},
      {num(2.5), "ODD", true},
      {integer(3), "ODD", true},
      {num(3.0), "WHOLE", true},
      {num(3.5), "WHOLE", false},
      {integer(2), "PRIME", true},
      {integer(1), "PRIME", false},
      {integer(9), "PRIME", false},
      {num(7.9), "PRIME", true},
      {integer(-7), "PRIME", false},
      {integer(1000000007), "PRIME", true},
      {integer(9223372036854775783), "PRIME", true},  // the largest 64-bit prime
      {integer(3215031751), "PRIME", false},          // a strong pseudoprime to bases 2, 3, 5 and 7
      {integer(0), "POSITIVE", true},
      {num(-0.5), "POSITIVE", true},
      {num(-0.5), "NEGATIVE", false},
      {integer(-1), "NEGATIVE", true},
  };
  for (const auto& [x, operation, expected] : cases) {
    SCOPED_TRACE(std::string(operation) + " " + x->description());
    EXPECT_EQ(perform<bool>(NumberCheck, x, std::string(operation)), expected);
  }
  EXPECT_EQ(brokenInvariantMessage([] { perform(NumberCheck, num(1), std::string("INTEGER")); }),
            "Not known NSNumber numberCheck operation: INTEGER");
}

TEST(NumberMethods, ListOperationsRemainderAndRandom) {
  // three, one and oneAgain are distinct objects, and one equals oneAgain in value. So MIN must
  // answer the first equal element itself, which EXPECT_EQ on the references checks by identity.
  auto three = integer(3), one = integer(1), oneAgain = num(1.0);
  auto list = NSMutableArray::array();
  for (const auto& n : {three, one, oneAgain}) list->addObject(n);
  EXPECT_EQ(perform(ListOperation, nullptr, id(list), std::string("MIN")),
            one);  // the element itself, the first of equals
  EXPECT_EQ(perform(ListOperation, nullptr, id(list), std::string("MAX")), three);
  EXPECT_EQ(asDouble(perform(ListOperation, nullptr, id(list), std::string("SUM"))), 5);
  auto empty = NSMutableArray::array();
  // An empty list sums to 0 but has no minimum, so MIN answers nil.
  EXPECT_EQ(asDouble(perform(ListOperation, nullptr, id(empty), std::string("SUM"))), 0);
  EXPECT_EQ(perform(ListOperation, nullptr, id(empty), std::string("MIN")), nullptr);  // no element to answer
  EXPECT_EQ(brokenInvariantMessage([&] { perform(ListOperation, nullptr, id(list), std::string("AVG")); }),
            "Not known NSNumber numberList operation: AVG");
  // A string element is refused even when its text reads as a number, and its description appears
  // in the message.
  list->addObject(text("4"));
  EXPECT_EQ(brokenInvariantMessage([&] { perform(ListOperation, nullptr, id(list), std::string("SUM")); }),
            "Not a number in NSNumber numberList operation: 4");

  // The remainder takes the sign of the first number, so -7 and 3 give -1, not 2. A zero divisor
  // gives NaN.
  EXPECT_EQ(asDouble(perform(Remainder, nullptr, integer(-7), integer(3))), -1);
  EXPECT_TRUE(std::isnan(asDouble(perform(Remainder, nullptr, integer(7), integer(0)))));

  // Over 200 draws, the chance that a face from 1 to 6 never appears is about 6·(5/6)^200, below
  // 1e-15. So the set must hold all six values, which shows both ends are included and results are
  // whole.
  std::set<double> seen;
  for (int i = 0; i < 200; ++i) seen.insert(asDouble(perform(Random, nullptr, integer(1), integer(6))));
  EXPECT_EQ(seen, (std::set<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(asDouble(perform(Random, nullptr, integer(5), num(4.5))), 5);  // span 0.5 truncates to 0
  // The span 3.2 - 1.5 = 1.7 truncates to one step, so only 1.5 and 2.5 can come out.
  double between = asDouble(perform(Random, nullptr, num(1.5), num(3.2)));
  EXPECT_TRUE(between == 1.5 || between == 2.5) << between;
  // Spans outside the 32-bit count: none below zero, at most 2^32 - 1 steps.
  EXPECT_EQ(asDouble(perform(Random, nullptr, integer(10), integer(0))), 10);
  // A NaN start gives NaN rather than a number inside the range.
  EXPECT_TRUE(std::isnan(asDouble(perform(Random, nullptr, num(NaN), integer(3)))));
  double huge = asDouble(perform(Random, nullptr, integer(0), num(1e15)));
  EXPECT_TRUE(huge >= 0 && huge < 4294967295.0 && huge == std::floor(huge)) << huge;
}

TEST(NumberMethods, TextForms) {
  // The fraction text rounds ties to even: 2.5 gives "2", 3.5 gives "4", and 0.125 at two places
  // gives "0.12", unlike roundToDecimal. No grouping marks appear in "1234567.9", and NaN prints
  // as "NaN".
  const std::tuple<double, NSInteger, NSInteger, const char*> cases[] = {
      {3.14159, 2, 2, "3.14"}, {5, 1, 3, "5.0"},      {2.5, 0, 0, "2"},
      {3.5, 0, 0, "4"},        {0.125, 0, 2, "0.12"}, {1234567.891, 0, 1, "1234567.9"},
      {-1.5, 0, 3, "-1.5"},    {7, 3, 1, "7.0"},  // the maximum wins
      {NaN, 0, 2, "NaN"},
  };
  for (const auto& [x, minimum, maximum, expected] : cases) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(perform<std::string>(FractionText, num(x), minimum, maximum), expected);
  }
  // The separator variant puts the given text where the decimal point would be.
  EXPECT_EQ(perform<std::string>(FractionTextWithSeparator, num(3.14159), NSInteger{2}, NSInteger{2}, std::string(",")),
            "3,14");
  EXPECT_EQ(perform<std::string>("NSNumber|stringValue", num(2.5)), "2.5");
  // integerValue truncates toward zero, so -7.9 gives -7.
  EXPECT_EQ(perform<NSInteger>("NSNumber|integerValue", num(-7.9)), -7);
}

// ---------------------------------------------------------------------------
// Boolean operations

TEST(BooleanOperations, Compare) {
  // none is a nil id and null is the NSNull object. EQ treats them as equal, while NSNull does not
  // equal a number.
  id none;
  id null = NSNull::null();
  auto list = NSMutableArray::array();
  list->addObject(integer(1));
  auto sameList = NSMutableArray::array();
  sameList->addObject(integer(1));
  struct Case {
    id first, second;
    const char* operation;
    bool expected;
  };
  // Numbers compare by value across kinds, so 2 equals 2.0 and a true BooleanNumber equals 1, but
  // a number never equals a string. Strings order case-sensitively with upper case first, so "Z"
  // is less than "a". A number and a string have no order: LT is false while LTE and GTE both
  // hold. nil against 5 fails GT but passes GTE.
  const Case cases[] = {
      {none, none, "EQ", true},
      {none, null, "EQ", true},
      {integer(5), none, "NEQ", true},
      {null, integer(5), "EQ", false},
      {integer(2), num(2.0), "EQ", true},
      {BooleanNumber::numberWithBool(true), integer(1), "EQ", true},
      {integer(1), text("1"), "EQ", false},
      {text("abc"), text("abc"), "EQ", true},
      {text("a"), text("b"), "LT", true},
      {text("a"), text("B"), "LT", false},  // upper case sorts first
      {text("Z"), text("a"), "LT", true},
      {integer(1), text("2"), "LT", false},
      {integer(1), text("2"), "LTE", true},
      {integer(1), text("2"), "GTE", true},
      {none, integer(5), "GT", false},
      {none, integer(5), "GTE", true},
      {integer(3), num(2.5), "GT", true},
      {integer(3), integer(3), "LTE", true},
      {integer(3), integer(3), "LT", false},
      // Objects without an order: their own equality, and "LTE"/"GTE" hold.
      {id(list), id(sameList), "EQ", true},
      {id(list), id(sameList), "LT", false},
      {id(list), id(sameList), "GTE", true},
      // NaN equals nothing, itself included.
      {num(NaN), num(NaN), "EQ", false},
      {num(NaN), integer(1), "NEQ", true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(perform<bool>(Compare, nullptr, c.first, c.second, std::string(c.operation)), c.expected);
  }
  // A lower-case operation is refused like an unknown one. The message joins the descriptions of
  // both objects, with <null> for nil, followed by the operation name.
  EXPECT_EQ(brokenInvariantMessage([] { perform(Compare, nullptr, id(integer(1)), id(), std::string("eq")); }),
            "Cannot compare: 1 <null> eq");
  EXPECT_EQ(brokenInvariantMessage([] { perform(Compare, nullptr, id(text("a")), id(num(2.5)), std::string("LIKE")); }),
            "Cannot compare: a 2.5 LIKE");
}

TEST(BooleanOperations, LogicNotConstantAndNull) {
  // Operands count as true when nonzero, so 0.5 is true. With a zero first operand and a null
  // second one, AND gives false.
  EXPECT_FALSE(perform<bool>(Logic, nullptr, integer(0), Ref<NSNumber>(), std::string("AND")));
  EXPECT_TRUE(perform<bool>(Logic, nullptr, integer(2), num(0.5), std::string("AND")));
  EXPECT_TRUE(perform<bool>(Logic, nullptr, integer(3), integer(0), std::string("OR")));
  EXPECT_FALSE(perform<bool>(Logic, nullptr, integer(0), integer(0), std::string("OR")));
  EXPECT_EQ(brokenInvariantMessage([] { perform(Logic, nullptr, integer(1), integer(1), std::string("XOR")); }),
            "Not supported logic operation XOR");

  // NOT follows the same rule: 0 becomes true and 0.1 becomes false.
  EXPECT_TRUE(perform<bool>("BooleanNumber|boolNotWithBool:", nullptr, integer(0)));
  EXPECT_FALSE(perform<bool>("BooleanNumber|boolNotWithBool:", nullptr, num(0.1)));
  // Constants match only the upper-case words TRUE and FALSE.
  EXPECT_TRUE(perform<bool>("BooleanNumber|boolConstantWithConstant:", nullptr, std::string("TRUE")));
  EXPECT_FALSE(perform<bool>("BooleanNumber|boolConstantWithConstant:", nullptr, std::string("FALSE")));
  EXPECT_EQ(
      brokenInvariantMessage([] { perform("BooleanNumber|boolConstantWithConstant:", nullptr, std::string("true")); }),
      "Not supported constant true");
  // Only nil counts as null here; the NSNull object does not.
  EXPECT_FALSE(perform<bool>("BooleanNumber|boolIsNullWithObj:", nullptr, id(NSNull::null())));
  EXPECT_TRUE(perform<bool>("BooleanNumber|boolIsNullWithObj:", nullptr, id()));
}

}  // namespace

}  // namespace NumberValuesTests
