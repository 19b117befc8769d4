// Described methods run through the dynamic invocation bridge, method
// invocations, placeholder replacement and block arguments, against a probe
// class whose methods record what they receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFCore/TestSupport.h"

namespace BridgeTests {

namespace fs = std::filesystem;

namespace {

using A = VXMethodArgument;
using Frame = VXEvaluatedFunctionInvocationParameters;

// Records every argument it receives and every call; its scalar methods
// echo their argument back.
class BridgeProbe : public VXObject {
  VX_OBJECT(BridgeProbe, VXObject)
 public:
  // init() is called on the fresh object and its result is cast back to BridgeProbe, so callers
  // can reach the probe's own fields.
  static Ref<BridgeProbe> probe() {
    return std::static_pointer_cast<BridgeProbe>(std::make_shared<BridgeProbe>()->init());
  }
  // Holds one Slot per argument delivered, in order. takeObject:and: adds two entries per run, and
  // returnChar, returnUChar, returnNothing and takeBlock: add none.
  std::vector<Slot> received;
  // Rises once for each recorded argument and once for each run of an argument-less method or of
  // takeBlock:. A single takeObject:and: run therefore adds 2, and that is what the test counts
  // check.
  int calls = 0;
  // Returned by the "child" selector, so a method chain such as "child.child" can walk from one
  // probe to another. It stays null unless a test sets it.
  Ref<BridgeProbe> child;
  // Set by takeBlock: to the block the bridge built, so a test can call that block later.
  Ref<NSBlock> block;

