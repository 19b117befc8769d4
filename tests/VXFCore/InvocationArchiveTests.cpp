// The invocation archive: statements and the values they carry, written to
// and read from their JSON forms, and user functions read from an app
// description that use if, for-each and (recursive) function calls.
#include <gtest/gtest.h>

#include <pthread.h>

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFCore/TestSupport.h"

namespace InvocationArchiveTests {

namespace {

// Parses text that must hold a JSON object; anything else is recorded as a test failure, and the
// result of the failed cast is still returned, so the calling test goes on and usually fails again
// at its next check.
Ref<NSDictionary> json(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}
// Unlike json, this keeps any JSON value, so the top-level arrays that some archived forms use are
// accepted too.
id jsonValue(std::string_view text) { return NSJSONSerialization::JSONObjectWithData(text); }
std::string jsonText(const id& value) {
  // The written form only appears in failure messages, so a value that cannot be written shows as
  // "(no JSON)" in place of stopping the test.
  return NSJSONSerialization::dataWithJSONObject(value, 0, nullptr).value_or("(no JSON)");
}
id number(NSInteger value) { return NSNumber::numberWithInteger(value); }
id text(const char* value) { return NSString::stringWithUTF8String(value); }
// A result that is not a number gives -1, so an expectation of 0 or 10 fails with a readable value
// and nothing is dereferenced through a null cast.
double doubleOf(const id& value) {
  auto n = cast<NSNumber>(value);
  return n ? n->doubleValue() : -1;
}

// Gives the variable a fixed stored id so that a {"uniqueId": ...} form in a test can be matched
// against it; the class defaults to NSNumber.
Ref<VXVariable> variableWithId(const std::string& uniqueId, ObjCClass* cls = NSNumber::staticClass()) {
  auto variable = VXVariable::variableWithClass(cls);
  variable->setStoredUniqueId(uniqueId);
  return variable;
}

class InvocationArchive : public ::testing::Test {
 protected:
  // Every test gets a new application; the CurrentApplication is held in an optional so it can be
  // built here, once application_ exists, and it lasts as long as the fixture.
  void SetUp() override {
    application_ = VXApplication::application();
    current_.emplace(application_);
  }

