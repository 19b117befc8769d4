// The if and for-each statements, their copies for blocks, the table of
// classes with described methods and the handling of values that blocks
// deliver to event action parameters.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/EventAction/EventActionParameterBlockMethodArgumentHandleValueHelper.h"
#include "VXFCore/Models/Invocations/AvailableMethodsHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"
#include "tests/VXFCore/TestSupport.h"

namespace ControlFlowTests {

namespace {

using A = VXMethodArgument;
using Frame = VXEvaluatedFunctionInvocationParameters;

// A statement that answers a given object and counts its runs.
class CFStatement : public VXInvocation {
  VX_OBJECT(CFStatement, VXInvocation)
 public:
  // Creates a statement with no invocation object and no arguments, so what invoke answers depends
  // only on the result stored afterwards.
  static Ref<CFStatement> answering(id result) {
    auto statement = std::make_shared<CFStatement>();
    statement->initWithInvocationObject(nullptr, {}, nullptr);
    statement->result = std::move(result);
    return statement;
  }
  // Each run is counted and the frame the parent handed down is kept, so tests can check both
  // whether a statement ran and which evaluated parameters it ran with; the stored result becomes
  // the returned object that an if reads as its condition or a loop reads as its list.
  void invoke() override {
    ++runs;
    frameSeen = evaluatedParentFunctionInvocationParameters();
    setReturnedObject(result);
  }
  // Adds no method invocations to a search, so a loop's search over its body finds only what the
  // stored body dictionaries hold.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }

  // Tests may replace this between runs, as FirstHoldingBranchRunsAloneElseOtherwise does to
  // switch which branch holds.
  id result;
  int runs = 0;
  // Stays null until the first invoke.
  Ref<Frame> frameSeen;
};

// Records what the stored loop bodies hand it: "CFRecorder|record:at:".
struct CFRecord {
  id element;
  // The second argument as passed, whatever it is: a loop index, a list holding a variable, or, in
  // ValuesReachVariablesFunctionsAndViews, the firing model.
  id index;
};
// Shared by every test in the file and filled by the class method below, so SetUp and TearDown
// both clear it to keep one test's records out of the next.
std::vector<CFRecord> records;

class CFRecorder : public NSObject {
  VX_OBJECT(CFRecorder, NSObject)
 public:
  // Declares record:at: as a class method, so stored bodies can name {"className":"CFRecorder"} as
  // their invocation object without making an instance.
  static void declareRuntimeFace(VXClassDeclaration<CFRecorder>& d) {
    d.classMethod(
        "record:at:", +[](id element, id index) {
          records.push_back({element, index});
        });
    // Both arguments accept null and any object, which lets the same method record plain values,
    // lists of variables and the model.
    d.described("method_record", "record:at:",
                {A::nullableClassMethodArgument(NSObject::staticClass()),
                 A::nullableClassMethodArgument(NSObject::staticClass())});
    // Listed out of identifier order on purpose.
    d.described("method_b", "b");
    // AvailableMethodsTable expects these back as a, b, record:at:, although they are declared as
    // record, b, a.
    d.described("method_a", "a");
  }
};

// A view that takes updates from variables.
class CFView : public VXObject {
  VX_OBJECT(CFView, VXObject)
 public:
  id shown;
  Ref<VXVariable> shownVariable;
};

// The static local runs the lambda once per process, so SetUp can call this before every test
// without declaring or registering a class twice.
void registerTestClasses() {
  static const bool done = [] {
    objc::declareClasses<CFRecorder>();
    ObjCClass* view = CFView::staticClass();
    // CFView gets the protocol and updateUsingVXVariable: here, before registerClasses runs; the
    // VxView delivery in ValuesReachVariablesFunctionsAndViews depends on them.
    view->addProtocol(objc::protocol("VXViewUpdateFromVXVariableProtocol"));
    view->addInstanceMethod(
        "updateUsingVXVariable:", +[](CFView* self, Ref<VXVariable> variable) {
          self->shownVariable = variable;
          self->shown = variable->value();
        });
    objc::registerClasses<CFStatement, CFView>();
    return true;
  }();
  (void)done;
}

id number(NSInteger value) { return NSNumber::numberWithInteger(value); }
id text(const char* value) { return NSString::stringWithUTF8String(value); }
// Answers -999 for null or any non-number, so a missing value fails the comparisons below instead
// of passing as 0.
NSInteger integerOf(const id& value) {
  auto n = cast<NSNumber>(value);
  return n ? n->integerValue() : -999;
}
// The stored unique id is what stored body JSON refers to through "uniqueId", for example
// "VXVariable_element".
Ref<VXVariable> variable(ObjCClass* cls, const std::string& uniqueId) {
  auto result = VXVariable::variableWithClass(cls);
  result->setStoredUniqueId(uniqueId);
  return result;
}
// Answers null when the parsed top-level value is not a dictionary.
Ref<NSDictionary> json(std::string_view text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}
// An empty evaluated frame; tests compare it by identity with CFStatement::frameSeen.
Ref<Frame> frame() { return std::make_shared<Frame>()->initWithInvocationObject(nullptr, {}); }

Ref<VXConditionalInvocation> branch(Ref<VXInvocation> condition, VXConditionalInvocation::Invocations statements) {
  return VXConditionalInvocation::conditionalInvocation(std::move(condition), std::move(statements));
}

/// The stored body that records the element and index variables.
const char* recordBody = R"({"class":"VXMethodInvocation","invocationObject":{"className":"CFRecorder"},
    "argumentsArray":[{"uniqueId":"VXVariable_element"},{"uniqueId":"VXVariable_index"}],
    "methodUniqueIdentifier":"CFRecorder|record:at:"})";

