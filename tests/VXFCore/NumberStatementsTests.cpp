// Number operations run by statements on numbers that variables keep
// unboxed give what the bridge gives on number objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariableDidSetDelegate.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "tests/VXFCore/TestSupport.h"

namespace NumberStatementsTests {

namespace {

using Arguments = VXInvocation::Arguments;

constexpr const char* Binary = "NSNumber|binaryOperationWithSecondNum:operation:";
constexpr const char* Unary = "NSNumber|unaryOperation:";
constexpr const char* RoundToDecimal = "NSNumber|roundToDecimal:";
constexpr const char* NumberCheck = "NSNumber|numberCheckWithOperation:";
constexpr const char* RoundNumber = "NSNumber|roundNumberWithOperation:";

Ref<NSNumber> num(double value) { return NSNumber::numberWithDouble(value); }
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }
Ref<NSNumber> flag(bool value) { return NSNumber::numberWithBool(value); }
id text(const char* value) { return NSString::stringWithUTF8String(value); }

Ref<VXVariable> numberVariable() { return VXVariable::variableWithClass(NSNumber::staticClass()); }

/// A number of one of the kinds a variable keeps unboxed, as kept.
UnboxedNumber unboxed(const NSNumber& number) {
  switch (number.kind()) {
    case TypeCode::Bool: return UnboxedNumber(number.boolValue());
    case TypeCode::LongLong: return UnboxedNumber(number.longLongValue());
    default: return UnboxedNumber(number.doubleValue());
  }
}

/// A variable that keeps the value unboxed when it is a number.
Ref<VXVariable> keepingUnboxed(const id& value) {
  auto variable = numberVariable();
  if (auto number = cast<NSNumber>(value)) variable->setNumberValue(unboxed(*number));
  else variable->setValue(value);
  return variable;
}

/// The same number in the class the bridge handles alone.
id asIntNumber(const Ref<NSNumber>& number) { return std::make_shared<IntNumber>(number->slot()); }

struct Outcome {
  id value;     // the return variable's value
  id returned;  // the statement's returned object
  bool keptUnboxed = false;
};

Outcome run(const char* identifier, const id& receiver, Arguments arguments) {
  auto result = numberVariable();
  auto statement = VXMethodInvocation::methodInvocationWithObject(
      receiver, VXMethod::methodWithMethodUniqueIdentifier(identifier), std::move(arguments), result);
  statement->invoke();
  Outcome outcome;
  outcome.keptUnboxed = static_cast<bool>(result->unboxedNumber());
  outcome.value = result->value();
  EXPECT_EQ(result->value(), outcome.value) << "a number is boxed once";
  outcome.returned = statement->returnedObject();
  return outcome;
}

/// The same number: class, kind, value and, for a truth value, the shared object.
void expectSameNumber(const id& actual, const id& expected) {
  auto a = cast<NSNumber>(actual), e = cast<NSNumber>(expected);
  ASSERT_TRUE(a && e);
  EXPECT_EQ(a->className(), e->className());
  EXPECT_EQ(a->kind(), e->kind());
  EXPECT_EQ(a->description(), e->description());
  if (e->kind() == TypeCode::Bool) { EXPECT_EQ(a, e); }
}

TEST(NumberStatements, ResultsKeptUnboxedAreTheNumbersTheBridgeGives) {
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* identifier;
    Ref<NSNumber> receiver;
    Arguments arguments;
  };
  const Case cases[] = {
      {Binary, num(0.1), {num(0.2), text("ADD")}},
      {Binary, integer(7), {integer(0), text("DIVIDE")}},
      {Binary, flag(true), {num(2.5), text("MULTIPLY")}},
      {Binary, integer(2), {num(-0.5), text("POWER")}},
      {Unary, num(-2.5), {text("ABS")}},
      {Unary, integer(1000), {text("LOG10")}},
      {RoundToDecimal, num(1.23456), {integer(2)}},
      {RoundToDecimal, num(-1.25), {num(1.9)}},   // a place count is cut to a whole number
      {RoundToDecimal, num(5.5), {num(1e300)}},   // and saturates
      {NumberCheck, integer(4), {text("EVEN")}},  // the shared true
      {NumberCheck, integer(7919), {text("PRIME")}},
      {NumberCheck, num(-0.5), {text("NEGATIVE")}},  // on the whole part
      {NumberCheck, num(2.5), {text("WHOLE")}},
      {RoundNumber, num(2.5), {text("ROUND")}},
      {RoundNumber, num(1e300), {text("ROUNDUP")}},
      {RoundNumber, num(NaN), {text("ROUNDDOWN")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.identifier) + " of " + c.receiver->description() + " with " +
                 c.arguments.back()->description());
    // An IntNumber receiver goes through the bridge, which makes objects.
    auto intNumber = numberVariable();
    intNumber->setValue(asIntNumber(c.receiver));
    Outcome bridged = run(c.identifier, intNumber, c.arguments);
    ASSERT_FALSE(bridged.keptUnboxed);
    expectSameNumber(bridged.returned, bridged.value);

    // Number objects held by variables, or given as they are.
    auto object = numberVariable();
    object->setValue(c.receiver);
    Outcome objects = run(c.identifier, object, c.arguments);
    EXPECT_TRUE(objects.keptUnboxed);
    expectSameNumber(objects.value, bridged.value);
    expectSameNumber(objects.returned, bridged.value);

    // Numbers kept unboxed, texts held by variables.
    Arguments held;
    for (const id& argument : c.arguments) held.push_back(keepingUnboxed(argument));
    Outcome values = run(c.identifier, keepingUnboxed(c.receiver), held);
    EXPECT_TRUE(values.keptUnboxed);
    expectSameNumber(values.value, bridged.value);
    expectSameNumber(values.returned, bridged.value);
  }
}