  /// The fixture's functions become the current application's.
  Ref<NSDictionary> loadFunctions() {
    // The fixture is read in binary from VX_FIXTURES_DIR; if the file is missing, the contents are
    // empty and json records the failure.
    std::ifstream file(std::string(VX_FIXTURES_DIR) + "/control_flow_functions.json", std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    Ref<NSDictionary> functions = json(contents.str());
    // The dictionary maps each function's unique id to its archived form (the write-back test
    // looks functions up in it by id); the result is returned so tests can compare against the
    // stored forms.
    application_->archivedFunctionsIndexer()->initWithJSONDictionary(functions);
    return functions;
  }
  Ref<VXFunction> function(const std::string& uniqueId) {
    // The cast gives null if the id is unknown or names something other than a VXFunction.
    return cast<VXFunction>(application_->archivedFunctionsIndexer()->getFunctionWithKey(uniqueId));
  }
  id run(const std::string& uniqueId, id argument) {
    // Runs the function with NSNull as the receiver and a single argument, and returns what the
    // function handed back.
    return VXFunctionInvocation::functionInvocationWithObjectAndArgument(NSNull::null(), function(uniqueId), argument)
        ->invokeAndGetReturnedObject();
  }

  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
};

// --- User functions read from an app description -----------------------

TEST_F(InvocationArchive, FunctionsWithIfForAndNestedCallsRunFromTheirJSON) {
  // The functions live only in the fixture, so each test that runs them loads it first.
  loadFunctions();
  // sumTo(n) = n <= 0 ? 0 : n + sumTo(n - 1), calling itself through the archive.
  EXPECT_EQ(doubleOf(run("VXFunction_sumTo", number(4))), 10);
  // The base case: 0 takes the n <= 0 branch and never calls itself.
  EXPECT_EQ(doubleOf(run("VXFunction_sumTo", number(0))), 0);
  // Each even element adds sumTo(element), each odd one adds 1000.
  EXPECT_EQ(
      doubleOf(run("VXFunction_evenTotal", NSArray::arrayWithObjects({number(1), number(2), number(3), number(4)}))),
      3 + 10 + 2000);
  // A function that ran is read afresh: a second run starts from 0 again.
  EXPECT_EQ(doubleOf(run("VXFunction_evenTotal", NSArray::arrayWithObjects({number(2)}))), 3);
}

TEST_F(InvocationArchive, RecursionStopsAtTheDepthLimitAndUnwindsToItsCaller) {
  loadFunctions();
  // 500 + 499 + ... + 1 = 500 * 501 / 2 = 125250, so this nesting stays within the limit.
  EXPECT_EQ(doubleOf(run("VXFunction_sumTo", number(500))), 125250);
  try {
    // This nesting is expected to pass the limit, so reaching the next line means the limit never
    // fired.
    run("VXFunction_sumTo", number(5000));
    ADD_FAILURE() << "sumTo(5000) ran to its end";
  } catch (const NSException& exception) {
    // isExceeded tells the depth-limit stop apart from other NSExceptions; the reason is printed
    // if it does not match.
    EXPECT_TRUE(VXCallDepth::isExceeded(exception)) << exception.reason();
    EXPECT_EQ(exception.reason(), "Stopped the user function VXFunction_sumTo: calls nest deeper than " +
                                      std::to_string(VXCallDepth::kMaximumDepth) + " levels");
  }
  // Every level was left on the way out.
  EXPECT_EQ(VXCallDepth::depth(), 0);
  // A normal run after the stop checks that the failed run left nothing behind that would block
  // later calls.
  EXPECT_EQ(doubleOf(run("VXFunction_sumTo", number(4))), 10);
}

// The depth asked for is kept 10 below kMaximumDepth, so only the stack check can stop this run,
// not the depth limit.
TEST_F(InvocationArchive, RecursionStopsWhenTheThreadsStackRunsShort) {
  // A thread with a small stack runs out of it long before the depth limit.
  loadFunctions();
  using Test = std::remove_pointer_t<decltype(this)>;
  // Shared by the test thread and the worker, and read only after the join; depthAfter stays -1 if
  // the worker never reaches its last step.
  struct Outcome {
    Test* test;
    std::string reason = {};
    int depthAfter = -1;
  } outcome{this};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 512 KiB is the small stack that is expected to run out before the depth limit.
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  // A lambda with no captures converts to the plain function pointer that pthread_create takes, so
  // everything it needs travels through the void* argument.
  auto body = [](void* argument) -> void* {
    auto& outcome = *static_cast<Outcome*>(argument);
    // The exception is caught inside the worker, because one that left the thread's start routine
    // would end the process.
    try {
      outcome.test->run("VXFunction_sumTo", number(VXCallDepth::kMaximumDepth - 10));
    } catch (const NSException& exception) { outcome.reason = exception.reason(); }
    // The depth is read on the worker, the same thread that ran the calls.
    outcome.depthAfter = VXCallDepth::depth();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &outcome), 0);
  // Joining first is what makes it safe to read outcome below.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(outcome.reason.starts_with("Stopped the user function VXFunction_sumTo: the stack is used up at "))
      << outcome.reason;
  EXPECT_EQ(outcome.depthAfter, 0);
}

TEST_F(InvocationArchive, FunctionsWrittenBackKeepTheirDictionaries) {
  Ref<NSDictionary> functions = loadFunctions();
  // Each function written back must equal, as a dictionary, the form it was read from.
  for (const char* uniqueId : {"VXFunction_sumTo", "VXFunction_evenTotal"}) {
    Ref<NSDictionary> stored = cast<NSDictionary>(functions->objectForKey(uniqueId));
    Ref<NSMutableDictionary> written = function(uniqueId)->jsonDictionary();
    EXPECT_TRUE(written->isEqual(stored))
        << uniqueId << "\nwritten: " << jsonText(written) << "\nstored:  " << jsonText(stored);
  }
}

TEST_F(InvocationArchive, SelfCallIsReadWithoutReadingTheFunctionAgain) {
  loadFunctions();
  Ref<VXFunction> sumTo = function("VXFunction_sumTo");
  // In the fixture, sumTo's first statement is the if; its else branch starts with the addition,
  // whose first argument is the call to itself.
  auto ifStatement = cast<VXIfInvocation>(sumTo->invocationsArray().at(0));
  ASSERT_TRUE(ifStatement);
  auto add = cast<VXMethodInvocation>(ifStatement->elseInvocationsArray()->at(0));
  auto selfCall = cast<VXFunctionInvocation>(add->argumentsArray().at(0));
  ASSERT_TRUE(selfCall);
  EXPECT_EQ(selfCall->functionUniqueId(), "VXFunction_sumTo");
  // The call finds the function only when asked: the archive hands out the cached one then.
  EXPECT_EQ(selfCall->function(), sumTo);
}

// --- Values --------------------------------------------------------------

TEST_F(InvocationArchive, ValuesRoundTripThroughTheirForms) {
  // own is passed to every unarchiveValue call below, so a reference to its id must come back as
  // this same object.
  Ref<VXVariable> own = variableWithId("VXVariable_own");
  auto model = VXModel::model();
  // One array holding a dictionary whose "list" key holds [1] and whose "text" key holds "x";
  // objects come first, then keys.
  auto nestedList = NSArray::arrayWithObjects({NSDictionary::dictionaryWithObjectsForKeys(
      {NSArray::arrayWithObjects({number(1)}), text("x")}, {text("list"), text("text")})});
  // A null form means the written form is not compared, because the model's id is not fixed in the
  // test.
  struct Case {
    const char* what;
    id value;
    const char* form;
  } cases[] = {
      {"text", text("hi"), R"({"foundationObject":"hi"})"},
      {"empty list", NSArray::arrayWithObjects({}), R"({"empty":"NSMutableArray"})"},
      {"empty dictionary", std::make_shared<NSDictionary>(), R"({"empty":"NSMutableDictionary"})"},
      {"nested containers", nestedList,
       R"([{"dictionary":{"list":[{"foundationObject":1}],"text":{"foundationObject":"x"}}}])"},
      {"class", NSNumber::staticClass()->self(), R"({"className":"NSNumber"})"},
      {"own variable", own, R"({"uniqueId":"VXVariable_own"})"},
      {"model", model, nullptr},
      {"archived placeholder", VXObjectPlaceholder::placeholder("VXModel_x", true),
       R"({"uniqueId":"VXModel_x","isArchived":true})"},
      {"function parameter", VXFunctionParameter::functionParameterWithIndex(-1),
       R"({"functionParameter":{"parameterIndex":-1}})"},
      {"null", NSNull::null(), R"({"foundationObjectDict":{"class":"NSNull"}})"},
      {"none", nullptr, R"({"foundationObjectDict":{"class":"NSNull"}})"},
      {"colour", UIColor::colorWithWhite(1.0, 1.0),
       R"({"foundationObjectDict":{"class":"UIColor","HEXA":"#FFFFFFFF"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    id form = VXInvocation::archiveValue(c.value);
    if (c.form) { EXPECT_TRUE(form->isEqual(jsonValue(c.form))) << jsonText(form); }
    id read = VXInvocation::unarchiveValue(form, {own});
    // The branches are in order: own is checked first; other VXObjects (the model and the
    // placeholder) come back only as placeholders with the same id.
    if (c.value == own) {
      EXPECT_EQ(read, own);  // the very variable of the function
    } else if (auto vxObject = cast<VXObject>(c.value)) {
      auto placeholder = cast<VXObjectPlaceholder>(read);
      ASSERT_TRUE(placeholder);
      EXPECT_EQ(placeholder->uniqueId(), vxObject->uniqueId());
      auto original = cast<VXObjectPlaceholder>(c.value);
      // Only a placeholder that was archived keeps isArchived, so the model reads back with it
      // false.
      EXPECT_EQ(placeholder->isArchived(), original && original->isArchived());
    } else if (!c.value) {
      // A missing value and NSNull share one form, so both read back as NSNull.
      EXPECT_EQ(read, NSNull::null());
    } else {
      EXPECT_TRUE(read->isEqual(c.value)) << read->description();
    }
  }
  // Empty containers come back as new mutable ones, others as fixed ones.
  EXPECT_TRUE(cast<NSMutableArray>(VXInvocation::unarchiveValue(jsonValue(R"({"empty":"NSMutableArray"})"), {})));
  EXPECT_TRUE(
      cast<NSMutableDictionary>(VXInvocation::unarchiveValue(jsonValue(R"({"empty":"NSMutableDictionary"})"), {})));
  // A list with elements reads back as a fixed NSArray, so the mutable cast fails.
  EXPECT_FALSE(cast<NSMutableArray>(VXInvocation::unarchiveValue(jsonValue(R"([{"foundationObject":1}])"), {})));
}

// Several variables can share an id; the first one in the list that matches is the one returned.
TEST_F(InvocationArchive, ObjectReferencesResolveAgainstTheFunctionsVariablesOnly) {
  Ref<VXVariable> first = variableWithId("VXVariable_same");
  Ref<VXVariable> second = variableWithId("VXVariable_same");
  Ref<VXVariable> oddlyNamed = variableWithId("Other_same");
  EXPECT_EQ(VXInvocation::unarchiveValue(jsonValue(R"({"uniqueId":"VXVariable_same"})"), {first, second}), first);
  // An unknown variable, and an id without the variable prefix, become live placeholders.
  for (const char* form : {R"({"uniqueId":"VXVariable_unknown"})", R"({"uniqueId":"Other_same"})"}) {
    // oddlyNamed is in the list, but its id lacks the VXVariable_ prefix, so it is never matched
    // and a live (not archived) placeholder stands in.
    auto placeholder = cast<VXObjectPlaceholder>(VXInvocation::unarchiveValue(jsonValue(form), {first, oddlyNamed}));
    ASSERT_TRUE(placeholder) << form;
    EXPECT_FALSE(placeholder->isArchived());
  }
  // "uniqueId" is tried before "className".
  EXPECT_EQ(
      VXInvocation::unarchiveValue(jsonValue(R"({"uniqueId":"VXVariable_same","className":"NSNumber"})"), {first}),
      first);
}

TEST_F(InvocationArchive, StatementsReadAndWriteByKind) {
  // The receiver form names this variable, so the read statement must point at the very same
  // object.
  Ref<VXVariable> result = variableWithId("VXVariable_result");
  // No "argumentsArray": the method's descriptors give the defaults.
  auto read = VXInvocation::invocation(
      json(R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_result"},
      "methodUniqueIdentifier":"NSNumber|roundToDecimal:"})"),
      {result});
  auto method = cast<VXMethodInvocation>(read);
  ASSERT_TRUE(method);
  EXPECT_EQ(method->invocationObject(), result);
  // roundToDecimal: takes one argument, so one default comes from the method's descriptors.
  ASSERT_EQ(method->argumentsArray().size(), 1u);
  EXPECT_FALSE(method->returnValueVariable());

  // A return variable that is not the function's is a separate variable of its own.
  auto withForeignReturn =
      VXInvocation::invocation(json(R"({"class":"VXMethodInvocation","invocationObject":{"foundationObject":2},
      "argumentsArray":[{"foundationObject":1}],"methodUniqueIdentifier":"NSNumber|roundToDecimal:",
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_elsewhere","variableClass":"NSNumber"}})"),
                               {result});
  // The elsewhere variable is not in the list, so the reader builds a new variable from the
  // dictionary it was given.
  ASSERT_TRUE(withForeignReturn->returnValueVariable());
  EXPECT_EQ(withForeignReturn->returnValueVariable()->uniqueId(), "VXVariable_elsewhere");
  EXPECT_NE(withForeignReturn->returnValueVariable(), result);

  // An if without branches or else writes an empty branch list and no else.
  auto emptyIf = VXInvocation::invocation(json(R"({"class":"VXIfInvocation","invocationObject":{"foundationObject":0},
      "elseInvocations":[]})"),
                                          {});
  Ref<NSMutableDictionary> written = emptyIf->jsonDictionary();
  EXPECT_TRUE(written->isEqual(
      json(R"({"class":"VXIfInvocation","invocationObject":{"foundationObject":0},"conditionalInvocations":[]})")))
      << jsonText(written);