class ControlFlow : public ::testing::Test {
 protected:
  // The application is made current through an optional, so that CurrentApplication can be built
  // here after application_ exists rather than at member initialisation.
  void SetUp() override {
    registerTestClasses();
    records.clear();
    application_ = VXApplication::application();
    current_.emplace(application_);
  }
  void TearDown() override { records.clear(); }

  /// A loop over `list` whose body records each pass.
  Ref<VXForInvocation> recordingLoop(id list, std::vector<const char*> body = {recordBody}) {
    // Each stored statement is parsed into its own dictionary; the last argument lists the
    // variables the body may name. For a list of "a", "b" and "c", the body runs three times and,
    // with the default body, adds three records.
    VXForInvocation::Dictionaries dictionaries;
    for (const char* statement : body) dictionaries.push_back(json(statement));
    return VXForInvocation::forInvocation(nullptr, std::move(list), element_, index_, std::move(dictionaries),
                                          {element_, index_, total_});
  }

  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
  // Collects the errors logged during a test; ScopedLog is declared after it, and members are
  // initialised in declaration order, so log_ already exists when logging is routed to it.
  Ref<ErrorLog> log_ = std::make_shared<ErrorLog>();
  ScopedLog scopedLog_{log_};
  // These ids match the "uniqueId" references in recordBody and in the other stored bodies below.
  Ref<VXVariable> element_ = variable(NSObject::staticClass(), "VXVariable_element");
  Ref<VXVariable> index_ = variable(NSNumber::staticClass(), "VXVariable_index");
  Ref<VXVariable> total_ = variable(NSNumber::staticClass(), "VXVariable_total");
};

// --- if / else-if / else --------------------------------------------------

TEST_F(ControlFlow, ConditionsHoldOnlyForTrueNumbers) {
  // A variable whose value is true: the case list shows that a condition looks through a variable
  // to its value, while a variable with no value does not hold.
  auto holdingVariable = VXVariable::variableWithClass(NSNumber::staticClass());
  holdingVariable->setValue(BooleanNumber::numberWithBool(true));
  struct Case {
    const char* what;
    id result;
    bool holds;
  } cases[] = {
      {"zero", number(0), false},
      {"one", number(1), true},
      {"boolean true", BooleanNumber::numberWithBool(true), true},
      {"variable holding true", holdingVariable, true},
      {"variable without value", VXVariable::variableWithClass(NSNumber::staticClass()), false},
      {"text", text("true"), false},
      {"empty list", NSMutableArray::array(), false},
      {"none", nullptr, false},
  };
  // The branch answers whether its condition held, and its one statement must run exactly then.
  // For example, number(1) runs it once, while text("true") and an empty list leave it at zero
  // runs.
  for (const Case& c : cases) {
    auto statement = CFStatement::answering(nullptr);
    EXPECT_EQ(branch(CFStatement::answering(c.result), {statement})->invoke(), c.holds) << c.what;
    EXPECT_EQ(statement->runs, c.holds ? 1 : 0) << c.what;
  }
}