  void record(Slot slot) {
    received.push_back(std::move(slot));
    ++calls;
  }
  // Gives nullptr when nothing was recorded; otherwise it gives the object in the last slot.
  id lastObject() const { return received.empty() ? nullptr : received.back().objectValue(); }
};

// Adds an instance method that records its argument and returns it unchanged. The unary plus turns
// the captureless lambda into a plain function pointer. The Slot is built from a value of type T,
// so the slot's type code follows T; for example echoShort: yields a Short slot.
template <class T> void addEcho(ObjCClass* c, const std::string& selector) {
  c->addInstanceMethod(
      selector, +[](BridgeProbe* self, T value) {
        self->record(Slot(value));
        return value;
      });
}

// The static local is initialised once per process, so the probe's methods are added and
// registered only once, however many fixtures call this. The (void)done only marks the flag as
// used.
void registerProbe() {
  static const bool done = [] {
    ObjCClass* c = BridgeProbe::staticClass();
    addEcho<int>(c, "echoInt:");
    addEcho<short>(c, "echoShort:");
    addEcho<long>(c, "echoLong:");
    addEcho<long long>(c, "echoLongLong:");
    addEcho<unsigned int>(c, "echoUInt:");
    addEcho<unsigned short>(c, "echoUShort:");
    addEcho<unsigned long>(c, "echoULong:");
    addEcho<unsigned long long>(c, "echoULongLong:");
    addEcho<bool>(c, "echoBool:");
    addEcho<char>(c, "echoChar:");
    addEcho<unsigned char>(c, "echoUChar:");
    addEcho<double>(c, "echoDouble:");
    addEcho<float>(c, "echoFloat:");
    // Returns the object it was given, so a method description with an object result gets back the
    // same object it sent.
    c->addInstanceMethod(
        "takeObject:", +[](BridgeProbe* self, id value) {
          self->record(Slot(value));
          return value;
        });
    // Its parameter is a string reference, so a number sent to it fails in the runtime before the
    // method runs (see ValuesTheRuntimeRefuses...).
    c->addInstanceMethod(
        "takeText:", +[](BridgeProbe* self, Ref<NSString> text) { self->record(Slot(text)); });
    c->addInstanceMethod(
        "takeObject:and:", +[](BridgeProbe* self, id first, id second) {
          self->record(Slot(first));
          self->record(Slot(second));
        });
    // Counts the call without recording it and returns the one-byte character 'x', for the
    // character-result test.
    c->addInstanceMethod(
        "returnChar", +[](BridgeProbe* self) {
          ++self->calls;
          return 'x';
        });
    c->addInstanceMethod(
        "returnUChar", +[](BridgeProbe* self) {
          ++self->calls;
          return static_cast<unsigned char>(1);
        });
    // Returns nothing, so an invocation of it used as a receiver evaluates to none, while its own
    // call is still counted.
    c->addInstanceMethod(
        "returnNothing", +[](BridgeProbe* self) { ++self->calls; });
    c->addInstanceMethod(
        "child", +[](BridgeProbe* self) { return self->child; });
    // Keeps the block instead of recording it, so tests can call it afterwards. Fixture teardown
    // drops the block again.
    c->addInstanceMethod(
        "takeBlock:", +[](BridgeProbe* self, Ref<NSBlock> block) {
          self->block = block;
          ++self->calls;
        });
    // Called once, after every probe method has been added.
    objc::registerClasses<BridgeProbe>();
    return true;
  }();
  (void)done;
}

// Describes a probe method by selector, argument descriptors and an optional result descriptor. A
// null returnArgument means the method has no result, so the invocation returns none. The chain is
// a dotted property path walked from the receiver before the call, for example "child.child".
Ref<VXMethod> probeMethod(std::string selector, VXMethod::Arguments arguments = {}, Ref<A> returnArgument = nullptr,
                          std::optional<std::string> chain = std::nullopt) {
  return VXMethod::methodWithObjectClass(BridgeProbe::staticClass(), std::move(chain), std::move(selector),
                                         std::move(arguments), std::move(returnArgument));
}

// Takes one nullable object and declares no result, so invoking it records the argument and leaves
// the returned object as nullptr. Being nullable, the null object arrives as none.
Ref<VXMethod> recordMethod() {
  return probeMethod("takeObject:", {A::nullableClassMethodArgument(NSObject::staticClass())});
}
/// Records the null object itself, where recordMethod() passes none for it.
Ref<VXMethod> recordAsIsMethod() {
  // The not-null slot makes the null object reach the probe as the NSNull object itself, so the
  // tests can tell "none" apart from "nothing recorded".
  return probeMethod("takeObject:", {A::notNullClassMethodArgument(NSObject::staticClass())});
}

// Builds a method invocation of the method on the object. When returnVariable is given, it
// receives the returned object after each run.
Ref<VXMethodInvocation> call(id object, Ref<VXMethod> method, VXInvocation::Arguments arguments = {},
                             Ref<VXVariable> returnVariable = nullptr) {
  return VXMethodInvocation::methodInvocationWithObject(std::move(object), std::move(method), std::move(arguments),
                                                        std::move(returnVariable));
}

// Boxes the value as a long long NSNumber; echo cases that need another encoding build their
// number directly.
id number(long long value) { return NSNumber::numberWithLongLong(value); }
id text(const char* value) { return NSString::stringWithUTF8String(value); }
// Index -1 stands for the frame's self object, as the tests with frame(screen, ...) show. Indexes
// from 0 pick the frame's arguments in order.
Ref<VXFunctionParameter> parameter(NSInteger index) { return VXFunctionParameter::functionParameterWithIndex(index); }

// Makes a variable of the given class that already holds value. Tests pre-fill such variables to
// see whether a run overwrote them.
Ref<VXVariable> variableHolding(id value, ObjCClass* cls = NSObject::staticClass()) {
  auto variable = VXVariable::variableWithClass(cls);
  variable->setValue(std::move(value));
  return variable;
}

// Evaluated parameters with a self object and argument list. Set on an invocation as its parent
// frame, it is what parameter(n) placeholders resolve against.
Ref<Frame> frame(id self, std::vector<id> arguments) {
  return std::make_shared<Frame>()->initWithInvocationObject(std::move(self), std::move(arguments));
}

// The name, reason and "method" user-info entry of a caught NSException. method stays empty when
// the exception carries no such string.
struct Raised {
  std::string name, reason, method;
};

// Runs action and reports the first NSException it throws. It gives nullopt when nothing was
// thrown; any other exception type passes through.
std::optional<Raised> raised(const std::function<void()>& action) {
  try {
    action();
  } catch (const NSException& exception) {
    Raised result{exception.name(), exception.reason(), ""};
    if (exception.userInfo())
      if (auto method = cast<NSString>(exception.userInfo()->objectForKey("method")))
        result.method = method->UTF8String();
    return result;
  }
  return std::nullopt;
}

// Parses JSON text into a dictionary for the fixtures. cast yields null if the top level is not a
// dictionary.
Ref<NSDictionary> json(std::string_view text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

// Fixture giving each test a fresh probe. Probe methods are registered before the first probe is
// made.
class Bridge : public ::testing::Test {
 protected:
  // A block kept by the probe may hold statements sent to the probe, and the
  // probe may have received itself.
  void TearDown() override {
    // Clearing both the block and the received slots breaks the reference cycles described above.
    // Without this, shared ownership would keep the probe and its statements alive after the test.
    probe->block = nullptr;
    probe->received.clear();
  }
  // The comma operator runs registerProbe() first, so the selectors exist before the probe that
  // will receive them is made.
  Ref<BridgeProbe> probe = (registerProbe(), BridgeProbe::probe());
};

// --- Arguments and results by kind and type encoding ---------------------

TEST_F(Bridge, NumbersFillEachSlotTypeAndResultsComeBackAsNumbersOfThatType) {
  // One row per conversion: the bridge fills the native parameter (slotType) from value according
  // to the descriptor kind. Examples: -2.7 into long long gives -2, 5 into bool gives 1, 1<<40
  // into long gives 1099511627776, and a bool-kind 9 into an int slot gives 1.
  struct Case {
    const char* selector;
    Ref<A> descriptor;
    id value;
    TypeCode slotType;
    double expected;
  } cases[] = {
      {"echoInt:", A::notNullInt(), number(-42), TypeCode::Int, -42},
      {"echoShort:", A::notNullInt(), number(-7), TypeCode::Short, -7},
      {"echoLong:", A::notNullInt(), number(1LL << 40), TypeCode::Long, 1099511627776.0},
      {"echoLongLong:", A::notNullInt(), NSNumber::numberWithDouble(-2.7), TypeCode::LongLong, -2},
      {"echoUInt:", A::notNullInt(), number(4000000000LL), TypeCode::UInt, 4000000000.0},
      {"echoUShort:", A::notNullInt(), number(65535), TypeCode::UShort, 65535},
      {"echoULong:", A::notNullInt(), number(5), TypeCode::ULong, 5},
      {"echoULongLong:", A::notNullInt(), number(6), TypeCode::ULongLong, 6},
      {"echoBool:", A::notNullInt(), number(5), TypeCode::Bool, 1},
      {"echoLong:", A::notNullInt(), nullptr, TypeCode::Long, 0},    // none reads as 0
      {"echoInt:", A::notNullInt(), text("12"), TypeCode::Int, 12},  // a text answers intValue itself
      {"echoBool:", A::notNullBool(), number(0), TypeCode::Bool, 0},
      {"echoInt:", A::notNullBool(), number(9), TypeCode::Int, 1},  // a truth value fills a wider slot with 0 or 1
      {"echoDouble:", A::notNullFloat(), NSNumber::numberWithDouble(1.5), TypeCode::Double, 1.5},
      {"echoFloat:", A::notNullFloat(), number(3), TypeCode::Float, 3},
  };
  // Each case uses its own probe, so received holds exactly the one slot that case delivered.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selector) + " kind " + std::to_string(c.descriptor->type()));
    auto target = BridgeProbe::probe();
    auto result = VXVariable::variableWithClass(NSNumber::staticClass());
    // The same descriptor serves as argument and result, so the echoed value comes back through
    // the result path of the same kind.
    auto invocation = call(target, probeMethod(c.selector, {c.descriptor}, c.descriptor), {c.value}, result);
    invocation->invoke();
    ASSERT_EQ(target->received.size(), 1u);
    EXPECT_EQ(target->received[0].type(), c.slotType);
    EXPECT_EQ(target->received[0].doubleValue(), c.expected);
    auto returned = cast<NSNumber>(invocation->returnedObject());
    ASSERT_TRUE(returned);
    // The returned NSNumber has the slot's type code, except that a bool-kind descriptor always
    // gives a Bool number. For example, echoInt: with notNullBool and 9 receives Int 1 but returns
    // a Bool.
    EXPECT_EQ(returned->kind(), c.descriptor->type() == VXMethodArgumentTypeBool ? TypeCode::Bool : c.slotType);
    // The return variable receives exactly the object the invocation returned, not a copy.
    EXPECT_EQ(result->value(), invocation->returnedObject());
  }
}

// A native char result with an int-kind descriptor comes back as an NSNumber of kind Char whose
// value equals 'x'.
TEST_F(Bridge, OneByteCharacterResultBecomesANumberAndObjectResultsStayObjects) {
  auto character = call(probe, probeMethod("returnChar", {}, A::notNullInt()))->invokeAndGetReturnedObject();
  ASSERT_TRUE(cast<NSNumber>(character));
  EXPECT_EQ(cast<NSNumber>(character)->kind(), TypeCode::Char);
  EXPECT_EQ(cast<NSNumber>(character)->longLongValue(), 'x');

  // The same object is passed twice, to show that it comes back only when a result descriptor is
  // present.
  id object = text("same");
  EXPECT_EQ(call(probe, recordMethod(), {object})->invokeAndGetReturnedObject(), nullptr);  // no return descriptor
  // With a nullable string result, takeObject: hands back the very object it received, compared by
  // identity.
  EXPECT_EQ(call(probe, probeMethod("takeObject:", {A::notNullNSStringClass()}, A::nullableNSStringClass()), {object})
                ->invokeAndGetReturnedObject(),
            object);
}

// Each row pairs a descriptor kind with a native slot or result the bridge refuses. The test
// checks the exception, whether the method is named in it, the call count and that the result
// variable is left alone.
TEST_F(Bridge, SlotsAndResultsTheBridgeCannotConvertFailWithoutCallOrReturnValue) {
  // Shared reason for type mismatches. Only rows with this reason expect the method's unique
  // identifier in the exception's user info.
  const std::string argtype = "Dont know how to handle argtype";
  // A VX-object descriptor, refused both as an argument and as a result, with its own reason and
  // no method entry.
  auto vxObject = A::notNullVXObjectMethodArgument("VXModel_X");
  // A block descriptor, used here only as a result, which the bridge refuses after the call.
  auto block =
      VXBlockMethodArgument::blockMethodArgument(VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "b"));
  // calls tells apart refusals raised before the native method ran (0) from those raised after it
  // ran while reading its result (1).
  struct Case {
    const char* selector;
    Ref<A> argument;
    Ref<A> result;
    std::string reason;
    bool reportsMethod;
    int calls;  // 0: refused before the call; 1: the result was refused
  } cases[] = {
      {"echoChar:", A::notNullInt(), nullptr, argtype, true, 0},  // "c" is a result type only
      {"echoDouble:", A::notNullInt(), nullptr, argtype, true, 0},
      {"takeObject:", A::notNullInt(), nullptr, argtype, true, 0},
      {"echoInt:", A::notNullFloat(), nullptr, argtype, true, 0},
      {"takeObject:", A::notNullBool(), nullptr, argtype, true, 0},
      {"takeObject:", vxObject, nullptr,
       "Dont know how to handle VXMethodArgumentTypeVXObject in setArgumentPointerInInvocation", false, 0},
      {"echoDouble:", A::notNullFloat(), A::notNullInt(), argtype, true, 1},
      {"returnUChar", nullptr, A::notNullInt(), argtype, true, 1},  // "C" is no integer result type
      {"echoInt:", A::notNullInt(), A::notNullFloat(), argtype, true, 1},
      {"takeObject:", A::nullableNSStringClass(), A::notNullInt(), argtype, true, 1},
      {"takeObject:", A::nullableNSStringClass(), vxObject,
       "Dont know how to handle VXMethodArgumentTypeVXObject in setReturnedObjectFromInvocation", false, 1},
      {"takeObject:", A::nullableNSStringClass(), block,
       "Dont know how to handle VXMethodArgumentTypeBlock in setReturnedObjectFromInvocation", false, 1},
  };
  // Each row runs on its own probe, so calls reflects that row alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector + (" -> " + c.reason));
    auto target = BridgeProbe::probe();
    // Pre-filled so that the final check shows a failing run leaves the return variable untouched.
    auto result = variableHolding(text("untouched"));
    VXMethod::Arguments arguments;
    // Rows without an argument descriptor describe an argument-less method such as returnUChar.
    // The extra number(1) below is then dropped, since arguments follow the descriptors.
    if (c.argument) arguments.push_back(c.argument);
    Ref<VXMethod> method = probeMethod(c.selector, arguments, c.result);
    auto failure = raised([&] { call(target, method, {number(1)}, result)->invoke(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->name, "VXMethodInvocation");
    EXPECT_EQ(failure->reason, c.reason);
    // Rows expecting no method name compare against the empty string, which raised() leaves when
    // the user info has no "method" entry.
    EXPECT_EQ(failure->method, c.reportsMethod ? method->methodUniqueIdentifier() : "");
    EXPECT_EQ(target->calls, c.calls);
    EXPECT_TRUE(result->value()->isEqual(text("untouched")));
  }
}

// Each case passes a value or selector the runtime itself rejects. The test expects an
// invalid-argument exception before the probe method runs.
TEST_F(Bridge, ValuesTheRuntimeRefusesAreCleanErrorsWithoutCall) {
  auto result = variableHolding(text("untouched"));
  // Cases: a number into an NSString parameter, an empty array where an int is read, a selector
  // the probe lacks, and an object descriptor for an int parameter.
  for (auto& [method, value] : std::vector<std::pair<Ref<VXMethod>, id>>{
           {probeMethod("takeText:", {A::notNullNSStringClass()}), number(3)},           // wrong object class
           {probeMethod("echoInt:", {A::notNullInt()}), NSArray::arrayWithObjects({})},  // no number reader
           {probeMethod("noSuchSelector:", {A::notNullInt()}), number(1)},
           {probeMethod("echoInt:", {A::notNullNSNumberClass()}), number(1)},  // an object for a scalar slot
       }) {
    // All four cases share the probe and the result variable, so the checks after the loop cover
    // every case together.
    auto failure = raised([&] { call(probe, method, {value}, result)->invoke(); });
    ASSERT_TRUE(failure) << method->selector();
    EXPECT_EQ(failure->name, NSException::InvalidArgument);
  }
  // Zero after all four cases shows that none of them reached the probe method.
  EXPECT_EQ(probe->calls, 0);
  EXPECT_TRUE(result->value()->isEqual(text("untouched")));
}

// NSNull is turned into none only for a nullable slot. In a not-null slot the NSNull object itself
// is delivered.
TEST_F(Bridge, NullObjectIsNoneOnlyInANullableSlot) {
  call(probe, probeMethod("takeObject:", {A::nullableNSStringClass()}), {NSNull::null()})->invoke();
  call(probe, probeMethod("takeObject:", {A::notNullNSStringClass()}), {NSNull::null()})->invoke();
  ASSERT_EQ(probe->received.size(), 2u);
  EXPECT_EQ(probe->received[0].objectValue(), nullptr);
  EXPECT_EQ(probe->received[1].objectValue(), NSNull::null());
}

// --- Receivers ------------------------------------------------------------

TEST_F(Bridge, NoReceiverGivesTheDefaultResultOfTheReturnKindWithoutCall) {
  // A variable of the probe class that holds nothing, so unwrapping it leaves no receiver.
  auto noValue = VXVariable::variableWithClass(BridgeProbe::staticClass());
  // Evaluating this invocation as a receiver runs returnNothing, which yields none, so echoInt: is
  // never sent.
  auto returnsNothing = call(probe, probeMethod("returnNothing"));
  // Three ways to have no receiver: none itself, an empty variable, and an invocation that returns
  // nothing.
  std::vector<id> receivers = {nullptr, noValue, returnsNothing};
  // Each case gives the default result expected for its result descriptor when there is no
  // receiver. The defaults are an empty string, white for UIColor, a 17-point UIFont, the number 0
  // for int, bool and float kinds, and none for a nullable number, a VX object or no result.
  struct Case {
    Ref<A> result;
    std::function<bool(const id&)> expected;
  } cases[] = {
      {A::nullableNSStringClass(), [](const id& v) { return v && v->isEqual(text("")); }},
      {A::notNullClassMethodArgument(UIColor::staticClass()),
       [](const id& v) { return v && v->isEqual(UIColor::whiteColor()); }},
      {A::notNullClassMethodArgument(UIFont::staticClass()),
       [](const id& v) { return cast<UIFont>(v) && cast<UIFont>(v)->pointSize() == 17.0; }},
      {A::notNullInt(), [](const id& v) { return v && v->isEqual(number(0)); }},
      {A::notNullBool(), [](const id& v) { return v && v->isEqual(number(0)); }},
      {A::notNullFloat(), [](const id& v) { return v && v->isEqual(number(0)); }},
      {A::nullableNSNumberClass(), [](const id& v) { return v == nullptr; }},
      {A::notNullVXObjectMethodArgument("VXModel_X"), [](const id& v) { return v == nullptr; }},
      {nullptr, [](const id& v) { return v == nullptr; }},
  };
  // 3 receivers times 9 cases gives 27 runs, none of which reaches echoInt:.
  for (const id& receiver : receivers)
    for (const Case& c : cases) {
      auto result = variableHolding(text("before"));
      // The variable starts as "before", so the check below shows the default result also
      // overwrites the return variable.
      auto invocation = call(receiver, probeMethod("echoInt:", {A::notNullInt()}, c.result), {number(1)}, result);
      invocation->invoke();
      EXPECT_TRUE(c.expected(invocation->returnedObject()))
          << (c.result ? c.result->jsonDictionary()->description() : "no result");
      EXPECT_EQ(result->value(), invocation->returnedObject());
    }
  // Only returnsNothing ran: once as the receiver of each of the 9 cases, giving 9 calls.
  EXPECT_EQ(probe->calls, 9);  // only the invocation standing as receiver ran
  // A property chain that reaches none.
  auto result = call(probe, probeMethod("echoInt:", {A::notNullInt()}, A::notNullInt(), "child"), {number(1)})
                    ->invokeAndGetReturnedObject();
  // probe->child is null here, so the "child" chain ends at none and the int result falls back to
  // 0.
  EXPECT_TRUE(result->isEqual(number(0)));
}

// The unique identifier names class and selector separated by "|". With the class object as
// receiver, 7 and 4 give a remainder of 3.
TEST_F(Bridge, ClassMethodsRunOnTheClassObjectAndNeverWithoutIt) {
  auto remainder = VXMethod::methodWithMethodUniqueIdentifier("NSNumber|remainderOfNumber1:number2:");
  EXPECT_TRUE(call(NSNumber::staticClass()->self(), remainder, {number(7), number(4)})
                  ->invokeAndGetReturnedObject()
                  ->isEqual(number(3)));
  // With no receiver the class method is not run on the class implicitly; the result is nullptr.
  EXPECT_EQ(call(nullptr, remainder, {number(7), number(4)})->invokeAndGetReturnedObject(), nullptr);
}

// The chain "child.child" is followed from probe, so only the grandchild receives the call.
TEST_F(Bridge, PropertyChainLeadsToTheReceiver) {
  probe->child = BridgeProbe::probe();
  probe->child->child = BridgeProbe::probe();
  call(probe, probeMethod("takeObject:", {A::nullableNSStringClass()}, nullptr, "child.child"), {text("deep")})
      ->invoke();
  // Neither probe nor its direct child ran anything, so their call counts together stay at 0.
  EXPECT_EQ(probe->calls + probe->child->calls, 0);
  ASSERT_EQ(probe->child->child->calls, 1);
  EXPECT_TRUE(probe->child->child->lastObject()->isEqual(text("deep")));
}

TEST_F(Bridge, VariablesAreUnwrappedUnlessTheMethodOrSlotIsOfTheVariableClass) {
  // A method of another class runs on the value, through a variable holding a variable.
  auto holder = variableHolding(probe, BridgeProbe::staticClass());
  // outer holds holder, which holds probe, so reaching probe needs two unwraps.
  auto outer = variableHolding(holder, VXVariable::staticClass());
  call(outer, recordMethod(), {text("on value")})->invoke();
  // recordMethod belongs to BridgeProbe, not to the variable class, so both variables are
  // unwrapped and probe records the text.
  ASSERT_EQ(probe->calls, 1);

  // A method of the variable class runs on the variable (the inner one).
  call(outer, describedMethod(VXVariable::staticClass(), "method_setValue"), {text("set")})->invoke();
  // setValue reached the inner variable. outer still holds holder, so only one level was unwrapped
  // for a method of the variable class.
  EXPECT_TRUE(holder->value()->isEqual(text("set")));
  EXPECT_EQ(outer->value(), holder);

  // A slot of class exactly VXVariable takes the variable; another slot its value.
  auto argument = variableHolding(text("inside"));
  // The same variable fills both slots: the first slot's class is exactly VXVariable, the second
  // is NSObject.
  call(probe,
       probeMethod("takeObject:and:", {A::nullableClassMethodArgument(VXVariable::staticClass()),
                                       A::nullableClassMethodArgument(NSObject::staticClass())}),
       {argument, argument})
      ->invoke();
  // Three entries: one from the earlier recordMethod run and two from takeObject:and:.
  ASSERT_EQ(probe->received.size(), 3u);
  EXPECT_EQ(probe->received[1].objectValue(), argument);
  EXPECT_TRUE(probe->received[2].objectValue()->isEqual(text("inside")));
}

// first and second hold each other, so unwrapping could go on forever. The test expects this to
// count as no receiver, giving the int default 0.
TEST_F(Bridge, VariablesHoldingEachOtherAreNoReceiver) {
  auto first = VXVariable::variableWithClass(VXVariable::staticClass());
  auto second = variableHolding(first, VXVariable::staticClass());
  first->setValue(second);
  auto result = call(second, probeMethod("echoInt:", {A::notNullInt()}, A::notNullInt()), {number(1)})
                    ->invokeAndGetReturnedObject();
  EXPECT_TRUE(result->isEqual(number(0)));
  first->setStoredValue(nullptr);  // let both go
}

TEST_F(Bridge, InvocationsAreEvaluatedExceptForMethodsOfTheInvocationClasses) {
  // A frame with no self object and a single argument "p0".
  auto frameOfCall = frame(nullptr, {text("p0")});
  // The object and an argument are run inside the call's frame.
  auto giveProbe = call(probe,
                        probeMethod("takeObject:", {A::nullableClassMethodArgument(NSObject::staticClass())},
                                    A::nullableClassMethodArgument(NSObject::staticClass())),
                        {probe});
  // Runs inside the outer call's frame, so parameter(0) becomes "p0", which is recorded and
  // returned as the outer argument.
  auto giveParameter = call(probe,
                            probeMethod("takeObject:", {A::nullableClassMethodArgument(NSObject::staticClass())},
                                        A::nullableClassMethodArgument(NSObject::staticClass())),
                            {parameter(0)});
  // giveProbe is evaluated first as the receiver and gives back probe, so recordMethod is sent to
  // probe with the result of giveParameter.
  auto outer = call(giveProbe, recordMethod(), {giveParameter});
  // Only the outer invocation gets the frame; the nested invocations resolve parameter(0) through
  // it.
  outer->setEvaluatedParentFunctionInvocationParameters(frameOfCall);
  outer->invoke();
  // 3 = giveProbe recording probe, giveParameter recording "p0", and the outer call recording
  // "p0".
  ASSERT_EQ(probe->calls, 3);
  EXPECT_TRUE(probe->lastObject()->isEqual(text("p0")));

  // A method of the invocation class is sent to the invocation, with its
  // invocation arguments as they are.
  auto setReturned =
      VXMethod::methodWithObjectClass(VXInvocation::staticClass(), std::nullopt,
                                      "setReturnedObject:", {A::nullableClassMethodArgument(NSObject::staticClass())});
  // Neither target nor argument may run here; each would record "never" if it did.
  auto target = call(probe, recordMethod(), {text("never")});
  auto argument = call(probe, recordMethod(), {text("never")});
  // setReturnedObject: belongs to the invocation class, so target is not evaluated and argument is
  // passed as the invocation object.
  call(target, setReturned, {argument})->invoke();
  // Still 3, so neither nested invocation ran.
  EXPECT_EQ(probe->calls, 3);
  // target's returned object is the argument invocation itself, not a value it produced.
  EXPECT_EQ(target->returnedObject(), argument);
}

// --- Method invocations ---------------------------------------------------

TEST_F(Bridge, ArgumentsFollowTheMethodsDescriptors) {
  // Two int descriptors fix the argument count at two, whatever count the caller supplies.
  auto twoInts = probeMethod("takeObject:and:", {A::notNullInt(), A::notNullInt()});
  // Three values are given; the third has no descriptor and is dropped.
  auto many = call(probe, twoInts, {number(1), number(2), number(3)});
  EXPECT_EQ(many->argumentsArray().size(), 2u);
  // Only one value is given; the missing second int slot is filled with the number 0.
  auto few = VXMethodInvocation::methodInvocationWithObjectAndArgument(probe, twoInts, number(5));
  ASSERT_EQ(few->argumentsArray().size(), 2u);
  EXPECT_TRUE(few->argumentsArray()[1]->isEqual(number(0)));

  // A new method keeps the values whose descriptors are unchanged.
  few->setMethod(probeMethod("takeObject:and:", {A::notNullInt(), A::nullableNSStringClass()}));
  // The first descriptor is unchanged, so its value 5 survives the method change.
  EXPECT_TRUE(few->argumentsArray()[0]->isEqual(number(5)));
  // The second descriptor changed to a nullable string, so its old value is replaced with the
  // NSNull object.
  EXPECT_EQ(few->argumentsArray()[1], NSNull::null());
  // An invocation must always have a method; setting none throws BrokenInvariant.
  EXPECT_THROW(few->setMethod(nullptr), BrokenInvariant);
}

// Each invoke() calls the method again rather than reusing an earlier result.
TEST_F(Bridge, EachRunCallsAgainAndAMethodWithoutResultClearsTheReturnVariable) {
  auto result = variableHolding(text("before"));
  auto invocation = call(probe, recordMethod(), {text("x")}, result);
  invocation->invoke();
  invocation->invoke();
  EXPECT_EQ(probe->calls, 2);
  // recordMethod has no result descriptor, so each run clears the return variable's stored value
  // instead of leaving "before".
  EXPECT_EQ(result->storedValue(), nullptr);
  EXPECT_EQ(invocation->returnedObject(), nullptr);
}

// inObject is the outer call's receiver; inArgument is one of its arguments.
TEST_F(Bridge, NestedMethodInvocationsListArgumentsThenItselfButNotTheObject) {
  auto inObject = call(probe, recordMethod());
  auto inArgument = call(probe, recordMethod());
  auto outer = call(inObject, probeMethod("takeObject:and:", {A::nullableNSStringClass(), A::nullableNSStringClass()}),
                    {text("a"), inArgument});
  VXInvocation::SearchedFunctions searched;
  // The expected list is the nested argument invocation followed by outer itself. The receiver
  // invocation inObject is not in it.
  EXPECT_EQ(outer->nestedMethodInvocations(searched), (VXInvocation::MethodInvocations{inArgument, outer}));
}

// The runtime sends a class-side factory selector with object, method and argument, then invoke on
// the result.
TEST_F(Bridge, MethodInvocationsAreMadeAndRunBySelector) {
  auto method = recordMethod();
  id invocation =
      objc::send(VXMethodInvocation::staticClass()->self(),
                 "methodInvocationWithObject:andMethod:andArgument:", id(probe), id(method), text("by selector"));
  objc::send<void>(invocation, "invoke");
  EXPECT_TRUE(probe->lastObject()->isEqual(text("by selector")));
  // The invocation made by selector keeps the very method object it was given.
  EXPECT_EQ(objc::send(invocation, "method"), method);
}

// --- Placeholders ---------------------------------------------------------

class Placeholders : public Bridge {
 protected:
  // Installs an application whose archived models index holds one model, "VXModel_A", with display
  // name "Alpha", for the archived placeholders. It also builds a screen model whose object index
  // holds the probe, for the live placeholders.
  void SetUp() override {
    auto application = VXApplication::application();
    auto models = std::make_shared<ArchivedVXModelsIndexer>();
    models->initWithJSONDictionary(
        json(R"({"VXModel_A": {"class": "VXModel", "uniqueId": "VXModel_A", "displayName": "Alpha"}})"));
    application->setArchivedModelsIndexer(models);
    // current_ is an optional so the current application can be set up here, after the application
    // it needs has been built.
    current_.emplace(application);
    screen = VXModel::model();
    // Indexing the probe in screen lets a live placeholder carrying the probe's unique id resolve
    // when screen is the object or the frame's self.
    screen->objectUniqueIdIndexer()->setObject(probe);
  }
  static Ref<VXObjectPlaceholder> archived(const char* uniqueId) {
    // true marks the placeholder as archived, so it is resolved through the application's archived
    // models index.
    return VXObjectPlaceholder::placeholder(uniqueId, true);
  }
  // false marks a live placeholder. It resolves only through an object's unique-id index, here the
  // one on screen.
  Ref<VXObjectPlaceholder> live() const { return VXObjectPlaceholder::placeholder(probe->uniqueId(), false); }
  // Shortens the long placeholder-replacement call. object is the one whose unique-id index is
  // used for live placeholders.
  static void replace(VXInvocation& invocation, const id& object) {
    VXInvocationReplaceVXObjectPlaceholder::
        unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(invocation,
                                                                                                         object);
  }

