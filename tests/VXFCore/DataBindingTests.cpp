/*
 * Tests the screen data binder, the JSON forms of bindable values, per-application user defaults
 * and per-run singletons. The fixture classes gain protocols and update methods at run time in
 * registerFixtures, which runs once per process; tests call it before building those classes.
 * Views are registered in a screen model's unique-id indexer and bound to paths made by joining
 * variable unique ids with "|". Setting a variable then makes the binder call each bound view's
 * update method. Bindable values are written to JSON text and parsed back. The user-defaults and
 * singletons fixtures make an application current for each test and switch or clear it to check
 * what follows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/Singletons/SingletonsHelper.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasourceProtocol.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "tests/VXFCore/TestSupport.h"

namespace DataBindingTests {

namespace {

// A view that takes values from bound variables; it records what it is
// given, and may then fail as the app's code in an update can.
class RecordingView : public VXObject {
  VX_OBJECT_NAMED(RecordingView, VXObject, "DataBindingTests.RecordingView")
 public:
  // Each updateUsingValue: call appends its argument here, null included, so tests can count
  // updates and check their order.
  std::vector<id> received;
  // Checked only after the value is recorded, so a failing update still shows up in received
  // before it throws.
  bool fails = false;
};

// A view with its own update from a variable: it records the variables.
class VariableView : public VXObject {
  VX_OBJECT_NAMED(VariableView, VXObject, "DataBindingTests.VariableView")
 public:
  // Filled by updateUsingVXVariable:, which is given the variable object itself rather than its
  // value; tests compare entries by identity.
  std::vector<Ref<VXVariable>> received;
};

// An object bound by id that cannot take updates.
class InertView : public VXObject {
  // registerFixtures adds neither the update protocol nor an update method to this class; it only
  // registers it.
  VX_OBJECT_NAMED(InertView, VXObject, "DataBindingTests.InertView")
};

// A list view fed from an array; it counts how often its feed is switched
// off.
class ListView : public VXObject, public AutomatedArrayDatasourceProtocol {
  VX_OBJECT_NAMED(ListView, VXObject, "DataBindingTests.ListView")
 public:
  int disabled = 0;
  // There is never a data source, and the setter discards its argument; only the disable count
  // matters.
  Ref<AutomatedArrayDatasource> automatedArrayDatasource() const override { return nullptr; }
  void setAutomatedArrayDatasource(const Ref<AutomatedArrayDatasource>&) override {}
  // Counts calls whether or not the list was bound, which the unbind test depends on.
  void disableAutomatedArrayDatasource() override { ++disabled; }
};

// An application whose run the test drives: it answers the singletons
// helper of the current run.
class RunApplication : public VXApplication {
  VX_OBJECT_NAMED(RunApplication, VXApplication, "DataBindingTests.RunApplication")
 public:
  // Returned by the singletonsHelper method added in registerFixtures. Assigning a new helper
  // starts a new run, and assigning null leaves no run.
  Ref<SingletonsHelper> singletons;
};

// The static local's initialiser runs the lambda once per process, so the protocols and methods
// are added and the classes registered only once, however many tests call this.
void registerFixtures() {
  static const bool done = [] {
    ObjCClass* view = RecordingView::staticClass();
    // The binder updates only objects that adopt this protocol; without it a RecordingView would
    // be skipped like InertView.
    view->addProtocol(objc::protocol("VXViewUpdateFromVXVariableProtocol"));
    view->addInstanceMethod(
        "updateUsingValue:", +[](RecordingView* self, id value) {
          self->received.push_back(value);
          if (self->fails) throw NSException(NSException::InvalidArgument, "the update failed");
        });
    ObjCClass* variableView = VariableView::staticClass();
    variableView->addProtocol(objc::protocol("VXViewUpdateFromVXVariableProtocol"));
    variableView->addInstanceMethod(
        "updateUsingVXVariable:",
        +[](VariableView* self, Ref<VXVariable> variable) { self->received.push_back(variable); });
    // The helper is upcast so the added method returns a plain object reference; the runtime
    // reaches it through this selector.
    RunApplication::staticClass()->addInstanceMethod(
        "singletonsHelper", +[](RunApplication* self) { return std::static_pointer_cast<NSObject>(self->singletons); });
    // Registration comes after the methods and protocols are added.
    objc::registerClasses<RecordingView, VariableView, InertView, ListView, RunApplication>();
    return true;
  }();
  (void)done;
}

// Construction followed by init, the two-step setup these objects need. Views that need a frame
// call initWithFrame instead.
template <class T> Ref<T> make() {
  auto object = std::make_shared<T>();
  object->init();
  return object;
}

Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// Any top-level JSON value other than an object records a non-fatal failure and yields the null
// cast result, so the test goes on.
Ref<NSDictionary> json(const std::string& source) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(source));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << source;
  return dictionary;
}

// Passes only if the action throws BrokenInvariant with a message starting with the prefix; an
// empty prefix accepts any message. Other exception types escape to the test.
void expectBrokenInvariant(const std::function<void()>& action, const std::string& messagePrefix) {
  try {
    action();
    ADD_FAILURE() << "no broken invariant, expected: " << messagePrefix;
  } catch (const BrokenInvariant& error) { EXPECT_TRUE(error.message().starts_with(messagePrefix)) << error.message(); }
}

// An NSString-typed variable with only a display name; its unique id comes from the variable
// itself.
Ref<VXVariable> textVariable(const std::string& name) {
  auto variable = VXVariable::variableWithClass(NSString::staticClass());
  variable->setDisplayName(name);
  return variable;
}

// The variable takes the model's unique id, and the model is stored directly as its value.
Ref<VXVariable> modelVariable(const std::string& name, const Ref<VXModel>& value) {
  auto variable = VXVariable::variableWithVxObjectUniqueId(value->uniqueId());
  variable->setDisplayName(name);
  variable->setStoredValue(value);
  return variable;
}

// Builds a binding path. For example, {"A", "B"} gives "A|B", a single id gives itself, and an
// empty list gives "".
std::string join(std::initializer_list<std::string> ids) {
  std::string path;
  for (const std::string& component : ids) path += (path.empty() ? "" : "|") + component;
  return path;
}

// ============================================================ data binder

// A screen whose variable `a` holds a model with a text variable `b`, a text
// variable `ab` whose unique id continues a's, and the binder of the screen.
class DataBinderTest : public ::testing::Test {
 protected:
  // The order matters: b is placed inside inner before inner becomes a's value. The binder is
  // given the screen before a and ab are pointed at it.
  void SetUp() override {
    registerFixtures();
    screen = make<VXModel>();
    inner = make<VXModel>();
    b = textVariable("b");
    inner->setVariable(b);
    a = modelVariable("a", inner);
    screen->setVariable(a);
    ab = textVariable("ab");
    // ab's id is a's id plus "X", so it shares a's prefix. The first test uses this to show that a
    // path which merely starts with a's id is not treated as below a.
    ab->setStoredUniqueId(a->uniqueId() + "X");
    screen->setVariable(ab);

    binder = std::make_shared<VXModelDataBinderHelper>();
    binder->setModel(screen);
    // Only the screen-level variables a and ab get the binder; b, inside a's model, has none of
    // its own.
    a->setDataBindingHelper(binder);
    ab->setDataBindingHelper(binder);
  }

  // Registering the view in the screen's indexer lets the binder find it by unique id; storing it
  // in views keeps it alive for the whole test.
  Ref<RecordingView> addView() {
    auto view = make<RecordingView>();
    screen->objectUniqueIdIndexer()->setObject(view);
    views.push_back(view);
    return view;
  }

  CurrentApplication noApplication_;
  Ref<VXModel> screen, inner;
  Ref<VXVariable> a, b, ab;
  Ref<VXModelDataBinderHelper> binder;
  std::vector<Ref<VXObject>> views;  // the screen's registry holds them weakly
};

// Paths are a's id, a's id then b's id, and ab's id. The VariableView shares b's path but is given
// variables rather than values.
TEST_F(DataBinderTest, RefreshesViewsThroughNestedPathsOnly) {
  auto viewOfA = addView(), viewOfB = addView(), viewOfAB = addView();
  binder->bind(*viewOfA, a->uniqueId());
  binder->bind(*viewOfB, join({a->uniqueId(), b->uniqueId()}));
  binder->bind(*viewOfAB, ab->uniqueId());
  auto variableView = make<VariableView>();
  screen->objectUniqueIdIndexer()->setObject(variableView);
  binder->bind(*variableView, join({a->uniqueId(), b->uniqueId()}));

  // Setting b (inside a's model) reaches the binder by hand-down and refreshes b's view only.
  b->setValue(text("hello"));
  // b was set once, so b's view has exactly one update, and a's view none.
  ASSERT_EQ(viewOfB->received.size(), 1u);
  EXPECT_TRUE(isEqualObjects(viewOfB->received[0], text("hello")));
  EXPECT_TRUE(viewOfA->received.empty());

  // a set to another model that has a variable of b's id: both views are
  // refreshed, b's view from the new model's variable. The view of `ab`,
  // whose id merely starts with a's, is left alone.
  auto replacement = make<VXModel>();
  auto newB = textVariable("b");
  newB->setStoredUniqueId(b->uniqueId());
  newB->setStoredValue(text("new"));
  replacement->setVariable(newB);
  a->setValue(replacement);
  // a's view receives the replacement model itself, compared by identity.
  ASSERT_EQ(viewOfA->received.size(), 1u);
  EXPECT_EQ(viewOfA->received[0], replacement);
  ASSERT_EQ(viewOfB->received.size(), 2u);
  EXPECT_TRUE(isEqualObjects(viewOfB->received[1], text("new")));
  EXPECT_TRUE(viewOfAB->received.empty());
  // The variable view was given b on the first update and newB after the replacement, because the
  // path is looked up again in a's new model.
  ASSERT_EQ(variableView->received.size(), 2u);
  EXPECT_EQ(variableView->received[0], b);
  EXPECT_EQ(variableView->received[1], newB);

  // a set to none: b's path no longer resolves and its view is given nothing.
  a->setValue(nullptr);
  // Three updates for b's view: the set of b, the replacement of a, and now a null value.
  ASSERT_EQ(viewOfB->received.size(), 3u);
  EXPECT_EQ(viewOfB->received[2], nullptr);
  EXPECT_TRUE(viewOfAB->received.empty());

  ab->setValue(text("own"));
  ASSERT_EQ(viewOfAB->received.size(), 1u);
  // a's two updates came from its replacement and its reset to null; setting ab added none, so
  // only ab's own view was refreshed.
  EXPECT_EQ(viewOfA->received.size(), 2u);
}

TEST_F(DataBinderTest, BoundTwiceUpdatesTwiceAndSkipsWhatCannotTakeUpdates) {
  auto view = addView();
  auto inert = make<InertView>();
  screen->objectUniqueIdIndexer()->setObject(inert);
  binder->bind(*view, ab->uniqueId());
  // The same view is bound twice to one path, giving two bindings.
  binder->bind(*view, ab->uniqueId());
  binder->bind(*inert, ab->uniqueId());
  {
    // This view goes out of scope at the end of the block, so only the weakly held registry entry
    // remains.
    auto gone = make<RecordingView>();
    screen->objectUniqueIdIndexer()->setObject(gone);
    binder->bind(*gone, ab->uniqueId());
  }
  // Four binds were made to ab's id, the dead view's among them, yet two views are reported.
  EXPECT_EQ(binder->getVXViewsBinded(ab->uniqueId()).size(), 2u);
  ab->setValue(text("x"));
  // One update per binding: two for the twice-bound view.
  EXPECT_EQ(view->received.size(), 2u);

  ASSERT_NE(binder->getPathBindedToVXView(view.get()), nullptr);
  EXPECT_EQ(*binder->getPathBindedToVXView(view.get()), ab->uniqueId());
  // A single unbind removes the view completely, although it was bound twice.
  binder->unbind(view, ab->uniqueId());
  EXPECT_FALSE(binder->isVxViewBinded(view.get()));
  binder->unbind(inert, ab->uniqueId());
  // After the live view and the inert one are unbound, one path entry is left.
  EXPECT_EQ(binder->dataBindingPathsDict().size(), 1u);  // the dead view's id is still there
}

TEST_F(DataBinderTest, EveryBoundViewIsUpdatedWhateverAnUpdateBeforeItDid) {
  auto failing = addView(), next = addView();
  failing->fails = true;
  binder->bind(*failing, ab->uniqueId());
  binder->bind(*next, ab->uniqueId());
  // The first view throws, yet the second is still updated before the exception reaches the
  // caller.
  EXPECT_THROW(ab->setValue(text("x")), NSException);  // the failure goes on after the last view
  EXPECT_EQ(failing->received.size(), 1u);
  ASSERT_EQ(next->received.size(), 1u);
  EXPECT_TRUE(isEqualObjects(next->received[0], text("x")));
}

TEST_F(DataBinderTest, AVariableOutsideTheModelRefreshesNothingAndIsLogged) {
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scopedLog(log);
  auto view = addView();
  binder->bind(*view, ab->uniqueId());
  // The variable is removed from the screen but keeps the binder, so its set still reaches the
  // binder, which cannot find it from the model.
  screen->removeVariableWithName("ab");  // ab keeps the binder
  ab->setValue(text("orphan"));
  EXPECT_TRUE(view->received.empty());
  // Exactly one error is logged, naming the variable's display name and unique id.
  ASSERT_EQ(log->errors.size(), 1u);
  EXPECT_NE(log->errors[0].find("variable ab (" + ab->uniqueId() + ") cannot be reached"), std::string::npos)
      << log->errors[0];
}

TEST_F(DataBinderTest, UnbindDisablesArrayFeedEvenWhenNotBound) {
  auto list = make<ListView>();
  // Bind then unbind leaves the path table empty, and the list is told to disable its array feed.
  binder->bind(*list, a->uniqueId());
  binder->unbind(list, a->uniqueId());
  EXPECT_TRUE(binder->dataBindingPathsDict().empty());
  // Unbinding from a path the list was never bound to still disables the feed, so the count
  // reaches 2.
  binder->unbind(list, "not bound here");
  EXPECT_EQ(list->disabled, 2);

  // A grid's array data source goes as a list's does.
  auto grid = std::make_shared<VXCollectionView>();
  grid->initWithFrame(CGRectMake(0, 0, 100, 100));
  // The grid's array data source is switched on first, so the check below shows that unbinding
  // switched it off.
  grid->enableAutomatedArrayDatasource("VXCell_TILE");
  ASSERT_TRUE(grid->hasEnabledAutomatedArrayDatasource());
  binder->bind(*grid, a->uniqueId());
  binder->unbind(grid, a->uniqueId());
  EXPECT_FALSE(grid->hasEnabledAutomatedArrayDatasource());
}

TEST_F(DataBinderTest, ModelLifecycle) {
  auto view = addView();
  binder->bind(*view, ab->uniqueId());
  // A binder that already has a model rejects another one with a BrokenInvariant.
  expectBrokenInvariant([&] { binder->setModel(make<VXModel>()); }, "Cannot set model again");

  // A variable no longer reachable from the screen refreshes nothing.
  screen->removeVariableWithName("ab");
  ab->setValue(text("removed"));
  EXPECT_TRUE(view->received.empty());

  // With the screen gone, an update only logs.
  screen->setVariable(ab);
  // This drops the test's reference to the screen; ab's later set reaches no view.
  screen.reset();
  ab->setValue(text("late"));
  EXPECT_TRUE(view->received.empty());

  // None, then another model, is accepted.
  auto other = make<VXModel>();
  // Clearing the model to null first is what allows a different model to be set.
  binder->setModel(nullptr);
  binder->setModel(other);
  EXPECT_EQ(binder->model(), other);
}

TEST_F(DataBinderTest, ArchiveForm) {
  auto view = addView();
  // One view is bound to two paths, so the archive has to hold both.
  binder->bind(*view, join({a->uniqueId(), b->uniqueId()}));
  binder->bind(*view, a->uniqueId());
  auto form = binder->jsonDictionary();
  // The binder's dictionary is written to JSON text and read back. Paths survive the trip, but the
  // model is not archived and reads back as null.
  auto read = VXModelDataBinderHelper::binderWithJSONDictionary(json(*NSJSONSerialization::dataWithJSONObject(form)));
  EXPECT_EQ(read->dataBindingPathsDict(), binder->dataBindingPathsDict());
  EXPECT_EQ(read->model(), nullptr);

  // Each form has one bad value: a number among the view ids, a string instead of an array, or an
  // object beside a valid entry. In every case the whole table reads empty, not just the bad key.
  for (const char* malformed : {R"({"p": ["v", 1]})", R"({"p": "v"})", R"({"p": ["v"], "q": {}})"})
    EXPECT_TRUE(VXModelDataBinderHelper::binderWithJSONDictionary(json(malformed))->dataBindingPathsDict().empty())
        << malformed;
  // A null dictionary also gives a binder with no paths.
  EXPECT_TRUE(VXModelDataBinderHelper::binderWithJSONDictionary(nullptr)->dataBindingPathsDict().empty());
}

// ============================================================ bindable values

using B = BindableValuePlaceholderEnum;

/// Written, turned into JSON text, parsed and read back.
B throughJSON(const B& value) {
  // If the value's dictionary cannot be written as JSON, a runtime_error is thrown instead of a
  // value being compared.
  auto textForm = NSJSONSerialization::dataWithJSONObject(value.jsonDictionary());
  if (!textForm) throw std::runtime_error("not JSON");
  return B::fromJSONDictionary(*json(*textForm));
}

// Covers every kind, including static values of several types, an empty cell-variable id, an empty
// array and a response parameter without a path. Each must compare equal after the JSON round
// trip.
TEST(BindableValues, EveryKindRoundTrips) {
  using Binded = B::AutomatedArrayBindedTypeEnum;
  auto list = NSArray::arrayWithObjects({text("x"), NSNumber::numberWithInt(2)});
  const std::vector<B> values = {
      B::ModelVariablePath{"VXVariable_1|VXVariable_2"},
      B::Function{"VXFunction_1"},
      B::VxView{"VXLabel_1"},
      B::StaticValue{text("text")},
      B::StaticValue{NSNumber::numberWithDouble(2.5)},
      B::StaticValue{NSNumber::numberWithInteger(7)},
      B::StaticValue{NSNumber::numberWithBool(true)},
      B::StaticValue{list},
      B::StaticValue{NSNull::null()},
      B::SelectedAutomatedArrayItem{"VXTableView_1", Binded::IndexPathRow{}},
      B::SelectedAutomatedArrayItem{"VXTableView_1", Binded::IndexPathSection{}},
      B::SelectedAutomatedArrayItem{"VXTableView_1", Binded::CellModelVariable{"VXVariable_3"}},
      B::SelectedAutomatedArrayItem{"VXTableView_1", Binded::CellModelVariable{""}},
      B::CurrentUserBackend{"VXVariable_4"},
      B::Array{B::ArrayUpdateType::append, {B::Function{"VXFunction_2"}, B::StaticValue{text("y")}}},
      B::Array{B::ArrayUpdateType::set, {}},
      B::ResponseParameter{"result", "VXVariable_5"},
      B::ResponseParameter{"result", std::nullopt},
  };
  for (const B& value : values) { EXPECT_EQ(throughJSON(value), value) << value.jsonDictionary()->description(); }
  auto noPath = B(B::ResponseParameter{"result", std::nullopt}).jsonDictionary();
  // A response parameter with no path writes only its name into the inner dictionary: one key, not
  // a key with null.
  EXPECT_EQ(cast<NSDictionary>(noPath->objectForKey("responseParameter"))->count(), 1u);
}

TEST(BindableValues, ObjectConstantsRoundTripThroughTheirForms) {
  struct Case {
    id value;
    ObjCClass* readClass;
    std::function<bool(const id&)> same;
  };
  // Each case gives the value written, the exact class it must read back as, and its own
  // comparison, because these classes are not compared with plain equality.
  auto color = UIColor::colorWithRed(1, 0.5, 0, 1);
  auto font = UIFontVXFCore::defaultFont(13);
  auto asset = VXImageAsset::assetWithName("logo", VXImageAsset::Source::file);
  auto size = std::make_shared<VXSize>(10.1, 20);
  auto url = NSURL::URLWithString("https://example.com/a?b=c");
  auto date = NSDate::dateWithTimeIntervalSinceReferenceDate(12345.678);
  auto dateOnly = std::make_shared<NSDateOnly>(86400.0);
  const std::vector<Case> cases = {
      {color, UIColor::staticClass(),
       [&](const id& read) {
         // Colours are compared through their hex text, not object equality.
         return UIColorVXFCore::hexaText(*cast<UIColor>(read)) == UIColorVXFCore::hexaText(*color);
       }},
      {font, UIFont::staticClass(),
       [&](const id& read) {
         return UIFontVXFCore::jsonDictionary(*cast<UIFont>(read))->isEqual(UIFontVXFCore::jsonDictionary(*font));
       }},
      {asset, VXImageAsset::staticClass(),
       [&](const id& read) {
         // The asset read back must be a new object whose JSON form matches the original's.
         return read != asset && cast<VXImageAsset>(read)->jsonDictionary()->isEqual(asset->jsonDictionary());
       }},
      {size, VXSize::staticClass(),
       [&](const id& read) { return cast<VXSize>(read)->width() == static_cast<float>(10.1); }},
      {url, NSURL::staticClass(),
       [&](const id& read) { return cast<NSURL>(read)->absoluteString() == url->absoluteString(); }},
      {date, NSDate::staticClass(),
       [&](const id& read) { return cast<NSDate>(read)->timeIntervalSinceReferenceDate() == 12345.678; }},
      // A date-only value is written as a date and read back as a plain date.
      {dateOnly, NSDate::staticClass(),
       [&](const id& read) { return cast<NSDate>(read)->timeIntervalSinceReferenceDate() == 86400.0; }},
  };
  for (const Case& c : cases) {
    B read = throughJSON(B::StaticValue{c.value});
    const B::StaticValue* constant = read.get<B::StaticValue>();
    ASSERT_NE(constant, nullptr);
    // isMemberOfClass needs the exact class, which is why the date-only value has to come back as
    // a plain NSDate.
    ASSERT_TRUE(constant->value && constant->value->isMemberOfClass(c.readClass))
        << c.value->description() << " read as " << (constant->value ? constant->value->className() : "none");
    EXPECT_TRUE(c.same(constant->value)) << c.value->description();
  }
  auto dateForm = cast<NSDictionary>(B(B::StaticValue{dateOnly}).jsonDictionary()->objectForKey("staticValue"));
  // The date-only value is tagged with the class "Date" in its written form.
  EXPECT_TRUE(isEqualObjects(dateForm->objectForKey("class"), text("Date")));
}

TEST(BindableValues, ReadingRules) {
  // The first test that holds decides.
  EXPECT_EQ(B::fromJSONDictionary(*json(R"({"staticValue": 1, "modelVariablePath": "p"})")),
            B(B::StaticValue{NSNumber::numberWithInt(1)}));
  // A non-string modelVariablePath fails that test, so reading falls through to functionUniqueId.
  EXPECT_EQ(B::fromJSONDictionary(*json(R"({"modelVariablePath": 1, "functionUniqueId": "f"})")), B(B::Function{"f"}));
  // A JSON null static value reads back as NSNull, not as a null id.
  EXPECT_EQ(B::fromJSONDictionary(*json(R"({"staticValue": null})")), B(B::StaticValue{NSNull::null()}));
  // An object with width and height and no class tag reads as a VXSize.
  B size = B::fromJSONDictionary(*json(R"({"staticValue": {"width": 1, "height": 2}})"));
  ASSERT_NE(size.get<B::StaticValue>(), nullptr);
  EXPECT_NE(cast<VXSize>(size.get<B::StaticValue>()->value), nullptr);
  // Update-type raw values are case-sensitive: "Set" is rejected, while "remove" is accepted.
  EXPECT_FALSE(B::arrayUpdateTypeFromRawValue("Set").has_value());
  EXPECT_EQ(B::arrayUpdateTypeFromRawValue("remove"), B::ArrayUpdateType::remove);
}

TEST(BindableValues, MalformedFormsStopTheRead) {
  const std::string unknownKind = "Cannot created BindableValuePlaceholderEnum using: ";
  const std::string unknownClass = "Do not support this classes initialization with json dictionary.";
  // Every form must throw BrokenInvariant. Cases paired with an empty prefix accept any message;
  // the others must start with one of the two texts above.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {R"({})", unknownKind},
      {R"({"responseParameter": {"responseParameterName": "r", "variablePath": null}})", unknownKind},
      {R"({"staticValue": {"class": "UIImage", "base64": ""}})", unknownClass},
      {R"({"staticValue": {"width": 1}})", unknownClass},
      {R"({"staticValue": {"class": "URL", "absoluteString": "not a url"}})", ""},
      {R"({"staticValue": {"class": "Date"}})", ""},
      {R"({"staticValue": {"class": "UIColor", "HEXA": "nope"}})", ""},
      {R"({"array": {"updateType": "Set", "bindableValuePlaceholders": []}})", ""},
      {R"({"array": {"updateType": "set", "bindableValuePlaceholders": [1]}})", ""},
      {R"({"array": {"updateType": "set", "bindableValuePlaceholders": [{}]}})", unknownKind},
      {R"({"selectedAutomatedArrayItem": {"bindedType": "IndexPath.Row"}})", ""},
  };
  for (const auto& [form, message] : cases) {
    SCOPED_TRACE(form);
    expectBrokenInvariant([&] { B::fromJSONDictionary(*json(form)); }, message);
  }
}

// ============================================================ user defaults

class AppUserDefaultsTest : public ::testing::Test {
 protected:
  // The shared defaults are reset before and after each test, so values cached in memory never
  // carry over between tests.
  void SetUp() override { NSUserDefaults::resetStandardUserDefaults(); }
  void TearDown() override { NSUserDefaults::resetStandardUserDefaults(); }

  // Members start in declaration order: the temporary folder exists before the data root points at
  // it, and both applications exist before first is made current.
  ScopedTestFolder root_{"vx-user-defaults"};
  ScopedDataRoot dataRoot_{root_.path.string()};
  Ref<VXApplication> first = make<VXApplication>(), second = make<VXApplication>();
  CurrentApplication current_{first};
};

// Missing keys give empty or zero values for strings, numbers and booleans. The strings-array
// getter gives an empty array, and the two dictionary getters give null.
TEST_F(AppUserDefaultsTest, MissingKeysReadEmpty) {
  EXPECT_FALSE(VXUserDefaults::objectExists("k"));
  EXPECT_EQ(VXUserDefaults::getString("k"), "");
  EXPECT_EQ(VXUserDefaults::getStringsArray("k")->count(), 0u);
  EXPECT_EQ(VXUserDefaults::getInteger("k"), 0);
  EXPECT_EQ(VXUserDefaults::getFloat("k"), 0.0f);
  EXPECT_FALSE(VXUserDefaults::getBool("k"));
  EXPECT_EQ(VXUserDefaults::getDictionary("k"), nullptr);
  EXPECT_EQ(VXUserDefaults::getDictionaryArray("k"), nullptr);
}

TEST_F(AppUserDefaultsTest, ValuesPersistPerApplicationAcrossProcesses) {
  auto dictionary = json(R"({"a": 1})");
  VXUserDefaults::setString("hello", "s");
  VXUserDefaults::setStringsArray(NSArray::arrayWithObjects({text("x"), text("y")}), "texts");
  VXUserDefaults::setInteger(42, "i");
  VXUserDefaults::setFloat(0.1f, "f");
  VXUserDefaults::setBool(true, "b");
  VXUserDefaults::setDictionary(dictionary, "d");
  VXUserDefaults::setDictionaryArray(NSArray::arrayWithObjects({dictionary}), "ds");
  // A null dictionary array is stored as an empty array, which is read back below with count 0.
  VXUserDefaults::setDictionaryArray(nullptr, "empty");
  // An array holding a non-dictionary is stored, but reads back as null.
  VXUserDefaults::setDictionaryArray(NSArray::arrayWithObjects({dictionary, text("odd")}), "mixed");

  // A new process: the suites are read again from their files.
  NSUserDefaults::resetStandardUserDefaults();
  EXPECT_EQ(VXUserDefaults::getString("s"), "hello");
  EXPECT_TRUE(VXUserDefaults::getStringsArray("texts")->isEqual(NSArray::arrayWithObjects({text("x"), text("y")})));
  EXPECT_EQ(VXUserDefaults::getInteger("i"), 42);
  EXPECT_EQ(VXUserDefaults::getFloat("f"), 0.1f);
  EXPECT_TRUE(VXUserDefaults::getBool("b"));
  EXPECT_TRUE(isEqualObjects(VXUserDefaults::getDictionary("d"), dictionary));
  ASSERT_NE(VXUserDefaults::getDictionaryArray("ds"), nullptr);
  EXPECT_EQ(VXUserDefaults::getDictionaryArray("ds")->count(), 1u);
  // The empty array written from null is read back as a real array with no elements.
  ASSERT_NE(VXUserDefaults::getDictionaryArray("empty"), nullptr);
  EXPECT_EQ(VXUserDefaults::getDictionaryArray("empty")->count(), 0u);
  EXPECT_EQ(VXUserDefaults::getDictionaryArray("mixed"), nullptr);
  // The suite is named by the application's unique id.
  EXPECT_TRUE(isEqualObjects(NSUserDefaults::initWithSuiteName(first->uniqueId())->objectForKey("s"), text("hello")));

  // Another application sees none of it; the first sees it again when current.
  VXApplication::setCurrent(second);
  // The suite belongs to first, so the current second application finds no key "s".
  EXPECT_FALSE(VXUserDefaults::objectExists("s"));
  VXUserDefaults::setString("other", "s");
  VXApplication::setCurrent(first);
  EXPECT_EQ(VXUserDefaults::getString("s"), "hello");

  // Setting a null dictionary removes the key, as removeObject does for "i".
  VXUserDefaults::setDictionary(nullptr, "d");
  EXPECT_FALSE(VXUserDefaults::objectExists("d"));
  VXUserDefaults::removeObject("i");
  EXPECT_FALSE(VXUserDefaults::objectExists("i"));

  // A reset erases the current application's values only.
  VXUserDefaults::resetUserDefaults();
  // The reset cleared first's values, while second's "s" is still "other".
  EXPECT_FALSE(VXUserDefaults::objectExists("s"));
  EXPECT_FALSE(VXUserDefaults::objectExists("texts"));
  VXApplication::setCurrent(second);
  EXPECT_EQ(VXUserDefaults::getString("s"), "other");
  // Resetting by unique id needs no current application; it works directly on the named suite.
  VXApplication::setCurrent(nullptr);
  VXUserDefaults::resetUserDefaultsForApp(second->uniqueId());
  EXPECT_EQ(NSUserDefaults::initWithSuiteName(second->uniqueId())->objectForKey("s"), nullptr);
}

TEST_F(AppUserDefaultsTest, NeedsCurrentApplication) {
  VXApplication::setCurrent(nullptr);
  // Both reads and resets need a current application.
  EXPECT_THROW(VXUserDefaults::getString("k"), BrokenInvariant);
  EXPECT_THROW(VXUserDefaults::resetUserDefaults(), BrokenInvariant);
}

TEST_F(AppUserDefaultsTest, DescribedMethodsReachClassOperations) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXUserDefaults::staticClass());
  // There are exactly 17 described methods, in catalogue order from the exists check to the reset;
  // each must resolve to a class method by its selector.
  ASSERT_EQ(methods.size(), 17u);
  EXPECT_EQ(methods.front()->selector(), "objectExistsForKey:");
  EXPECT_EQ(methods.back()->selector(), "resetUserDefaults");
  for (const Ref<VXMethod>& method : methods)
    EXPECT_NE(VXUserDefaults::staticClass()->classMethod(method->selector()), nullptr) << method->selector();

  // Through the runtime, as the interpreter calls them.
  id cls = VXUserDefaults::staticClass()->self();
  // The key is sent as a std::string, the argument type these runtime sends use for keys.
  objc::send<void>(cls, "setFloat:forKey:", 0.25f, std::string("f"));
  EXPECT_EQ(objc::send<float>(cls, "getFloatForKey:", std::string("f")), 0.25f);
}

// ============================================================ singletons

class SingletonsTest : public ::testing::Test {
 protected:
  // The model is archived in the application's models indexer before the application becomes
  // current. The singletons helper is assigned last, starting a run.
  void SetUp() override {
    registerFixtures();
    application = make<RunApplication>();
    model = make<VXModel>();
    model->setVariable(textVariable("name"));
    application->archivedModelsIndexer()->setModel(model);
    current_.emplace(application);
    application->singletons = SingletonsHelper::helper();  // the run starts
  }

  static Ref<VXVariable> singleton(const std::string& uniqueId) {
    return SingletonsHelper::getSingletonVariableFromCurrentApplication(uniqueId);
  }

  Ref<RunApplication> application;
  Ref<VXModel> model;
  // Optional so the application can be made current in SetUp, after it has been built.
  std::optional<CurrentApplication> current_;
};

TEST_F(SingletonsTest, OneInstancePerRun) {
  auto first = singleton(model->uniqueId());
  auto second = singleton(model->uniqueId());
  // Each lookup returns a new variable object, but both hold the same instance.
  ASSERT_NE(first, second);
  auto instance = cast<VXModel>(first->value());
  ASSERT_NE(instance, nullptr);
  // The instance is built from the archive, not the archived model itself.
  EXPECT_NE(instance, model);  // built from the archive
  EXPECT_EQ(second->value(), instance);
  EXPECT_EQ(first->vxObjectUniqueId(), model->uniqueId());
  instance->getVariableWithName("name")->setValue(text("shared"));
  // A change made through the first variable is seen through the second, since both hold one
  // model.
  EXPECT_TRUE(isEqualObjects(cast<VXModel>(second->value())->getVariableWithName("name")->value(), text("shared")));

  // Replacing the helper starts a new run, so the next lookup builds a fresh instance.
  application->singletons = SingletonsHelper::helper();  // a new run
  auto afterReload = cast<VXModel>(singleton(model->uniqueId())->value());
  ASSERT_NE(afterReload, nullptr);
  EXPECT_NE(afterReload, instance);
}

TEST_F(SingletonsTest, MissingModelIsLookedForAgain) {
  auto later = make<VXModel>();
  auto missing = singleton(later->uniqueId());
  // A model not yet archived yields a variable with no value, and nothing is cached for it.
  EXPECT_EQ(missing->value(), nullptr);
  EXPECT_TRUE(application->singletons->singletonsDict().empty());
  application->archivedModelsIndexer()->setModel(later);
  // Once the model is archived, the same unique id now resolves, because the earlier miss was not
  // remembered.
  EXPECT_NE(singleton(later->uniqueId())->value(), nullptr);
}

TEST_F(SingletonsTest, NeedsARunningCurrentApplication) {
  // Without a run, and then without a current application, lookups throw BrokenInvariant with any
  // message.
  application->singletons = nullptr;
  expectBrokenInvariant([&] { singleton(model->uniqueId()); }, "");
  VXApplication::setCurrent(nullptr);
  expectBrokenInvariant([&] { singleton(model->uniqueId()); }, "");
  // A helper that is not the current application's also refuses lookups.
  EXPECT_THROW(SingletonsHelper::helper()->getSingletonVariable(model->uniqueId()), BrokenInvariant);

  auto methods = AvailableMethodsProtocol::availableMethods(SingletonsHelper::staticClass());
  // Only the lookup through the current application is offered, and it resolves to a class method.
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_EQ(methods[0]->methodUniqueIdentifier(),
            "SingletonsHelper|getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:");
  EXPECT_NE(SingletonsHelper::staticClass()->classMethod(methods[0]->selector()), nullptr);
}

}  // namespace

}  // namespace DataBindingTests