TEST_F(ControlFlow, FirstHoldingBranchRunsAloneElseOtherwise) {
  auto firstCondition = CFStatement::answering(number(1));
  auto secondCondition = CFStatement::answering(number(1));
  auto first = CFStatement::answering(nullptr);
  auto second = CFStatement::answering(nullptr);
  auto otherwise = CFStatement::answering(nullptr);
  auto statement =
      VXIfInvocation::ifInvocation(nullptr, {branch(firstCondition, {first}), branch(secondCondition, {second})},
                                   VXIfInvocation::Invocations{otherwise});
  // The frame set on the if statement is expected to reach the statements of the branch it takes,
  // as the frameSeen checks show.
  Ref<Frame> running = frame();
  statement->setEvaluatedParentFunctionInvocationParameters(running);
  statement->invoke();
  EXPECT_EQ(first->runs, 1);
  EXPECT_EQ(first->frameSeen, running);
  EXPECT_EQ(secondCondition->runs, 0);  // later conditions are not run
  EXPECT_EQ(second->runs + otherwise->runs, 0);
  EXPECT_EQ(statement->returnedObject(), nullptr);

  // Second round: 0 and "no" both fail, so only the else list runs; first->runs stays at 1 from
  // the first round.
  firstCondition->result = number(0);
  secondCondition->result = text("no");
  statement->invoke();
  EXPECT_EQ(otherwise->runs, 1);
  EXPECT_EQ(otherwise->frameSeen, running);
  EXPECT_EQ(first->runs + second->runs, 1);

  // Without an else list, or without anything, nothing runs.
  VXIfInvocation::ifInvocation(nullptr, {branch(firstCondition, {first})})->invoke();
  VXIfInvocation::ifInvocation(nullptr, {}, VXIfInvocation::Invocations{})->invoke();
  // first->runs is still 1 because firstCondition keeps answering 0 from the second round.
  EXPECT_EQ(first->runs, 1);
}

TEST_F(ControlFlow, BranchWithoutStatementsFromJSONStillCountsAsTaken) {
  // The condition asks whether 4 is "EVEN"; it holds, so the branch reports it was taken even
  // though the JSON gives it no statements.
  auto read = std::make_shared<VXConditionalInvocation>()->initWithJSONDictionary(
      json(R"({"conditionInvocation":{"foundationObjectDict":{"class":"VXMethodInvocation",
          "invocationObject":{"foundationObject":4},"argumentsArray":[{"foundationObject":"EVEN"}],
          "methodUniqueIdentifier":"NSNumber|numberCheckWithOperation:"}}})"),
      {});
  EXPECT_TRUE(read->successInvocationsArray().empty());
  EXPECT_TRUE(read->invoke());
  // The empty statement list is still written back under its key.
  EXPECT_TRUE(read->jsonDictionary()->objectForKey("successInvocationsArray"));
}

// --- for-each -----------------------------------------------------------

TEST_F(ControlFlow, LoopRunsItsBodyOncePerElementWithFreshVariables) {
  // Seeded values that the loop must leave untouched, since it runs with copies of its variables.
  element_->setValue(text("before"));
  index_->setValue(number(-1));
  auto list = NSMutableArray::array();
  for (const char* value : {"a", "b", "c"}) list->addObject(text(value));
  auto loop = recordingLoop(list);
  loop->invoke();
  ASSERT_EQ(records.size(), 3u);
  // Pass i records element i of the list and index i.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(records[i].element->isEqual(list->objectAtIndex(i)));
    EXPECT_EQ(integerOf(records[i].index), static_cast<NSInteger>(i));
  }
  // The function's own variables keep what they held.
  EXPECT_TRUE(element_->value()->isEqual(text("before")));
  EXPECT_EQ(integerOf(index_->value()), -1);
  // A loop that has run holds a variable other than the one it was made with;
  // BlocksRunFreshCopiesOfIfAndForStatements uses this to tell whether a stored loop ran.
  EXPECT_NE(loop->elementVariable(), element_);
}

