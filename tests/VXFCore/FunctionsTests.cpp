/*
 * Tests how the interpreter's user functions behave. Covers how invocations fit their arguments to
 * a function's descriptors, and how function interfaces compare and serialise. Covers how
 * functions keep their variables and body, how call frames evaluate arguments, and how function
 * invocations run, take archived copies, recurse and fail. FTStatement is a body statement that
 * runs a callable and records the frame it ran with. readStatement rebuilds such statements from
 * JSON through the reader the fixture installs, so functions read back from the application's
 * archive have working bodies. Each test gets a fresh current application and reset probe globals,
 * and FTCalculator supplies the described methods that bodies call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "logging/Log.h"
#include "tests/TestScopes.h"
#include "tests/VXFCore/TestSupport.h"

namespace FunctionsTests {

namespace {

using A = VXMethodArgument;

// A body statement of the tests: runs a callable and remembers the frame it
// ran with. Statements read from JSON keep their dictionary to write back.
class FTStatement : public VXInvocation {
  VX_OBJECT(FTStatement, VXInvocation)
 public:
  using Body = std::function<void(FTStatement&)>;
  // Initialises through the base invocation initialiser with no return value variable and only
  // then stores the body, so a statement made without a body runs as a no-op that still counts its
  // runs.
  static Ref<FTStatement> make(Body body = nullptr, id object = NSNull::null(), Arguments arguments = {}) {
    auto statement = std::make_shared<FTStatement>();
    statement->initWithInvocationObject(std::move(object), std::move(arguments), nullptr);
    statement->body = std::move(body);
    return statement;
  }
  // Counts the run before calling the body and records the frame lent by the parent function's
  // run, so a body can read the call's parameters through frameSeen even when the body is null.
  void invoke() override {
    ++runs;
    frameSeen = evaluatedParentFunctionInvocationParameters();
    if (body) body(*this);
  }
  // Answers nothing, so searches for nested method invocations never find anything inside a test
  // statement.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }

  Body body;
  int runs = 0;
  Ref<VXEvaluatedFunctionInvocationParameters> frameSeen;
  // Handed back by the runtime method "JSONDictionary" that SetUp adds, so a function that
  // serialises this statement writes this dictionary back into its archive.
  Ref<NSDictionary> json;
};

// The receiver of the described methods the bodies call.
class FTCalculator : public NSObject {
  VX_OBJECT(FTCalculator, NSObject)
 public:
  NSInteger add(NSInteger a, NSInteger b) { return a + b; }
  std::string label() { return "calculator"; }

  // Registers the two methods under the builder names "method_add" and "method_label", which
  // calculatorMethod looks up to build the VXMethod that a body's method invocation calls.
  static void declareRuntimeFace(VXClassDeclaration<FTCalculator>& d) {
    d.method("add:to:", &FTCalculator::add)
        .described("method_add", {A::notNullInt(), A::notNullInt()}, A::notNullInt());
    d.method("label", &FTCalculator::label).described("method_label", {}, A::notNullNSStringClass());
  }
};

Ref<VXMethod> calculatorMethod(std::string_view builder) {
  return describedMethod(FTCalculator::staticClass(), builder);
}
Ref<NSNumber> number(NSInteger value) { return NSNumber::numberWithInteger(value); }
// Answers -999 for null or anything not a number, so a missing value fails an expectation of 0
// instead of passing it.
NSInteger integerOf(const id& value) {
  auto n = cast<NSNumber>(value);
  return n ? n->integerValue() : -999;
}
// The tests use index -1 for the call's object (the receiver) and indices from 0 upward for its
// arguments.
Ref<VXFunctionParameter> parameter(NSInteger index) { return VXFunctionParameter::functionParameterWithIndex(index); }
// Linear search by unique id that answers nullptr when no variable matches; readStatement uses it
// to find the variables of the function being read.
Ref<VXVariable> variableWithId(const std::vector<Ref<VXVariable>>& variables, const std::string& uniqueId) {
  for (const auto& variable : variables)
    if (variable->uniqueId() == uniqueId) return variable;
  return nullptr;
}

Ref<NSDictionary> dict(std::initializer_list<std::pair<std::string, id>> entries) {
  auto json = NSMutableDictionary::dictionary();
  for (const auto& [key, value] : entries) json->setObject(value, key);
  return json;
}
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// What the statements read with "op": "probe" saw of their runs.
int probeRuns = 0;
Ref<VXEvaluatedFunctionInvocationParameters> probeFrame;

/// "NAME: REASON" of the platform exception that `run` raises; empty when
/// it raises none.
std::string raisedBy(const std::function<void()>& run) {
  try {
    run();
  } catch (const NSException& exception) { return exception.what(); }
  return "";
}

// A missing key or a non-string value gives an empty string, so a statement with no "op" falls
// through to the "sum" branch of readStatement.
std::string textOf(const NSDictionary& json, std::string_view key) {
  auto value = cast<NSString>(json.objectForKey(key));
  return value ? value->UTF8String() : std::string();
}

// Reads the statements the tests store in the functions archive:
//  "probe": counts its runs and keeps the frame of the last one;
//  "count": adds 1 to the function's variable "VXVariable_counter" and
//           returns the new count;
//  "sum":   returns n + sum(n - 1) for parameter 0, through a call of the
//           function "functionUniqueId" (its own), keeping its partial
//           result in its return variable while the inner call runs.
Ref<VXInvocation> readStatement(const Ref<NSDictionary>& json, const std::vector<Ref<VXVariable>>& variables) {
  // The variables come from the function being read, so the lambdas below capture that copy's
  // counter and return variable and never the variables of the function that was stored.
  std::string op = textOf(*json, "op");
  Ref<VXVariable> result = variableWithId(variables, VXFunction::ReturnVariableUniqueId);
  Ref<FTStatement> statement;
  if (op == "probe") {
    statement = FTStatement::make([](FTStatement& self) {
      ++probeRuns;
      probeFrame = self.frameSeen;
    });
  } else if (op == "count") {
    Ref<VXVariable> counter = variableWithId(variables, "VXVariable_counter");
    statement = FTStatement::make([counter, result](FTStatement&) {
      counter->setValue(number(integerOf(counter->value()) + 1));
      result->setValue(counter->value());
    });
  } else {
    std::string functionUniqueId = textOf(*json, "functionUniqueId");
    // The call names its target only by unique id, so reading this body does not read the function
    // again, even when it is the function's own id. The argument 0 is a placeholder that is
    // replaced before each inner run.
    auto call = std::make_shared<VXFunctionInvocation>()->initWithObject(NSNull::null(), functionUniqueId, {number(0)},
                                                                         nullptr);
    statement = FTStatement::make([call, result](FTStatement& self) {
      // Example for n = 4: the result is set to 4, the inner call with 3 returns 6 (3 + 2 + 1),
      // and the result becomes 4 + 6 = 10. The partial result is read back after the inner call
      // because that call runs on its own copy of the function and its own return variable.
      NSInteger n = integerOf(self.frameSeen->evaluatedObjectForFunctionParameter(*parameter(0)));
      result->setValue(number(n));
      // Base case: at n == 0 the return variable holds 0, and no further call is made.
      if (n == 0) return;
      call->setArgumentObject(number(n - 1), 0);
      NSInteger inner = integerOf(call->invokeAndGetReturnedObject());
      result->setValue(number(integerOf(result->value()) + inner));
    });
  }
  // Keeping the dictionary lets the function write this statement back unchanged when it is
  // serialised again.
  statement->json = json;
  return statement;
}

class FunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A function-local static runs once per process, so the runtime method, the registrations and
    // the declarations happen once even though SetUp runs before every test.
    static const bool registered = [] {
      FTStatement::staticClass()->addInstanceMethod(
          "JSONDictionary", +[](FTStatement* self) { return self->json; });
      objc::registerClasses<FTStatement>();
      objc::declareClasses<FTCalculator>();
      return true;
    }();
    (void)registered;
    // A new application for each test, made current only once it exists; being optional, current_
    // can be emplaced here and is torn down with the fixture.
    application_ = VXApplication::application();
    current_.emplace(application_);
    probeRuns = 0;
    probeFrame = nullptr;
  }

  /// Stores the function in the current application's archive and answers
  /// the copy the archive hands out.
  Ref<VXFunction> archived(const Ref<VXFunction>& function) {
    // The function is stored first and then looked up by its unique id, so the test works on the
    // object the archive hands out and not on the one it built.
    application_->archivedFunctionsIndexer()->setFunction(function);
    return cast<VXFunction>(application_->archivedFunctionsIndexer()->getFunctionWithKey(function->uniqueId()));
  }

  // Replaces VXInvocation::jsonReader with readStatement while the fixture lives, so any body read
  // from JSON during a test is built by readStatement.
  ScopedValue<VXInvocation::JSONReader> reader_{VXInvocation::jsonReader, readStatement};
  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
  // Declared before scopedLog_ because members are initialised in declaration order and scopedLog_
  // takes log_; the tests count its errors.
  Ref<ErrorLog> log_ = std::make_shared<ErrorLog>();
  ScopedLog scopedLog_{log_};
};

// ---------------------------------------------------------------------------
// Invocation base: re-mapping the arguments to a signature.

TEST_F(FunctionsTest, ArgumentsFitTheFunctionAtConstruction) {
  // With two int positions, one argument is padded with the int default 0, three arguments are cut
  // to the first two, and a single null argument still gives two positions.
  auto two = VXFunction::functionWithClass(VXObject::staticClass(), "two",
                                           VXFunction::Arguments{A::notNullInt(), A::notNullInt()});
  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), two, {number(7)});
  ASSERT_EQ(call->argumentsArray().size(), 2u);
  EXPECT_EQ(integerOf(call->argumentsArray()[0]), 7);
  EXPECT_EQ(integerOf(call->argumentsArray()[1]), 0);

  call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), two, {number(1), number(2), number(3)});
  ASSERT_EQ(call->argumentsArray().size(), 2u);
  EXPECT_EQ(integerOf(call->argumentsArray()[1]), 2);

  call = VXFunctionInvocation::functionInvocationWithObjectAndArgument(NSNull::null(), two, nullptr);
  EXPECT_EQ(call->argumentsArray().size(), 2u);
}

TEST_F(FunctionsTest, NewPositionsGetTheDefaultOfTheirDescriptor) {
  auto none = VXFunction::functionWithClass(VXObject::staticClass(), "f");
  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), none);
  // Replacing the function re-fits the empty argument list to seven descriptors, and each new
  // position gets its descriptor's default.
  call->setFunction(VXFunction::functionWithClass(
      VXObject::staticClass(), "f",
      VXFunction::Arguments{A::nullableNSStringClass(), A::notNullNSStringClass(),
                            A::notNullClassMethodArgument(UIColor::staticClass()),
                            A::notNullClassMethodArgument(VXModel::staticClass()), A::notNullBool(), A::notNullFloat(),
                            A::notNullVXObjectMethodArgument("VXModel_1")}));
  const auto& arguments = call->argumentsArray();
  ASSERT_EQ(arguments.size(), 7u);
  // The nullable string defaults to NSNull and the non-null string to an empty string. The UIColor
  // class defaults to white, and the VXModel class to a new model with a unique id. The bool,
  // float and VXObject positions default to NSNumber 0, because integerOf would give -999 for
  // anything that is not a number.
  EXPECT_TRUE(NSNull::isNull(arguments[0]));
  EXPECT_EQ(cast<NSString>(arguments[1])->UTF8String(), "");
  auto white = cast<UIColor>(arguments[2]);
  ASSERT_TRUE(white);
  EXPECT_TRUE(white->isEqual(UIColor::colorWithWhite(1.0, 1.0)));
  auto model = cast<VXModel>(arguments[3]);
  ASSERT_TRUE(model);  // made by the class's plain initialiser
  EXPECT_FALSE(model->uniqueId().empty());
  for (size_t i : {4u, 5u, 6u}) EXPECT_EQ(integerOf(arguments[i]), 0) << i;
}

TEST_F(FunctionsTest, ALeftOutObjectIsWhatItsClassPlainInitialiserMakes) {
  ManualMainLoop loop;
  // The manual clock fixes "now", so the NSDate default can be compared exactly with 700000000.5.
  loop.clock->setDate(700000000.5);
  enum Gets { emptyObject, currentDate, null };
  struct Case {
    const char* className;
    Gets gets;
  };
  // The value a call that leaves out its one argument, of the class, runs with.
  auto leftOut = [](ObjCClass* cls) {
    // A function with one non-null argument of the class, called with no arguments, so position 0
    // holds what fitting chose for the class.
    auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f",
                                                  VXFunction::Arguments{A::notNullClassMethodArgument(cls)});
    auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), function);
    return call->argumentsArray().at(0);
  };
  // The number of elements (or bytes) of a collection, -1 for anything else.
  auto sizeOf = [](const id& object) -> long {
    if (auto array = cast<NSArray>(object)) return long(array->count());
    if (auto dictionary = cast<NSDictionary>(object)) return long(dictionary->count());
    if (auto data = cast<NSData>(object)) return long(data->length());
    return -1;
  };
  for (const Case& c : {
           // The collections, as on the platform: the empty one, of the class asked.
           Case{"NSMutableArray", emptyObject},
           Case{"NSArray", emptyObject},
           Case{"NSMutableDictionary", emptyObject},
           Case{"NSDictionary", emptyObject},
           Case{"NSData", emptyObject},
           Case{"NSDate", currentDate},
           // Values whose plain initialiser makes nothing usable.
           Case{"NSNumber", null},
           Case{"NSURL", null},
           Case{"NSUUID", null},
           Case{"NSIndexPath", null},
           Case{"NSError", null},
           Case{"NSValue", null},
           Case{"UIFont", null},
           Case{"UIImage", null},
           Case{"UIView", null},
       }) {
    SCOPED_TRACE(c.className);
    ObjCClass* cls = objc::classNamed(c.className);
    ASSERT_TRUE(cls);
    const id value = leftOut(cls);
    // Even the classes expected to give "null" must produce an NSNull object here, never a null
    // pointer.
    ASSERT_TRUE(value);
    switch (c.gets) {
      case emptyObject:
        // The empty case checks the exact class, so a mutable collection class must not come back
        // as its immutable one.
        EXPECT_EQ(value->objcClass(), cls);
        EXPECT_EQ(sizeOf(value), 0);
        break;
      case currentDate: {
        auto date = cast<NSDate>(value);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->timeIntervalSinceReferenceDate(), 700000000.5);
        break;
      }
      case null: EXPECT_TRUE(NSNull::isNull(value)) << value->description(); break;
    }
  }

  // Each call gets a list of its own to add to.
  auto first = cast<NSMutableArray>(leftOut(NSMutableArray::staticClass()));
  auto second = cast<NSMutableArray>(leftOut(NSMutableArray::staticClass()));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  first->addObject(number(1));
  EXPECT_EQ(second->count(), 0u);
}

TEST_F(FunctionsTest, ChangedDescriptorsReplaceTheirValues) {
  struct Case {
    Ref<A> before, after;
    id value;
    // Compared by identity, so -1 also means the very same object is kept.
    NSInteger expected;  // -1: the value is kept as it is
  };
  // Float 2.7 becomes int 2 and -2.7 becomes -2, so the conversion truncates toward zero. The
  // string "2.7" is not converted and gets the int default 0, and int to float or to bool also
  // resets to 0. Only renaming the same int descriptor keeps the value.
  const Case cases[] = {
      {A::notNullFloat(), A::notNullInt(), NSNumber::numberWithDouble(2.7), 2},
      {A::notNullFloat(), A::notNullInt(), NSNumber::numberWithDouble(-2.7), -2},
      {A::notNullFloat(), A::notNullInt(), text("2.7"), 0},
      {A::notNullInt(), A::notNullFloat(), number(5), 0},
      {A::notNullInt(), A::notNullBool(), number(5), 0},
      {A::notNullInt(), A::notNullInt("renamed"), number(5), -1},
  };
  for (const Case& c : cases) {
    auto call = VXFunctionInvocation::functionInvocationWithObject(
        NSNull::null(), VXFunction::functionWithClass(VXObject::staticClass(), "f", VXFunction::Arguments{c.before}),
        {c.value});
    call->setFunction(VXFunction::functionWithClass(VXObject::staticClass(), "f", VXFunction::Arguments{c.after}));
    ASSERT_EQ(call->argumentsArray().size(), 1u);
    if (c.expected == -1) {
      EXPECT_EQ(call->argumentsArray()[0], c.value);
    } else {
      EXPECT_EQ(integerOf(call->argumentsArray()[0]), c.expected) << c.value->description();
    }
  }

  auto call = VXFunctionInvocation::functionInvocationWithObject(
      NSNull::null(),
      VXFunction::functionWithClass(VXObject::staticClass(), "f", VXFunction::Arguments{A::notNullInt()}), {number(3)});
  // Switching to a function with no arguments empties the argument list.
  call->setFunction(VXFunction::functionWithClass(VXObject::staticClass(), "g"));
  EXPECT_TRUE(call->argumentsArray().empty());
}

TEST_F(FunctionsTest, BaseInvocationIsAbstractAndGuardsItsPositions) {
  // A plain VXInvocation with one argument, used to check the base class's guards directly.
  auto base = std::make_shared<VXInvocation>()->initWithInvocationObject(NSNull::null(), {number(1)}, nullptr);
  try {
    base->invoke();
    FAIL() << "the base's invoke() ran";
  } catch (const BrokenInvariant& error) { EXPECT_EQ(error.message(), "Need to be implemented at subclass"); }
  VXInvocation::SearchedFunctions searched;
  EXPECT_THROW(base->nestedMethodInvocations(searched), BrokenInvariant);
  // Position 0 exists and can be replaced, while position 1 is past the single argument and
  // raises.
  base->setArgumentObject(number(2), 0);
  EXPECT_EQ(integerOf(base->argumentsArray()[0]), 2);
  EXPECT_THROW(base->setArgumentObject(number(2), 1), NSException);
  // A kind is made only through its own initialisers.
  auto call = std::make_shared<VXFunctionInvocation>();
  // Sending the base initialiser through the runtime to a VXFunctionInvocation must raise, so a
  // function invocation cannot be set up without its function.
  EXPECT_THROW(objc::send(call, "initWithInvocationObject:argumentsArray:returnValueVariable:", id(NSNull::null()),
                          NSArray::arrayWithObjects({}), Ref<VXVariable>()),
               NSException);
}

// ---------------------------------------------------------------------------
// Function interfaces.

TEST_F(FunctionsTest, InterfaceEqualityAcrossRelatedClassesAgreesWithHash) {
  // Each case is checked in both directions, and equal pairs must also hash alike, as hashed
  // containers need.
  auto make = [](ObjCClass* cls, std::string name, VXFunctionInterface::Arguments arguments, Ref<A> result) {
    return VXFunctionInterface::interfaceWithClass(cls, std::move(name), std::move(arguments), std::move(result));
  };
  auto base = make(VXObject::staticClass(), "tap", {A::notNullInt()}, A::nullableNSStringClass());
  struct Case {
    const char* what;
    Ref<VXFunctionInterface> other;
    bool equal;
  };
  // Equality ignores subclassing and any body, but the name (with its letter case), the presence
  // of a result, the argument count and each argument's type must all match.
  const Case cases[] = {
      {"subclass", make(VXModel::staticClass(), "tap", {A::notNullInt()}, A::nullableNSStringClass()), true},
      {"function with a body",
       [&] {
         auto f = VXFunction::functionWithClass(VXObject::staticClass(), "tap", VXFunction::Arguments{A::notNullInt()},
                                                A::nullableNSStringClass());
         f->addInvocation(FTStatement::make());
         return Ref<VXFunctionInterface>(f);
       }(),
       true},
      {"unrelated class", make(NSNumber::staticClass(), "tap", {A::notNullInt()}, A::nullableNSStringClass()), false},
      {"letter case", make(VXObject::staticClass(), "Tap", {A::notNullInt()}, A::nullableNSStringClass()), false},
      {"no result", make(VXObject::staticClass(), "tap", {A::notNullInt()}, nullptr), false},
      {"longer list",
       make(VXObject::staticClass(), "tap", {A::notNullInt(), A::notNullInt()}, A::nullableNSStringClass()), false},
      {"other argument", make(VXObject::staticClass(), "tap", {A::notNullBool()}, A::nullableNSStringClass()), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base->isEqual(c.other), c.equal) << c.what;
    EXPECT_EQ(c.other->isEqual(base), c.equal) << c.what;
    if (c.equal) { EXPECT_EQ(base->hash(), c.other->hash()) << c.what; }
  }
  // With no arguments and no result, a base class and its subclass still compare equal.
  EXPECT_TRUE(make(VXObject::staticClass(), "f", {}, nullptr)->isEqual(make(VXModel::staticClass(), "f", {}, nullptr)));
  // Comparing with NSNull or a null pointer answers false rather than raising.
  EXPECT_FALSE(base->isEqual(id(NSNull::null())));
  EXPECT_FALSE(base->isEqual(static_cast<const NSObject*>(nullptr)));
}

TEST_F(FunctionsTest, InterfaceJSONRoundTripAndLenientValues) {
  auto interface = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "didSet Score");
  // The JSON names the kind and the object class, always includes the argument list (empty here),
  // and leaves out the result key when there is no result.
  Ref<NSMutableDictionary> json = interface->jsonDictionary();
  EXPECT_EQ(cast<NSString>(json->objectForKey("class"))->UTF8String(), "VXFunctionInterface");
  EXPECT_EQ(cast<NSString>(json->objectForKey("objectClass"))->UTF8String(), "VXModel");
  ASSERT_TRUE(cast<NSArray>(json->objectForKey("functionArgumentsArray")));
  EXPECT_TRUE(cast<NSArray>(json->objectForKey("functionArgumentsArray"))->empty());
  EXPECT_FALSE(json->objectForKey("returnFunctionArgument"));
  auto read = cast<VXFunctionInterface>(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(json));
  EXPECT_TRUE(read->isEqual(interface));
  // Reading back keeps the unique id, so the read interface refers to the same function as the one
  // written.
  EXPECT_EQ(read->uniqueId(), interface->uniqueId());

  auto full = VXFunctionInterface::interfaceWithClass(
      VXObject::staticClass(), "f", VXFunctionInterface::Arguments{A::notNullInt("n")}, A::nullableNSStringClass());
  read = cast<VXFunctionInterface>(
      std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(full->jsonDictionary()));
  EXPECT_TRUE(read->isEqual(full));
  EXPECT_TRUE(read->returnFunctionArgument());

  // Values of the wrong type are read as absent: no result and an empty argument list, with no
  // failure.
  json->setObject(text("not a descriptor"), "returnFunctionArgument");
  json->setObject(text("not a list"), "functionArgumentsArray");
  read = cast<VXFunctionInterface>(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(json));
  EXPECT_FALSE(read->returnFunctionArgument());
  EXPECT_TRUE(read->functionArgumentsArray().empty());
}

TEST_F(FunctionsTest, MalformedInterfaceJSONIsRefused) {
  // Each form lacks one required piece: the object class, a known class ("NoSuchClass"), the
  // function name, or the unique id. Each must raise BrokenInvariant.
  const Ref<NSDictionary> forms[] = {
      dict({{"uniqueId", text("VXFunctionInterface_1")}, {"functionName", text("f")}}),
      dict({{"uniqueId", text("VXFunctionInterface_1")},
            {"functionName", text("f")},
            {"objectClass", text("NoSuchClass")}}),
      dict({{"uniqueId", text("VXFunctionInterface_1")}, {"objectClass", text("VXModel")}}),
      dict({{"objectClass", text("VXModel")}, {"functionName", text("f")}}),
  };
  for (const auto& json : forms)
    EXPECT_THROW(std::make_shared<VXFunctionInterface>()->initWithJSONDictionary(json), BrokenInvariant)
        << json->description();
}

// ---------------------------------------------------------------------------
// User functions.

TEST_F(FunctionsTest, ReturnVariableFollowsTheResultDescriptor) {
  // A result descriptor makes the function's only variable a return variable with the fixed id
  // "VXVariable_Return" and the display name "RETURN"; with no result there is none.
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f", std::nullopt, A::notNullInt());
  ASSERT_EQ(function->variablesArray().size(), 1u);
  Ref<VXVariable> first = function->getReturnVariable();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->uniqueId(), "VXVariable_Return");
  EXPECT_EQ(first->displayName(), "RETURN");
  EXPECT_FALSE(VXFunction::functionWithClass(VXObject::staticClass(), "g")->getReturnVariable());

  Ref<VXVariable> other = function->generateNewVariable(NSString::staticClass());
  first->setValue(number(4));
  // Even the same descriptor replaces the return variable. Before: [return, other]; after: [other,
  // new return]. The new one keeps the class and starts with no value, so the 4 is lost.
  function->setReturnFunctionArgument(A::notNullInt());  // the same descriptor again
  ASSERT_EQ(function->variablesArray().size(), 2u);
  EXPECT_EQ(function->variablesArray()[0], other);
  Ref<VXVariable> second = function->getReturnVariable();
  EXPECT_EQ(function->variablesArray()[1], second);
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->value());
  EXPECT_EQ(second->variableClass(), first->variableClass());

  // Removing the result removes the return variable, leaving only the other variable.
  function->setReturnFunctionArgument(nullptr);
  EXPECT_FALSE(function->getReturnVariable());
  EXPECT_EQ(function->variablesArray().size(), 1u);
  // Through the runtime the same hook runs.
  objc::send<void>(function, "setReturnFunctionArgument:", A::nullableNSStringClass());
  ASSERT_TRUE(function->getReturnVariable());
  EXPECT_EQ(function->getReturnVariable()->variableClass(), NSString::staticClass());
}

TEST_F(FunctionsTest, FunctionJSONKeepsItsVariablesAndReadsTheBodyAgainstThem) {
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f", VXFunction::Arguments{A::notNullInt()},
                                                A::notNullInt());
  Ref<VXVariable> counter = function->generateNewVariable(NSNumber::staticClass());
  // The fixed id lets the "count" statement that readStatement rebuilds find this variable.
  counter->setStoredUniqueId("VXVariable_counter");
  counter->setValue(number(5));
  // The return variable moves behind the counter.
  function->setReturnFunctionArgument(A::notNullInt());
  auto statement = FTStatement::make();
  statement->json = dict({{"class", text("FTStatement")}, {"op", text("count")}});
  function->addInvocation(statement);
  function->setHasBeenInvoked(true);

  Ref<NSMutableDictionary> json = function->jsonDictionary();
  EXPECT_EQ(cast<NSString>(json->objectForKey("class"))->UTF8String(), "VXFunction");
  // hasBeenInvoked is left out of the JSON, so a read function starts as never invoked.
  EXPECT_FALSE(json->objectForKey("hasBeenInvoked"));
  auto read = cast<VXFunction>(std::make_shared<VXFunction>()->initWithJSONDictionary(json));
  EXPECT_FALSE(read->hasBeenInvoked());
  EXPECT_TRUE(read->isEqual(function));
  EXPECT_EQ(read->uniqueId(), function->uniqueId());
  // The read function keeps the order [counter, return] and the counter's stored value 5.
  ASSERT_EQ(read->variablesArray().size(), 2u);
  EXPECT_EQ(read->variablesArray()[0]->uniqueId(), "VXVariable_counter");
  EXPECT_EQ(integerOf(read->variablesArray()[0]->value()), 5);
  EXPECT_EQ(read->variablesArray()[1], read->getReturnVariable());
  ASSERT_EQ(read->invocationsArray().size(), 1u);

  // The statement works on the variables of the function that was read.
  read->invocationsArray()[0]->invoke();
  EXPECT_EQ(integerOf(read->variablesArray()[0]->value()), 6);
  EXPECT_EQ(integerOf(read->getReturnVariable()->value()), 6);
  EXPECT_EQ(integerOf(counter->value()), 5);

  // Without the return variable among the variables there is none, even
  // with a result descriptor; malformed lists read as empty.
  json->setObject(NSArray::arrayWithObjects({counter->jsonDictionary()}), "variablesArray");
  json->setObject(text("not a list"), "invocationsArray");
  read = cast<VXFunction>(std::make_shared<VXFunction>()->initWithJSONDictionary(json));
  EXPECT_TRUE(read->returnFunctionArgument());
  EXPECT_FALSE(read->getReturnVariable());
  EXPECT_TRUE(read->invocationsArray().empty());
}

TEST_F(FunctionsTest, EditingTheBody) {
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f");
  auto a = FTStatement::make(), b = FTStatement::make(), c = FTStatement::make(), d = FTStatement::make();
  // Trace: [a] then [a, c]; inserting b at 1 gives [a, b, c]; moving 0 to 2 gives [b, c, a].
  // Replacing 1 with d gives [b, d, a], and removing 0 leaves [d, a].
  function->addInvocation(a);
  function->addInvocation(c);
  function->insertInvocation(b, 1);
  function->moveInvocation(0, 2);
  EXPECT_EQ(function->invocationsArray(), (VXFunction::Invocations{b, c, a}));
  function->replaceInvocation(1, d);
  function->removeInvocation(0);
  EXPECT_EQ(function->invocationsArray(), (VXFunction::Invocations{d, a}));
  // With two statements, inserting at 3 is past the end, and so is moving to 2; a negative index
  // sent through the runtime raises too.
  EXPECT_THROW(function->insertInvocation(b, 3), NSException);
  EXPECT_THROW(function->moveInvocation(0, 2), NSException);
  EXPECT_THROW(objc::send<void>(function, "removeInvocationAtIndex:", NSInteger(-1)), NSException);
  function->removeAllInvocations();
  EXPECT_TRUE(function->invocationsArray().empty());

  Ref<VXVariable> kept = function->generateNewVariable(NSString::staticClass());
  // A new variable of the same class is not removed in kept's place, so removal does not go by
  // class.
  function->removeVariable(*VXVariable::variableWithClass(NSString::staticClass()));
  EXPECT_EQ(function->variablesArray(), (VXFunction::Variables{kept}));
  function->removeVariable(*kept);
  EXPECT_TRUE(function->variablesArray().empty());
}

// ---------------------------------------------------------------------------
// Call frames.

TEST_F(FunctionsTest, FrameEvaluatesInvocationsAndKeepsVariables) {
  Ref<VXVariable> variable = VXVariable::variableWithClass(NSString::staticClass());
  // Sets its returned object while it is evaluated, so the frame should hold 42 at this position.
  auto computed = FTStatement::make([](FTStatement& self) { self.setReturnedObject(number(42)); });
  auto empty = FTStatement::make();
  auto call =
      std::make_shared<VXInvocation>()->initWithInvocationObject(NSNull::null(), {variable, computed, empty}, nullptr);
  // A variable is kept as the variable itself, an invocation is replaced by its returned object,
  // and an invocation that returned nothing becomes NSNull.
  auto frame = std::make_shared<VXEvaluatedFunctionInvocationParameters>()->initWithFunctionInvocation(*call);
  ASSERT_EQ(frame->argumentsArray().size(), 3u);
  EXPECT_EQ(frame->argumentsArray()[0], variable);
  EXPECT_EQ(integerOf(frame->argumentsArray()[1]), 42);
  EXPECT_TRUE(NSNull::isNull(frame->argumentsArray()[2]));
  EXPECT_EQ(call->argumentsArray()[1], computed);  // the call itself is not changed
  // With an NSNull object, parameter -1 gives NSNull; parameter 3 is past the three arguments and
  // also gives NSNull. The test expects exactly one error logged over these steps.
  EXPECT_TRUE(NSNull::isNull(frame->evaluatedObjectForFunctionParameter(*parameter(-1))));
  EXPECT_EQ(frame->evaluatedObjectForFunctionParameter(*parameter(0)), variable);
  EXPECT_TRUE(NSNull::isNull(frame->evaluatedObjectForFunctionParameter(*parameter(3))));
  EXPECT_EQ(log_->errors.size(), 1u);
}

TEST_F(FunctionsTest, FrameTakesTheIndexOfTheObjectOrOfTheModelAVariableHolds) {
  Ref<VXModel> model = VXModel::model();
  Ref<VXVariable> holder = VXVariable::variableWithClass(VXModel::staticClass());
  holder->setValue(model);
  auto frameFor = [](const id& object) {
    auto call = std::make_shared<VXInvocation>()->initWithInvocationObject(object, {}, nullptr);
    return std::make_shared<VXEvaluatedFunctionInvocationParameters>()->initWithFunctionInvocation(*call);
  };
  // A variable holding a model lends the model's index to the frame, but the frame's object stays
  // the variable. A plain number gives an empty index.
  EXPECT_EQ(frameFor(model)->objectUniqueIdIndexer(), model->objectUniqueIdIndexer());
  EXPECT_EQ(frameFor(holder)->objectUniqueIdIndexer(), model->objectUniqueIdIndexer());
  EXPECT_EQ(frameFor(holder)->invocationObject(), holder);
  auto plain = frameFor(number(1))->objectUniqueIdIndexer();
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->allAvailableIndexedObjects().empty());
  // Unevaluated frames (for blocks) count only the object's own index.
  auto blockFrame = std::make_shared<VXEvaluatedFunctionInvocationParameters>()->initWithInvocationObject(holder, {});
  EXPECT_NE(blockFrame->objectUniqueIdIndexer(), model->objectUniqueIdIndexer());
  auto frameOfFrame =
      std::make_shared<VXEvaluatedFunctionInvocationParameters>()->initWithInvocationObject(frameFor(model), {});
  EXPECT_EQ(frameOfFrame->objectUniqueIdIndexer(), model->objectUniqueIdIndexer());
}

// ---------------------------------------------------------------------------
// Function invocation.

TEST_F(FunctionsTest, RunLendsTheFrameToEachStatementAndHandsTheResultBack) {
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f", VXFunction::Arguments{A::notNullInt()},
                                                A::notNullInt());
  Ref<VXVariable> result = function->getReturnVariable();
  auto late = FTStatement::make();
  // The first statement checks parameter 0, writes the result and appends a statement during the
  // run; the test expects that added statement not to run in this run.
  auto first = FTStatement::make([&](FTStatement& self) {
    EXPECT_EQ(integerOf(self.frameSeen->evaluatedObjectForFunctionParameter(*parameter(0))), 5);
    result->setValue(number(11));
    function->addInvocation(late);  // not run by this run
  });
  auto second = FTStatement::make();
  function->addInvocation(first);
  function->addInvocation(second);
  Ref<VXModel> self = VXModel::model();
  Ref<VXVariable> receiver = VXVariable::variableWithClass(IntNumber::staticClass());
  receiver->setValue(number(1));

  // The receiver variable is the call's return value variable, so the function's result 11 must be
  // copied into it as well as into returnedObject.
  auto call = VXFunctionInvocation::functionInvocationWithObject(self, function, {number(5)}, receiver);
  call->invoke();
  EXPECT_TRUE(function->hasBeenInvoked());
  EXPECT_EQ(first->runs, 1);
  EXPECT_EQ(second->runs, 1);
  EXPECT_EQ(late->runs, 0);
  ASSERT_TRUE(first->frameSeen);
  // Both statements get the same frame, with self as its object and self's index. Afterwards
  // neither statement keeps the frame.
  EXPECT_EQ(first->frameSeen, second->frameSeen);
  EXPECT_EQ(first->frameSeen->invocationObject(), self);
  EXPECT_EQ(first->frameSeen->objectUniqueIdIndexer(), self->objectUniqueIdIndexer());
  EXPECT_FALSE(first->evaluatedParentFunctionInvocationParameters());
  EXPECT_FALSE(second->evaluatedParentFunctionInvocationParameters());
  EXPECT_EQ(integerOf(call->returnedObject()), 11);
  EXPECT_EQ(integerOf(receiver->value()), 11);
}

TEST_F(FunctionsTest, FunctionWithoutResultClearsTheReturnValueVariable) {
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f");
  Ref<VXVariable> receiver = VXVariable::variableWithClass(NSString::staticClass());
  receiver->setValue(text("old"));
  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), function, {}, receiver);
  // A stale returned object and an old receiver value must both be cleared, because a function
  // without a result hands back nothing.
  call->setReturnedObject(text("stale"));
  call->invoke();
  EXPECT_FALSE(call->returnedObject());
  EXPECT_FALSE(receiver->value());
}

TEST_F(FunctionsTest, EveryRunWorksOnAFreshCopyFromTheArchive) {
  auto stored = VXFunction::functionWithClass(VXObject::staticClass(), "count", std::nullopt, A::notNullInt());
  Ref<VXVariable> counter = stored->generateNewVariable(NSNumber::staticClass());
  counter->setStoredUniqueId("VXVariable_counter");
  counter->setValue(number(0));
  auto statement = FTStatement::make();
  statement->json = dict({{"class", text("FTStatement")}, {"op", text("count")}});
  stored->addInvocation(statement);
  Ref<VXFunction> function = archived(stored);

  // The first run uses the archived object itself: the counter goes from 0 to 1 and the result is
  // 1.
  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), function);
  call->invoke();
  EXPECT_EQ(integerOf(call->returnedObject()), 1);
  EXPECT_EQ(call->function(), function);
  // The second run takes a fresh copy from the archive, whose counter starts again at 0, so it
  // also returns 1. The first copy's counter stays at 1, so runs never write back into the
  // archive.
  call->invoke();
  EXPECT_EQ(integerOf(call->returnedObject()), 1);  // the first run's count is not seen
  EXPECT_NE(call->function(), function);
  EXPECT_TRUE(call->function()->hasBeenInvoked());
  EXPECT_EQ(integerOf(variableWithId(function->variablesArray(), "VXVariable_counter")->value()), 1);
}

TEST_F(FunctionsTest, RecursiveFunctionReadsOnceAndEachCallKeepsItsOwnVariables) {
  auto stored = VXFunction::functionWithClass(VXObject::staticClass(), "sum", VXFunction::Arguments{A::notNullInt("n")},
                                              A::notNullInt());
  auto statement = FTStatement::make();
  statement->json =
      dict({{"class", text("FTStatement")}, {"op", text("sum")}, {"functionUniqueId", text(stored->uniqueId())}});
  stored->addInvocation(statement);
  Ref<VXFunction> function = archived(stored);  // reading the body does not read the function again
  ASSERT_TRUE(function);

  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), function, {number(4)});
  // sum(4) = 4 + 3 + 2 + 1 = 10. Each nested call gets its own copy, so the partial results do not
  // overwrite each other, and a second run gives 10 again.
  EXPECT_EQ(integerOf(call->invokeAndGetReturnedObject()), 4 + 3 + 2 + 1);
  EXPECT_EQ(integerOf(call->invokeAndGetReturnedObject()), 10);
}

TEST_F(FunctionsTest, DeferredFunctionIsLookedUpWhenFirstNeeded) {
  auto stored = VXFunction::functionWithClass(VXObject::staticClass(), "f",
                                              VXFunction::Arguments{A::notNullInt(), A::notNullInt()});
  // Made from the unique id alone, so the function is looked up later and the single argument is
  // not yet fitted.
  auto call = std::make_shared<VXFunctionInvocation>()->initWithObject(NSNull::null(), stored->uniqueId(), {number(3)},
                                                                       nullptr);
  EXPECT_EQ(call->functionUniqueId(), stored->uniqueId());
  EXPECT_EQ(call->argumentsArray().size(), 1u);
  Ref<VXFunction> function = archived(stored);
  // Reading finds the function without keeping it; the first run keeps it
  // and fits the arguments to it.
  EXPECT_EQ(call->function(), function);
  EXPECT_EQ(call->argumentsArray().size(), 1u);
  call->invoke();
  EXPECT_EQ(call->functionUniqueId(), stored->uniqueId());
  ASSERT_EQ(call->argumentsArray().size(), 2u);
  EXPECT_EQ(integerOf(call->argumentsArray()[0]), 3);

  // A function the archive does not hold fails the call, naming the id;
  // the failure stops the run, not the app.
  auto missing = std::make_shared<VXFunctionInvocation>()->initWithObject(NSNull::null(), "VXFunction_missing",
                                                                          VXInvocation::Arguments{}, nullptr);
  // The failure is an NSException naming the missing id. It leaves no returned object, and later
  // calls of function() raise as well.
  EXPECT_EQ(raisedBy([&] { missing->invoke(); }),
            "VXFunctionInvocation: No user function with unique id VXFunction_missing");
  EXPECT_FALSE(missing->returnedObject());
  EXPECT_THROW(missing->function(), NSException);
}

TEST_F(FunctionsTest, SecondRunOfAFunctionNoArchiveHoldsFails) {
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f", std::nullopt, A::notNullInt());
  function->getReturnVariable()->setValue(number(9));
  auto statement = FTStatement::make();
  function->addInvocation(statement);
  Ref<VXVariable> receiver = VXVariable::variableWithClass(IntNumber::staticClass());
  auto call = VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), function, {}, receiver);
  // The first run uses the given object and hands back its preset 9. The second run needs an
  // archive copy that does not exist, so it raises, does not run the statement again and leaves
  // the receiver at 9.
  call->invoke();
  EXPECT_EQ(integerOf(receiver->value()), 9);
  EXPECT_EQ(raisedBy([&] { call->invoke(); }),
            "VXFunctionInvocation: No user function with unique id " + function->uniqueId());
  EXPECT_EQ(statement->runs, 1);
  EXPECT_EQ(integerOf(receiver->value()), 9);  // not written by the failed run
}

TEST_F(FunctionsTest, PlatformExceptionStopsTheFunctionAndEveryCaller) {
  auto inner = VXFunction::functionWithClass(VXObject::staticClass(), "inner", std::nullopt, A::notNullInt());
  Ref<VXVariable> innerResult = inner->getReturnVariable();
  auto skipped = FTStatement::make();
  // Sets the inner result to 3 and then raises, so the statement after it and the rest of the
  // outer body must not run.
  inner->addInvocation(FTStatement::make([&](FTStatement&) {
    innerResult->setValue(number(3));
    throw NSException("VXMethodInvocation", "Dont know how to handle argtype");
  }));
  inner->addInvocation(skipped);

  auto outer = VXFunction::functionWithClass(VXObject::staticClass(), "outer");
  Ref<VXVariable> received = outer->generateNewVariable(IntNumber::staticClass());
  auto after = FTStatement::make();
  outer->addInvocation(VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), inner, {}, received));
  outer->addInvocation(after);

  // Nothing on the way catches it: it reaches the code that began the run.
  EXPECT_EQ(raisedBy([&] { VXFunctionInvocation::functionInvocationWithObject(NSNull::null(), outer)->invoke(); }),
            "VXMethodInvocation: Dont know how to handle argtype");
  EXPECT_EQ(skipped->runs, 0);
  EXPECT_EQ(after->runs, 0);
  EXPECT_FALSE(received->value());  // the failed call handed nothing back
  EXPECT_TRUE(log_->errors.empty());
}

TEST_F(FunctionsTest, BodyCallsDescribedMethodsWithTheParametersOfTheCall) {
  // sum(a, b) on a calculator: return add(a, b) of self.
  auto makeSum = [] {
    auto function =
        VXFunction::functionWithClass(FTCalculator::staticClass(), "sum",
                                      VXFunction::Arguments{A::notNullInt("a"), A::notNullInt("b")}, A::notNullInt());
    // The body calls add with the call's object as the receiver and the call's two parameters as
    // operands, writing the method's result into the function's return variable.
    function->addInvocation(VXMethodInvocation::methodInvocationWithObject(
        parameter(-1), calculatorMethod("method_add"), {parameter(0), parameter(1)}, function->getReturnVariable()));
    return function;
  };
  auto calculator = std::make_shared<FTCalculator>();
  Ref<VXVariable> heldCalculator = VXVariable::variableWithClass(FTCalculator::staticClass());
  heldCalculator->setValue(calculator);
  Ref<VXVariable> two = VXVariable::variableWithClass(IntNumber::staticClass());
  two->setValue(number(2));
  struct Case {
    const char* what;
    id object;
    id first;
    NSInteger expected;
  };
  // A live calculator gives 2 + 3 = 5. Variables holding the calculator and the 2 are read for the
  // call, so it also gives 5. With no receiver the call still gives a number, the result's default
  // 0.
  const Case cases[] = {
      {"live receiver", calculator, number(2), 5},
      {"variables are read for the call", heldCalculator, two, 5},
      {"no receiver gives the default result", nullptr, number(2), 0},
  };
  for (const Case& c : cases) {
    // makeSum builds a new function for each case, so no case sees another case's return variable.
    auto call = VXFunctionInvocation::functionInvocationWithObject(c.object, makeSum(), {c.first, number(3)});
    id result = call->invokeAndGetReturnedObject();
    ASSERT_TRUE(cast<NSNumber>(result)) << c.what;
    EXPECT_EQ(integerOf(result), c.expected) << c.what;
  }

  auto labelFunction =
      VXFunction::functionWithClass(FTCalculator::staticClass(), "label", std::nullopt, A::notNullNSStringClass());
  labelFunction->addInvocation(VXMethodInvocation::methodInvocationWithObject(
      parameter(-1), calculatorMethod("method_label"), {}, labelFunction->getReturnVariable()));
  // With no receiver, label leaves the string default, an empty string, and nothing is logged.
  auto result = cast<NSString>(
      VXFunctionInvocation::functionInvocationWithObject(nullptr, labelFunction)->invokeAndGetReturnedObject());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->UTF8String(), "");
  EXPECT_TRUE(log_->errors.empty());
}

TEST_F(FunctionsTest, CollectingMethodInvocationsSearchesEachFunctionOnce) {
  auto inner = VXMethodInvocation::methodInvocationWithObject(nullptr, calculatorMethod("method_label"));
  auto outer =
      VXMethodInvocation::methodInvocationWithObject(nullptr, calculatorMethod("method_add"), {inner, number(1)});
  auto function = VXFunction::functionWithClass(VXObject::staticClass(), "f");
  auto selfCall = VXFunctionInvocation::functionInvocationWithObject(nullptr, function);
  function->addInvocation(outer);
  function->addInvocation(selfCall);

  VXInvocation::SearchedFunctions searched;
  // Method invocations in arguments come before those that hold them: {inner, outer}. The
  // self-call's function is recorded once in searched, so the recursive call inside its body is
  // not searched again.
  VXInvocation::MethodInvocations found = selfCall->nestedMethodInvocations(searched);
  EXPECT_EQ(found, (VXInvocation::MethodInvocations{inner, outer}));
  EXPECT_EQ(searched, (VXInvocation::SearchedFunctions{function->uniqueId()}));
  // An invocation among the call's arguments is searched before the body.
  auto argument = VXMethodInvocation::methodInvocationWithObject(nullptr, calculatorMethod("method_label"));
  auto withArgument =
      VXFunction::functionWithClass(VXObject::staticClass(), "g", VXFunction::Arguments{A::nullableNSStringClass()});
  withArgument->addInvocation(outer);
  // Through the runtime selector, the call's own argument invocation comes first, followed by
  // inner and outer from the body, which makes 3.
  Ref<NSArray> viaRuntime =
      objc::send<Ref<NSArray>>(VXFunctionInvocation::functionInvocationWithObject(nullptr, withArgument, {argument}),
                               "nestedMethodInvocationsWithSearchedFunctions:", NSMutableArray::array());
  ASSERT_EQ(viaRuntime->count(), 3u);
  EXPECT_EQ(viaRuntime->objectAtIndex(0), argument);
  // Clears the body, which held a call of its own function.
  function->removeAllInvocations();  // the body held a call of its own function
}

TEST_F(FunctionsTest, ModelsRunTheirDidSetFunctionThroughTheInterpreter) {
  Ref<VXModel> model = VXModel::model();
  Ref<VXVariable> score = VXVariable::variableWithClass(IntNumber::staticClass());
  score->setDisplayName("Score");
  model->setVariable(score);
  auto interface = cast<VXFunctionInterface>(score->didSetFunctionInterface());
  ASSERT_TRUE(interface);
  // A function with the name and arguments of the variable's didSet interface, added to the model,
  // is what setting the variable runs.
  auto didSet = VXFunction::functionWithClass(VXModel::staticClass(), interface->functionName(),
                                              interface->functionArgumentsArray());
  auto statement = FTStatement::make();
  statement->json = dict({{"class", text("FTStatement")}, {"op", text("probe")}});
  didSet->addInvocation(statement);
  model->addFunction(didSet);
  // probeRuns counts only statements rebuilt by readStatement, and this statement has no body. A
  // count of 1 therefore shows that the model ran a copy read from JSON, with the model as its
  // object and the variable as its one argument.
  score->setValue(number(1));
  ASSERT_EQ(probeRuns, 1);
  EXPECT_EQ(probeFrame->invocationObject(), model);
  ASSERT_EQ(probeFrame->argumentsArray().size(), 1u);
  EXPECT_EQ(probeFrame->argumentsArray()[0], score);
}

}  // namespace

}  // namespace FunctionsTests
