// A user function whose body runs 100,000 statements, each a call of a
// described method: number operations on the function's variables (a
// double, an integer and a truth value in and out), which the interpreter
// runs on unboxed numbers, and variable updates, which go through the
// dynamic invocation bridge and read the number as an object. Reports
// statements per second.
//
// Statements cannot run twice in place (a run resolves their placeholders),
// so each iteration runs a freshly built function; building it is not timed.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/VXFCoreRegistration.h"

namespace {

constexpr size_t statementCount = 100000;

struct Program {
  Ref<VXFunctionInvocation> call;
  Ref<VXVariable> counter;
};

// Four statements a round, the step read from the call's argument:
//   counter = counter + step      (binaryOperationWithSecondNum:operation:)
//   rounded = counter.roundToDecimal(2)    (an integer argument)
//   even    = counter.numberCheck("EVEN")  (a truth-value result)
//   copy    = counter                       (VXVariable setValue:)
Program makeProgram() {
  static const auto add =
      VXMethod::methodWithMethodUniqueIdentifier("NSNumber|binaryOperationWithSecondNum:operation:");
  static const auto round = VXMethod::methodWithMethodUniqueIdentifier("NSNumber|roundToDecimal:");
  static const auto check = VXMethod::methodWithMethodUniqueIdentifier("NSNumber|numberCheckWithOperation:");
  static const auto setValue = describedMethod(VXVariable::staticClass(), "method_setValue");
  static const id plus = NSString::stringWithUTF8String("ADD");
  static const id even = NSString::stringWithUTF8String("EVEN");
  static const id two = NSNumber::numberWithInteger(2);

  auto function = VXFunction::functionWithClass(NSObject::staticClass(), "count",
                                                VXFunction::Arguments{VXMethodArgument::notNullNSNumberClass()});
  auto counter = function->generateNewVariable(NSNumber::staticClass());
  auto rounded = function->generateNewVariable(NSNumber::staticClass());
  auto isEven = function->generateNewVariable(NSNumber::staticClass());
  auto copy = function->generateNewVariable(NSNumber::staticClass());
  counter->setValue(NSNumber::numberWithDouble(0.5));
  auto step = VXFunctionParameter::functionParameterWithIndex(0);
  for (size_t i = 0; i < statementCount / 4; ++i) {
    function->addInvocation(VXMethodInvocation::methodInvocationWithObject(counter, add, {step, plus}, counter));
    function->addInvocation(VXMethodInvocation::methodInvocationWithObject(counter, round, {two}, rounded));
    function->addInvocation(VXMethodInvocation::methodInvocationWithObject(counter, check, {even}, isEven));
    function->addInvocation(VXMethodInvocation::methodInvocationWithObject(copy, setValue, {counter}));
  }
  auto call = VXFunctionInvocation::functionInvocationWithObject(nullptr, function, {NSNumber::numberWithInteger(1)});
  return {call, counter};
}

void UserFunctionOfDescribedMethodCalls(benchmark::State& state) {
  registerVXFCore();
  for (auto _ : state) {
    state.PauseTiming();
    Program program = makeProgram();
    state.ResumeTiming();
    program.call->invoke();
    state.PauseTiming();
    auto counted = cast<NSNumber>(program.counter->value());
    constexpr int passes = statementCount / 4;  // four statements a pass
    if (!counted || counted->doubleValue() != 0.5 + passes) {
      state.SkipWithError("the statements did not all run");
      break;
    }
    program = {};  // freed outside the timing
    state.ResumeTiming();
  }
  state.counters["statements/s"] = benchmark::Counter(
      static_cast<double>(statementCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(UserFunctionOfDescribedMethodCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