TEST_F(ControlFlow, ALoopsIndexHoldsTheLastPassWhenTheBodyDoesNotReadIt) {
  // The body sums the elements and reads the index only in the second case.
  const char* accumulate = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_total"},
      "argumentsArray":[{"uniqueId":"VXVariable_element"},{"foundationObject":"ADD"}],
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_total","variableClass":"NSNumber"},
      "methodUniqueIdentifier":"NSNumber|binaryOperationWithSecondNum:operation:"})";
  const char* addIndex = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_total"},
      "argumentsArray":[{"uniqueId":"VXVariable_index"},{"foundationObject":"ADD"}],
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_total","variableClass":"NSNumber"},
      "methodUniqueIdentifier":"NSNumber|binaryOperationWithSecondNum:operation:"})";
  // Summing 10, 20 and 30 gives 60; also adding the indexes 0, 1 and 2 gives 63.
  auto list = NSArray::arrayWithObjects({number(10), number(20), number(30)});
  for (bool readsIndex : {false, true}) {
    SCOPED_TRACE(readsIndex);
    // Reset for each case, because both cases add into the same total_ variable.
    total_->setValue(number(0));
    auto loop = recordingLoop(
        list, readsIndex ? std::vector<const char*>{accumulate, addIndex} : std::vector<const char*>{accumulate});
    loop->invoke();
    EXPECT_EQ(integerOf(total_->value()), readsIndex ? 63 : 60);
    // Pass indexes are 0, 1 and 2, so the last pass leaves 2 whether or not the body read the
    // index.
    EXPECT_EQ(integerOf(loop->indexVariable()->value()), 2);
  }
}

TEST_F(ControlFlow, ABodyThatHandsOnTheLoopVariablesGetsNewOnesEveryPass) {
  // The recorder keeps the element and index variables themselves (in
  // lists) beside a statement that is handed their values only: what it
  // kept must still hold its own pass's values once the loop is over.
  const char* recordVariables = R"({"class":"VXMethodInvocation","invocationObject":{"className":"CFRecorder"},
      "argumentsArray":[[{"uniqueId":"VXVariable_element"}],[{"uniqueId":"VXVariable_index"}]],
      "methodUniqueIdentifier":"CFRecorder|record:at:"})";
  // Two statements per pass over three elements make six records: the even entries hold values and
  // the odd entries hold the lists of kept variables.
  recordingLoop(NSArray::arrayWithObjects({text("a"), text("b"), text("c")}), {recordBody, recordVariables})->invoke();
  ASSERT_EQ(records.size(), 6u);
  // Answers the single variable in a one-element list, or null for anything else.
  auto kept = [](const id& list) {
    auto held = cast<NSArray>(list);
    return held && held->count() == 1 ? cast<VXVariable>(held->objectAtIndex(0)) : nullptr;
  };
  for (size_t pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    const CFRecord& values = records[2 * pass];
    auto element = kept(records[2 * pass + 1].element);
    auto index = kept(records[2 * pass + 1].index);
    ASSERT_TRUE(element && index);
    EXPECT_TRUE(isEqualObjects(element->value(), values.element));
    EXPECT_EQ(integerOf(index->value()), static_cast<NSInteger>(pass));
    EXPECT_EQ(integerOf(values.index), static_cast<NSInteger>(pass));
  }
  // Passes 0 and 1 kept different element variables, so each pass had a variable of its own.
  EXPECT_NE(kept(records[1].element), kept(records[3].element));
}