  // Declared before current_, so the test folder and data root exist when SetUp runs. Members are
  // destroyed in reverse order, so they are released only after the current application is.
  ScopedTestFolder root_{"bridge"};
  ScopedDataRoot dataRoot_{root_.path.string()};
  std::optional<CurrentApplication> current_;
  Ref<VXModel> screen;
};

// An archived receiver becomes a model whose displayName is "Alpha".
TEST_F(Placeholders, ArchivedPlaceholdersBecomeNewObjectsEveryRun) {
  auto displayName = VXMethod::methodWithObjectClass(VXObject::staticClass(), std::nullopt, "displayName", {},
                                                     A::nullableNSStringClass());
  // The archived placeholder is the receiver, and displayName is a VXObject method, so the call
  // runs on the model the placeholder unarchives to.
  EXPECT_TRUE(call(archived("VXModel_A"), displayName)->invokeAndGetReturnedObject()->isEqual(text("Alpha")));

  // Two placeholders with the same id are passed in one call.
  auto pair = call(probe,
                   probeMethod("takeObject:and:", {A::nullableClassMethodArgument(NSObject::staticClass()),
                                                   A::nullableClassMethodArgument(NSObject::staticClass())}),
                   {archived("VXModel_A"), archived("VXModel_A")});
  pair->invoke();
  auto first = cast<VXModel>(probe->received[0].objectValue());
  auto second = cast<VXModel>(probe->received[1].objectValue());
  ASSERT_TRUE(first && second);
  // Each archived placeholder is unarchived into its own object, so the two slots hold different
  // models.
  EXPECT_NE(first, second);
  EXPECT_EQ(first->displayName(), "Alpha");
}

TEST_F(Placeholders, WithoutFrameOrIndexOnlyArchivedPlaceholdersAreReplaced) {
  // The receiver is a live placeholder and the arguments are a function parameter and an archived
  // placeholder. No frame is set.
  auto invocation =
      call(live(), probeMethod("takeObject:and:", {A::nullableNSStringClass(), A::nullableNSStringClass()}),
           {parameter(0), archived("VXModel_A")});
  // Objects with no index: none, a plain string, and a live placeholder, which is not the indexed
  // screen.
  for (const id& object : std::vector<id>{nullptr, text("no index"), live()}) {
    // Replacement runs for each object in turn.
    replace(*invocation, object);
    // The live receiver and the parameter stay as they are, since there is neither an index nor a
    // frame to resolve them.
    EXPECT_TRUE(cast<VXObjectPlaceholder>(invocation->invocationObject()));
    EXPECT_TRUE(cast<VXFunctionParameter>(invocation->argumentsArray()[0]));
    // Only the archived placeholder is replaced, with a model, and it stays a model in later
    // rounds.
    EXPECT_TRUE(cast<VXModel>(invocation->argumentsArray()[1]));
  }
}

TEST_F(Placeholders, LivePlaceholdersResolveThroughTheObjectsIndex) {
  // A live placeholder whose id is not in screen's index.
  auto gone = VXObjectPlaceholder::placeholder("BridgeProbe_GONE", false);
  auto dictionary = std::make_shared<NSMutableDictionary>();
  dictionary->setObject(gone, "gone");
  dictionary->setObject(live(), "live");
  auto invocation =
      call(live(), probeMethod("takeObject:and:", {A::nullableNSStringClass(), A::nullableNSStringClass()}),
           {gone, dictionary});
  // screen's index holds the probe, so live placeholders naming the probe resolve to it.
  replace(*invocation, screen);
  EXPECT_EQ(invocation->invocationObject(), probe);
  // An unresolved live placeholder in an argument slot becomes the NSNull object.
  EXPECT_EQ(invocation->argumentsArray()[0], NSNull::null());  // its object is gone
  auto replaced = cast<NSDictionary>(invocation->argumentsArray()[1]);
  ASSERT_TRUE(replaced);
  // The dictionary is replaced by a new one, leaving the original for the check below.
  EXPECT_NE(replaced, dictionary);
  // Inside a dictionary the unresolved placeholder is kept as the same object rather than turned
  // into NSNull.
  EXPECT_EQ(replaced->objectForKey("gone"), gone);  // a dictionary keeps what it cannot resolve
  EXPECT_EQ(replaced->objectForKey("live"), probe);
  EXPECT_TRUE(cast<VXObjectPlaceholder>(dictionary->objectForKey("live")));  // the old dictionary is unchanged

  // A call whose object is gone has no receiver.
  auto orphan = call(gone, probeMethod("echoInt:", {A::notNullInt()}, A::notNullInt()), {number(1)});
  // The frame's self is screen, yet gone still does not resolve, so the call has no receiver and
  // gives the int default 0.
  orphan->setEvaluatedParentFunctionInvocationParameters(frame(screen, {}));
  EXPECT_TRUE(orphan->invokeAndGetReturnedObject()->isEqual(number(0)));
}

TEST_F(Placeholders, FunctionParametersAndNestedStatementsResolveInsideTheCallsFrame) {
  // Frame with self screen and arguments "p0" and "p1", which every parameter placeholder below
  // resolves against.
  auto frameOfCall = frame(screen, {text("p0"), text("p1")});
  // A nested invocation in the list. Replacement runs it inside the frame, so it records "p0" and
  // returns "p0".
  auto giveFirst =
      call(probe, probeMethod("takeObject:", {A::nullableNSStringClass()}, A::nullableNSStringClass()), {parameter(0)});
  // innerList is placed in the top list directly and also inside innerDictionary, to show that
  // only the dictionary's copy gets resolved.
  auto innerList = NSArray::arrayWithObjects({parameter(1)});
  auto innerDictionary = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{{text("k"), innerList}});
  auto list = NSArray::arrayWithObjects({parameter(1), giveFirst, innerList, innerDictionary, live()});
  // Statements for the block slot. They must stay unrun code, so parameter(0) in them is not
  // resolved here.
  auto statements = NSArray::arrayWithObjects({call(probe, recordMethod(), {parameter(0)})});
  auto blockArgument =
      VXBlockMethodArgument::blockMethodArgument(VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "b"));
  // parameter(-1) as receiver resolves to the frame's self, screen.
  auto invocation =
      call(parameter(-1),
           probeMethod("takeObject:and:", {A::nullableClassMethodArgument(NSObject::staticClass()), blockArgument}),
           {list, statements});
  invocation->setEvaluatedParentFunctionInvocationParameters(frameOfCall);
  // No object index is passed; live placeholders resolve through the frame's self instead.
  replace(*invocation, nullptr);

