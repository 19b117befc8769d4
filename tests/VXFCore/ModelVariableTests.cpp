/*
 * Tests for models and their variables. They cover the variable setter's chain of notifications
 * (the owner's "didSet" function, nested models, the data binder, the backend write-back), list
 * values, the archive form, model variable sets, protocols and functions, the weak unique-id
 * registry, variable paths, the plain JSON mapper and the methods exposed to the runtime. Each
 * test runs under a fixture that first registers four fixture classes with the runtime, once per
 * process. Tests observe function runs by replacing callbacks on `VXModelHooks::shared()`, and
 * switch the current application's running state through a plain field.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelHooks.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"
#include "VXFCore/Models/VXModel/WeakArray.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXVariable/VXVariableBackendDelegate.h"
#include "VXFCore/Models/VXVariable/VXVariablePath.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "tests/VXFCore/TestSupport.h"

namespace ModelVariableTests {

namespace {

using Path = NSStringVXVariablePath;

// An application whose running state the test decides, answered through the
// runtime message "isRunning" as the application's own is.
class RunningApplication : public VXApplication {
  VX_OBJECT_NAMED(RunningApplication, VXApplication, "ModelVariableTests.RunningApplication")
 public:
  // Read by the "isRunning" method that `registerFixtures` installs. Tests flip it to choose
  // between the running path (backend write-back, an unset list made on read) and the stopped
  // path.
  bool running = false;
};

// A variable of a stored backend record: conforms to the backend hook and
// counts the write-backs.
class BackendVariable : public VXVariable {
  VX_OBJECT_NAMED(BackendVariable, VXVariable, "ModelVariableTests.BackendVariable")
 public:
  // Called from the `backendValueNeedsUpdate` implementation installed in `registerFixtures`.
  // While it is empty, a write-back still reaches the method but records nothing.
  std::function<void()> onWriteBack;
};

// A model that owns a root view and its own binder, as screens and cells do.
class ScreenLikeModel : public VXModel {
  // `registerFixtures` adds conformance to "HasRootVXViewProtocol". The tests then expect such a
  // model to refuse a binder handed to its holder and to fail `save` with "Need to implement save
  // in subclass".
  VX_OBJECT_NAMED(ScreenLikeModel, VXModel, "ModelVariableTests.ScreenLikeModel")
};

// Counts `updateBindedVxViews` calls and passes each one on to `onUpdate`, so a test can record
// the order of refreshes, check other state at that moment, or throw from inside a refresh.
class RecordingBinder : public NSObject, public VXDataBindingHelperProtocol {
  VX_OBJECT_NAMED(RecordingBinder, NSObject, "ModelVariableTests.RecordingBinder")
 public:
  // May be left empty; the call is then only counted in `updates`.
  std::function<void(const Ref<VXVariable>&)> onUpdate;
  int updates = 0;
  void updateBindedVxViews(const Ref<VXVariable>& variable) override {
    ++updates;
    if (onUpdate) onUpdate(variable);
  }
};

// Counts `variableValueDidSet` calls. It shows that making the empty list on a first read does not
// count as a set.
class CountingDelegate : public VXVariableDidSetDelegate {
 public:
  int calls = 0;
  void variableValueDidSet(const Ref<VXVariable>&) override { ++calls; }
};

// Does all runtime setup inside a function-local static initialiser, so it runs once however many
// times `SetUp` calls it. Methods and protocols are attached to the classes first, and the four
// classes are registered last.
void registerFixtures() {
  static const bool done = [] {
    // The captureless lambda becomes a plain function taking the receiver. The runtime message
    // "isRunning" then returns the test-controlled field.
    RunningApplication::staticClass()->addInstanceMethod(
        "isRunning", +[](RunningApplication* self) { return self->running; });
    // `BackendVariable` gets both the protocol conformance and the implementation of its
    // `backendValueNeedsUpdate` message, which forwards to `onWriteBack`.
    ObjCClass* backend = BackendVariable::staticClass();
    backend->addProtocol(VXVariableBackendDelegate::protocol());
    backend->addInstanceMethod(
        VXVariableBackendDelegate::backendValueNeedsUpdate, +[](BackendVariable* self) {
          if (self->onWriteBack) self->onWriteBack();
        });
    // The protocol is looked up by name, not through a C++ type.
    ScreenLikeModel::staticClass()->addProtocol(objc::protocol("HasRootVXViewProtocol"));
    objc::registerClasses<RunningApplication, BackendVariable, ScreenLikeModel, RecordingBinder>();
    return true;
  }();
  (void)done;
}

// Parses the text and casts the result to a dictionary. A non-object (an array, a scalar, bad
// JSON) records a non-fatal failure and returns the empty cast result, so the caller's own checks
// then fail.
Ref<NSDictionary> json(const std::string& text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}

// Short form for making an `NSString` from a UTF-8 literal; it is used throughout for values and
// expected values.
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// Two-phase creation for classes used here without a factory method: shared ownership first, then
// `init` on the new object.
template <class T> Ref<T> make() {
  auto object = std::make_shared<T>();
  object->init();
  return object;
}

// Makes an `NSString`-typed variable. An empty `value` leaves no stored value at all rather than
// storing an empty string, which is why `textVariable("empty")` writes no "initValue".
Ref<VXVariable> textVariable(const std::string& name, const std::string& value = {}) {
  auto variable = VXVariable::variableWithClass(NSString::staticClass());
  variable->setDisplayName(name);
  if (!value.empty()) variable->setStoredValue(text(value));
  return variable;
}

// Types the variable by the unique id of `type`, the way model-valued variables are declared. The
// value, if any, goes in through `setStoredValue`, the same call tests use below to clear a value
// without `setValue`.
Ref<VXVariable> modelVariable(const std::string& name, const VXModel& type, const Ref<VXModel>& value = nullptr) {
  auto variable = VXVariable::variableWithVxObjectUniqueId(type.uniqueId());
  variable->setDisplayName(name);
  variable->setStoredValue(value);
  return variable;
}

// Passes only when `action` throws `BrokenInvariant` with exactly `message`. Returning normally is
// a recorded failure. Any other exception type leaves this helper and fails the test.
void expectBrokenInvariant(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no broken invariant, expected: " << message;
  } catch (const BrokenInvariant& error) { EXPECT_EQ(error.message(), message); }
}

// Each test starts without a current application and with the hooks that
// registration filled in; both are restored afterwards.
class ModelVariableTest : public ::testing::Test {
 protected:
  // `registerFixtures` is called on every test but does its work only the first time. The hooks
  // are captured in `SetUp` rather than the constructor, hence the optional.
  void SetUp() override {
    registerFixtures();
    hooks_.emplace(VXModelHooks::shared());
  }

  // Installs a fresh `RunningApplication` as the current one. `running` decides which branches
  // that depend on "isRunning" are taken.
  Ref<RunningApplication> makeCurrentApplication(bool running) {
    auto application = make<RunningApplication>();
    application->running = running;
    VXApplication::setCurrent(application);
    return application;
  }

  /// A user function of the current application, stored in its archive
  /// and named by the model.
  Ref<VXFunction> addFunction(VXModel& model, const std::string& name, VXFunctionInterface::Arguments arguments) {
    // Creating and archiving the function needs a current application; every test that calls this
    // helper sets one first.
    auto function = VXFunction::functionWithClass(VXModel::staticClass(), name, std::move(arguments));
    VXApplication::current()->archivedFunctionsIndexer()->setFunction(function);
    // The model's id set is copied, extended and written back through the setter.
    auto ids = model.functionUniqueIdsSet();
    ids.insert(function->uniqueId());
    model.setFunctionUniqueIdsSet(std::move(ids));
    return function;
  }

 private:
  // Empty until `SetUp` emplaces it. It holds the shared hooks as they were when the test began.
  std::optional<ScopedValue<VXModelHooks>> hooks_;
  CurrentApplication noApplication_;
};

// ---------------------------------------------------------------- setter

TEST_F(ModelVariableTest, SettingAValueTellsOwnerThenNestedModelsThenBinderThenBackend) {
  // Running, so the backend write-back branch is taken at first.
  makeCurrentApplication(true);
  auto owner = VXModel::model();
  auto nested = VXModel::model();
  auto inner = textVariable("inner");
  nested->setVariable(inner);

  // Typed by `nested`'s unique id, so a model value is handed the binder. The record reference on
  // the next lines makes it eligible for write-back.
  auto child = std::make_shared<BackendVariable>();
  child->initWithVxObjectUniqueId(nested->uniqueId());
  child->setDisplayName("child");
  child->setParentBackendRecordReference(text("record"));
  owner->setVariable(child);
  // Two functions with the same argument type; only the one whose name matches "didSet " plus the
  // variable's display name runs. The expected events below contain "didSet child" and never
  // "didSet other".
  addFunction(*owner, "didSet child", {VXMethodArgument::nullableMethodArgument(child)});
  addFunction(*owner, "didSet other", {VXMethodArgument::nullableMethodArgument(child)});

  auto binder = std::make_shared<RecordingBinder>();
  child->setDataBindingHelper(binder);
  std::vector<std::string> events;
  // Stands in for running a user function. It checks the receiver and argument, and checks that
  // the nested model's variable has not yet been given the binder when the owner's function runs.
  VXModelHooks::shared().invokeFunction = [&](const Ref<VXModel>& object, const Ref<VXObject>& function,
                                              const id& argument) {
    EXPECT_EQ(object, owner);
    EXPECT_EQ(argument, child);
    EXPECT_EQ(inner->dataBindingHelper(), nullptr) << "the nested model is handed the binder after the owner runs";
    events.push_back(cast<VXFunction>(function)->functionName());
  };
  // By the time views are refreshed, the nested model's variable must already hold the binder.
  // Together with the check above, this fixes the order: owner, nested models, binder, backend.
  binder->onUpdate = [&](const Ref<VXVariable>& variable) {
    EXPECT_EQ(variable, child);
    EXPECT_EQ(inner->dataBindingHelper(), binder) << "the nested model has the binder before the views are refreshed";
    events.push_back("binder");
  };
  child->onWriteBack = [&] { events.push_back("backend"); };

  // Expected order for a model value with a running application and a record: "didSet child", then
  // "binder", then "backend".
  child->setValue(nested);
  EXPECT_EQ(events, (std::vector<std::string>{"didSet child", "binder", "backend"}));

  // No comparison with the old value: the same value again tells everyone again.
  VXModelHooks::shared().invokeFunction = [&](auto&&...) { events.push_back("didSet"); };
  binder->onUpdate = [&](auto&&) { events.push_back("binder"); };
  events.clear();
  child->setValue(nested);
  EXPECT_EQ(events, (std::vector<std::string>{"didSet", "binder", "backend"}));

  // No write-back while the application is stopped, nor without a record.
  events.clear();
  // Stopped application: the write-back is skipped. Running again but with a null record
  // reference: skipped again. Each setValue still gives "didSet" and "binder", hence the four
  // events.
  cast<RunningApplication>(VXApplication::current())->running = false;
  child->setValue(nested);
  cast<RunningApplication>(VXApplication::current())->running = true;
  child->setParentBackendRecordReference(nullptr);
  child->setValue(nested);
  EXPECT_EQ(events, (std::vector<std::string>{"didSet", "binder", "didSet", "binder"}));

  // A "didSet " function that fails, and a refresh that fails too: every
  // step still runs, then the first failure goes on.
  child->setParentBackendRecordReference(text("record"));
  // Both the function and the refresh throw. The expected events show the backend step still runs.
  // The exception caught is the first one thrown ("DidSetFailed"), and the nested model still got
  // the binder.
  VXModelHooks::shared().invokeFunction = [&](auto&&...) {
    events.push_back("didSet");
    throw NSException("DidSetFailed", "the function failed");
  };
  binder->onUpdate = [&](auto&&) {
    events.push_back("binder");
    throw NSException("RefreshFailed", "the refresh failed");
  };
  events.clear();
  try {
    child->setValue(nested);
    ADD_FAILURE() << "the failure did not go on";
  } catch (const NSException& failure) { EXPECT_EQ(failure.name(), "DidSetFailed"); }
  EXPECT_EQ(events, (std::vector<std::string>{"didSet", "binder", "backend"}));
  EXPECT_EQ(inner->dataBindingHelper(), binder);
}

TEST_F(ModelVariableTest, OwnerRunsOnlyTheDidSetFunctionOfTheChangedVariable) {
  // Not running, so there is no backend or list side effect. The application only serves as the
  // function archive.
  makeCurrentApplication(false);
  auto owner = VXModel::model();
  auto score = VXVariable::variableWithClass(NSNumber::staticClass());
  score->setDisplayName("score");
  auto other = textVariable("other");
  owner->setVariable(score);
  owner->setVariable(other);
  addFunction(*owner, "didSet score", {VXMethodArgument::nullableMethodArgument(score)});
  // Same name, argument of another type: a different signature.
  addFunction(*owner, "didSet other", {VXMethodArgument::nullableClassMethodArgument(NSNumber::staticClass())});

  std::vector<Ref<VXObject>> runs;
  VXModelHooks::shared().invokeFunction = [&](auto&&, const Ref<VXObject>& function, auto&&) {
    runs.push_back(function);
  };
  score->setValue(NSNumber::numberWithInt(3));
  other->setValue(text("x"));
  // Exactly one run: `score`'s function. Setting `other` matched no function.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(cast<VXFunction>(runs[0])->functionName(), "didSet score");

  // Removed from the model, the variable no longer tells it.
  owner->removeVariableWithName("score");
  // After `removeVariableWithName`, setting `score` reaches no model, so the run count stays at 1.
  score->setValue(NSNumber::numberWithInt(4));
  EXPECT_EQ(runs.size(), 1u);

  // The signature is built afresh on each read, typed like the variable.
  auto first = cast<VXFunctionInterface>(score->didSetFunctionInterface());
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isEqual(score->didSetFunctionInterface()));
  EXPECT_NE(first, score->didSetFunctionInterface());
  EXPECT_EQ(first->functionName(), "didSet score");
  ASSERT_EQ(first->functionArgumentsArray().size(), 1u);
  EXPECT_TRUE(first->functionArgumentsArray()[0]->canBeNil());
  EXPECT_EQ(first->functionArgumentsArray()[0]->argumentClass(), NSNumber::staticClass());
  EXPECT_EQ(first->returnFunctionArgument(), nullptr);
}

// No current application here. A model with no function ids finishes the notification path without
// one, and without calling `makeFunctionInterface`, which is set to null to prove it.
TEST_F(ModelVariableTest, AModelWithoutFunctionsNeedsNoApplicationToBeTold) {
  auto owner = VXModel::model();
  auto variable = textVariable("name");
  owner->setVariable(variable);
  VXModelHooks::shared().makeFunctionInterface = nullptr;  // never asked
  variable->setValue(text("x"));
  EXPECT_EQ(cast<NSString>(variable->value())->UTF8String(), "x");
}

// ----------------------------------------------------------------- lists

TEST_F(ModelVariableTest, ListVariablesHoldMutableLists) {
  // `arrayVariableOfClass` makes a list-typed variable. Every value written is checked to come
  // back as an `NSMutableArray`.
  auto list = VXVariable::arrayVariableOfClass(NSString::staticClass());
  auto source = NSArray::arrayWithObjects({text("a"), text("b")});
  struct Case {
    const char* what;
    id written;
    size_t count;
  };
  // nil, `NSNull` and a lone object each become a new empty mutable list. An immutable two-element
  // list becomes a new mutable list with the same 2 elements.
  for (const Case& c : std::vector<Case>{{"nil", nullptr, 0},
                                         {"NSNull", NSNull::null(), 0},
                                         {"a single object", text("a"), 0},
                                         {"an immutable list", source, 2}}) {
    list->setValue(c.written);
    auto stored = cast<NSMutableArray>(list->value());
    ASSERT_TRUE(stored) << c.what;
    EXPECT_EQ(stored->count(), c.count) << c.what;
    EXPECT_NE(id(stored), c.written) << c.what << " is stored as a new mutable list";
  }
  // An already mutable list is kept as the same object, so the later `addObject` shows through
  // `value()` (count 1).
  auto mutableList = NSMutableArray::array();
  list->setValue(mutableList);
  mutableList->addObject(text("later"));
  EXPECT_EQ(list->value(), mutableList);
  EXPECT_EQ(cast<NSArray>(list->value())->count(), 1u);

  // A single-value variable keeps whatever it is given.
  auto single = textVariable("single");
  // A single-value variable does no conversion: a list and nil are stored as given.
  single->setValue(source);
  EXPECT_EQ(single->value(), source);
  single->setValue(nullptr);
  EXPECT_EQ(single->value(), nullptr);
}

TEST_F(ModelVariableTest, AnUnsetListReadsNoneUntilTheApplicationRuns) {
  // Unset list, no application: `value()` answers nil instead of making a list.
  auto list = VXVariable::arrayVariableOfClass(NSString::staticClass());
  EXPECT_EQ(list->value(), nullptr) << "no current application";
  auto application = makeCurrentApplication(false);
  EXPECT_EQ(list->value(), nullptr) << "not running";

  auto delegate = std::make_shared<CountingDelegate>();
  list->setDidSetDelegate(delegate);
  // Once running, the first `value()` makes an empty mutable list and stores it (`storedValue` is
  // the same object). Later reads return that object, and the did-set delegate is not called.
  application->running = true;
  id first = list->value();
  ASSERT_TRUE(cast<NSMutableArray>(first));
  EXPECT_TRUE(cast<NSArray>(first)->empty());
  EXPECT_EQ(list->storedValue(), first) << "the empty list is kept";
  EXPECT_EQ(list->value(), first);
  EXPECT_EQ(delegate->calls, 0) << "making the empty list tells no one";

  // Stopping the application afterwards does not undo the stored list. A non-list variable read
  // while running still answers nil.
  application->running = false;
  EXPECT_EQ(list->value(), first) << "the value survives the application stopping";
  EXPECT_EQ(VXVariable::variableWithClass(NSString::staticClass())->value(), nullptr) << "only lists";
}

// ---------------------------------------------------------------- binder

TEST_F(ModelVariableTest, BinderIsHandedDownThroughNestedModels) {
  // Chain: `top` holds `middle`, whose variable `middleVariable` holds `deepest`, whose variable
  // `deep` holds text. One `setDataBindingHelper` on `top` reaches both lower variables.
  auto deepest = VXModel::model();
  auto deep = textVariable("deep");
  deepest->setVariable(deep);
  auto middle = VXModel::model();
  auto middleVariable = modelVariable("middle", *deepest, deepest);
  middle->setVariable(middleVariable);
  auto top = modelVariable("top", *middle, middle);

  auto binder = std::make_shared<RecordingBinder>();
  top->setDataBindingHelper(binder);
  EXPECT_EQ(middleVariable->dataBindingHelper(), binder);
  EXPECT_EQ(deep->dataBindingHelper(), binder);

  // A new model value takes the binder at once.
  auto replacement = VXModel::model();
  auto replacementVariable = textVariable("other");
  replacement->setVariable(replacementVariable);
  // Setting a new model value on a variable that already has a binder passes the binder to the new
  // model's variables at once.
  top->setValue(replacement);
  EXPECT_EQ(replacementVariable->dataBindingHelper(), binder);

  // Lists of models are left alone.
  auto list = VXVariable::arrayVariableOfVXObjectUniqueId(deepest->uniqueId());
  auto element = VXModel::model();
  auto elementVariable = textVariable("element");
  element->setVariable(elementVariable);
  list->setValue(NSMutableArray::array());
  cast<NSMutableArray>(list->value())->addObject(element);
  list->setDataBindingHelper(binder);
  EXPECT_EQ(list->dataBindingHelper(), binder);
  EXPECT_EQ(elementVariable->dataBindingHelper(), nullptr);
}

TEST_F(ModelVariableTest, ScreensAndCellsHeldAsValuesKeepTheirOwnBinder) {
  // The screen-like model conforms to "HasRootVXViewProtocol". Handing a binder to the variable
  // holding it leaves both that variable and the screen's own variable with none.
  auto screen = make<ScreenLikeModel>();
  auto screenVariable = textVariable("title");
  screen->setVariable(screenVariable);
  auto holder = modelVariable("screen", *screen, screen);
  auto binder = std::make_shared<RecordingBinder>();
  holder->setDataBindingHelper(binder);
  EXPECT_EQ(holder->dataBindingHelper(), nullptr) << "not even the variable itself takes it";
  EXPECT_EQ(screenVariable->dataBindingHelper(), nullptr);
}

TEST_F(ModelVariableTest, AModelHoldingItselfIsHandedTheBinderOnce) {
  auto model = VXModel::model();
  // `itself` is typed by `model` and placed in `model`, then given `model` as its value: a cycle
  // through the value.
  auto itself = modelVariable("itself", *model);
  model->setVariable(itself);
  auto binder = std::make_shared<RecordingBinder>();
  itself->setDataBindingHelper(binder);
  itself->setValue(model);  // would hand the binder down without end
  // The binder is set once and one refresh happens, so handing down stops at the cycle instead of
  // repeating.
  EXPECT_EQ(itself->dataBindingHelper(), binder);
  EXPECT_EQ(binder->updates, 1);
  // Searching a path in the self-holding model for a variable it does not contain ends with no
  // path.
  EXPECT_EQ(VXVariablePath::findPathIfExists(*textVariable("elsewhere"), *model), std::nullopt);
  itself->setStoredValue(nullptr);  // let the model go
}

// --------------------------------------------------------------- archive

TEST_F(ModelVariableTest, ArchiveFormRoundTrips) {
  // A real model's unique id is used. Per the reading rules below, its prefix decides the variable
  // class when "vxObjectUniqueId" is present.
  const std::string modelId = VXModel::model()->uniqueId();
  struct Case {
    std::string form;
    ObjCClass* variableClass;
    ObjCClass* arrayClass;
    bool hasModelId;
  };
  // Keys shared by every case; each case adds its typing keys and maybe an "initValue".
  const std::string id = "\"uniqueId\": \"VXVariable_1\", \"displayName\": \"v\", \"class\": \"VXVariable\"";
  // Cases: text with a value; text with an empty string; a mutable-array class with an empty list;
  // an "arrayClass" (the variable class becomes `NSMutableArray`); an "arrayClass" without a
  // value; a model id (class `VXModel`); and a model id with "arrayClass" `VXModel` (a list of
  // models).
  for (const Case& c : std::vector<Case>{
           {"{" + id + ", \"variableClass\": \"NSString\", \"initValue\": \"hello\"}", NSString::staticClass(), nullptr,
            false},
           {"{" + id + ", \"variableClass\": \"NSString\", \"initValue\": \"\"}", NSString::staticClass(), nullptr,
            false},
           {"{" + id + ", \"variableClass\": \"NSMutableArray\", \"initValue\": []}", NSMutableArray::staticClass(),
            nullptr, false},
           {"{" + id + ", \"arrayClass\": \"NSString\", \"initValue\": [\"a\"]}", NSMutableArray::staticClass(),
            NSString::staticClass(), false},
           {"{" + id + ", \"arrayClass\": \"NSNumber\"}", NSMutableArray::staticClass(), NSNumber::staticClass(),
            false},
           {"{" + id + ", \"vxObjectUniqueId\": \"" + modelId + "\"}", VXModel::staticClass(), nullptr, true},
           {"{" + id + ", \"vxObjectUniqueId\": \"" + modelId + "\", \"arrayClass\": \"VXModel\"}",
            NSMutableArray::staticClass(), VXModel::staticClass(), true},
       }) {
    Ref<NSDictionary> form = json(c.form);
    auto variable = VXVariable::variableWithJSONDictionary(form);
    EXPECT_EQ(variable->variableClass(), c.variableClass) << c.form;
    EXPECT_EQ(variable->arrayClass(), c.arrayClass) << c.form;
    EXPECT_EQ(variable->vxObjectUniqueId().has_value(), c.hasModelId) << c.form;
    EXPECT_EQ(variable->displayName(), "v");
    Ref<NSMutableDictionary> written = variable->jsonDictionary();
    // The written dictionary must equal the input exactly, so writing adds no keys the form
    // lacked. This includes the empty-string and empty-list "initValue" read from the archive.
    EXPECT_TRUE(written->isEqual(form)) << c.form << " written as " << written->description();
    // The value object itself travels, unconverted.
    EXPECT_EQ(written->objectForKey("initValue"), form->objectForKey("initValue"));
  }
}

TEST_F(ModelVariableTest, ArchiveReadingRules) {
  // The model id prefix, not the "variableClass" key, decides the class. That key is then left out
  // of what is written.
  const std::string modelId = VXModel::model()->uniqueId();
  // The model id's prefix names the class; "variableClass" is then ignored.
  auto typed = VXVariable::variableWithJSONDictionary(json("{\"uniqueId\": \"VXVariable_2\", \"vxObjectUniqueId\": \"" +
                                                           modelId + "\", \"variableClass\": \"NSString\"}"));
  EXPECT_EQ(typed->variableClass(), VXModel::staticClass());
  EXPECT_EQ(typed->jsonDictionary()->objectForKey("variableClass"), nullptr);

  // An empty list and no value write no "initValue".
  auto list = VXVariable::arrayVariableOfClass(NSString::staticClass());
  list->setValue(NSMutableArray::array());
  EXPECT_EQ(list->jsonDictionary()->objectForKey("initValue"), nullptr);
  EXPECT_EQ(textVariable("empty")->jsonDictionary()->objectForKey("initValue"), nullptr);

  // Keys of the wrong type count as absent; a class name that names nothing
  // and a missing unique id are broken invariants.
  auto untyped = VXVariable::variableWithJSONDictionary(json("{\"uniqueId\": \"VXVariable_3\", \"variableClass\": 4}"));
  EXPECT_EQ(untyped->variableClass(), nullptr);
  // A class name the runtime does not know fails with this exact message. A dictionary without
  // "uniqueId" throws `BrokenInvariant`, and so does a second `init` on a variable the factory
  // already made.
  expectBrokenInvariant(
      [] { VXVariable::variableWithJSONDictionary(json("{\"uniqueId\": \"V_1\", \"variableClass\": \"Nope\"}")); },
      "VXVariable of unknown class \"Nope\"");
  EXPECT_THROW(VXVariable::variableWithJSONDictionary(json("{\"variableClass\": \"NSString\"}")), BrokenInvariant);
  EXPECT_THROW(VXVariable::variableWithClass(NSString::staticClass())->init(), BrokenInvariant);
}

TEST_F(ModelVariableTest, CreationFromMethodArgumentsAndTypeDescriptors) {
  struct Case {
    Ref<VXMethodArgument> argument;
    ObjCClass* variableClass;
  };
  // The argument's type decides the class: int gives `IntNumber`, bool gives `BooleanNumber`, a
  // float argument gives `NSNumber` even with its argument class set to `NSString`, and an
  // `NSString` class argument gives `NSString`.
  auto floatNamedText = VXMethodArgument::notNullFloat();
  floatNamedText->setArgumentClass(NSString::staticClass());
  for (const Case& c : std::vector<Case>{{VXMethodArgument::notNullInt(), IntNumber::staticClass()},
                                         {VXMethodArgument::notNullBool(), BooleanNumber::staticClass()},
                                         {floatNamedText, NSNumber::staticClass()},
                                         {VXMethodArgument::notNullNSStringClass(), NSString::staticClass()}})
    EXPECT_EQ(VXVariable::variableWithVxMethodArgument(c.argument)->variableClass(), c.variableClass);

  auto modelId = VXModel::model()->uniqueId();
  // An argument for a list of models gives a list variable whose element class is `VXModel`, with
  // the model id kept.
  auto models = VXVariable::variableWithVxMethodArgument(
      std::make_shared<VXMethodArgument>()->initWithArrayVXObjectUniqueId(modelId, true));
  EXPECT_EQ(models->arrayClass(), VXModel::staticClass());
  EXPECT_EQ(models->vxObjectUniqueId(), modelId);

  // A block-typed argument cannot become a variable and fails with this exact message.
  auto block = VXMethodArgument::notNullInt();
  block->setType(VXMethodArgumentTypeBlock);
  expectBrokenInvariant([&] { VXVariable::variableWithVxMethodArgument(block); },
                        "We dont support create of VXVariable from VXBlockMethodArgument");

  // Re-typing keeps the object, its unique id and its value.
  auto variable = textVariable("name", "kept");
  id value = variable->value();
  auto retyped = VXVariable::updateOrInit(
      variable, SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, true), std::nullopt);
  EXPECT_EQ(retyped, variable);
  EXPECT_EQ(variable->variableClass(), NSMutableArray::staticClass());
  EXPECT_EQ(variable->arrayClass(), NSString::staticClass());
  EXPECT_EQ(variable->value(), value);
  EXPECT_EQ(variable->displayName(), "name");
  // With no variable, `updateOrInit` makes one of the requested type and gives it the name passed
  // last.
  auto created = VXVariable::updateOrInit(
      nullptr, SelectParameterTypeDTO::withTypeClass(IntNumber::staticClass(), std::nullopt, false), "count");
  EXPECT_EQ(created->variableClass(), IntNumber::staticClass());
  EXPECT_EQ(created->displayName(), "count");
  // With the last two arguments left empty, the call fails as a broken invariant.
  EXPECT_THROW(
      VXVariable::updateOrInit(variable, SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), {}, {}), {}),
      BrokenInvariant);

  // A copy without value is the same variable to a model.
  auto owner = VXModel::model();
  owner->setVariable(variable);
  variable->setDataBindingHelper(std::make_shared<RecordingBinder>());
  auto copy = variable->duplicateWithoutValue();
  EXPECT_TRUE(copy->isEqual(variable));
  EXPECT_EQ(copy->displayName(), "name");
  EXPECT_EQ(copy->arrayClass(), NSString::staticClass());
  EXPECT_EQ(copy->storedValue(), nullptr);
  EXPECT_EQ(copy->didSetDelegate(), nullptr);
  EXPECT_EQ(copy->dataBindingHelper(), nullptr);
}

// ----------------------------------------------------------------- model

TEST_F(ModelVariableTest, ModelArchiveKeepsTheLaterVariableOfOneName) {
  // The archive has variables b, a, B and a second a. "protocolUniqueIds" is not a list.
  auto model = VXModel::modelWithJSONDictionary(json(R"({
    "class": "VXModel", "uniqueId": "VXModel_A", "displayName": "Person",
    "functionUniqueIds": ["VXFunction_1"], "protocolUniqueIds": "not a list",
    "variablesSet": [
      {"class": "VXVariable", "uniqueId": "VXVariable_1", "displayName": "b", "variableClass": "NSString"},
      {"class": "VXVariable", "uniqueId": "VXVariable_2", "displayName": "a", "variableClass": "NSString"},
      {"class": "VXVariable", "uniqueId": "VXVariable_3", "displayName": "B", "variableClass": "NSString"},
      {"class": "VXVariable", "uniqueId": "VXVariable_4", "displayName": "a", "variableClass": "NSNumber"}]})"));
  // Names come back sorted byte-wise, so "B" precedes "a". The later "a" (`VXVariable_4`) replaced
  // the earlier one, so `VXVariable_2` cannot be found and three variables remain.
  EXPECT_EQ(model->allVariableNames(), (std::vector<std::string>{"B", "a", "b"}));
  EXPECT_EQ(model->getVariableWithName("a")->uniqueId(), "VXVariable_4");
  EXPECT_EQ(model->getVariableWithUniqueId("VXVariable_2"), nullptr);
  EXPECT_EQ(model->functionUniqueIdsSet(), (VXModel::UniqueIds{"VXFunction_1"}));
  // The non-list "protocolUniqueIds" reads as an empty set rather than failing.
  EXPECT_TRUE(model->protocolUniqueIdsSet().empty());

  // Each variable is wired to the model and indexed next to it.
  for (const Ref<VXVariable>& variable : model->variablesSet()) {
    EXPECT_EQ(variable->didSetDelegate(), model);
    EXPECT_EQ(model->objectUniqueIdIndexer()->actualObject(variable->uniqueId()), variable);
  }
  EXPECT_EQ(model->objectUniqueIdIndexer()->actualObject("VXModel_A"), model);

  // Writing and reading again gives the same form. The written list holds 3 variables, not 4.
  Ref<NSMutableDictionary> written = model->jsonDictionary();
  auto again = VXModel::modelWithJSONDictionary(written);
  EXPECT_TRUE(again->jsonDictionary()->isEqual(written)) << written->description();
  EXPECT_EQ(cast<NSArray>(written->objectForKey("variablesSet"))->count(), 3u);

  // A list holding anything but dictionaries gives no variables.
  auto none = VXModel::modelWithJSONDictionary(json(
      R"({"uniqueId": "VXModel_B", "variablesSet": [{"uniqueId": "VXVariable_1", "variableClass": "NSString"}, 3]})"));
  EXPECT_TRUE(none->variablesSet().empty());
}

TEST_F(ModelVariableTest, SetAndRemoveVariables) {
  auto model = VXModel::model();
  // Replacing by name: the old variable loses its did-set delegate and its registry entry.
  auto old = textVariable("name");
  model->setVariable(old);
  auto replacement = textVariable("name");
  model->setVariable(replacement);
  EXPECT_EQ(model->variablesSet(), VXModel::Variables{replacement});
  EXPECT_EQ(old->didSetDelegate(), nullptr);
  EXPECT_EQ(model->objectUniqueIdIndexer()->actualObject(old->uniqueId()), nullptr);

  // Another name but a held unique id: the held variable stays in the set,
  // the new one still takes the delegate and the registry entry.
  auto sameId = textVariable("other");
  // The set keeps `replacement`, which holds that unique id. Even so, `sameId` is given the model
  // as delegate and takes the registry entry for the id.
  sameId->setStoredUniqueId(replacement->storedUniqueId());
  model->setVariable(sameId);
  EXPECT_EQ(model->variablesSet(), VXModel::Variables{replacement});
  EXPECT_EQ(sameId->didSetDelegate(), model);
  EXPECT_EQ(model->objectUniqueIdIndexer()->actualObject(sameId->uniqueId()), sameId);

  // Removing an unknown name changes nothing. Removing "name" empties both the set and the name
  // list.
  model->removeVariableWithName("unknown");
  EXPECT_EQ(model->variablesSet().size(), 1u);
  model->removeVariableWithName("name");
  EXPECT_TRUE(model->variablesSet().empty());
  EXPECT_TRUE(model->allVariableNames().empty());
}

TEST_F(ModelVariableTest, TheNamedVariableStatementAnswersTheVariableWhenInvoked) {
  auto model = VXModel::model();
  auto count = textVariable("count");
  model->setVariable(count);
  // The returned invocation targets the "getVariableWithName:" method. Running it yields the
  // variable, or nil when no variable has the name.
  auto statement = model->getVariableWithNameInvocation("count");
  EXPECT_EQ(statement->method()->methodUniqueIdentifier(), "VXModel|getVariableWithName:");
  statement->invoke();
  EXPECT_EQ(statement->returnedObject(), count);
  auto missing = model->getVariableWithNameInvocation("nothing");
  missing->invoke();
  EXPECT_EQ(missing->returnedObject(), nullptr);
}

// The model holds the variable and the variable names the model as its did-set delegate. Both weak
// references expire once the scope ends, so that back-pointer does not keep the model alive.
TEST_F(ModelVariableTest, ModelsAreFreedDespiteBackPointers) {
  WeakRef<VXModel> weakModel;
  WeakRef<VXVariable> weakVariable;
  {
    auto model = VXModel::model();
    auto variable = textVariable("name", "x");
    model->setVariable(variable);
    weakModel = model;
    weakVariable = variable;
  }
  EXPECT_TRUE(weakModel.expired());
  EXPECT_TRUE(weakVariable.expired());
}

TEST_F(ModelVariableTest, ProtocolsAndConformance) {
  // Protocols and functions are looked up in the current application's archive, so one is
  // installed and the protocol is archived first.
  auto application = makeCurrentApplication(false);
  auto model = VXModel::model();
  auto vxProtocol = VXProtocol::emptyProtocol();
  vxProtocol->setDisplayName("Greeter");
  application->archivedProtocolsIndexer()->setProtocol(vxProtocol);

  // A second add of the same protocol returns false.
  EXPECT_TRUE(model->addProtocol(*vxProtocol));
  EXPECT_FALSE(model->addProtocol(*vxProtocol));
  // A different protocol object with the same display name is added (true), yet the model reports
  // one protocol.
  auto sameName = VXProtocol::emptyProtocol();
  sameName->setDisplayName("Greeter");
  application->archivedProtocolsIndexer()->setProtocol(sameName);
  EXPECT_TRUE(model->addProtocol(*sameName));
  EXPECT_EQ(model->protocolsSet().size(), 1u) << "protocols with one display name are one";

  // Conformance is judged only from the model's implemented functions. With nothing required it
  // conforms; requiring "greet" breaks it until a "greet" function is added; removing the declared
  // protocol does not change the answer.
  EXPECT_TRUE(model->conformsToVXProtocol(*vxProtocol)) << "nothing required";
  auto greet = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "greet");
  vxProtocol->setFunctionInterface(greet, true);
  EXPECT_FALSE(model->conformsToVXProtocol(*vxProtocol));
  addFunction(*model, "greet", {});
  EXPECT_TRUE(model->conformsToVXProtocol(*vxProtocol));

  EXPECT_TRUE(model->removeProtocol(*vxProtocol));
  EXPECT_FALSE(model->removeProtocol(*vxProtocol));
  EXPECT_TRUE(model->conformsToVXProtocol(*vxProtocol)) << "declaring plays no part";

  // An id with no archived protocol or function makes the set read throw. With no current
  // application, reading functions throws too.
  model->setProtocolUniqueIdsSet({"VXProtocol_missing"});
  EXPECT_THROW(model->protocolsSet(), BrokenInvariant);
  model->setFunctionUniqueIdsSet({"VXFunction_missing"});
  EXPECT_THROW(model->functionsSet(), BrokenInvariant);
  VXApplication::setCurrent(nullptr);
  EXPECT_THROW(model->functionsSet(), BrokenInvariant);
}

TEST_F(ModelVariableTest, SavingAndAddingFunctions) {
  auto model = VXModel::model();
  // With no current application `save` does nothing. With one, `addFunction` records the id and
  // saves the model into the archive, so the archived copy has the same function ids.
  model->save();  // no current application: nothing
  auto application = makeCurrentApplication(false);
  auto function = VXFunction::functionWithClass(VXModel::staticClass(), "run");
  model->addFunction(function);
  EXPECT_EQ(model->functionUniqueIdsSet(), VXModel::UniqueIds{function->uniqueId()});
  auto stored = cast<VXModel>(application->archivedModelsIndexer()->getModelWithKey(model->uniqueId()));
  ASSERT_TRUE(stored) << "adding a function saves the model";
  EXPECT_EQ(stored->functionUniqueIdsSet(), model->functionUniqueIdsSet());
  // Implementation is judged by the interface: "run" matches the added function and "walk" matches
  // none.
  EXPECT_TRUE(model->isFunctionImplemented(VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "run")));
  EXPECT_FALSE(model->isFunctionImplemented(VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "walk")));

  // A model conforming to "HasRootVXViewProtocol" refuses `save` with this exact message.
  expectBrokenInvariant([] { make<ScreenLikeModel>()->save(); }, "Need to implement save in subclass");
}

TEST_F(ModelVariableTest, RespondsToDelegateSelectorsFromItsFunctions) {
  makeCurrentApplication(false);
  const std::string heightSelector = "tableView:heightForRowAtIndexPath:";
  const std::string textChangeSelector = "textField:shouldChangeCharactersInRange:replacementString:";
  VXModelHooks& hooks = VXModelHooks::shared();
  // The hooks map two delegate selectors to function interfaces and mark one selector as always
  // answered. The other selector is answered only when a matching function exists.
  hooks.foundationFunctionInterface = [&](std::string_view selector) -> id {
    if (selector == heightSelector)
      return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "heightForRow");
    if (selector == textChangeSelector)
      return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "textChange");
    return nullptr;
  };
  hooks.foundationShouldAlwaysRespond = [&](std::string_view selector) { return selector == textChangeSelector; };

  auto without = VXModel::model();
  auto with = VXModel::model();
  addFunction(*with, "heightForRow", {});
  struct Case {
    const VXModel& model;
    std::string selector;
    bool answer;
  };
  // Cases: the height selector needs the "heightForRow" function (false without it, true with it);
  // the text-change selector is always answered; "description" and "getVariableWithName:" are
  // ordinary methods; an unknown selector is false.
  for (const Case& c : std::vector<Case>{{*without, heightSelector, false},
                                         {*with, heightSelector, true},
                                         {*without, textChangeSelector, true},
                                         {*without, "description", true},
                                         {*without, "getVariableWithName:", true},
                                         {*without, "noSuchSelector:", false}})
    EXPECT_EQ(c.model.respondsToSelector(c.selector), c.answer) << c.selector;
  // The same answer comes back when the question is sent as a runtime message.
  EXPECT_TRUE(objc::send<bool>(with, "respondsToSelector:", heightSelector)) << "also as a runtime message";
}

// -------------------------------------------------------------- registry

TEST_F(ModelVariableTest, RegistryHoldsObjectsWeaklyByUniqueId) {
  // A fresh registry, separate from any model's. Lookups go through placeholders carrying only a
  // unique id.
  auto registry = ObjectUniqueIdIndexer::indexer();
  auto placeholder = [](const VXObject& object) { return VXObjectPlaceholder::placeholder(object.uniqueId(), false); };
  auto kept = VXModel::model();
  auto first = textVariable("first");
  auto lookup = placeholder(*first);
  registry->setObject(kept);
  registry->setObject(first);
  EXPECT_EQ(registry->actualObject(*lookup), first);
  // Entries keep insertion order: `kept` first, then `first`.
  EXPECT_EQ(registry->allAvailableIndexedObjects(), (std::vector<Ref<VXObject>>{kept, first}));

  // The copy shares `first`'s unique id. After `first` is released, the entry reads nil and drops
  // out of the list, showing the registry did not hold it strongly.
  auto copy = first->duplicateWithoutValue();  // same unique id
  first.reset();
  EXPECT_EQ(registry->actualObject(*lookup), nullptr) << "not kept alive";
  EXPECT_EQ(registry->allAvailableIndexedObjects(), std::vector<Ref<VXObject>>{kept});
  // Setting an object whose id matches a dead entry fills that entry. A later object with the same
  // id replaces a live one.
  registry->setObject(copy);
  EXPECT_EQ(registry->actualObject(*lookup), copy) << "a dead entry is replaced";

  auto second = copy->duplicateWithoutValue();
  registry->setObject(second);
  EXPECT_EQ(registry->actualObject(*lookup), second);
  // Removing by `copy` clears the entry for that id even though it now holds `second`.
  registry->remove(*copy);  // the entry of that id, whichever object it holds
  EXPECT_EQ(registry->actualObject(*lookup), nullptr);
  EXPECT_EQ(objc::send<id>(registry, "actualObjectForObjectPlaceholder:", placeholder(*kept)), kept);

  // `WeakArray` keeps a slot for each appended object. After `b` is released, its slot remains (3
  // items) but only `a` and `c` are listed.
  WeakArray<VXObject> array;
  auto a = VXModel::model();
  auto b = VXModel::model();
  auto c = VXModel::model();
  array.append(a);
  array.append(b);
  array.append(c);
  b.reset();
  EXPECT_EQ(array.allNotNilElements(), (std::vector<Ref<VXObject>>{a, c}));
  EXPECT_EQ(array.items().size(), 3u);
}

// For count 5: v0..v4 are set; the copy of v3 takes v3's place; v1 and index 3 (that copy) are
// removed; v1 is set again at the end. The expected order is then v0, v2, v4, v1.
TEST_F(ModelVariableTest, RegistriesSmallAndLargeKeepOrderAndFindEachObject) {
  // A model's own registry is small; a screen's holds its views. The same
  // operations give the same answers at every size, across the size where
  // the registry starts keeping a hash index.
  for (size_t count : {size_t{5}, size_t{32}, size_t{33}, size_t{80}}) {
    auto registry = ObjectUniqueIdIndexer::indexer();
    std::vector<Ref<VXObject>> objects;
    for (size_t i = 0; i < count; ++i) {
      objects.push_back(textVariable("v" + std::to_string(i)));
      registry->setObject(objects.back());
    }
    // Another object of an entry's id takes that entry's place.
    auto replacement = std::static_pointer_cast<VXVariable>(objects[3])->duplicateWithoutValue();
    objects[3] = replacement;
    registry->setObject(replacement);
    // Removing entries keeps the others in order; one added again comes last.
    auto removed = objects[1];
    registry->remove(*removed);
    // The entry at `count - 2` is removed from the expected list before index 1. Erasing index 1
    // first would shift the later index by one.
    registry->remove(*objects[count - 2]);
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(count - 2));
    objects.erase(objects.begin() + 1);
    registry->setObject(removed);
    objects.push_back(removed);
    EXPECT_EQ(registry->allAvailableIndexedObjects(), objects) << count;
    for (const auto& object : objects) EXPECT_EQ(registry->actualObject(object->uniqueId()), object) << count;
    // An id never set is not found at any size.
    EXPECT_FALSE(registry->actualObject("VXVariable_none")) << count;
  }
}

// ----------------------------------------------------------------- paths

class VariablePathTest : public ModelVariableTest {
 protected:
  // model: a (holds nested), b (text); nested: x (text)
  void SetUp() override {
    // The fields are built when the fixture is constructed, before this runs. `SetUp` only wires
    // them: `nested` gets `x`, `model` gets `a` and `b`.
    ModelVariableTest::SetUp();
    nested->setVariable(x);
    model->setVariable(a);
    model->setVariable(b);
  }
  Ref<VXModel> model = VXModel::model();
  Ref<VXModel> nested = VXModel::model();
  Ref<VXVariable> x = textVariable("x", "deep");
  Ref<VXVariable> a = modelVariable("a", *nested, nested);
  Ref<VXVariable> b = textVariable("b", "plain");
};

TEST_F(VariablePathTest, PathTexts) {
  // The separator is "|". An empty prefix still adds a leading separator. "" splits into one empty
  // component. A path of one component, or an empty one, has no parent.
  EXPECT_EQ(Path::appendingPath("A", "B"), "A|B");
  EXPECT_EQ(Path::appendingPath("", "B"), "|B");
  EXPECT_EQ(Path::pathComponents(""), std::vector<std::string>{""});
  EXPECT_EQ(Path::pathComponents("A|B|C"), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Path::parentPath("A|B|C"), "A|B");
  EXPECT_EQ(Path::parentPath("A"), std::nullopt);
  EXPECT_EQ(Path::parentPath(""), std::nullopt);
}

TEST_F(VariablePathTest, LiveVariablesResolveThroughNestedModels) {
  // A path is the chain of unique ids from the model's variable down into nested models: `a`'s id,
  // then `x`'s.
  const std::string ax = Path::appendingPath(a->uniqueId(), x->uniqueId());
  EXPECT_EQ(VXVariablePath::getVariableIfExists(a->uniqueId(), *model), a);
  EXPECT_EQ(VXVariablePath::getVariableIfExists(ax, *model), x);
  EXPECT_EQ(VXVariablePath::getVariableIfExists("VXVariable_none", *model), nullptr);
  // `b` holds text, not a model, so a path going on through it finds nothing. So does an unknown
  // id under `a`.
  EXPECT_EQ(VXVariablePath::getVariableIfExists(Path::appendingPath(b->uniqueId(), x->uniqueId()), *model), nullptr)
      << "through a plain value";
  EXPECT_EQ(VXVariablePath::getVariableIfExists(Path::appendingPath(a->uniqueId(), "VXVariable_none"), *model),
            nullptr);

  // Finding goes the other way, from a variable to its path. An optional prefix is joined in
  // front. A copy with the same id is not found, because matching is by object identity.
  EXPECT_EQ(VXVariablePath::findPathIfExists(*b, *model), b->uniqueId());
  EXPECT_EQ(VXVariablePath::findPathIfExists(*x, *model), ax);
  EXPECT_EQ(VXVariablePath::findPathIfExists(*x, *model, "screen"), "screen|" + ax);
  EXPECT_EQ(VXVariablePath::findPathIfExists(*x->duplicateWithoutValue(), *model), std::nullopt) << "identity only";

  // Reached twice: through the variable whose name sorts first.
  auto earlier = modelVariable("0first", *nested, nested);
  model->setVariable(earlier);
  EXPECT_EQ(VXVariablePath::findPathIfExists(*x, *model), Path::appendingPath(earlier->uniqueId(), x->uniqueId()));

  // No descent into lists of models, models of untyped variables or nil.
  auto list = VXVariable::arrayVariableOfVXObjectUniqueId(nested->uniqueId());
  list->setValue(NSMutableArray::array());
  cast<NSMutableArray>(list->value())->addObject(nested);
  auto untyped = VXVariable::variableWithClass(VXModel::staticClass());
  untyped->setValue(nested);
  auto empty = modelVariable("empty", *nested);
  for (const Ref<VXVariable>& holder : {list, untyped, empty}) {
    auto other = VXModel::model();
    other->setVariable(holder);
    EXPECT_EQ(VXVariablePath::getVariableIfExists(Path::appendingPath(holder->uniqueId(), x->uniqueId()), *other),
              nullptr);
    EXPECT_EQ(VXVariablePath::findPathIfExists(*x, *other), std::nullopt);
  }
}

TEST_F(VariablePathTest, FakeVariablesComeFromTheArchivedDefinitions) {
  // Fake variables are built from the archived model definitions, so a current application with
  // both models archived is needed.
  auto application = makeCurrentApplication(false);
  // Archived: a user model "person" whose "address" holds an "address" model.
  auto address = VXModel::model();
  auto street = textVariable("street", "Main");
  address->setVariable(street);
  auto person = VXModel::model();
  auto home = modelVariable("home", *address);
  person->setVariable(home);
  application->archivedModelsIndexer()->setModel(address);
  application->archivedModelsIndexer()->setModel(person);
  auto screen = VXModel::model();
  // `user` holds no model and the archived `home` holds none either. The path is resolved only
  // through the archived types.
  auto user = modelVariable("user", *person);  // no live value anywhere
  screen->setVariable(user);

  const std::string path =
      Path::appendingPath(Path::appendingPath(user->uniqueId(), home->uniqueId()), street->uniqueId());
  // The result is a new variable equal to `street` but a different object, carrying the archived
  // default "Main".
  auto fakeStreet = VXVariablePath::getFakeVariable(path, *screen);
  EXPECT_TRUE(fakeStreet->isEqual(street));
  EXPECT_NE(fakeStreet, street);
  EXPECT_EQ(cast<NSString>(fakeStreet->value())->UTF8String(), "Main");

  // Resolving the parent path gives the `home` variable with a new model instance that equals the
  // archived `address` model but is not that object.
  auto fakeHome = VXVariablePath::getFakeVariable(Path::parentPath(path).value(), *screen);
  auto freshAddress = cast<VXModel>(fakeHome->value());
  ASSERT_TRUE(freshAddress) << "a single model instance gets a fresh instance";
  EXPECT_NE(freshAddress, address);
  EXPECT_TRUE(freshAddress->isEqual(address));

  // The display form joins the display names of each step with an arrow. An id with no variable in
  // the screen throws.
  EXPECT_EQ(Path::displayableVariablePath(path, *screen), "user \u2192 home \u2192 street");
  EXPECT_EQ(Path::displayableVariablePath(user->uniqueId(), *screen), "user");
  EXPECT_THROW(VXVariablePath::getFakeVariable("VXVariable_none", *screen), BrokenInvariant);
}

// ---------------------------------------------------------- JSON mapper

class JSONMapperTest : public ModelVariableTest {
 protected:
  void SetUp() override {
    // Application set but not running. `person` has name, age (`NSNumber`), count (`IntNumber`),
    // friends (a list of persons) and pet (a pet model). `pet` has species, which defaults to
    // "cat". Both are archived, so the mapper can find them by unique id.
    ModelVariableTest::SetUp();
    application = makeCurrentApplication(false);
    person->setVariable(textVariable("name"));
    auto age = VXVariable::variableWithClass(NSNumber::staticClass());
    age->setDisplayName("age");
    person->setVariable(age);
    auto count = VXVariable::variableWithClass(IntNumber::staticClass());
    count->setDisplayName("count");
    person->setVariable(count);
    auto friends = VXVariable::arrayVariableOfVXObjectUniqueId(person->uniqueId());
    friends->setDisplayName("friends");
    person->setVariable(friends);
    person->setVariable(modelVariable("pet", *pet));
    pet->setVariable(textVariable("species", "cat"));
    application->archivedModelsIndexer()->setModel(person);
    application->archivedModelsIndexer()->setModel(pet);
  }
  Ref<RunningApplication> application;
  Ref<VXModel> person = VXModel::model();
  Ref<VXModel> pet = VXModel::model();
};

TEST_F(JSONMapperTest, EncodesVariablesThatHoldValues) {
  // Only variables holding a value are encoded: decoding `{"name": "Ann"}` and encoding back gives
  // just "name".
  auto someone = VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json(R"({"name": "Ann"})"));
  Ref<NSMutableDictionary> plain = VXModelJSONMapper::encodeVXModelToJSON(*someone);
  EXPECT_TRUE(plain->isEqual(json(R"({"name": "Ann"})"))) << plain->description();

  auto friends = NSMutableArray::array();
  friends->addObject(VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json(R"({"name": "Bo"})")));
  friends->addObject(VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json(R"({"name": "Cy"})")));
  someone->getVariableWithName("friends")->setValue(friends);
  someone->getVariableWithName("pet")->setValue(
      VXModelJSONMapper::decodeJSONtoVXModel(pet->uniqueId(), json(R"({"species": "dog"})")));
  // A list of models encodes as a list of objects, and a model value as a nested object.
  plain = VXModelJSONMapper::encodeVXModelToJSON(*someone);
  EXPECT_TRUE(plain->isEqual(
      json(R"({"name": "Ann", "friends": [{"name": "Bo"}, {"name": "Cy"}], "pet": {"species": "dog"}})")))
      << plain->description();

  // A list with anything but models gives no entry; while the application
  // runs, an unset list gives an empty one.
  friends->addObject(text("not a model"));
  EXPECT_EQ(VXModelJSONMapper::encodeVXModelToJSON(*someone)->objectForKey("friends"), nullptr);
  // While running, reading the unset list makes an empty one, so it encodes as an empty array.
  application->running = true;
  auto fresh = VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json("{}"));
  EXPECT_TRUE(VXModelJSONMapper::encodeVXModelToJSON(*fresh)->isEqual(json(R"({"friends": []})")));

  // A model-typed variable holding no model, and a model holding itself.
  fresh->getVariableWithName("pet")->setValue(text("cat"));
  EXPECT_THROW(VXModelJSONMapper::encodeVXModelToJSON(*fresh), BrokenInvariant);
  fresh->getVariableWithName("pet")->setValue(fresh);
  EXPECT_THROW(VXModelJSONMapper::encodeVXModelToJSON(*fresh), BrokenInvariant);
  fresh->getVariableWithName("pet")->setStoredValue(nullptr);
}

TEST_F(JSONMapperTest, DecodingSetsEveryVariableWhateverADidSetFunctionBeforeItDid) {
  // Every `didSet` run throws. The exception still comes out of the decode, but only after all
  // variables were set: "age", which follows the failing "name", holds 3.
  addFunction(*person, "didSet name", {VXMethodArgument::nullableMethodArgument(person->getVariableWithName("name"))});
  VXModelHooks::shared().invokeFunction = [](auto&&...) { throw NSException("DidSetFailed", "the function failed"); };
  EXPECT_THROW(VXModelJSONMapper::decodeJSONtoInittedVXModel(*person, *json(R"({"name": "Ann", "age": 3})")),
               NSException);
  // The variable after the failing one's is set too.
  EXPECT_TRUE(isEqualObjects(person->getVariableWithName("name")->value(), text("Ann")));
  EXPECT_TRUE(isEqualObjects(person->getVariableWithName("age")->value(), NSNumber::numberWithInt(3)));
}

TEST_F(JSONMapperTest, DecodesWithConversions) {
  struct Case {
    const char* entry;
    const char* variable;
    std::function<void(const id&)> check;
  };
  // Checks that the value is an `NSString` with the given text.
  auto isText = [](const char* expected) {
    return [expected](const id& value) {
      auto t = cast<NSString>(value);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->UTF8String(), expected);
    };
  };
  // Checks for a plain `NSNumber`, not a subclass, with the given value.
  auto isPlainNumber = [](double expected) {
    return [expected](const id& value) {
      auto n = cast<NSNumber>(value);
      ASSERT_TRUE(n);
      EXPECT_EQ(n->objcClass(), NSNumber::staticClass());
      EXPECT_DOUBLE_EQ(n->doubleValue(), expected);
    };
  };
  // Conversions: 5 becomes "5" and true becomes "1" for text. "3.5" becomes 3.5 and "abc" becomes
  // 0 for `NSNumber`. For the `IntNumber` variable, "12" becomes a plain `NSNumber` 12 and "1.5"
  // becomes 0. A JSON 7 stays a plain number.
  for (const Case& c : std::vector<Case>{{R"({"name": 5})", "name", isText("5")},
                                         {R"({"name": true})", "name", isText("1")},
                                         {R"({"age": "3.5"})", "age", isPlainNumber(3.5)},
                                         {R"({"age": "abc"})", "age", isPlainNumber(0)},
                                         {R"({"count": "12"})", "count", isPlainNumber(12)},
                                         {R"({"count": "1.5"})", "count", isPlainNumber(0)},
                                         {R"({"age": 7})", "age", isPlainNumber(7)}}) {
    auto decoded = VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json(c.entry));
    SCOPED_TRACE(c.entry);
    c.check(decoded->getVariableWithName(c.variable)->value());
  }

  // An unknown key is ignored. A null "pet" gives a new pet model with the archive's default
  // species "cat". A list of objects decodes into models in order.
  auto decoded = VXModelJSONMapper::decodeJSONtoVXModel(
      person->uniqueId(), json(R"({"unknown": 1, "pet": null, "friends": [{"name": "Bo"}, {"name": "Cy"}]})"));
  EXPECT_EQ(decoded->getVariableWithName("unknown"), nullptr);
  auto freshPet = cast<VXModel>(decoded->getVariableWithName("pet")->value());
  ASSERT_TRUE(freshPet) << "null gives a fresh model with the archive's defaults";
  EXPECT_EQ(cast<NSString>(freshPet->getVariableWithName("species")->value())->UTF8String(), "cat");
  auto friends = cast<NSMutableArray>(decoded->getVariableWithName("friends")->value());
  ASSERT_TRUE(friends);
  ASSERT_EQ(friends->count(), 2u);
  EXPECT_EQ(
      cast<NSString>(cast<VXModel>(friends->objectAtIndex(1))->getVariableWithName("name")->value())->UTF8String(),
      "Cy");

  // Round trip through the plain form.
  Ref<NSMutableDictionary> plain = VXModelJSONMapper::encodeVXModelToJSON(*decoded);
  EXPECT_TRUE(VXModelJSONMapper::encodeVXModelToJSON(*VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), plain))
                  ->isEqual(plain))
      << plain->description();

  // An unknown model id throws, and so does decoding with no current application.
  EXPECT_THROW(VXModelJSONMapper::decodeJSONtoVXModel("VXModel_unknown", json("{}")), BrokenInvariant);
  VXApplication::setCurrent(nullptr);
  EXPECT_THROW(VXModelJSONMapper::decodeJSONtoVXModel(person->uniqueId(), json("{}")), BrokenInvariant);
}

// ------------------------------------------------------ runtime surface

TEST_F(ModelVariableTest, DescribedMethodsAndRuntimeNames) {
  // Collects the unique identifiers of a class's described methods, in the order
  // `availableMethods` returns them.
  auto identifiers = [](ObjCClass* cls) {
    std::vector<std::string> result;
    for (const Ref<VXMethod>& method : AvailableMethodsProtocol::availableMethods(cls))
      result.push_back(method->methodUniqueIdentifier());
    return result;
  };
  EXPECT_EQ(identifiers(VXModel::staticClass()),
            (std::vector<std::string>{
                "VXModel|getVariableWithName:", "VXModel|getVariableWithUniqueId:", "VXModel|uniqueId"}));
  // A subclass inherits the entries, but each identifier names the class asked about.
  EXPECT_EQ(identifiers(ScreenLikeModel::staticClass()).front(),
            "ModelVariableTests.ScreenLikeModel|getVariableWithName:")
      << "inherited entries name the class asked";
  EXPECT_EQ(identifiers(VXVariable::staticClass()),
            (std::vector<std::string>{"VXVariable|value", "VXVariable|setValue:"}));
  EXPECT_EQ(identifiers(VXModelJSONMapper::staticClass()),
            (std::vector<std::string>{"VXModelJSONMapper|decodeJSONtoVXModelWithUniqueId:jsonDict:",
                                      "VXModelJSONMapper|encodeVXModelToJSON:"}));

  // The interpreter reaches variables and models through these messages.
  auto model = VXModel::model();
  auto variable = textVariable("name");
  objc::send<void>(model, "setVariable:", variable);
  EXPECT_EQ(objc::send<id>(model, "getVariableWithName:", std::string("name")), variable);
  objc::send<void>(variable, "setValue:", id(text("v")));
  EXPECT_EQ(objc::send<id>(variable, "value"), variable->value());
  // Key-value reading of "variableClass" answers the class object.
  EXPECT_EQ(variable->valueForKey("variableClass"), NSString::staticClass()->self());
  auto list = VXVariable::arrayVariableOfClass(NSString::staticClass());
  // A list variable's type summary gives the element class and marks it as an array.
  auto dto = SelectParameterTypeDTO::withVariable(list);
  EXPECT_EQ(dto->typeClass(), NSString::staticClass());
  EXPECT_EQ(dto->isArray(), true);
  // A null variable, or a binder object that is not a binder, sent by message raises
  // `NSException`.
  EXPECT_THROW(objc::send<void>(model, "setVariable:", id()), NSException);
  EXPECT_THROW(objc::send<void>(variable, "setDataBindingHelper:", id(text("not a binder"))), NSException);
}

}  // namespace

}  // namespace ModelVariableTests