TEST_F(ControlFlow, LoopListFromVariableOrInvocationAndChangedByTheBody) {
  // The body appends to the list it runs over and adds the element to a total.
  const char* append = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_list"},
      "argumentsArray":[{"uniqueId":"VXVariable_element"}],"methodUniqueIdentifier":"NSMutableArray|addObject:"})";
  const char* accumulate = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_total"},
      "argumentsArray":[{"uniqueId":"VXVariable_element"},{"foundationObject":"ADD"}],
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_total","variableClass":"NSNumber"},
      "methodUniqueIdentifier":"NSNumber|binaryOperationWithSecondNum:operation:"})";
  auto listVariable = VXVariable::arrayVariableOfClass(NSNumber::staticClass());
  listVariable->setStoredUniqueId("VXVariable_list");
  // Starts as 1, 2 and 3; the body appends each element, so the list ends with six entries.
  listVariable->setValue(std::make_shared<NSMutableArray>(std::vector<id>{number(1), number(2), number(3)}));
  total_->setValue(number(0));
  VXForInvocation::Dictionaries body{json(recordBody), json(append), json(accumulate)};
  VXForInvocation::forInvocation(nullptr, listVariable, element_, index_, body,
                                 {element_, index_, total_, listVariable})
      ->invoke();
  // Only three passes ran even though the list grew to six, so elements appended during the loop
  // get no pass; the total is 1 + 2 + 3 = 6.
  EXPECT_EQ(records.size(), 3u);
  EXPECT_EQ(cast<NSArray>(listVariable->value())->count(), 6u);
  EXPECT_EQ(integerOf(total_->value()), 6);

  // A list given by an invocation is asked once, with the loop's frame.
  records.clear();
  // The source is run once, and the two elements it answers give two passes.
  auto source = CFStatement::answering(NSArray::arrayWithObjects({number(7), number(8)}));
  auto loop = recordingLoop(source);
  Ref<Frame> running = frame();
  loop->setEvaluatedParentFunctionInvocationParameters(running);
  loop->invoke();
  EXPECT_EQ(source->runs, 1);
  EXPECT_EQ(source->frameSeen, running);
  EXPECT_EQ(records.size(), 2u);
}

TEST_F(ControlFlow, LoopOverNothingOrNoListRunsNoPass) {
  // Null, NSNull, an empty list and a string each give no pass.
  for (const id& list : {id(), id(NSNull::null()), id(NSMutableArray::array()), text("abc")})
    recordingLoop(list)->invoke();
  EXPECT_TRUE(records.empty());
  ASSERT_EQ(log_->errors.size(), 1u);  // only the text is reported
  EXPECT_NE(log_->errors[0].find("not a list"), std::string::npos);
}

TEST_F(ControlFlow, LoopFindsMethodInvocationsOfItsStoredBody) {
  VXInvocation::SearchedFunctions searched;
  // Searching an unrun loop still parses its stored body and finds the one record:at: invocation,
  // while the check on records shows the body did not run.
  auto found = recordingLoop(NSMutableArray::array())->nestedMethodInvocations(searched);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->method()->selector(), "record:at:");
  EXPECT_TRUE(records.empty());
}

