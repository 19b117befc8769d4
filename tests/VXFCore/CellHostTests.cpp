/*
 * Tests for table and collection cell hosts. Each host takes a VXCell template, places its content
 * view in the host's content view with constraints, and runs the template's cell functions when
 * UIKit calls awakeFromNib, setSelected or prepareForReuse. CHRecorder is the body of every test
 * function; it appends one entry to the shared events vector, and take() drains that vector so
 * each check sees only the calls made since the last drain. The fixture registers CHRecorder,
 * makes a fresh application current for each test so the hosts can find the functions stored in
 * it, and installs a JSON reader that rebuilds recorders from their label. observedHost is a weak
 * reference, set only by the selection tests, and TearDown clears it.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "tests/VXFCore/TestSupport.h"

namespace CellHostTests {

namespace {

// What the cell functions saw, in order.
std::vector<std::string> events;
// The host whose selection state the functions note, when set.
WeakRef<NSObject> observedHost;

// A function body statement that notes its function's name, the arguments
// it was called with, whether it runs on another object than the cell the
// host holds, and the observed host's selection state.
class CHRecorder : public VXInvocation {
  VX_OBJECT(CHRecorder, VXInvocation)
 public:
  // Built with no invocation object and no arguments. At invoke time the statement reads both from
  // the running function's evaluated parameters, so one recorder can serve whatever object and
  // values the host passes.
  static Ref<CHRecorder> make(std::string label) {
    auto statement = std::make_shared<CHRecorder>();
    statement->initWithInvocationObject(nullptr, {}, nullptr);
    statement->label = std::move(label);
    return statement;
  }
  // Builds one entry from the label, then each argument as " true" or " false", or " ?" when it is
  // not a number, then the host notes. For example, the table host's setSelected:animated: with
  // true and false gives "setSelected true false [selected]".
  void invoke() override {
    std::string entry = label;
    const auto& frame = evaluatedParentFunctionInvocationParameters();
    for (const id& argument : frame->argumentsArray()) {
      auto number = cast<NSNumber>(argument);
      entry += number ? (number->boolValue() ? " true" : " false") : " ?";
    }
    // When no host is observed, only the name and the arguments are noted. The weak reference
    // keeps the recorder from holding a host alive after its test drops it.
    if (id host = observedHost.lock()) {
      // Compares the object the function runs on with the model the observed host holds. This
      // catches a function that runs on another copy of the template.
      if (frame->invocationObject() != objc::send<id>(host, "vxCell")) entry += " on another object";
      entry += objc::send<bool>(host, "isSelected") ? " [selected]" : " [not selected]";
    }
    events.push_back(entry);
  }
  // The recorder calls nothing else, so it reports no nested method invocations.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }
  // Only the label is written; the reader_ the fixture installs rebuilds a recorder from it.
  Ref<NSMutableDictionary> jsonDictionary() const override {
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject(NSString::stringWithUTF8String(label), "label");
    return dictionary;
  }
  std::string label;
};

// Argument names take no part in signature matching (see OnlyTheExactSignaturesRun), so the names
// only serve readability here.
Ref<VXMethodArgument> namedBool(const char* name) { return VXMethodArgument::notNullBool(std::string(name)); }

// Returns the recorded entries and leaves events empty for the next check.
std::vector<std::string> take() { return std::exchange(events, {}); }

class CellHostTest : public ::testing::Test {
 protected:
  // Registration comes before any archive reads a CHRecorder by class. The application is made
  // current for the whole test, so functions stored through application_ can be found from the
  // cell's unique ids.
  void SetUp() override {
    objc::registerClasses<CHRecorder>();
    events.clear();
    application_ = VXApplication::application();
    current_.emplace(application_);
  }
  // observedHost is global. Clearing it here keeps a later test from reading a host left over from
  // this one.
  void TearDown() override { observedHost.reset(); }

  /// A recording function of the cell class; its body notes `name`.
  Ref<VXFunction> function(const char* name, VXFunction::Arguments arguments = {},
                           Ref<VXMethodArgument> result = nullptr) {
    // Each function's body is a single recorder labelled with the function's name. The function is
    // stored in the application's indexer, because the cell refers to it only by its unique id.
    auto function = VXFunction::functionWithClass(VXCell::staticClass(), name, std::move(arguments), std::move(result));
    function->addInvocation(CHRecorder::make(name));
    application_->archivedFunctionsIndexer()->setFunction(function);
    return function;
  }

  /// A 100 × 60 template with the given functions.
  Ref<VXCell> cellWith(std::initializer_list<Ref<VXFunction>> functions, bool dynamicSize = false) {
    // The 100 × 60 size is the design size the tests expect the hosts to use: a 60-point height
    // constraint in the table host and a reported 100 × 60 in the collection host.
    auto cell = VXCell::cellWithContentView(VXView::viewWithFrame(CGRectMake(0, 0, 100, 60)),
                                            std::make_shared<VXSize>(100, 60));
    cell->setDynamicSize(dynamicSize);
    // Only the unique ids are kept in the cell; the functions are looked up again through the
    // current application.
    VXModel::UniqueIds ids;
    for (const Ref<VXFunction>& f : functions) ids.insert(f->uniqueId());
    cell->setFunctionUniqueIdsSet(std::move(ids));
    return cell;
  }

  /// A template with the three cell functions in their exact signatures.
  Ref<VXCell> cellWithCellFunctions(bool dynamicSize = false) {
    // The signatures that run are awakeFromNib() and prepareForReuse() with no result, and
    // setSelected(selected: bool, animated: bool).
    return cellWith({function("awakeFromNib"), function("setSelected", {namedBool("selected"), namedBool("animated")}),
                     function("prepareForReuse")},
                    dynamicSize);
  }

  static Ref<UIMasterTableViewCell> tableHost() {
    auto host = std::make_shared<UIMasterTableViewCell>();
    // Goes through the runtime selector with style 0 and the identifier "VXCell_1".
    // TableHostFixesTheHostedHeightUnlessTheModelSizesItself expects the resulting frame to be 320
    // × 44.
    objc::send<id>(host, "initWithStyle:reuseIdentifier:", NSInteger(0), NSString::stringWithUTF8String("VXCell_1"));
    return host;
  }
  static Ref<UIMasterCollectionViewCell> collectionHost() {
    // An 80 × 80 frame. The hosted view is expected to fill it once laid out.
    return UIView::viewWithFrame<UIMasterCollectionViewCell>(CGRectMake(0, 0, 80, 80));
  }

  // Replaces VXInvocation::jsonReader for the fixture's lifetime, so archived recorders are read
  // back as recorders with the same label.
  ScopedValue<VXInvocation::JSONReader> reader_{
      VXInvocation::jsonReader,
      [](const Ref<NSDictionary>& json, const std::vector<Ref<VXVariable>>&) -> Ref<VXInvocation> {
        return CHRecorder::make(cast<NSString>(json->objectForKey("label"))->UTF8String());
      }};
  Ref<VXApplication> application_;
  // Held in an optional so it can be built in SetUp, after application_ exists.
  std::optional<CurrentApplication> current_;
};

// Checks one edge constraint: content view attribute equals hosted attribute, with multiplier 1,
// constant 0 and priority 999. The height constraint, by contrast, is expected at required
// priority.
void expectEdge(const Ref<NSLayoutConstraint>& constraint, const Ref<UIView>& contentView, const Ref<UIView>& hosted,
                NSLayoutAttribute attribute) {
  SCOPED_TRACE(constraint->description());
  EXPECT_EQ(constraint->firstItem(), contentView);
  EXPECT_EQ(constraint->firstAttribute(), attribute);
  EXPECT_EQ(constraint->relation(), NSLayoutRelationEqual);
  EXPECT_EQ(constraint->secondItem(), hosted);
  EXPECT_EQ(constraint->secondAttribute(), attribute);
  EXPECT_EQ(constraint->multiplier(), 1.0);
  EXPECT_EQ(constraint->constant(), 0.0);
  EXPECT_EQ(constraint->priority(), 999);
  EXPECT_TRUE(constraint->isActive());
}

// ---------------------------------------------------------------------------
// Hosting

TEST_F(CellHostTest, TableHostPlacesTheModelAndRunsAwakeFromNibOnEverySet) {
  auto host = tableHost();
  auto cell = cellWithCellFunctions();
  // Sets the model through the runtime selector, as an archive or Interface Builder path would,
  // rather than the C++ setter.
  objc::send<void>(host, "setVxCell:", cell);

  Ref<UIView> hosted = cell->contentView()->view();
  const Ref<UIView>& contentView = host->contentView();
  // Only the template's content view is added to the host's content view.
  ASSERT_EQ(contentView->subviews(), std::vector<Ref<UIView>>{hosted});
  EXPECT_FALSE(hosted->translatesAutoresizingMaskIntoConstraints());
  auto first = contentView->constraints();
  // The order is the four edges (top, left, bottom, right) followed by the height constraint.
  ASSERT_EQ(first.size(), 5u);
  const NSLayoutAttribute edges[] = {NSLayoutAttributeTop, NSLayoutAttributeLeft, NSLayoutAttributeBottom,
                                     NSLayoutAttributeRight};
  for (size_t i = 0; i < 4; ++i) expectEdge(first[i], contentView, hosted, edges[i]);
  EXPECT_EQ(first[4]->firstItem(), hosted);
  EXPECT_EQ(first[4]->firstAttribute(), NSLayoutAttributeHeight);
  EXPECT_EQ(first[4]->secondItem(), nullptr);
  // The height comes from the template's design size of 100 × 60.
  EXPECT_EQ(first[4]->constant(), 60.0);
  EXPECT_EQ(first[4]->priority(), UILayoutPriorityRequired);
  EXPECT_EQ(host->selectionStyle(), UITableViewCellSelectionStyleNone);
  EXPECT_TRUE(host->backgroundColor()->isEqual(UIColor::clearColor().get()));
  // Setting the model runs awakeFromNib exactly once.
  EXPECT_EQ(take(), std::vector<std::string>{"awakeFromNib"});
  EXPECT_EQ(objc::send<id>(host, "vxCell"), cell);

  // The same model again: the view is hosted anew, with new constraints.
  host->setVxCell(cell);
  ASSERT_EQ(contentView->subviews(), std::vector<Ref<UIView>>{hosted});
  ASSERT_EQ(contentView->constraints().size(), 5u);
  for (const auto& constraint : first) EXPECT_FALSE(constraint->isActive());
  EXPECT_EQ(take(), std::vector<std::string>{"awakeFromNib"});

  // Another model replaces the hosted view.
  auto other = cellWith({});
  // The new model has no functions, so nothing is recorded. The previous hosted view leaves its
  // superview.
  host->setVxCell(other);
  EXPECT_EQ(hosted->superview(), nullptr);
  EXPECT_EQ(contentView->subviews(), std::vector<Ref<UIView>>{other->contentView()->view()});
  EXPECT_EQ(host->vxCell(), other);
}

TEST_F(CellHostTest, TableHostFixesTheHostedHeightUnlessTheModelSizesItself) {
  struct Case {
    bool dynamicSize;
    CGFloat hostedHeight;
  };
  // A fixed height gives five constraints and keeps the hosted view at 60. A dynamic model gets
  // only the four edges, so the hosted view takes the host's 44.
  for (Case c : {Case{false, 60}, Case{true, 44}}) {
    SCOPED_TRACE(c.dynamicSize);
    auto host = tableHost();  // 320 × 44
    auto cell = cellWith({}, c.dynamicSize);
    host->setVxCell(cell);
    EXPECT_EQ(host->contentView()->constraints().size(), c.dynamicSize ? 4u : 5u);
    // Resolves the constraints, so the frames below are the laid-out ones.
    host->layoutIfNeeded();
    CGRect frame = cell->contentView()->view()->frame();
    EXPECT_EQ(frame.size.width, 320);
    EXPECT_EQ(frame.size.height, c.hostedHeight);
  }
}

TEST_F(CellHostTest, CollectionHostPlacesTheModelWithoutAHeightConstraint) {
  auto host = collectionHost();
  auto cell = cellWithCellFunctions();
  objc::send<void>(host, "setVxCell:", cell);
  Ref<UIView> hosted = cell->contentView()->view();
  ASSERT_EQ(host->contentView()->subviews(), std::vector<Ref<UIView>>{hosted});
  // The collection host gets the four edges and no height. Index 2 is the bottom edge, as in the
  // table order.
  ASSERT_EQ(host->contentView()->constraints().size(), 4u);
  expectEdge(host->contentView()->constraints()[2], host->contentView(), hosted, NSLayoutAttributeBottom);
  EXPECT_TRUE(host->backgroundColor()->isEqual(UIColor::clearColor().get()));
  EXPECT_EQ(take(), std::vector<std::string>{"awakeFromNib"});
  host->layoutIfNeeded();
  // With only the edge constraints, the hosted view fills the 80 × 80 host.
  EXPECT_EQ(hosted->frame(), CGRectMake(0, 0, 80, 80));
}

// ---------------------------------------------------------------------------
// Selection and reuse

TEST_F(CellHostTest, TableSelectionPassesUIKitsValuesAfterStoringTheState) {
  auto host = tableHost();
  host->setVxCell(cellWithCellFunctions());
  observedHost = host;
  take();
  // Also when the state does not change.
  objc::send<void>(host, "setSelected:animated:", true, false);
  objc::send<void>(host, "setSelected:animated:", true, true);
  objc::send<void>(host, "setSelected:animated:", false, true);
  // The one-argument setSelected: on a table host passes animated as false.
  objc::send<void>(host, "setSelected:", true);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"setSelected true false [selected]", "setSelected true true [selected]",
                                      "setSelected false true [not selected]", "setSelected true false [selected]"}));
}

// A collection cell's setSelected: has no animated argument. The function always gets animated
// true, with selected read back from the host, and a repeated false runs it again.
TEST_F(CellHostTest, CollectionSelectionReadsTheStateBackAndAlwaysSaysAnimated) {
  auto host = collectionHost();
  host->setVxCell(cellWithCellFunctions());
  observedHost = host;
  take();
  objc::send<void>(host, "setSelected:", true);
  objc::send<void>(host, "setSelected:", false);
  objc::send<void>(host, "setSelected:", false);
  EXPECT_EQ(take(),
            (std::vector<std::string>{"setSelected true true [selected]", "setSelected false true [not selected]",
                                      "setSelected false true [not selected]"}));
}

TEST_F(CellHostTest, ReuseRunsPrepareForReuseAndKeepsTheHostedModel) {
  auto table = tableHost();
  auto collection = collectionHost();
  auto tableCell = cellWithCellFunctions();
  auto collectionCell = cellWithCellFunctions();
  table->setVxCell(tableCell);
  collection->setVxCell(collectionCell);
  take();
  // Each host runs its own model's prepareForReuse once. The model and the hosted view stay in
  // place afterwards.
  objc::send<void>(table, "prepareForReuse");
  objc::send<void>(collection, "prepareForReuse");
  EXPECT_EQ(take(), (std::vector<std::string>{"prepareForReuse", "prepareForReuse"}));
  EXPECT_EQ(table->vxCell(), tableCell);
  EXPECT_EQ(table->contentView()->subviews(), std::vector<Ref<UIView>>{tableCell->contentView()->view()});
  EXPECT_EQ(collection->contentView()->subviews(), std::vector<Ref<UIView>>{collectionCell->contentView()->view()});
}

TEST_F(CellHostTest, OnlyTheExactSignaturesRun) {
  // Argument names take no part in signature equality; kinds, count and the
  // result do.
  auto host = tableHost();
  // Every signature here is off in exactly one respect: an extra argument, an int instead of a
  // bool, a missing argument, or a bool result. So nothing runs, while UIKit's own selection still
  // takes effect.
  host->setVxCell(cellWith({
      function("awakeFromNib", {namedBool("extra")}),
      function("setSelected", {namedBool("selected"), VXMethodArgument::notNullInt(std::string("animated"))}),
      function("setSelected", {namedBool("selected")}),
      function("prepareForReuse", {}, VXMethodArgument::notNullBool()),
  }));
  objc::send<void>(host, "setSelected:animated:", true, false);
  objc::send<void>(host, "prepareForReuse");
  EXPECT_EQ(take(), std::vector<std::string>{});
  EXPECT_TRUE(host->isSelected());

  // A model with none of the three is hosted and sized normally.
  auto collection = collectionHost();
  collection->setVxCell(cellWith({}));
  collection->setSelected(true);
  collection->prepareForReuse();
  // A model that is not dynamic reports its design size of 100 × 60, whatever size the proposed
  // attributes hold.
  auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(nullptr);
  EXPECT_EQ(collection->preferredLayoutAttributesFittingAttributes(attributes)->size(), CGSizeMake(100, 60));
  EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(CellHostTest, HostsWithoutAModelDoOnlyTheBaseWorkAndKeepTheirModel) {
  auto table = tableHost();
  // Without a model, selection and reuse do only the UIKit work, and the collection host keeps the
  // proposed 30 × 40.
  objc::send<void>(table, "setSelected:animated:", true, false);
  objc::send<void>(table, "prepareForReuse");
  EXPECT_TRUE(table->isSelected());
  auto collection = collectionHost();
  collection->setSelected(true);
  auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(nullptr);
  attributes->setSize(CGSizeMake(30, 40));
  EXPECT_EQ(collection->preferredLayoutAttributesFittingAttributes(attributes)->size(), CGSizeMake(30, 40));

  auto cell = cellWith({});
  table->setVxCell(cell);
  // Setting a null model is ignored: the previous model and its hosted view stay.
  table->setVxCell(nullptr);
  collection->setVxCell(cell);
  collection->setVxCell(nullptr);
  EXPECT_EQ(table->vxCell(), cell);
  EXPECT_EQ(collection->vxCell(), cell);
  EXPECT_EQ(collection->contentView()->subviews(), std::vector<Ref<UIView>>{cell->contentView()->view()});
}

// ---------------------------------------------------------------------------
// Sizing

TEST_F(CellHostTest, CollectionHostReportsTheDesignSizeUnlessTheModelSizesItself) {
  struct Case {
    bool dynamicSize;
    CGSize reported;
  };
  // A model that is not dynamic reports its design size of 100 × 60. A dynamic one keeps the
  // proposed 50 × 70.
  for (Case c : {Case{false, {100, 60}}, Case{true, {50, 70}}}) {
    SCOPED_TRACE(c.dynamicSize);
    auto host = collectionHost();
    host->setVxCell(cellWith({}, c.dynamicSize));
    auto proposed = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(nullptr);
    proposed->setFrame(CGRectMake(10, 20, 50, 70));
    auto preferred = objc::send<Ref<UICollectionViewLayoutAttributes>>(
        host, "preferredLayoutAttributesFittingAttributes:", proposed);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->size(), c.reported);
    // The host answers with a new attributes object rather than changing the proposed one.
    EXPECT_NE(preferred, proposed);
    EXPECT_EQ(proposed->frame(), CGRectMake(10, 20, 50, 70));  // the layout's own object is left alone
  }
}

// ---------------------------------------------------------------------------
// The cell template

TEST_F(CellHostTest, TemplateCopiesAreFreshModelsOfTheSameTemplate) {
  auto cell = cellWithCellFunctions(true);
  // Goes through the runtime selector with a null zone. The result is cast, so an object of
  // another class would fail the ASSERT.
  auto copy = cast<VXCell>(objc::send<id>(cell, "copyWithZone:", id()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, cell);
  EXPECT_EQ(copy->uniqueId(), cell->uniqueId());
  EXPECT_EQ(copy->functionUniqueIdsSet(), cell->functionUniqueIdsSet());
  EXPECT_TRUE(copy->size()->isEqual(cell->size().get()));
  EXPECT_TRUE(copy->dynamicSize());
  EXPECT_EQ(copy->contentView()->uniqueId(), cell->contentView()->uniqueId());
  // The copy's view tree keeps the same unique ids but is built of new UIViews, so two hosts can
  // show it at the same time.
  EXPECT_NE(copy->contentView()->view(), cell->contentView()->view());
  // Each copy's tree answers its own cell's registry.
  EXPECT_EQ(copy->contentView()->objectUniqueIdIndexer(), copy->objectUniqueIdIndexer());
  // The copy's registry maps the shared unique id to the copy itself, not to the template it came
  // from.
  EXPECT_EQ(copy->objectUniqueIdIndexer()->actualObject(copy->uniqueId()), copy);

  // Two hosts of two copies run their functions each on its own model.
  auto first = tableHost();
  auto second = tableHost();
  first->setVxCell(cell);
  second->setVxCell(copy);
  take();
  observedHost = second;
  second->setSelected(true);
  // No "on another object" appears, so setSelected ran on the copy held by the second host and not
  // on the first host's template.
  EXPECT_EQ(take(), std::vector<std::string>{"setSelected true false [selected]"});
}

TEST_F(CellHostTest, TemplateArchiveNeedsItsRootViewAndSize) {
  auto json = cellWith({})->jsonDictionary();
  // Each test dictionary is built from the entries, so removing a key leaves json untouched for
  // the second check.
  auto withoutView = std::make_shared<NSMutableDictionary>(json->entries());
  withoutView->removeObjectForKey("contentView");
  // Reading without "contentView" breaks an invariant whose message names that key;
  // brokenInvariantMessage captures the message.
  EXPECT_NE(brokenInvariantMessage([&] { VXCell::cellWithJSONDictionary(withoutView); }).find("\"contentView\""),
            std::string::npos);
  auto withoutSize = std::make_shared<NSMutableDictionary>(json->entries());
  withoutSize->removeObjectForKey("size");
  EXPECT_NE(brokenInvariantMessage([&] { VXCell::cellWithJSONDictionary(withoutSize); }).find("\"size\""),
            std::string::npos);
}

}  // namespace

}  // namespace CellHostTests