  // A statement used as a value nests whole, with the same variables; each read is a new object.
  const char* nested =
      R"({"foundationObjectDict":{"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_result"},
      "argumentsArray":[{"foundationObject":2}],"methodUniqueIdentifier":"NSNumber|roundToDecimal:"}})";
  // The nested statement's receiver resolves to result just as a top-level one would, while two
  // reads give two distinct objects.
  auto once = cast<VXMethodInvocation>(VXInvocation::unarchiveValue(jsonValue(nested), {result}));
  auto twice = cast<VXMethodInvocation>(VXInvocation::unarchiveValue(jsonValue(nested), {result}));
  ASSERT_TRUE(once && twice);
  EXPECT_NE(once, twice);
  EXPECT_EQ(once->invocationObject(), result);
  // Writing the read statement back gives exactly the nested form it came from.
  EXPECT_TRUE(VXInvocation::archiveValue(once)->isEqual(jsonValue(nested)));

  // A for-each that holds a return variable reads without one.
  auto loop = VXInvocation::invocation(json(R"({"class":"VXForInvocation","invocationObject":{"foundationObject":0},
      "argumentsArray":[{"empty":"NSMutableArray"},{"uniqueId":"VXVariable_result"},{"uniqueId":"VXVariable_result"}],
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_result","variableClass":"NSNumber"},
      "invocationsArray":[]})"),
                                       {result});
  ASSERT_TRUE(cast<VXForInvocation>(loop));
  EXPECT_FALSE(loop->returnValueVariable());

  // By selector: the reader answers the kind in place of the receiver.
  id bySelector = objc::send(VXInvocation::staticClass()->createInstance(), "initWithJSONDictionary:",
                             json(R"({"class":"VXIfInvocation","invocationObject":{"foundationObject":0}})"));
  EXPECT_TRUE(cast<VXIfInvocation>(bySelector));
}