TEST_F(ControlFlow, EachPassRunsItsOwnCopyOfTheBody) {
  // The body is read once; every pass must still find its own element and
  // index variables wherever the body names them (a return variable, a list,
  // a nested statement, a nested loop's list and body) and a new empty list
  // where the body holds one.
  const char* indexFromElement = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_element"},
      "argumentsArray":[],"methodUniqueIdentifier":"VXVariable|value",
      "returnValueVariable":{"class":"VXVariable","uniqueId":"VXVariable_index","variableClass":"NSNumber"}})";
  const char* recordListAndIndex = R"({"class":"VXMethodInvocation","invocationObject":{"className":"CFRecorder"},
      "argumentsArray":[[{"uniqueId":"VXVariable_element"}],{"uniqueId":"VXVariable_index"}],
      "methodUniqueIdentifier":"CFRecorder|record:at:"})";
  const char* emptyTotal = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_total"},
      "argumentsArray":[{"empty":"NSMutableArray"}],"methodUniqueIdentifier":"VXVariable|setValue:"})";
  const char* addToTotal = R"({"class":"VXMethodInvocation","invocationObject":{"uniqueId":"VXVariable_total"},
      "argumentsArray":[{"uniqueId":"VXVariable_element"}],"methodUniqueIdentifier":"NSMutableArray|addObject:"})";
  // The inner loop runs over a list of the outer element and "z", and records each inner element
  // beside the outer element's value; each pass therefore adds two records to the one from
  // recordListAndIndex.
  const char* innerLoop = R"({"class":"VXForInvocation","invocationObject":{"foundationObjectDict":{"class":"NSNull"}},
      "argumentsArray":[[{"uniqueId":"VXVariable_element"},{"foundationObject":"z"}],
                        {"uniqueId":"VXVariable_inner"},{"uniqueId":"VXVariable_innerIndex"}],
      "invocationsArray":[{"class":"VXMethodInvocation","invocationObject":{"className":"CFRecorder"},
        "argumentsArray":[{"uniqueId":"VXVariable_inner"},{"foundationObjectDict":{"class":"VXMethodInvocation",
          "invocationObject":{"uniqueId":"VXVariable_element"},"argumentsArray":[],
          "methodUniqueIdentifier":"VXVariable|value"}}],
        "methodUniqueIdentifier":"CFRecorder|record:at:"}]})";
  auto inner = variable(NSObject::staticClass(), "VXVariable_inner");
  auto innerIndex = variable(NSNumber::staticClass(), "VXVariable_innerIndex");
  VXForInvocation::Dictionaries body;
  for (const char* statement : {indexFromElement, recordListAndIndex, emptyTotal, addToTotal, innerLoop})
    body.push_back(json(statement));
  auto loop = VXForInvocation::forInvocation(nullptr, NSArray::arrayWithObjects({text("a"), text("b")}), element_,
                                             index_, std::move(body), {element_, index_, total_, inner, innerIndex});
  loop->invoke();

  // What a recorded value stands for: a variable gives its value.
  auto valueOf = [](id value) -> id {
    // Unwraps a one-element list, then up to two levels of variables, because an inner loop
    // element can be a variable that holds the outer element variable.
    if (auto list = cast<NSArray>(value)) value = list->count() == 1 ? list->objectAtIndex(0) : nullptr;
    if (auto held = cast<VXVariable>(value)) value = held->value();
    if (auto held = cast<VXVariable>(value)) value = held->value();
    return value;
  };
  // Three records per pass, in body order: the recorded list and index, then the inner loop's
  // passes over the element and "z".
  const std::vector<std::pair<const char*, const char*>> expected{{"a", "a"}, {"a", "a"}, {"z", "a"},
                                                                  {"b", "b"}, {"b", "b"}, {"z", "b"}};
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(isEqualObjects(valueOf(records[i].element), text(expected[i].first)));
    EXPECT_TRUE(isEqualObjects(valueOf(records[i].index), text(expected[i].second)));
  }
  auto kept = cast<NSArray>(total_->value());
  ASSERT_TRUE(kept);
  // Each pass's emptyTotal sets total_ to a new empty list and adds one element to it, so only one
  // element is left at the end.
  EXPECT_EQ(kept->count(), 1u);  // the last pass's list alone
}

// --- copies for blocks ----------------------------------------------------