  EXPECT_EQ(invocation->invocationObject(), screen);
  auto replaced = cast<NSArray>(invocation->argumentsArray()[0]);
  ASSERT_TRUE(replaced && replaced->count() == 5);
  EXPECT_TRUE(replaced->objectAtIndex(0)->isEqual(text("p1")));
  EXPECT_TRUE(replaced->objectAtIndex(1)->isEqual(text("p0")));  // the statement ran, inside the frame
  EXPECT_EQ(replaced->objectAtIndex(2), innerList);              // a list in a list is left
  auto dictionaryCopy = cast<NSDictionary>(replaced->objectAtIndex(3));
  // The list inside the dictionary copy was resolved, parameter(1) giving "p1", unlike the same
  // list placed directly in the top list.
  EXPECT_TRUE(cast<NSArray>(dictionaryCopy->objectForKey("k"))->objectAtIndex(0)->isEqual(text("p1")));
  EXPECT_EQ(replaced->objectAtIndex(4), probe);                           // live objects through the frame's index
  EXPECT_TRUE(cast<VXFunctionParameter>(list->objectAtIndex(0)));         // the old list is unchanged
  auto blockStatements = cast<NSArray>(invocation->argumentsArray()[1]);  // a block's statements are code, left unrun
  ASSERT_TRUE(blockStatements && blockStatements->count() == 1);
  EXPECT_EQ(blockStatements->objectAtIndex(0), statements->objectAtIndex(0));
  // 1 comes from the nested giveFirst run alone; the block statement did not run.
  EXPECT_EQ(probe->calls, 1);

