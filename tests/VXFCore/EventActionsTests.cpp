/*
 * Tests for event actions: how the base class unarchives each kind by its exact class name, how
 * parameters get values from their bindings, and how each kind (method call, variable update,
 * function call, data request start, segue) fires and round-trips through JSON. The small fixture
 * classes record what reaches them: EATLamp logs its calls, EATRequest logs starts, EATRecorder
 * logs the frame of each function-body run, and EATRootModel holds a root view for the undo test.
 * SetUp registers these classes once per process and clears their static records before each test.
 * The fixture also swaps the invocation JSON reader for one that makes recorders, and captures
 * logged errors so tests can compare them exactly.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UINavigationController.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/EventAction/EventActionHandleDataRequestHelperStart.h"
#include "VXFCore/Models/EventAction/EventActionMethodInvocation.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/EventAction/EventActionSeguePerform.h"
#include "VXFCore/Models/EventAction/EventActionUpdateVXVariableValue.h"
#include "VXFCore/Models/EventAction/HasRootVXViewProtocol.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"
#include "tests/VXFCore/SegueSupport.h"
#include "tests/VXFCore/TestSupport.h"

namespace EventActionsTests {

namespace {

using A = VXMethodArgument;
using Binding = BindableValuePlaceholderEnum;
using Type = EventAction::EventActionType;

// Wraps a std::string as an NSString, the value type the bindings and variables in these tests
// carry.
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }
// Gives "(not text)" for a missing or non-string value, so a failed expectation prints a readable
// value instead of dereferencing null.
std::string textOf(const id& value) {
  auto string = cast<NSString>(value);
  return string ? string->UTF8String() : "(not text)";
}
// Builds a mutable dictionary from key and value pairs, used both for JSON archives and for
// response values.
Ref<NSMutableDictionary> dict(std::initializer_list<std::pair<std::string, id>> entries) {
  auto json = NSMutableDictionary::dictionary();
  for (const auto& [key, value] : entries) json->setObject(value, key);
  return json;
}
// The JSON form of a static-value binding, as the archives store it under an argument or variable
// key.
Ref<NSDictionary> staticBinding(const id& value) { return Binding(Binding::StaticValue{value}).jsonDictionary(); }

// The receiver of the described methods the actions call.
class EATLamp : public NSObject {
  VX_OBJECT(EATLamp, NSObject)
 public:
  // Logs each call as "setTitle:" plus the value's description, or "nil" when the argument is
  // none, so tests compare calls as strings.
  void setTitle(id title) { calls.push_back("setTitle:" + (title ? title->description() : std::string("nil"))); }
  // The class-method counter is static and outlives each test, so SetUp resets it.
  static void reset() { classCalls = 0; }
  std::vector<std::string> calls;
  static inline int classCalls = 0;

  // Registers one instance method, described as "method_setTitle" with one nullable string
  // argument, and one class method, described as "method_resetAll" with no arguments; tests look
  // both up by these described names.
  static void declareRuntimeFace(VXClassDeclaration<EATLamp>& d) {
    d.method("setTitle:", &EATLamp::setTitle).described("method_setTitle", {A::nullableNSStringClass()});
    d.classMethod("resetAll", [] { ++classCalls; });
    d.described("method_resetAll", "resetAll");
  }
};

// A data request that records its starts.
class EATRequest : public HandleDataRequestHelper {
  VX_OBJECT(EATRequest, HandleDataRequestHelper)
 public:
  // Records the helper's uniqueId, so a test can tell which of several helpers on a screen was
  // started.
  void startRequest() override { started.push_back(uniqueId()); }
  // Shared by every instance and kept across tests, so SetUp clears it.
  static inline std::vector<std::string> started;
};

// A screen-like model whose root view is stored under "_rootVXView".
class EATRootModel : public VXModel, public HasRootVXViewProtocol {
  VX_OBJECT(EATRootModel, VXModel)
 public:
  Ref<VXView> rootVXView() const override { return root; }
  Ref<VXModelDataBinderHelper> dataBinderHelper() const override { return nullptr; }
  // Passes "_rootVXView" as the key for the root; it matches the set_rootVXView: setter that SetUp
  // adds to this class.
  void updateRootVXViewFromUndo(const Ref<VXView>& newRootVXView) override {
    HasRootVXViewProtocol::updateRootVXViewFromUndo(*this, newRootVXView, "_rootVXView");
  }
  Ref<VXView> root;
};

// A body statement that records the frame of each run.
class EATRecorder : public VXInvocation {
  VX_OBJECT(EATRecorder, VXInvocation)
 public:
  // A recorder is initialized with the null object as its invocation object and with no arguments,
  // since it only records the frame it runs in.
  static Ref<EATRecorder> make() {
    auto statement = std::make_shared<EATRecorder>();
    statement->initWithInvocationObject(NSNull::null(), {}, nullptr);
    return statement;
  }
  // Stores the evaluated parameters of the enclosing function run, so each run of a function body
  // adds one frame holding its invocation object and arguments.
  void invoke() override { frames.push_back(evaluatedParentFunctionInvocationParameters()); }
  // Contributes no nested method calls to searches.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }
  static inline std::vector<Ref<VXEvaluatedFunctionInvocationParameters>> frames;
};

// Runs on the application of the segue fixture, made current (and not
// running until a test runs it).
class EventActionsTest : public SegueApplicationTest {
 protected:
  void SetUp() override {
    SegueApplicationTest::SetUp();
    // The lambda runs once per process: classes are declared, methods added and classes registered
    // only on the first SetUp, while the per-test clearing below runs every time.
    static const bool registered = [] {
      objc::declareClasses<EATLamp>();
      // Gives the recorder a minimal archive with only its class name, so a function whose body
      // holds it can be written to JSON.
      EATRecorder::staticClass()->addInstanceMethod(
          "JSONDictionary", +[](EATRecorder*) -> Ref<NSDictionary> {
            return dict({{"class", text("EATRecorder")}});
          });
      // Adds the protocol conformance and the rootVXView getter and setter by hand, so the runtime
      // finds them by selector; registration follows once they exist.
      EATRootModel::staticClass()->addProtocol(objc::protocol("HasRootVXViewProtocol"));
      EATRootModel::staticClass()->addInstanceMethod(
          "rootVXView", +[](EATRootModel* self) { return self->root; });
      EATRootModel::staticClass()->addInstanceMethod(
          "set_rootVXView:", +[](EATRootModel* self, Ref<VXView> view) { self->root = std::move(view); });
      objc::registerClasses<EATRecorder, EATRootModel, EATRequest>();
      return true;
    }();
    (void)registered;
    // These records are static and outlive each test, so they are emptied before every test.
    EATRecorder::frames.clear();
    EATRequest::started.clear();
    EATLamp::reset();
  }

  /// An empty screen with a text variable "title".
  Ref<VXViewController> screenWithTitle() {
    auto screen = VXViewController::screen();
    // Kept in the fixture so tests can bind parameters to its uniqueId and read its value after
    // firing.
    title_ = VXVariable::variableWithClass(NSString::staticClass());
    title_->setDisplayName("title");
    screen->setVariable(title_);
    return screen;
  }
  /// Stores a user function with the given arguments whose body records its frames.
  Ref<VXFunction> archivedFunction(const std::string& name, VXFunction::Arguments arguments = {}) {
    // A function on the VXModel class whose body is a single recorder; storing it in the
    // application's functions indexer lets bindings and actions find it by uniqueId.
    auto function = VXFunction::functionWithClass(VXModel::staticClass(), name, std::move(arguments));
    function->addInvocation(EATRecorder::make());
    application_->archivedFunctionsIndexer()->setFunction(function);
    return function;
  }

  // Replaces the invocation JSON reader so any invocation read back from an archive becomes a
  // fresh recorder, whatever its dictionary holds.
  ScopedValue<VXInvocation::JSONReader> reader_{
      VXInvocation::jsonReader, [](const Ref<NSDictionary>&, const std::vector<Ref<VXVariable>>&) -> Ref<VXInvocation> {
        return EATRecorder::make();
      }};
  // Collects the errors logged through scopedLog_; tests compare the whole list, so any unexpected
  // error fails them.
  Ref<ErrorLog> log_ = std::make_shared<ErrorLog>();
  // Declared after log_, so log_ is already built when scopedLog_ is constructed from it.
  ScopedLog scopedLog_{log_};
  Ref<VXVariable> title_;
};

// ---------------------------------------------------------------------------
// The base: kinds, the factory and the abstract operations.

TEST_F(EventActionsTest, TypesHaveRawValuesNamesAndDescriptions) {
  // There are five kinds; each kind's raw value is its position, so positions 0 to 4 read back to
  // the same kind and 5 and -1 read to none.
  const auto& all = Type::allCases();
  ASSERT_EQ(all.size(), 5u);
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].rawValue(), static_cast<NSInteger>(i));
    EXPECT_EQ(Type::initWithRawValue(static_cast<NSInteger>(i)), all[i]);
  }
  EXPECT_FALSE(Type::initWithRawValue(5));
  EXPECT_FALSE(Type::initWithRawValue(-1));
  EXPECT_EQ(Type(Type::HandleDataRequestHelperStart).name(), "Start a Datasource request");
  EXPECT_EQ(Type(Type::UpdateVXVariableValue).description(), "Assign a new value to the property.");
  EXPECT_EQ(Type(Type::SeguePerform).name(), "Navigate to a different Screen");
}

// For each kind, the JSON carries only the key that kind needs; the class, uniqueId and
// displayName are added in the loop.
TEST_F(EventActionsTest, FactoryReadsEachKindByItsExactRuntimeName) {
  auto variable = VXVariable::variableWithClass(NSString::staticClass());
  struct Case {
    Ref<NSMutableDictionary> json;
    ObjCClass* kind;
    Type type;
  };
  const Case cases[] = {
      {dict({{"methodUniqueIdentifier", text("EATLamp|setTitle:")}}), EventActionMethodInvocation::staticClass(),
       Type::MethodInvocation},
      {dict({{"functionUniqueId", text("VXFunction_missing")}}), EventActionFunctionInvocation::staticClass(),
       Type::FunctionInvocation},
      {dict({{"handleDataRequestHelperUniqueId", text("HandleDataRequestHelper_1")}}),
       EventActionHandleDataRequestHelperStart::staticClass(), Type::HandleDataRequestHelperStart},
      {dict({{"segueUniqueId", text("VXSegue_missing")}}), EventActionSeguePerform::staticClass(), Type::SeguePerform},
      {dict({{"methodUniqueIdentifier",
              text(describedMethod(VXVariable::staticClass(), "method_setValue")->methodUniqueIdentifier())},
             {"vxVariable", variable->jsonDictionary()}}),
       EventActionUpdateVXVariableValue::staticClass(), Type::UpdateVXVariableValue},
  };
  for (const Case& c : cases) {
    // The class is stored as the exact runtime name of the expected kind.
    c.json->setObject(text(c.kind->name()), "class");
    c.json->setObject(text("EventAction_1"), "uniqueId");
    c.json->setObject(text("Tap"), "displayName");
    Ref<EventAction> action = EventAction::unarchiveEventAction(c.json);
    ASSERT_TRUE(action && action->isMemberOfClass(c.kind)) << c.kind->name();
    EXPECT_EQ(action->type(), c.type) << c.kind->name();
    // Reading back the written JSON gives the same kind, the same id and name, and a JSON equal to
    // the first write.
    Ref<EventAction> again = EventAction::unarchiveEventAction(action->jsonDictionary());
    EXPECT_TRUE(again->isMemberOfClass(c.kind));
    EXPECT_EQ(again->uniqueId(), "EventAction_1");
    EXPECT_EQ(again->displayName(), "Tap");
    EXPECT_TRUE(action->jsonDictionary()->isEqual(again->jsonDictionary())) << c.kind->name();
  }
  // The variable-update kind also counts as a kind of method-invocation action.
  EXPECT_TRUE(
      EventAction::unarchiveEventAction(cases[4].json)->isKindOfClass(EventActionMethodInvocation::staticClass()));

  // A name that differs by case, carries a module prefix, or names the abstract base is rejected
  // with the same message.
  for (const char* name : {"eventActionMethodInvocation", "VXFCore.EventActionMethodInvocation", "EventAction"}) {
    auto json = dict({{"class", text(name)},
                      {"uniqueId", text("EventAction_1")},
                      {"methodUniqueIdentifier", text("EATLamp|setTitle:")}});
    EXPECT_EQ(brokenInvariantMessage([&] { EventAction::unarchiveEventAction(json); }),
              std::string("Cannot unarchive EventAction with class: ") + name);
  }
  // With no "class" key, the message reports "(none)".
  EXPECT_EQ(brokenInvariantMessage([] {
              EventAction::unarchiveEventAction(dict({{"uniqueId", text("x")}}));
            }),
            "Cannot unarchive EventAction with class: (none)");
}

// The base class's type, completeness check and firing all break an invariant, each with its own
// message.
TEST_F(EventActionsTest, BaseOperationsAreAbstractAndKindsNeedTheirTarget) {
  auto base = std::make_shared<EventAction>();
  EXPECT_EQ(brokenInvariantMessage([&] { base->type(); }), "Should be overriden");
  EXPECT_EQ(brokenInvariantMessage([&] { base->isFullyImplemented(); }), "Should implement in subclass");
  EXPECT_EQ(brokenInvariantMessage([&] { base->fireEventAction(VXModel::model()); }), "Should implement in subclass");
  // A method action cannot be built without a method, and a variable-update action rejects a
  // method that is not a variable's setter, such as the lamp's setTitle.
  EXPECT_THROW(std::make_shared<EventActionMethodInvocation>()->init(), BrokenInvariant);
  EXPECT_THROW(std::make_shared<EventActionUpdateVXVariableValue>()->initWithVxMethod(
                   describedMethod(EATLamp::staticClass(), "method_setTitle")),
               BrokenInvariant);
  // A method action's JSON must carry "methodUniqueIdentifier" as text; without it unarchiving
  // breaks an invariant.
  auto noIdentifier = dict({{"class", text("EventActionMethodInvocation")}, {"uniqueId", text("EventAction_1")}});
  EXPECT_EQ(brokenInvariantMessage([&] { EventAction::unarchiveEventAction(noIdentifier); }),
            "EventActionMethodInvocation JSON without a \"methodUniqueIdentifier\" text");
}

TEST_F(EventActionsTest, UndoReplacesTheRootInTheModelsRegistry) {
  auto model = std::make_shared<EATRootModel>();
  model->init();
  auto oldRoot = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  auto oldChild = VXView::viewWithFrame(CGRectMake(0, 0, 5, 5));
  oldRoot->addSubview(oldChild);
  // The old root and its child are indexed in the model's registry before the swap, so the test
  // can check they leave it.
  oldRoot->setObjectUniqueIdIndexer(model->objectUniqueIdIndexer());
  model->objectUniqueIdIndexer()->reIndexVXView(oldRoot);
  model->root = oldRoot;
  auto newRoot = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  auto newChild = VXView::viewWithFrame(CGRectMake(0, 0, 5, 5));
  newRoot->addSubview(newChild);

  // After the undo, the old ids are gone from the registry, the new root and child are indexed,
  // and the new child uses the model's indexer.
  model->updateRootVXViewFromUndo(newRoot);
  const auto& registry = *model->objectUniqueIdIndexer();
  EXPECT_EQ(model->root, newRoot);
  EXPECT_FALSE(registry.actualObject(oldRoot->uniqueId()));
  EXPECT_FALSE(registry.actualObject(oldChild->uniqueId()));
  EXPECT_EQ(registry.actualObject(newRoot->uniqueId()), newRoot);
  EXPECT_EQ(registry.actualObject(newChild->uniqueId()), newChild);
  EXPECT_EQ(newChild->objectUniqueIdIndexer(), model->objectUniqueIdIndexer());
}

// ---------------------------------------------------------------------------
// Parameters.

TEST_F(EventActionsTest, ParameterCompletenessAndAutoBindingToTheFiringScreen) {
  // A non-null string parameter is incomplete until bound; unbinding makes it incomplete again and
  // clears its placeholder.
  auto required = EventActionParameter::parameter(EventActionParameter::StaticText{"v"},
                                                  SelectParameterTypeDTO::withMethodArg(A::notNullNSStringClass()),
                                                  "arg0", false, true);
  EXPECT_FALSE(required->isFullyImplemented());
  required->bindWithBindableValuePlaceholder(Binding::StaticValue{text("x")});
  EXPECT_TRUE(required->isFullyImplemented());
  required->unbindCurrentValuePlaceholder();
  EXPECT_FALSE(required->isFullyImplemented());
  EXPECT_FALSE(required->getCurrentBindableValuePlaceholder());
  // The block input handler reads the type by selector.
  EXPECT_EQ(objc::send<id>(required, "parameterTypeDTO"), required->parameterTypeDTO());

  // A parameter typed as a screen counts as complete with no binding, and its value is the firing
  // model when that is a screen, none otherwise.
  auto screenTyped = EventActionParameter::parameter(
      EventActionParameter::StaticText{"screen"},
      SelectParameterTypeDTO::withMethodArg(A::notNullClassMethodArgument(VXViewController::staticClass())), "screen",
      false, true);
  EXPECT_TRUE(screenTyped->isFullyImplemented());
  auto screen = screenWithTitle();
  EXPECT_EQ(screenTyped->getCurrentValue(screen, std::nullopt), screen);
  EXPECT_FALSE(screenTyped->getCurrentValue(VXModel::model(), std::nullopt));  // fired in a cell-like model

  // An argument whose third field is none differs from one whose third field is 0; the block test
  // below uses that field for a block input's position.
  EXPECT_NE(EventActionParameter::DisplayNameData(EventActionParameter::Argument{"m", 1, std::nullopt}),
            EventActionParameter::DisplayNameData(EventActionParameter::Argument{"m", 1, 0}));
}

TEST_F(EventActionsTest, ParameterValuesByBinding) {
  auto screen = screenWithTitle();
  title_->setValue(text("Hello"));
  auto view = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  view->setObjectUniqueIdIndexer(screen->objectUniqueIdIndexer());
  screen->objectUniqueIdIndexer()->reIndexVXView(view);
  // A selected index path of row 3 in section 1, for the selected-item bindings.
  auto selected = EventAction::ExtraFireValues{
      EventAction::SelectedAutomatedArrayIndexPath{NSIndexPath::indexPathForRowInSection(3, 1)}};
  auto response = EventAction::ExtraFireValues{EventAction::ResponseValues{dict({{"name", text("Ada")}})}};
  // Builds a fresh parameter of the given type for each binding and reads it in the screen, with
  // optional extra fire values.
  auto value = [&](ObjCClass* typeClass, Binding binding,
                   std::optional<EventAction::ExtraFireValues> extra = std::nullopt) {
    auto parameter = EventActionParameter::parameter(
        EventActionParameter::StaticText{"p"}, SelectParameterTypeDTO::withTypeClass(typeClass, std::nullopt, false),
        "p", false, true);
    parameter->bindWithBindableValuePlaceholder(binding);
    return parameter->getCurrentValue(screen, extra);
  };
  // The string type is taken from the class of a made string instead of NSString::staticClass().
  ObjCClass* string = NSString::stringWithUTF8String("")->objcClass();
  EXPECT_EQ(textOf(value(string, Binding::ModelVariablePath{title_->uniqueId()})), "Hello");
  // The same variable binding with a VXVariable type gives the variable itself, not its value.
  EXPECT_EQ(value(VXVariable::staticClass(), Binding::ModelVariablePath{title_->uniqueId()}), title_);
  EXPECT_FALSE(value(string, Binding::ModelVariablePath{"VXVariable_missing"}));
  EXPECT_EQ(value(VXView::staticClass(), Binding::VxView{view->uniqueId()}), view);
  // A plain view yields no value for a string parameter.
  EXPECT_FALSE(value(string, Binding::VxView{view->uniqueId()}));  // a plain view gives no values
  EXPECT_EQ(textOf(value(string, Binding::StaticValue{text("x")})), "x");
  using Item = Binding::SelectedAutomatedArrayItem;
  // The row and section bindings read 3 and 1 from the selected index path given above.
  EXPECT_EQ(
      cast<NSNumber>(value(nullptr, Item{"list", Binding::AutomatedArrayBindedTypeEnum::IndexPathRow{}}, selected))
          ->integerValue(),
      3);
  EXPECT_EQ(
      cast<NSNumber>(value(nullptr, Item{"list", Binding::AutomatedArrayBindedTypeEnum::IndexPathSection{}}, selected))
          ->integerValue(),
      1);
  // A response parameter reads its key from the response values, with or without the second field;
  // a missing key gives none.
  EXPECT_EQ(textOf(value(string, Binding::ResponseParameter{"name", std::nullopt}, response)), "Ada");
  EXPECT_EQ(textOf(value(string, Binding::ResponseParameter{"name", "VXVariable_x"}, response)), "Ada");
  EXPECT_FALSE(value(string, Binding::ResponseParameter{"missing", std::nullopt}, response));
  // None of the reads above logs an error.
  EXPECT_TRUE(log_->errors.empty());

  // Bindings that cannot be served here are logged and give none.
  EXPECT_FALSE(value(nullptr, Item{"list", Binding::AutomatedArrayBindedTypeEnum::IndexPathRow{}}));
  EXPECT_FALSE(value(string, Binding::ResponseParameter{"name", std::nullopt}));
  EXPECT_FALSE(value(string, Binding::Array{Binding::ArrayUpdateType::set, {}}));
  // A cell-variable binding names a plain view that is not an automated-array data source.
  EXPECT_FALSE(
      value(string, Item{view->uniqueId(), Binding::AutomatedArrayBindedTypeEnum::CellModelVariable{"p"}}, selected));
  EXPECT_EQ(log_->errors,
            (std::vector<std::string>{
                "Cannot get value from selectedAutomatedArrayItem without a selected index path",
                "Cannot get value from responseParameter without response values", "Not supported",
                "Cannot get value from selectedAutomatedArrayItem without AutomatedArrayDatasourceProtocol VXView"}));
}

TEST_F(EventActionsTest, FunctionBindingRunsTheFunctionOnEveryRead) {
  auto function = archivedFunction("compute");
  auto parameter = EventActionParameter::parameter(EventActionParameter::StaticText{"p"}, nullptr, "p", false, true);
  parameter->bindWithBindableValuePlaceholder(Binding::Function{function->uniqueId()});
  auto screen = screenWithTitle();
  // The function's body returns nothing, but each read runs the function again: two reads give two
  // frames, each with the screen as invocation object.
  EXPECT_FALSE(parameter->getCurrentValue(screen, std::nullopt));  // returns nothing
  parameter->getCurrentValue(screen, std::nullopt);
  ASSERT_EQ(EATRecorder::frames.size(), 2u);
  EXPECT_EQ(EATRecorder::frames[1]->invocationObject(), screen);
  // A binding to a function that is not stored gives none.
  parameter->bindWithBindableValuePlaceholder(Binding::Function{"VXFunction_missing"});
  EXPECT_FALSE(parameter->getCurrentValue(screen, std::nullopt));
}

// ---------------------------------------------------------------------------
// Method invocation and variable update actions.

TEST_F(EventActionsTest, MethodActionCallsTheBoundTargetWithItsArguments) {
  auto lamp = std::make_shared<EATLamp>();
  auto action =
      EventActionMethodInvocation::actionWithVxMethod(describedMethod(EATLamp::staticClass(), "method_setTitle"));
  // An instance-method action has a target parameter and one argument keyed "arg0", optional
  // because its string is nullable; it is incomplete until the target is bound.
  ASSERT_TRUE(action->invocationObject());
  ASSERT_EQ(action->arguments().size(), 1u);
  EXPECT_EQ(action->arguments()[0]->uniqueArchivableKey(), "arg0");
  EXPECT_FALSE(action->arguments()[0]->isRequired());
  EXPECT_FALSE(action->isFullyImplemented());
  action->invocationObject()->bindWithBindableValuePlaceholder(Binding::StaticValue{lamp});
  EXPECT_TRUE(action->isFullyImplemented());

  auto screen = screenWithTitle();
  // The first fire has arg0 unbound and logs "setTitle:nil"; after arg0 is bound to the title
  // variable the second fire logs its value.
  action->fireEventAction(screen);
  action->arguments()[0]->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{title_->uniqueId()});
  title_->setValue(text("On"));
  action->fireEventAction(screen);
  EXPECT_EQ(lamp->calls, (std::vector<std::string>{"setTitle:nil", "setTitle:On"}));

  // Without a target the call is skipped and logged.
  action->invocationObject()->unbindCurrentValuePlaceholder();
  // With the target unbound the call is skipped, and the error names the method's identifier.
  action->fireEventAction(screen);
  EXPECT_EQ(lamp->calls.size(), 2u);
  EXPECT_EQ(log_->errors,
            std::vector<std::string>{"EventActionMethodInvocation EATLamp|setTitle: has no target object"});
}

TEST_F(EventActionsTest, ClassMethodActionHasNoTargetAndCallsTheClass) {
  auto action =
      EventActionMethodInvocation::actionWithVxMethod(describedMethod(EATLamp::staticClass(), "method_resetAll"));
  // A class-method action has no target parameter and no arguments, so it is complete at once, and
  // its JSON has neither key.
  EXPECT_FALSE(action->invocationObject());
  EXPECT_TRUE(action->arguments().empty());
  EXPECT_TRUE(action->isFullyImplemented());
  Ref<NSDictionary> json = action->jsonDictionary();
  EXPECT_FALSE(json->objectForKey("invocationObject"));
  EXPECT_FALSE(json->objectForKey("arguments"));
  action->fireEventAction(VXModel::model());
  EXPECT_EQ(EATLamp::classCalls, 1);
}

TEST_F(EventActionsTest, BlockInputsGetTheirOwnParametersAndHandlerInvocations) {
  auto inputs = VXFunctionInterface::interfaceWithClass(
      NSObject::staticClass(), "done", VXFunctionInterface::Arguments{A::nullableNSStringClass(), A::notNullInt()});
  // Arguments 0 and 1 are a string and a block with two inputs; the loop adds arguments 2 to 10,
  // giving 1 + 2 + 9 = 12 parameters.
  VXMethod::Arguments descriptors{A::notNullNSStringClass(), VXBlockMethodArgument::blockMethodArgument(inputs, true)};
  for (int i = 2; i < 11; ++i) descriptors.push_back(A::nullableNSStringClass());
  auto action = EventActionMethodInvocation::actionWithVxMethod(
      VXMethod::methodWithObjectClass(EATLamp::staticClass(), std::nullopt, "withBlock", descriptors));
  std::vector<std::string> keys;
  for (const auto& parameter : action->arguments()) keys.push_back(parameter->uniqueArchivableKey());
  ASSERT_GE(keys.size(), 4u);
  // Block inputs are expanded in place as "arg1-0" and "arg1-1"; "arg10" comes last, so keys
  // follow argument order and not text order, where "arg10" would sort before "arg2".
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
            (std::vector<std::string>{"arg0", "arg1-0", "arg1-1", "arg2"}));
  EXPECT_EQ(keys.back(), "arg10");
  // Index 2 is the block's second input, the integer one, which is required and named by method,
  // argument 1 and input 1.
  const auto& blockInput = action->arguments()[2];
  EXPECT_TRUE(blockInput->isBlockMethodArgument());
  EXPECT_TRUE(blockInput->isRequired());  // an integer input cannot be none
  EXPECT_EQ(blockInput->displayNameData(),
            EventActionParameter::DisplayNameData(EventActionParameter::Argument{"EATLamp|withBlock", 1, 1}));
}

TEST_F(EventActionsTest, MethodActionJSONKeepsItsBindingsAndDropsUnknownKeys) {
  auto json = dict({{"class", text("EventActionMethodInvocation")},
                    {"uniqueId", text("EventAction_1")},
                    {"methodUniqueIdentifier", text("EATLamp|setTitle:")},
                    {"invocationObject", Binding(Binding::VxView{"VXView_1"}).jsonDictionary()},
                    {"arguments", dict({{"arg0", staticBinding(text("Hi"))}, {"arg7", staticBinding(text("x"))}})}});
  // The written JSON drops the unknown "arg7" key, so it equals the input with only the "arg0"
  // binding.
  Ref<NSDictionary> written = EventAction::unarchiveEventAction(json)->jsonDictionary();
  json->setObject(dict({{"arg0", staticBinding(text("Hi"))}}), "arguments");
  EXPECT_TRUE(written->isEqual(json)) << written->description();

  // "arguments" that is not an object of objects binds nothing; a target alone writes no "arguments".
  json->setObject(dict({{"arg0", text("Hi")}}), "arguments");
  auto action = cast<EventActionMethodInvocation>(EventAction::unarchiveEventAction(json));
  EXPECT_FALSE(action->arguments()[0]->getCurrentBindableValuePlaceholder());
  EXPECT_FALSE(action->jsonDictionary()->objectForKey("arguments"));
  EXPECT_TRUE(action->jsonDictionary()->objectForKey("invocationObject"));
}

TEST_F(EventActionsTest, UpdateVariableActionSetsTheLiveVariableAndRoundTrips) {
  auto stored = VXVariable::variableWithClass(NSString::staticClass());
  stored->setDisplayName("title");
  auto screen = screenWithTitle();
  // The action is built from a stored variable but addresses the live one by path; firing sets the
  // screen's title, leaving the stored copy and the action's own variable without value.
  auto action = EventActionUpdateVXVariableValue::actionWithVxVariable(stored, title_->uniqueId());
  EXPECT_EQ(action->type(), Type(Type::UpdateVXVariableValue));
  EXPECT_EQ(action->vxVariablePath(), title_->uniqueId());
  EXPECT_EQ(action->vxVariableDisplayName(), "title");
  ASSERT_EQ(action->arguments().size(), 1u);
  // The single argument takes its type from the variable's class; it is incomplete until bound.
  EXPECT_EQ(action->arguments()[0]->parameterTypeDTO()->typeClass(), NSString::staticClass());
  EXPECT_FALSE(action->isFullyImplemented());
  action->arguments()[0]->bindWithBindableValuePlaceholder(Binding::StaticValue{text("New")});

  Ref<NSDictionary> json = action->jsonDictionary();
  // The written JSON reads back to an equal JSON, and the read action is complete since the
  // binding was archived.
  auto read = cast<EventActionUpdateVXVariableValue>(EventAction::unarchiveEventAction(json));
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->jsonDictionary()->isEqual(json));
  EXPECT_TRUE(read->isFullyImplemented());
  read->fireEventAction(screen);
  EXPECT_EQ(textOf(title_->value()), "New");
  EXPECT_FALSE(stored->value());
  EXPECT_FALSE(read->vxVariable()->value());

  // A list variable gives a list type to its value.
  auto list = VXVariable::arrayVariableOfClass(NSString::staticClass());
  // A list variable makes the argument's type a list.
  auto listAction = EventActionUpdateVXVariableValue::actionWithVxVariable(list, "VXVariable_x");
  EXPECT_EQ(listAction->arguments()[0]->parameterTypeDTO()->isArray(), std::optional<bool>(true));
}

// ---------------------------------------------------------------------------
// Function invocation actions and the firing order.

TEST_F(EventActionsTest, FunctionActionPassesItsParametersByPosition) {
  // Function arguments are keyed by their names and are required because their strings are
  // non-null.
  auto function = archivedFunction("Refresh", {A::notNullNSStringClass("first"), A::notNullNSStringClass("last")});
  auto action = EventActionFunctionInvocation::actionWithVxFunction(function);
  EXPECT_EQ(action->displayName(), "Call Refresh function");
  ASSERT_EQ(action->arguments().size(), 2u);
  EXPECT_EQ(action->arguments()[1]->uniqueArchivableKey(), "last");
  EXPECT_TRUE(action->arguments()[1]->isRequired());
  action->arguments()[0]->bindWithBindableValuePlaceholder(Binding::StaticValue{text("Ada")});
  // With only the first argument bound, the action is incomplete yet still fires: two fires give
  // two frames, and the unbound argument arrives as the null object.
  EXPECT_FALSE(action->isFullyImplemented());

  auto screen = screenWithTitle();
  action->fireEventAction(screen);
  action->fireEventAction(screen);
  ASSERT_EQ(EATRecorder::frames.size(), 2u);
  const auto& frame = *EATRecorder::frames[1];
  EXPECT_EQ(frame.invocationObject(), screen);
  ASSERT_EQ(frame.argumentsArray().size(), 2u);
  EXPECT_EQ(textOf(frame.argumentsArray()[0]), "Ada");
  EXPECT_TRUE(NSNull::isNull(frame.argumentsArray()[1]));

  auto json = action->jsonDictionary();
  // An argument key the function does not have is dropped when the JSON is read back and written
  // again.
  cast<NSMutableDictionary>(json->objectForKey("arguments"))->setObject(staticBinding(text("gone")), "middle");
  Ref<NSDictionary> written = EventAction::unarchiveEventAction(json)->jsonDictionary();
  EXPECT_TRUE(written->isEqual(action->jsonDictionary())) << written->description();
}

TEST_F(EventActionsTest, ActionsFireInOrderAndMissingTargetsAreSkipped) {
  auto function = archivedFunction("f");
  auto screen = screenWithTitle();
  auto update = [&](const char* value) {
    auto action = EventActionUpdateVXVariableValue::actionWithVxVariable(title_, title_->uniqueId());
    action->arguments()[0]->bindWithBindableValuePlaceholder(Binding::StaticValue{text(value)});
    return action;
  };
  // The sequence is: set "first", call the stored function, call a missing function, assign an
  // unbound value, set "last".
  std::vector<Ref<EventAction>> actions = {
      update("first"),
      EventActionFunctionInvocation::actionWithVxFunction(function),
      EventAction::unarchiveEventAction(dict({{"class", text("EventActionFunctionInvocation")},
                                              {"uniqueId", text("EventAction_2")},
                                              {"functionUniqueId", text("VXFunction_missing")}})),
      EventActionUpdateVXVariableValue::actionWithVxVariable(title_, title_->uniqueId()),  // unbound value
      update("last"),
  };
  std::vector<std::string> seen;
  for (const auto& action : actions) {
    action->fireEventAction(screen);
    seen.push_back(title_->value() ? textOf(title_->value()) : "nil");
  }
  // The missing function changes nothing and is logged; the unbound assignment clears the title to
  // none before the last update.
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first", "first", "nil", "last"}));
  // Only the stored function ran, once.
  EXPECT_EQ(EATRecorder::frames.size(), 1u);
  EXPECT_EQ(log_->errors,
            std::vector<std::string>{"EventActionFunctionInvocation cannot find function VXFunction_missing"});
}

// ---------------------------------------------------------------------------
// Data request start and segue actions.

TEST_F(EventActionsTest, DataRequestActionStartsTheScreensRequestOnlyInScreens) {
  auto screen = screenWithTitle();
  auto request = [&](const char* uniqueId, const char* name) {
    auto helper = std::make_shared<EATRequest>();
    // Each helper is read from a JSON with its id and name and gets the screen as parent.
    helper->initWithJSONDictionaryParentVc(dict({{"uniqueId", text(uniqueId)}, {"displayName", text(name)}}), screen);
    return helper;
  };
  auto users = request("HandleDataRequestHelper_USERS", "Users");
  // The screen holds two requests; the action targets only the second.
  screen->setHandleDataRequestHelpersArray(
      VXViewController::HandleDataRequestHelpers{request("HandleDataRequestHelper_POSTS", "Posts"), users});
  auto action = EventActionHandleDataRequestHelperStart::actionWithHandleDataRequestHelper(users);
  // The action's display name is built from the helper's display name.
  EXPECT_EQ(action->displayName(), "Start Users request");
  EXPECT_TRUE(action->isFullyImplemented());
  auto read =
      cast<EventActionHandleDataRequestHelperStart>(EventAction::unarchiveEventAction(action->jsonDictionary()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->handleDataRequestHelperUniqueId(), users->uniqueId());

  // Only the request with that id starts; the extra values change nothing.
  read->fireEventAction(screen, EventAction::ExtraFireValues{EventAction::ResponseValues{dict({})}});
  EXPECT_EQ(EATRequest::started, std::vector<std::string>{users->uniqueId()});
  // An id the screen does not have starts nothing, silently.
  EventActionHandleDataRequestHelperStart::actionWithHandleDataRequestHelper(
      request("HandleDataRequestHelper_GONE", "Gone"))
      ->fireEventAction(screen);
  // A helper the screen does not hold starts nothing and logs nothing.
  EXPECT_EQ(EATRequest::started.size(), 1u);
  EXPECT_TRUE(log_->errors.empty());

  // Outside a screen nothing starts and the misuse is logged.
  read->fireEventAction(VXModel::model());
  EXPECT_EQ(EATRequest::started.size(), 1u);
  EXPECT_EQ(log_->errors,
            std::vector<std::string>{"EventActionHandleDataRequestHelperStart should only fire in VXViewControllers"});
}

TEST_F(EventActionsTest, SegueActionStoresBoundValuesInTheDestinationScreen) {
  // Runs the application; the navigation controller's top screen is the home screen.
  Ref<VXWindow> window = runApplication();
  auto navigationController = cast<UINavigationController>(window->window()->rootViewController());
  ASSERT_TRUE(navigationController);
  Ref<VXViewController> home = screenOf(navigationController->topViewController());
  ASSERT_TRUE(home);
  // The destination screen gets a second variable, "age", beside "name".
  Ref<VXViewController> details = archivedScreen("VXViewController_DETAILS");
  auto age = VXVariable::variableWithClass(NSNumber::staticClass());
  age->setDisplayName("age");
  details->setVariable(age);
  details->save();
  Ref<VXObject> segue = application_->archivedSeguesIndexer()->getSegueWithKey("VXSegue_PUSH");

  auto action = EventActionSeguePerform::actionWithVxSegue(segue);
  EXPECT_EQ(action->displayName(), "Perform " + segue->displayName() + " screen navigation");
  // The destination's variables are listed by display name, so "age" comes before "name".
  ASSERT_EQ(action->destinationVcModelVars().size(), 2u);
  const auto& ageParameter = action->destinationVcModelVars()[0];  // by display name
  const auto& nameParameter = action->destinationVcModelVars()[1];
  EXPECT_EQ(ageParameter->uniqueArchivableKey(), age->uniqueId());
  EXPECT_EQ(nameParameter->uniqueArchivableKey(), "VXVariable_NAME");
  EXPECT_FALSE(action->isFullyImplemented());

  // Fired in a cell: values come from the cell, the screen in its registry navigates.
  auto cell = VXModel::model();
  auto title = VXVariable::variableWithClass(NSString::staticClass());
  title->setValue(text("Ada"));
  cell->setVariable(title);
  cell->objectUniqueIdIndexer()->setObject(home);
  // Binding "age" to a missing variable still makes the action complete, but that value is skipped
  // when it fires.
  ageParameter->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{"VXVariable_missing"});
  nameParameter->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{title->uniqueId()});
  EXPECT_TRUE(action->isFullyImplemented());
  action->fireEventAction(cell);
  // Navigation is checked only after the main run loop has run until idle.
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(navigationController->viewControllers().size(), 2u);
  Ref<VXViewController> shown = screenOf(navigationController->topViewController());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->uniqueId(), "VXViewController_DETAILS");
  EXPECT_NE(shown, home);
  EXPECT_EQ(textOf(shown->getVariableWithUniqueId("VXVariable_NAME")->value()), "Ada");
  // The destination gets the cell's title as its name, its age stays empty, and nothing is logged.
  EXPECT_FALSE(shown->getVariableWithUniqueId(age->uniqueId())->value());  // the unresolved binding is skipped
  EXPECT_TRUE(log_->errors.empty());

  // The JSON keeps the bindings of existing variables only.
  auto json = action->jsonDictionary();
  // A binding for a variable the destination does not have is dropped when the JSON is read back
  // and written again.
  cast<NSMutableDictionary>(json->objectForKey("destinationVcModelVars"))
      ->setObject(staticBinding(text("x")), "VXVariable_gone");
  Ref<NSDictionary> written = EventAction::unarchiveEventAction(json)->jsonDictionary();
  EXPECT_TRUE(written->isEqual(action->jsonDictionary())) << written->description();

  // Without a source screen nothing navigates.
  action->fireEventAction(VXModel::model());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(navigationController->viewControllers().size(), 2u);
  EXPECT_EQ(
      log_->errors,
      std::vector<std::string>{
          "EventActionSeguePerform should only fire in VXViewControllers or Cells should have VXViewControllers"});
}

}  // namespace

}  // namespace EventActionsTests