TEST_F(ControlFlow, BlocksRunFreshCopiesOfIfAndForStatements) {
  auto condition = CFStatement::answering(number(1));
  auto taken = CFStatement::answering(nullptr);
  auto ifStatement = VXIfInvocation::ifInvocation(nullptr, {branch(condition, {taken})});
  auto loop = recordingLoop(NSArray::arrayWithObjects({text("x")}));
  auto maker = std::make_shared<VXBlockMethodArgumentMaker>()->initWithBlockFunctionInterface(
      VXFunctionInterface::interfaceWithClass(NSObject::staticClass(), "block", {}));
  // The block is given both statements; each call runs one pass over the one-element list, so two
  // calls make two records.
  Ref<NSBlock> block = maker->generatedBlockForArgument(nullptr, {ifStatement, loop});
  (*block)();
  (*block)();
  EXPECT_EQ(records.size(), 2u);
  // The stored statements themselves never ran: the copies did.
  EXPECT_EQ(loop->elementVariable(), element_);
  EXPECT_EQ(ifStatement->conditionalInvocationsArray()[0]->conditionInvocation(), condition);
  // copyWithZone: sent through the runtime answers a new if statement whose branch objects are new
  // as well.
  auto copy = cast<VXIfInvocation>(objc::send(ifStatement, "copyWithZone:", id()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, ifStatement);
  EXPECT_NE(copy->conditionalInvocationsArray()[0], ifStatement->conditionalInvocationsArray()[0]);
}

// --- available methods table ------------------------------------------------

TEST_F(ControlFlow, AvailableMethodsTable) {
  // The helper is created and sent init through the runtime.
  auto helper =
      cast<AvailableMethodsHelper>(objc::send(AvailableMethodsHelper::staticClass()->createInstance(), "init"));
  ASSERT_TRUE(helper);
  std::vector<std::string> names = helper->classNamesWithMethodsArray();
  EXPECT_EQ(helper->numberOfClassesWithMethods(), 75);
  // The plain list keeps table order; the sorted list below is used for index lookups.
  EXPECT_EQ(names.front(), "VXViewController");
  EXPECT_EQ(names.back(), "FirebaseUniqueIdString");
  std::vector<std::string> sorted = helper->sortedClassNamesWithMethodsArray();
  EXPECT_EQ(sorted.front(), "AVPlayer");
  EXPECT_EQ(sorted.back(), "VXWebView");
  // Lookups by sorted index; a class that is not loaded is none.
  auto at = [&](const std::string& name) {
    // Turns a name into its position in the sorted list and asks for the class at that index.
    return helper->classWithMethods(std::find(sorted.begin(), sorted.end(), name) - sorted.begin());
  };
  EXPECT_EQ(at("NSNumber"), NSNumber::staticClass());
  // A listed class name that is not loaded answers null.
  EXPECT_EQ(at("VXFPlugins.VXTimer"), nullptr);

  EXPECT_EQ(helper->numberOfMethods(VXFunctionParameter::staticClass()), 1);
  EXPECT_EQ(helper->method(0, VXFunctionParameter::staticClass())->selector(), "returnValueOf:");
  std::vector<std::string> selectors;
  // CFRecorder's methods come back in the order a, b, record:at:, whatever order they were
  // declared in.
  for (NSInteger i = 0; i < helper->numberOfMethods(CFRecorder::staticClass()); ++i)
    selectors.push_back(helper->method(i, CFRecorder::staticClass())->selector());
  EXPECT_EQ(selectors, (std::vector<std::string>{"a", "b", "record:at:"}));

  // A class that does not conform to AvailableMethodsProtocol raises an NSException carrying this
  // exact reason.
  try {
    helper->numberOfMethods(CFStatement::staticClass());
    ADD_FAILURE() << "a class without described methods was accepted";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.reason(),
              "AvailableMethodsHelper works only with classes that conform to AvailableMethodsProtocol");
  }
  // With 75 entries the valid indexes are 0 to 74, so 75 raises an exception.
  EXPECT_THROW(helper->classWithMethods(75), NSException);
}

// --- values delivered by blocks ------------------------------------------

class BlockValues : public ControlFlow {
 protected:
  // A parameter of type NSString named "arg0-0", bound to the given placeholder, which decides
  // where a delivered value goes.
  Ref<EventActionParameter> boundTo(const BindableValuePlaceholderEnum& binding) {
    auto parameter = EventActionParameter::parameter(
        EventActionParameter::StaticText{"input"},
        SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false), "arg0-0", true, false);
    parameter->bindWithBindableValuePlaceholder(binding);
    return parameter;
  }
  // The parameter is passed as an untyped id, so a test can also hand over an object that is not a
  // parameter.
  void deliver(const id& parameter, const id& value) {
    // As the action's statements do: the class operation by selector.
    objc::send<void>(EventActionParameterBlockMethodArgumentHandleValueHelper::staticClass()->self(),
                     "handleValueWithEventActionParameter:value:model:", parameter, value, model_);
  }

  // The model the value is delivered to; variable and view bindings are looked up in it.
  Ref<VXModel> model_ = VXModel::model();
};