  // A second replacement leaves the first run's values.
  invocation->setEvaluatedParentFunctionInvocationParameters(frame(nullptr, {text("q0"), text("q1")}));
  // The new frame would give "q1", but the argument already holds the first run's value, so it
  // stays "p1".
  replace(*invocation, nullptr);
  EXPECT_TRUE(cast<NSArray>(invocation->argumentsArray()[0])->objectAtIndex(0)->isEqual(text("p1")));
}

TEST_F(Placeholders, ValuesSetAfterTheStatementWasMadeAreReplacedToo) {
  // Made without anything to replace; each setter brings a placeholder in.
  auto invocation =
      call(probe, probeMethod("takeObject:and:", {A::nullableNSStringClass(), A::nullableNSStringClass()}),
           {text("a"), text("b")});
  // Setting the receiver after the invocation was made still brings in a placeholder that
  // replacement resolves.
  invocation->setInvocationObject(parameter(-1));
  // Sets argument index 1 to a parameter placeholder, which later resolves to the frame's "p1".
  invocation->setArgumentObject(parameter(1), 1);
  invocation->setEvaluatedParentFunctionInvocationParameters(frame(screen, {text("p0"), text("p1")}));
  // The frame's self screen and argument "p1" replace the two placeholders set after construction.
  replace(*invocation, nullptr);
  EXPECT_EQ(invocation->invocationObject(), screen);
  EXPECT_TRUE(invocation->argumentsArray()[1]->isEqual(text("p1")));

  // Replacing the whole argument array also brings in placeholders: a parameter and an archived
  // model.
  invocation->setArgumentsArray({parameter(0), archived("VXModel_A")});
  replace(*invocation, nullptr);
  // parameter(0) resolves to "p0" from the frame still set on the invocation.
  EXPECT_TRUE(invocation->argumentsArray()[0]->isEqual(text("p0")));
  EXPECT_TRUE(cast<VXModel>(invocation->argumentsArray()[1]));
}