TEST_F(InvocationArchive, BrokenStatementsStopWithAClearMessage) {
  // The functions are loaded so that the unknown-function case fails on the missing id only, not
  // on an empty archive.
  loadFunctions();
  // Typed as NSObject and passed as the function's only variable; VXVariable_gone is not in the
  // list, so that for case fails its variable check.
  Ref<VXVariable> element = variableWithId("VXVariable_element", NSObject::staticClass());
  struct Case {
    const char* form;
    const char* message;
  } cases[] = {
      {R"({"class":"VXMethodInvocation"})", "VXInvocation without \"invocationObject\""},
      {R"({"invocationObject":{"foundationObject":0}})", "VXInvocation without a \"class\" text"},
      {R"({"class":"VXNothing","invocationObject":{"foundationObject":0}})",
       "Cannot unarchive VXInvocation with class: VXNothing"},
      {R"({"class":"VXMethodInvocation","invocationObject":{"foundationObject":0}})",
       "VXMethodInvocation without a \"methodUniqueIdentifier\" text"},
      {R"({"class":"VXFunctionInvocation","invocationObject":{"foundationObject":0},"functionUniqueId":"VXFunction_none"})",
       "VXFunctionInvocation calls no user function: VXFunction_none"},
      {R"({"class":"VXForInvocation","invocationObject":{"foundationObject":0},"argumentsArray":[],"invocationsArray":[]})",
       "VXForInvocation needs a list, an element and an index argument"},
      {R"({"class":"VXForInvocation","invocationObject":{"foundationObject":0},
          "argumentsArray":[{"empty":"NSMutableArray"},{"uniqueId":"VXVariable_element"},{"uniqueId":"VXVariable_gone"}],
          "invocationsArray":[]})",
       "VXForInvocation element and index must be variables of the function being read"},
      {R"({"class":"VXForInvocation","invocationObject":{"foundationObject":0},
          "argumentsArray":[{"empty":"NSMutableArray"},{"uniqueId":"VXVariable_element"},{"uniqueId":"VXVariable_element"}]})",
       "VXForInvocation without an \"invocationsArray\" list of dictionaries"},
      {R"({"class":"VXIfInvocation","invocationObject":{"empty":"NSSet"}})", "Empty type NSSet"},
      {R"({"class":"VXIfInvocation","invocationObject":{"className":"NoSuchClass"}})",
       "VXInvocation value names no class: NoSuchClass"},
      {R"({"class":"VXIfInvocation","invocationObject":{"other":1}})",
       "VXInvocation value without \"foundationObject\": "},
      {R"({"class":"VXIfInvocation","invocationObject":{"foundationObjectDict":{"class":"NSNumber"}}})",
       "unarchive failed "},
      {R"({"class":"VXIfInvocation","invocationObject":{"foundationObject":0},"conditionalInvocations":[{"successInvocationsArray":[]}]})",
       "VXConditionalInvocation without a \"conditionInvocation\" dictionary under \"foundationObjectDict\""},
  };
  for (const Case& c : cases) {
    // brokenInvariantMessage runs the read and returns the message it stops with; only a prefix is
    // compared, since some messages end with the value that was rejected.
    std::string message = brokenInvariantMessage([&] { VXInvocation::invocation(json(c.form), {element}); });
    EXPECT_TRUE(message.starts_with(c.message)) << c.form << "\n" << message;
  }
}

}  // namespace

}  // namespace InvocationArchiveTests