TEST_F(BlockValues, ValuesReachVariablesFunctionsAndViews) {
  Ref<VXVariable> target = VXVariable::variableWithClass(NSString::staticClass());
  // The variable binding finds its target through the model's variables, so the target is added to
  // them first.
  model_->setVariablesSet({target});
  auto toVariable = boundTo(BindableValuePlaceholderEnum::ModelVariablePath{target->uniqueId()});
  deliver(toVariable, text("first"));
  EXPECT_TRUE(target->value()->isEqual(text("first")));
  // Delivering null clears the variable.
  deliver(toVariable, nullptr);
  EXPECT_EQ(target->value(), nullptr);

  // A user function runs once per delivery with the value as its argument.
  auto function = VXFunction::functionWithClass(
      VXModel::staticClass(), "take", VXFunction::Arguments{A::nullableClassMethodArgument(NSObject::staticClass())});
  // The recorder gets function parameter 0, the delivered value, and parameter -1, which the check
  // below shows is the firing model.
  function->addInvocation(VXMethodInvocation::methodInvocationWithObject(
      CFRecorder::staticClass()->self(), describedMethod(CFRecorder::staticClass(), "method_record"),
      {VXFunctionParameter::functionParameterWithIndex(0), VXFunctionParameter::functionParameterWithIndex(-1)}));
  // The function binding finds the function in the application's functions indexer by its unique
  // id.
  application_->archivedFunctionsIndexer()->setFunction(function);
  auto toFunction = boundTo(BindableValuePlaceholderEnum::Function{function->uniqueId()});
  deliver(toFunction, text("a"));
  deliver(toFunction, text("b"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[1].element->isEqual(text("b")));
  EXPECT_EQ(records[1].index, model_);  // the function runs on the firing model

  // A live view shows the value through a variable of the parameter's type.
  auto view = std::make_shared<CFView>();
  view->init();
  // Registered in the model's object indexer so the VxView binding can find the view by unique id.
  model_->objectUniqueIdIndexer()->setObject(view);
  deliver(boundTo(BindableValuePlaceholderEnum::VxView{view->uniqueId()}), text("shown"));
  EXPECT_TRUE(view->shown && view->shown->isEqual(text("shown")));
  // The variable carrying the value takes its class from the parameter's type, NSString.
  EXPECT_EQ(view->shownVariable->variableClass(), NSString::staticClass());
}

TEST_F(BlockValues, NothingHappensWithoutADestination) {
  Ref<VXVariable> target = VXVariable::variableWithClass(NSString::staticClass());
  model_->setVariablesSet({target});
  target->setValue(text("kept"));
  // A non-parameter, an unbound parameter, and bindings to a variable, function or view that does
  // not exist are all ignored without logging an error.
  deliver(text("not a parameter"), text("x"));
  auto unbound = boundTo(BindableValuePlaceholderEnum::ModelVariablePath{"VXVariable_none"});
  unbound->unbindCurrentValuePlaceholder();
  deliver(unbound, text("x"));
  deliver(boundTo(BindableValuePlaceholderEnum::ModelVariablePath{"VXVariable_none"}), text("x"));
  deliver(boundTo(BindableValuePlaceholderEnum::Function{"VXFunction_none"}), text("x"));
  deliver(boundTo(BindableValuePlaceholderEnum::VxView{"VXView_none"}), text("x"));
  EXPECT_TRUE(target->value()->isEqual(text("kept")));
  EXPECT_TRUE(log_->errors.empty());
  // Bindings that cannot store a value are reported.
  deliver(boundTo(BindableValuePlaceholderEnum::StaticValue{text("constant")}), text("x"));
  deliver(boundTo(BindableValuePlaceholderEnum::CurrentUserBackend{"name"}), text("x"));
  EXPECT_EQ(log_->errors, (std::vector<std::string>{"Not supported", "Cannot edit Current User Backend"}));
}

}  // namespace

}  // namespace ControlFlowTests