TEST_F(Placeholders, UserFunctionArgumentsReachItsStatements) {
  // A user function taking one nullable string. Its statement sends recordMethod to the function's
  // self with the function's first argument.
  auto function =
      VXFunction::functionWithClass(NSObject::staticClass(), "f", VXFunction::Arguments{A::nullableNSStringClass()});
  function->addInvocation(call(parameter(-1), recordMethod(), {parameter(0)}));
  // The function is invoked on probe with "argument", so parameter(-1) becomes probe and
  // parameter(0) becomes "argument".
  VXFunctionInvocation::functionInvocationWithObject(probe, function, {text("argument")})->invoke();
  ASSERT_EQ(probe->calls, 1);
  EXPECT_TRUE(probe->lastObject()->isEqual(text("argument")));
}

// --- Blocks ---------------------------------------------------------------

Ref<VXFunctionInterface> blockInterface(size_t parameters) {
  // Builds an interface with the given number of nullable object parameters, so a test can choose
  // how many values each block call delivers.
  VXFunctionInterface::Arguments arguments;
  for (size_t i = 0; i < parameters; ++i) arguments.push_back(A::nullableClassMethodArgument(NSObject::staticClass()));
  return VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "block", arguments);
}

// Describes takeBlock: with a single block slot. canBeNil decides whether the null object there
// gives no block.
Ref<VXMethod> takeBlock(const Ref<VXFunctionInterface>& interface, bool canBeNil = false) {
  return probeMethod("takeBlock:", {VXBlockMethodArgument::blockMethodArgument(interface, canBeNil)});
}