TEST(NumberStatements, AFailingOperationWritesNothing) {
  auto result = numberVariable();
  result->setValue(num(1));
  auto statement = VXMethodInvocation::methodInvocationWithObject(
      keepingUnboxed(num(2)), VXMethod::methodWithMethodUniqueIdentifier(Binary), {num(3), text("add")}, result);
  EXPECT_EQ(brokenInvariantMessage([&] { statement->invoke(); }), "Not known NSNumber binary operation: add");
  EXPECT_EQ(cast<NSNumber>(result->value())->doubleValue(), 1);
  EXPECT_FALSE(statement->returnedObject());
}

struct DidSetRecorder : VXVariableDidSetDelegate {
  std::vector<id> values;
  void variableValueDidSet(const Ref<VXVariable>& variable) override { values.push_back(variable->storedValue()); }
};

TEST(NumberStatements, VariablesThatTellOthersOrHoldListsAreSetAsBefore) {
  auto add = VXMethod::methodWithMethodUniqueIdentifier(Binary);
  // An owner told of the change sees the number object.
  auto recorder = std::make_shared<DidSetRecorder>();
  auto told = numberVariable();
  told->setDidSetDelegate(recorder);
  VXMethodInvocation::methodInvocationWithObject(keepingUnboxed(num(2)), add, {num(3), text("ADD")}, told)->invoke();
  ASSERT_EQ(recorder->values.size(), 1u);
  EXPECT_EQ(cast<NSNumber>(recorder->values[0])->doubleValue(), 5);
  EXPECT_FALSE(told->unboxedNumber());

  // A list variable turns what it is given into a new empty list.
  auto list = VXVariable::arrayVariableOfClass(NSNumber::staticClass());
  VXMethodInvocation::methodInvocationWithObject(keepingUnboxed(num(2)), add, {num(3), text("ADD")}, list)->invoke();
  auto elements = cast<NSMutableArray>(list->value());
  ASSERT_TRUE(elements);
  EXPECT_EQ(elements->count(), 0u);

  // A statement read as the argument of another answers its result as an object.
  auto inner = VXMethodInvocation::methodInvocationWithObject(keepingUnboxed(num(2)), add, {num(3), text("MULTIPLY")});
  auto outer = numberVariable();
  VXMethodInvocation::methodInvocationWithObject(keepingUnboxed(num(1)), add, {inner, text("ADD")}, outer)->invoke();
  EXPECT_EQ(cast<NSNumber>(outer->value())->doubleValue(), 7);
}

// A library that replaces a number operation is called in its place. The
// replacement stays for the rest of the process, so it runs in a child.
TEST(NumberStatements, AReplacedOperationIsCalled) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto check = VXMethod::methodWithMethodUniqueIdentifier(NumberCheck);
        auto result = numberVariable();
        auto statement =
            VXMethodInvocation::methodInvocationWithObject(keepingUnboxed(integer(4)), check, {text("EVEN")}, result);
        statement->invoke();
        bool before = cast<NSNumber>(result->value())->boolValue();
        NSNumber::staticClass()->addInstanceMethod(
            "numberCheckWithOperation:", +[](const NSNumber*, const std::string&) { return false; });
        statement->invoke();
        bool after = cast<NSNumber>(result->value())->boolValue();
        std::exit(before && !after ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

}  // namespace NumberStatementsTests