// The block's statement records its two block parameters on recorder. The block is called twice
// with different values.
TEST_F(Bridge, BlockCallsDeliverTheirOwnValuesEveryTime) {
  auto recorder = BridgeProbe::probe();
  auto anyObject = A::notNullClassMethodArgument(NSObject::staticClass());
  // Both slots are not-null, so a missing block value reaches recorder as the NSNull object.
  auto statements = NSArray::arrayWithObjects(
      {call(recorder, probeMethod("takeObject:and:", {anyObject, anyObject}), {parameter(0), parameter(1)})});
  // Running the invocation builds a block from the statements and hands it to takeBlock:, which
  // stores it on probe.
  call(probe, takeBlock(blockInterface(2)), {statements})->invoke();
  ASSERT_TRUE(probe->block);
  (*probe->block)(text("a0"), text("a1"));
  (*probe->block)(text("b0"), id());
  // Four entries: two from each block call, in call order.
  ASSERT_EQ(recorder->received.size(), 4u);
  EXPECT_TRUE(recorder->received[0].objectValue()->isEqual(text("a0")));
  EXPECT_TRUE(recorder->received[1].objectValue()->isEqual(text("a1")));
  EXPECT_TRUE(recorder->received[2].objectValue()->isEqual(text("b0")));
  EXPECT_EQ(recorder->received[3].objectValue(), NSNull::null());  // none travels as the null object
  // The stored statement itself never ran.
  EXPECT_TRUE(cast<VXFunctionParameter>(cast<VXInvocation>(statements->objectAtIndex(0))->argumentsArray()[0]));
}

// Block statements resolve parameter(-1) to the enclosing call's self object and, when the block
// has no input, parameter(0) to the enclosing call's arguments.
TEST_F(Bridge, BlockStatementsSeeTheSelfObjectAndTheEnclosingCall) {
  auto recorder = BridgeProbe::probe();
  // parameter(-1) inside the block refers to the enclosing frame's self, not to the block's own
  // input.
  auto readSelf = NSArray::arrayWithObjects({call(recorder, recordAsIsMethod(), {parameter(-1)})});
  auto withInput = call(probe, takeBlock(blockInterface(1)), {readSelf});
  // A frame with self none, so the block's parameter(-1) yields none, which the not-null slot
  // delivers as NSNull.
  withInput->setEvaluatedParentFunctionInvocationParameters(frame(nullptr, {}));
  withInput->invoke();
  (*probe->block)(text("ignored"));
  EXPECT_EQ(recorder->lastObject(), NSNull::null());  // the enclosing call's self object was none

  // The second block has no inputs, so parameter(0) in its statement reaches the enclosing frame's
  // "enclosing".
  auto readEnclosing = NSArray::arrayWithObjects({call(recorder, recordAsIsMethod(), {parameter(0)})});
  auto withoutInput = call(probe, takeBlock(blockInterface(0)), {readEnclosing});
  withoutInput->setEvaluatedParentFunctionInvocationParameters(frame(text("self"), {text("enclosing")}));
  withoutInput->invoke();
  (*probe->block)();
  (*probe->block)();
  // Three entries: one from the first block and one from each of the two calls of the second
  // block.
  ASSERT_EQ(recorder->received.size(), 3u);
  EXPECT_TRUE(recorder->received[2].objectValue()->isEqual(text("enclosing")));
}

// Each run of the same statement builds a new block, and an earlier block still works.
TEST_F(Bridge, AStatementPassingABlockRunsAgainWithANewBlock) {
  auto passBlock =
      call(probe, takeBlock(blockInterface(0)), {NSArray::arrayWithObjects({call(probe, recordMethod())})});
  // The first run stores a block, kept below before the second run replaces it.
  passBlock->invoke();
  Ref<NSBlock> first = probe->block;
  passBlock->invoke();
  ASSERT_NE(probe->block, first);
  (*first)();
  (*probe->block)();
  // 4 = two takeBlock: runs plus one recordMethod run for each of the two block calls.
  EXPECT_EQ(probe->calls, 4);

  // One maker still makes one block.
  auto maker = std::make_shared<VXBlockMethodArgumentMaker>()->initWithBlockFunctionInterface(blockInterface(0));
  maker->generatedBlockForArgument(nullptr, {});
  // A second request to the same maker throws instead of building another block.
  auto again = raised([&] { maker->generatedBlockForArgument(nullptr, {}); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, "VXMethodBlockArgumentRecreateBlock");
  EXPECT_EQ(again->reason, "You cannot recreate the same block");
}

TEST_F(Bridge, MissingBlockStatements) {
  // No statements still gives a block; calling it runs nothing, so calls only counts the
  // takeBlock: run.
  call(probe, takeBlock(blockInterface(1)), {nullptr})->invoke();  // none: a block that does nothing
  ASSERT_TRUE(probe->block);
  (*probe->block)(text("x"));
  EXPECT_EQ(probe->calls, 1);
  // With a nullable block slot, the null object gives no block, and takeBlock: stores nullptr.
  call(probe, takeBlock(blockInterface(1), true), {NSNull::null()})->invoke();  // nullable: no block
  EXPECT_EQ(probe->block, nullptr);
  // An array holding a string rather than invocations is rejected as an invalid argument.
  auto notStatements =
      raised([&] { call(probe, takeBlock(blockInterface(1)), {NSArray::arrayWithObjects({text("x")})})->invoke(); });
  ASSERT_TRUE(notStatements);
  EXPECT_EQ(notStatements->name, NSException::InvalidArgument);
}

// Block descriptors compare by their function interface only. A different name and canBeNil still
// count as equal and hash alike.
TEST(BlockMethodArgument, EqualByInterfaceAndHashedAlike) {
  auto interface = VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "done",
                                                           VXFunctionInterface::Arguments{A::notNullInt()});
  auto sameSignature = VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "done",
                                                               VXFunctionInterface::Arguments{A::notNullInt()});
  // Built from a separate but equal interface object, so equality rests on the interface's
  // contents, not its identity.
  auto named = VXBlockMethodArgument::blockMethodArgument(interface, true, std::string("When Granted"));
  auto plain = VXBlockMethodArgument::blockMethodArgument(sameSignature);
  EXPECT_TRUE(named->isEqual(plain.get()));
  EXPECT_EQ(named->hash(), plain->hash());
  // A different interface, here one with no parameters, makes the descriptors unequal.
  EXPECT_FALSE(named->isEqual(VXBlockMethodArgument::blockMethodArgument(blockInterface(0)).get()));
  EXPECT_FALSE(plain->isEqual(A::nullableNSStringClass().get()));
  // The defaults are not nullable and no name.
  EXPECT_FALSE(plain->canBeNil());
  EXPECT_FALSE(plain->name());
  EXPECT_EQ(plain->type(), VXMethodArgumentTypeBlock);
  // A block descriptor rejects re-initialisation as a plain object argument.
  EXPECT_THROW(plain->initWithArgumentClass(nullptr, VXMethodArgumentTypeObject, true), BrokenInvariant);
}

// Round trip through JSON: the interface is written as a nested dictionary, and the name survives.
TEST(BlockMethodArgument, JSONFormReadsBackAsANullableBlock) {
  auto written =
      VXBlockMethodArgument::blockMethodArgument(blockInterface(1), false, std::string("Success"))->jsonDictionary();
  EXPECT_TRUE(cast<NSDictionary>(written->objectForKey("blockFuncInterface")));
  auto read = cast<VXBlockMethodArgument>(A::argumentWithJSONDictionary(written));
  ASSERT_TRUE(read);
  // Written with canBeNil false, the descriptor is read back as nullable, as the test name states.
  EXPECT_TRUE(read->canBeNil());
  EXPECT_EQ(read->name(), "Success");
  // The interface read back equals a freshly built one-parameter interface.
  EXPECT_TRUE(read->blockFuncInterface()->isEqual(blockInterface(1).get()));
}

}  // namespace

}  // namespace BridgeTests
