// The UIKit delegate bridge for tables, scroll views, grids, pickers, text
// inputs and search bars: which callbacks a model answers, the callbacks
// with their conversions and defaults, driven through the UIKit stand-ins as
// UIKit drives them.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSURLRequest.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/MapKit/MKMapView.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UISearchBar.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/WebKit/WKNavigation.h"
#include "Platform/WebKit/WKWebView.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+CollectionViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+PickerViewCallbacks.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+TableViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXImagePickerControllerDelegate.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/UIMasterCollectionViewCell.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/VXViews/VXWebView/VXWebView.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "logging/Log.h"
#include "tests/VXFCore/TestSupport.h"

namespace TableViewCallbacksTests {

namespace {

using A = VXMethodArgument;

/// Every call of a statement below: its label and the arguments of its function.
std::vector<std::string> calls;
/// The text arguments of those calls, in order.
std::vector<std::string> texts;

/// The object each call ran on, in the order of `calls`.
std::vector<id> callObjects;

/// What a statement's function returns, by label; a text "cell:ID" returns
/// a fresh copy of that cell template, "label" a label's view model.
std::map<std::string, id> results;

/// A function body statement: notes its label and its function's arguments
/// and sets the function's return variable to the result of its label.
class TCStatement : public VXInvocation {
  VX_OBJECT(TCStatement, VXInvocation)
 public:
  // Builds one entry per run from the label and each evaluated argument: an NSNumber by its
  // description, any other object by its class name, a null as "none". For example, label "height"
  // with a table model, row 1 and section 0 gives "height VXTableView 1 0". It then records the
  // invocation object and, when a result is registered and a return variable exists, hands that
  // result to the function.
  void invoke() override {
    std::string entry = label;
    // The arguments come in the order of the function's interface, so the numbers in an entry read
    // in that order, such as row and then section.
    for (const id& argument : evaluatedParentFunctionInvocationParameters()->argumentsArray()) {
      if (auto number = cast<NSNumber>(argument)) entry += " " + number->description();
      else entry += argument ? " " + argument->className() : " none";
      // An entry shows only "NSString" for a text, so the text itself is kept in `texts` for tests
      // that compare what was passed.
      if (auto text = cast<NSString>(argument)) texts.push_back(text->UTF8String());
    }
    calls.push_back(entry);
    // Pushed together with the entry, so `callObjects[i]` is always the object of `calls[i]`.
    callObjects.push_back(evaluatedParentFunctionInvocationParameters()->invocationObject());
    auto result = results.find(label);
    // With no registered result, or no return variable, the statement only records the call and
    // sets nothing.
    if (result == results.end() || !returnVariable) return;
    id value = result->second;
    // A "cell:" text is resolved from the current application's cell archive at run time, so each
    // call gets the archive's answer for that key. `substr(5)` drops the five characters of
    // "cell:", so "cell:abc" looks up "abc".
    if (auto text = cast<NSString>(value); text && std::string(text->UTF8String()).starts_with("cell:"))
      value =
          VXApplication::current()->archivedCellsIndexer()->getCellWithKey(std::string(text->UTF8String()).substr(5));
    // The "label" text becomes a label view model, which lets a test hand back a view model where
    // a cell model is due.
    if (auto text = cast<NSString>(value); text && std::string(text->UTF8String()) == "label")
      value = VXLabel::viewWithFrame(CGRectMake(0, 0, 10, 10));
    returnVariable->setValue(value);
  }
  // The statement calls no other methods, so it reports no nested invocations.
  MethodInvocations nestedMethodInvocations(SearchedFunctions&) override { return {}; }
  // Only the label is written, because the fixture's JSON reader rebuilds a statement from that
  // one key.
  Ref<NSMutableDictionary> jsonDictionary() const override {
    auto json = NSMutableDictionary::dictionary();
    json->setObject(NSString::stringWithUTF8String(label), "label");
    return json;
  }
  std::string label;
  // Left null by `addFunction`; only the fixture's JSON reader sets it, from the variable whose
  // unique id is "VXVariable_Return".
  Ref<VXVariable> returnVariable;
};

/// A log that keeps every message.
class MessageLog : public VXFLog::LogWriter {
 public:
  // Messages in the order they were written, so a test can check both their count and their text.
  std::vector<std::string> messages;

 protected:
  // Keeps the message and returns it unchanged; the level, error, info and source location are
  // ignored.
  std::string write(VXFLog::LogLevel, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    messages.push_back(message);
    return message;
  }
};

// Each test gets a fresh application made current, an empty screen model, and a table and a scroll
// view registered in the screen's unique-id indexer. Functions added later live in the
// application's archive, and the screen names them by unique id.
class TableViewCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers TCStatement with the runtime before any test makes one.
    objc::registerClasses<TCStatement>();
    // The recording globals sit at namespace scope and outlive each test, so they are emptied here
    // before anything can run.
    calls.clear();
    texts.clear();
    callObjects.clear();
    results.clear();
    application_ = VXApplication::application();
    // Holds the CurrentApplication for the whole test, so `VXApplication::current()` in
    // TCStatement::invoke reaches `application_`. It is an optional so it can be built only after
    // `application_` exists.
    current_.emplace(application_);
    screen_ = VXModel::model();
    table_ = std::make_shared<VXTableView>();
    table_->initWithFrame(CGRectMake(0, 0, 320, 440));
    scroll_ = std::make_shared<VXScrollView>();
    scroll_->initWithFrame(CGRectMake(0, 0, 320, 440));
    // Both views share the screen's indexer and are entered in it, the same steps the other
    // fixtures repeat for their own views.
    for (const Ref<VXView>& view : {Ref<VXView>(table_), Ref<VXView>(scroll_)}) {
      view->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
      screen_->objectUniqueIdIndexer()->setObject(view);
    }
  }

  /// A function of the screen (or `owner`) named `name`, noting `label`
  /// when it runs; its object class is VXModel unless `objectClass` says
  /// otherwise.
  void addFunction(const std::string& name, VXFunction::Arguments arguments, Ref<VXMethodArgument> result = nullptr,
                   std::string label = "", Ref<VXModel> owner = nullptr,
                   ObjCClass* objectClass = VXModel::staticClass()) {
    // With no owner, the function belongs to the screen; `pin` passes another model to give a pin
    // its own functions.
    if (!owner) owner = screen_;
    auto function = VXFunction::functionWithClass(objectClass, name, std::move(arguments), std::move(result));
    auto statement = std::make_shared<TCStatement>();
    // A statement with no object and no arguments. It records whatever the enclosing function was
    // called with, not arguments of its own.
    statement->initWithInvocationObject(nullptr, {}, nullptr);
    // With no label, the entry starts with the function's name; an unlabelled scroll function
    // gives entries such as "scrollViewDidScroll: VXScrollView".
    statement->label = label.empty() ? name : label;
    function->addInvocation(statement);
    // The function lives in the application's archive and the owner keeps only its unique id. A
    // function added for one application therefore only takes effect while that application is
    // current.
    application_->archivedFunctionsIndexer()->setFunction(function);
    // The set is copied, extended and set back. A second function of the same name adds another id
    // and leaves the first in place, as the return-key test relies on.
    VXModel::UniqueIds ids = owner->functionUniqueIdsSet();
    ids.insert(function->uniqueId());
    owner->setFunctionUniqueIdsSet(std::move(ids));
  }
  // Table, row, section, in that order. An interface with the same classes in another order
  // matches no callback.
  static VXFunction::Arguments rowArguments() {
    return {A::notNullClass(VXTableView::staticClass(), "any name"), A::notNullInt(std::string("r")),
            A::notNullInt(std::string("s"))};
  }
  static Ref<NSIndexPath> row(NSInteger r, NSInteger s = 0) { return NSIndexPath::indexPathForRowInSection(r, s); }
  // Makes the screen both data source and delegate of the table model's UIKit table, which then
  // asks the screen for everything it shows.
  Ref<UITableView> tableShowingTheScreen() {
    table_->setTableViewDatasource(screen_);
    table_->setTableViewDelegate(screen_);
    return table_->tableView();
  }

  // Installs this reader as `VXInvocation::jsonReader`. It turns the stored JSON of a statement
  // back into a TCStatement with the same label and the function's return variable attached.
  ScopedValue<VXInvocation::JSONReader> reader_{
      VXInvocation::jsonReader,
      [](const Ref<NSDictionary>& json, const std::vector<Ref<VXVariable>>& variables) -> Ref<VXInvocation> {
        auto statement = std::make_shared<TCStatement>();
        statement->initWithInvocationObject(nullptr, {}, nullptr);
        // The label is read without a check; every statement the reader sees comes from
        // TCStatement::jsonDictionary, which always writes it.
        statement->label = cast<NSString>(json->objectForKey("label"))->UTF8String();
        // Only the variable with unique id "VXVariable_Return" becomes the return variable.
        // Without one, a statement can record but never answer.
        for (const Ref<VXVariable>& variable : variables)
          if (variable->uniqueId() == "VXVariable_Return") statement->returnVariable = variable;
        return statement;
      }};
  Ref<VXApplication> application_;
  std::optional<CurrentApplication> current_;
  Ref<VXModel> screen_;
  Ref<VXTableView> table_;
  Ref<VXScrollView> scroll_;
};

// A UIKit selector is answered only when the model owns a function whose interface maps to it. The
// function name, the argument classes and their order, and the result kind must all match;
// parameter names and nullability do not count.
TEST_F(TableViewCallbacksTest, AModelAnswersACallbackOnlyWithAFunctionOfItsExactInterface) {
  EXPECT_FALSE(screen_->respondsToSelector("tableView:numberOfRowsInSection:"));
  EXPECT_FALSE(screen_->respondsToSelector("numberOfSectionsInTableView:"));
  EXPECT_FALSE(screen_->respondsToSelector("scrollViewDidScroll:"));
  EXPECT_FALSE(screen_->respondsToSelector("tableView:accessoryButtonTappedForRowWithIndexPath:"));
  // "respondsToSelector:" maps to no interface, so the class's own answer stands.
  EXPECT_TRUE(screen_->respondsToSelector("respondsToSelector:"));  // not mapped: the class's answer

  // Names of parameters and their nullability take no part.
  addFunction("listView:numberOfRowsInSection:",
              {A::notNullClass(VXTableView::staticClass(), "whatever"), A::notNullInt(std::string("n"))},
              A::nullableNSNumberClass(std::string("RETURN")), "rows");
  // Another return kind, or the arguments in the other order, answer nothing.
  addFunction("listView:didSelectRow:andSection:", rowArguments(), A::notNullNSStringClass(std::string("RETURN")));
  // Same classes as `rowArguments`, but with the row first. The order differs, so the height
  // selector is not answered.
  addFunction("listView:heightForRow:andSection:",
              {A::notNullInt(std::string("r")), A::notNullClass(VXTableView::staticClass(), "t"),
               A::notNullInt(std::string("s"))},
              A::notNullNSNumberClass(std::string("RETURN")));
  EXPECT_TRUE(screen_->respondsToSelector("tableView:numberOfRowsInSection:"));
  // didSelect matches by name and arguments but returns a text where the interface has no result,
  // so it is refused.
  EXPECT_FALSE(screen_->respondsToSelector("tableView:didSelectRowAtIndexPath:"));
  EXPECT_FALSE(screen_->respondsToSelector("tableView:heightForRowAtIndexPath:"));
  EXPECT_FALSE(screen_->respondsToSelector("tableView:shouldHighlightRowAtIndexPath:"));
}

// Foundation protocols are fixed sets of interfaces. Each lookup hands back a new but equal
// interface, and any attempt to change the set breaks an invariant with a fixed message.
TEST_F(TableViewCallbacksTest, FoundationProtocolsAreFixedTables) {
  auto delegate = VXTableViewDelegateProtocol::protocol();
  EXPECT_TRUE(delegate->allRequiredFunctionInterfacesSet()->empty());
  // A delegate-protocol object read from the data source's JSON. Written back, it lists seven
  // optional interfaces, the first being the highlight interface.
  auto read = std::make_shared<VXTableViewDelegateProtocol>();
  read->initWithJSONDictionary(VXTableViewDatasourceProtocol::protocol()->jsonDictionary());
  auto optional = cast<NSArray>(read->jsonDictionary()->objectForKey("optionalFunctionInterfacesSet"));
  ASSERT_TRUE(optional);
  ASSERT_EQ(optional->count(), 7u);
  EXPECT_EQ(cast<NSString>(cast<NSDictionary>(optional->objectAtIndex(0))->objectForKey("functionName"))->UTF8String(),
            std::string("listView:shouldHighlightRow:andSection:"));
  // The data source requires two interfaces, cell and row count; the scroll delegate has seven
  // optional ones.
  EXPECT_EQ(VXTableViewDatasourceProtocol::protocol()->allRequiredFunctionInterfacesSet()->size(), 2u);
  EXPECT_EQ(VXScrollViewDelegateProtocol::protocol()->allOptionalFunctionInterfacesSet()->size(), 7u);

  auto first = VXTableViewDatasourceProtocol::functionInterface("tableView:cellForRowAtIndexPath:");
  auto second = VXTableViewDatasourceProtocol::functionInterface("tableView:cellForRowAtIndexPath:");
  // Two lookups give distinct objects that compare equal with isEqual, so code must compare
  // interfaces with isEqual rather than by pointer.
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isEqual(second.get()));
  EXPECT_EQ(first->functionName(), "listView:cellForRow:andSection:");
  // Each protocol maps only its own selectors; a table selector asked of the scroll delegate gives
  // null.
  EXPECT_FALSE(VXScrollViewDelegateProtocol::functionInterface("tableView:cellForRowAtIndexPath:"));

  EXPECT_EQ(brokenInvariantMessage([&] { delegate->setFunctionInterface(first, true); }),
            "Should never set interface of foundation protocol");
  EXPECT_EQ(brokenInvariantMessage([&] { delegate->remove(first); }),
            "Should never remove interface of foundation protocol");
}

/// The protocol's JSON sets as editors read them: each interface's name,
/// then its result's name in brackets when it has a result ("[]" unnamed).
std::vector<std::string> interfaceForms(const Ref<VXProtocol>& protocol, const char* key) {
  // Reads the protocol's JSON list under `key`. A missing list becomes a single message entry, so
  // a comparison against the expected forms fails and shows which key was absent.
  std::vector<std::string> forms;
  auto set = cast<NSArray>(protocol->jsonDictionary()->objectForKey(key));
  if (!set) return {"no list under " + std::string(key)};
  for (const id& element : *set) {
    auto interface = cast<NSDictionary>(element);
    std::string form = cast<NSString>(interface->objectForKey("functionName"))->UTF8String();
    // An interface with no result dictionary is shown by its name alone. One whose result has no
    // name shows "[]", as the web link interface does.
    if (auto result = cast<NSDictionary>(interface->objectForKey("returnFunctionArgument"))) {
      auto name = cast<NSString>(result->objectForKey("name"));
      form += " [" + std::string(name ? name->UTF8String() : "") + "]";
    }
    forms.push_back(form);
  }
  return forms;
}

// The image picker has two required interfaces and no optional ones. The web view has three
// optional interfaces, whose names are compared exactly as the protocol stores them.
TEST(FoundationProtocolForms, ImagePickerAndWebNavigationSetsAsTheyAreWritten) {
  using Forms = std::vector<std::string>;
  const Ref<VXProtocol> picker = VXImagePickerControllerDelegate::protocol();
  EXPECT_EQ(interfaceForms(picker, "requiredFunctionInterfacesSet"),
            (Forms{"imagePickerController:didFinishPickingMediaWithInfo:", "imagePickerControllerDidCancel:"}));
  EXPECT_EQ(interfaceForms(picker, "optionalFunctionInterfacesSet"), Forms{});
  const Ref<VXProtocol> web = VXWebViewDelegateProtocol::protocol();
  EXPECT_EQ(interfaceForms(web, "requiredFunctionInterfacesSet"), Forms{});
  EXPECT_EQ(
      interfaceForms(web, "optionalFunctionInterfacesSet"),
      (Forms{"webView:didFinishNavigation", "webView:didFailNavigation:withError", "webview:handleOpenOfUrl: []"}));
  // The other tables keep their named results.
  EXPECT_EQ(interfaceForms(VXTableViewDatasourceProtocol::protocol(), "requiredFunctionInterfacesSet"),
            (Forms{"listView:cellForRow:andSection: [RETURN]", "listView:numberOfRowsInSection: [RETURN]"}));
}

// With no functions, the screen's callbacks still give UIKit a usable table of one empty section,
// and nothing is logged.
TEST_F(TableViewCallbacksTest, WithoutFunctionsATableShowsOneEmptySection) {
  auto log = std::make_shared<MessageLog>();
  ScopedLog scopedLog(log);
  Ref<UITableView> table = tableShowingTheScreen();
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(table->visibleCells().empty());
  EXPECT_TRUE(log->messages.empty());
  // The defaults of callbacks called without a function.
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewHeightForRowAtIndexPath(screen_.get(), table, row(0)),
            UITableViewAutomaticDimension);
  // The estimated height without a function is 44, while the height itself is
  // UITableViewAutomaticDimension.
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewEstimatedHeightForRowAtIndexPath(screen_.get(), table, row(0)), 44.0);
  EXPECT_TRUE(VXModelTableViewCallbacks::tableViewShouldHighlightRowAtIndexPath(screen_.get(), table, row(0)));
  EXPECT_EQ(VXModelTableViewCallbacks::numberOfSectionsInTableView(screen_.get(), table), 1);
}

// A three-row table answered entirely by screen functions. UIKit asks for the row count, then each
// height, then each visible cell, and a tap reaches the selection function with row and section.
TEST_F(TableViewCallbacksTest, TableFunctionsGiveRowsCellsHeightsAndSelections) {
  auto cell =
      VXCell::cellWithContentView(VXView::viewWithFrame(CGRectMake(0, 0, 320, 60)), std::make_shared<VXSize>(0, 60));
  application_->archivedCellsIndexer()->setCell(cell);
  // The automated data source is switched off again straight after, so only its identifier
  // registration remains and the screen's functions answer below.
  table_->enableAutomatedArrayDatasource(cell->uniqueId());  // registers the templates' identifiers
  table_->disableAutomatedArrayDatasource();
  addFunction("listView:numberOfRowsInSection:",
              {A::notNullClass(VXTableView::staticClass(), "t"), A::notNullInt(std::string("s"))},
              A::notNullNSNumberClass(std::string("RETURN")), "rows");
  addFunction("listView:cellForRow:andSection:", rowArguments(), A::notNullClass(VXCell::staticClass(), "RETURN"),
              "cell");
  addFunction("listView:heightForRow:andSection:", rowArguments(), A::notNullNSNumberClass(std::string("RETURN")),
              "height");
  addFunction("listView:didSelectRow:andSection:", rowArguments(), nullptr, "selected");
  results["rows"] = NSNumber::numberWithInteger(3);
  results["cell"] = NSString::stringWithUTF8String("cell:" + cell->uniqueId());
  results["height"] = NSNumber::numberWithDouble(0.1);

  Ref<UITableView> table = tableShowingTheScreen();
  // The function answered the double 0.1, but the callback returns 0.10000000149011612. That is
  // 0.1 as a float widened back to double, so table heights pass through a float.
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewHeightForRowAtIndexPath(screen_.get(), table, row(1)),
            0.10000000149011612);
  // Sixty points per row; after reloadData the recording is cleared so only the layout pass's
  // calls are compared.
  results["height"] = NSNumber::numberWithInteger(60);
  table->reloadData();
  calls.clear();
  // Three rows of 60 need 180 points, which fit in the 440-point frame, so all three cells are
  // visible.
  std::vector<Ref<UITableViewCell>> cells = table->visibleCells();
  ASSERT_EQ(cells.size(), 3u);
  // Row 2 starts below rows 0 and 1: 2 × 60 = 120.
  EXPECT_EQ(table->rectForRowAtIndexPath(row(2)).origin.y, 120);
  for (const auto& shown : cells) {
    auto host = cast<UIMasterTableViewCell>(shown);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->vxCell()->uniqueId(), cell->uniqueId());
    // Each host's cell model gets an indexer in which the screen's unique id resolves to the
    // screen, so the cell's functions can reach the screen model.
    EXPECT_EQ(host->vxCell()->objectUniqueIdIndexer()->actualObject(screen_->uniqueId()), screen_);
  }
  // The row count is asked once for section 0, every row's height is asked before any cell, and
  // each cell is asked once, in row order. Each entry passes the table's model class, then row,
  // then section.
  EXPECT_EQ(calls, (std::vector<std::string>{"rows VXTableView 0", "height VXTableView 0 0", "height VXTableView 1 0",
                                             "height VXTableView 2 0", "cell VXTableView 0 0", "cell VXTableView 1 0",
                                             "cell VXTableView 2 0"}));
  calls.clear();
  // A user tap runs the selection function with row 2 of section 0, and the table keeps that row
  // selected.
  table->tapRowAsUser(row(2));
  EXPECT_EQ(calls, std::vector<std::string>{"selected VXTableView 2 0"});
  EXPECT_EQ(table->indexPathForSelectedRow()->row(), 2);
}

// A function that returns nothing, or returns the wrong kind of object, gets the same result as no
// function at all. A cell callback that cannot find a registered cell model falls back to a plain
// UITableViewCell.
TEST_F(TableViewCallbacksTest, AnswersOfAnotherKindGiveTheDefaults) {
  auto log = std::make_shared<MessageLog>();
  ScopedLog scopedLog(log);
  addFunction("listView:numberOfRowsInSection:",
              {A::notNullClass(VXTableView::staticClass(), "t"), A::notNullInt(std::string("s"))},
              A::notNullNSNumberClass(std::string("RETURN")), "rows");
  addFunction("listView:cellForRow:andSection:", rowArguments(), A::notNullClass(VXCell::staticClass(), "RETURN"),
              "cell");
  addFunction("listView:shouldHighlightRow:andSection:", rowArguments(), A::notNullNSNumberClass(std::string("RETURN")),
              "highlight");
  Ref<UITableView> table = tableShowingTheScreen();
  // Nothing returned: the no-function defaults.
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewNumberOfRowsInSection(screen_.get(), table, 0), 0);
  EXPECT_TRUE(VXModelTableViewCallbacks::tableViewShouldHighlightRowAtIndexPath(screen_.get(), table, row(0)));
  // A text where a number is due, a label where a cell model is due.
  results["rows"] = NSString::stringWithUTF8String("3");
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewNumberOfRowsInSection(screen_.get(), table, 0), 0);
  // TCStatement turns "label" into a label view model. It is no cell model, so a plain cell comes
  // back and exactly one message is logged.
  results["cell"] = NSString::stringWithUTF8String("label");
  Ref<UITableViewCell> plain = VXModelTableViewCallbacks::tableViewCellForRowAtIndexPath(screen_.get(), table, row(0));
  EXPECT_EQ(plain->objcClass(), UITableViewCell::staticClass());
  EXPECT_EQ(log->messages, std::vector<std::string>{"Couldn't find vxCell at cellForRow"});
  // A cell model with an unregistered unique id: a plain cell, no entry.
  results["cell"] = VXCell::tableViewCell();
  EXPECT_EQ(VXModelTableViewCallbacks::tableViewCellForRowAtIndexPath(screen_.get(), table, row(0))->objcClass(),
            UITableViewCell::staticClass());
  EXPECT_EQ(log->messages.size(), 1u);
}

// A paged drag on the scroll view reaches the screen's scroll functions in UIKit's order. The
// scroll-to-top answer decides whether the view moves, and a table's drag reaches no scroll view
// function.
TEST_F(TableViewCallbacksTest, ScrollFunctionsHearTheDragInUIKitsOrder) {
  // Returns a fresh argument on each call, so no argument object is shared between functions.
  const auto scrollArgument = [] { return A::notNullClass(VXScrollView::staticClass(), "scroll view"); };
  for (const char* name : {"scrollViewWillBeginDragging:", "scrollViewDidScroll:", "scrollViewWillBeginDecelerating:",
                           "scrollViewDidEndDecelerating:", "scrollViewDidScrollToTop:"})
    addFunction(name, {scrollArgument()});
  addFunction("scrollViewDidEndDragging:willDecelerate:", {scrollArgument(), A::notNullBool(std::string("d"))});
  addFunction("scrollViewShouldScrollToTop:", {scrollArgument()}, A::notNullBool(std::string("RETURN")), "should");
  scroll_->setAllFoundationProtocolsTo(screen_);
  Ref<UIScrollView> view = scroll_->scrollView();
  // With paging on, a page is the frame height of 440 points, and the 4400-point content holds ten
  // pages.
  view->setContentSize({320, 4400});
  view->setPagingEnabled(true);

  // Dragging to 500 ends with decelerating set (the "1" in the entry), one more scroll, and the
  // end of deceleration. Scroll to top does not run during a drag.
  ASSERT_TRUE(view->dragTo({0, 500}));  // paging settles on 440
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "scrollViewWillBeginDragging: VXScrollView", "scrollViewDidScroll: VXScrollView",
                       "scrollViewDidEndDragging:willDecelerate: VXScrollView 1",
                       "scrollViewWillBeginDecelerating: VXScrollView", "scrollViewDidScroll: VXScrollView",
                       "scrollViewDidEndDecelerating: VXScrollView"}));
  // The offset is read back through the model's "getContentOffsetY" as an NSNumber, showing the
  // view settled on the page boundary.
  EXPECT_EQ(cast<NSNumber>(objc::send<id>(scroll_, "getContentOffsetY"))->doubleValue(), 440);

  // The strict boolean: false refuses, 2 is no answer and keeps the default.
  const std::pair<id, double> answers[] = {
      {NSNumber::numberWithBool(false), 440}, {NSNumber::numberWithInteger(2), 0}, {NSNumber::numberWithInteger(1), 0}};
  for (const auto& [answer, offset] : answers) {
    view->setContentOffset({0, 440});
    results["should"] = answer;
    view->scrollToTopAsUser();
    EXPECT_EQ(view->contentOffset().y, offset) << answer->description();
  }

  // A table's scrolling reaches the screen too, but a table is no scroll
  // view model: nothing runs and nothing breaks.
  calls.clear();
  // The screen is the table's delegate too, but the scroll functions take a VXScrollView argument
  // and the table's model is a VXTableView, so none of them runs.
  Ref<UITableView> table = tableShowingTheScreen();
  table->setContentSize({320, 4400});
  table->setScrollEnabled(true);
  ASSERT_TRUE(table->dragTo({0, 100}));
  EXPECT_TRUE(calls.empty());
}

// With a million 44-point rows, the table still works out its layout from the row count and fixed
// row height. Only the rows inside the 440-point frame are reported visible.
TEST_F(TableViewCallbacksTest, ATableWithoutRowsInViewMakesNoCells) {
  // A table of a million rows of one height asks for the cells it shows.
  addFunction("listView:numberOfRowsInSection:",
              {A::notNullClass(VXTableView::staticClass(), "t"), A::notNullInt(std::string("s"))},
              A::notNullNSNumberClass(std::string("RETURN")), "rows");
  results["rows"] = NSNumber::numberWithInteger(1000000);
  Ref<UITableView> table = tableShowingTheScreen();
  table->setRowHeight(44);
  table->setScrollEnabled(true);
  // The drag goes to the top of row 500000, since 44 × 500000 is where that row starts.
  table->dragTo({0, 44.0 * 500000});
  std::vector<Ref<NSIndexPath>> rows = table->indexPathsForVisibleRows();
  // 440 / 44 = 10 rows fill the frame exactly.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows.front()->row(), 500000);
  EXPECT_EQ(table->contentSize().height, 44.0 * 1000000);
  // 50 points below the top of row 500000 lies past its 44 points but within the next row, so the
  // point falls in row 500001.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 44.0 * 500000 + 50})->row(), 500001);
}

}  // namespace

namespace {

// Maps and web views reach their delegate model's functions the same way.
TEST_F(TableViewCallbacksTest, MapsAndWebViewsReachTheirModelsFunctions) {
  // A map and a web view are registered with the screen's indexer and given the screen as
  // delegate. Their callbacks then run the screen's functions, just as the table's do.
  auto map = std::make_shared<VXMapView>();
  map->initWithFrame(CGRectMake(0, 0, 320, 200));
  auto web = std::make_shared<VXWebView>();
  web->initWithFrame(CGRectMake(0, 0, 320, 200));
  for (const Ref<VXView>& view : {Ref<VXView>(map), Ref<VXView>(web)}) {
    view->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
    screen_->objectUniqueIdIndexer()->setObject(view);
  }
  map->setAllFoundationProtocolsTo(screen_);
  web->setAllFoundationProtocolsTo(screen_);
  // The map's region callback needs a function, while the web view's finish callback is answered
  // even without one.
  EXPECT_FALSE(screen_->respondsToSelector("mapView:regionDidChangeAnimated:"));
  EXPECT_TRUE(screen_->respondsToSelector("webView:didFinishNavigation:")) << "always answered";
  EXPECT_FALSE(screen_->respondsToSelector("webView:didFailNavigation:withError:"));

  addFunction("mapView:regionDidChangeAnimated:",
              {A::notNullClass(VXMapView::staticClass(), "map view"), A::notNullBool(std::string("animated"))}, nullptr,
              "region");
  // The annotation functions take no arguments, so their entries are the bare labels "title" and
  // "coordinate".
  addFunction("coordinate", {}, A::notNullClass(VXLocationCoordinate2D::staticClass(), "RETURN"));
  addFunction("title", {}, A::notNullNSStringClass(std::string("RETURN")));
  results["coordinate"] = VXLocationCoordinate2D::coordinate(52.5, 13.4);
  results["title"] = NSString::stringWithUTF8String("Home");
  // The last argument asks for an animated change, which reaches the region function as the "1" in
  // "region VXMapView 1".
  map->setRegion(NSNumber::numberWithDouble(1), NSNumber::numberWithDouble(2), NSNumber::numberWithDouble(3),
                 NSNumber::numberWithDouble(4), NSNumber::numberWithBool(true));
  // The screen itself becomes an annotation. The map reads its title and its coordinate through
  // the screen's functions.
  map->mapView()->addAnnotation(screen_);
  EXPECT_EQ(map->mapView()->annotationTitles(), (std::vector<std::optional<std::string>>{std::string("Home")}));
  EXPECT_EQ(screen_->annotationCoordinate().latitude, 52.5);

  // The link function decides navigations from its boolean answer. The failure function takes the
  // web view's model and an error text, which may be null.
  addFunction("webview:handleOpenOfUrl:",
              {A::notNullClass(VXWebView::staticClass(), "web view"), A::notNullClass(NSURL::staticClass(), "url")},
              A::notNullBool(std::string("RETURN")), "open");
  addFunction("webView:didFailNavigation:withError",
              {A::notNullClass(VXWebView::staticClass(), "web view"), A::nullableNSString(std::string("errorString"))},
              nullptr, "failed");
  // A false answer cancels the load, so the web view never gets a URL.
  results["open"] = NSNumber::numberWithBool(false);
  web->webView()->loadHTMLStringBaseURL("<title>Refused</title>", nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(web->webView()->URL()) << "a false answer cancels the navigation";
  results["open"] = NSNumber::numberWithBool(true);
  web->webView()->loadHTMLStringBaseURL("<title>Shown</title>", nullptr);
  // The run loop is drained so the link function decides this load before the next request
  // replaces it.
  RunLoop::main().runUntilIdle();  // decided before the next load supersedes it
  // This request is asked of the link function like the others, then reaches the failure function,
  // whose entry shows the error as an NSString.
  web->webView()->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString("mailto:nobody@example.com")));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"region VXMapView 1", "title", "coordinate", "open VXWebView NSURL",
                                      "open VXWebView NSURL", "open VXWebView NSURL", "failed VXWebView NSString"}));

  // The annotation's coordinate asked through the runtime runs the function again.
  results["coordinate"] = VXLocationCoordinate2D::coordinate(-33.9, 18.4);
  EXPECT_EQ(objc::send<CLLocationCoordinate2D>(screen_, "coordinate"), (CLLocationCoordinate2D{-33.9, 18.4}));
  EXPECT_EQ(calls.back(), "coordinate");
}

}  // namespace

// Web navigation ----------------------------------------------------------------------

namespace {

// Adds a web view registered like the other views, with the screen as its delegate, for the
// navigation tests.
class WebCallbacksTest : public TableViewCallbacksTest {
 protected:
  void SetUp() override {
    TableViewCallbacksTest::SetUp();
    web_ = std::make_shared<VXWebView>();
    web_->initWithFrame(CGRectMake(0, 0, 320, 200));
    web_->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
    screen_->objectUniqueIdIndexer()->setObject(web_);
    web_->setAllFoundationProtocolsTo(screen_);
  }
  // The script evaluator is set through a static setter, so it is reset here before the base
  // teardown. Later tests then do not see this one's evaluator.
  void TearDown() override {
    WKWebView::setScriptEvaluator(nullptr);
    TableViewCallbacksTest::TearDown();
  }
  // Sends the WebKit finish selector to the screen, as WebKit would, with a fresh navigation
  // object.
  void finishNavigation() {
    objc::send<void>(screen_, std::string(WKNavigationDelegate::didFinishSelector), web_->webView(),
                     std::make_shared<WKNavigation>());
  }
  Ref<VXWebView> web_;
};

TEST_F(WebCallbacksTest, TheLinkFunctionDecidesEachNavigationWithAURL) {
  const Ref<VXWebView>& web = web_;
  const std::string decide(WKNavigationDelegate::decidePolicySelector);
  // Sends the decide-policy selector with an action for `url`, or one without a request when `url`
  // is null. It collects whatever the completion block receives, checks the block ran once, and
  // returns -1 if it never ran.
  const auto decision = [&](const Ref<NSURL>& url) {
    std::vector<NSInteger> policies;
    auto handler = NSBlock::make([&](NSInteger policy) { policies.push_back(policy); });
    auto action = std::make_shared<WKNavigationAction>(url ? NSURLRequest::requestWithURL(url) : nullptr,
                                                       WKNavigationAction::TypeOther);
    objc::send<void>(screen_, decide, web->webView(), action, handler);
    EXPECT_EQ(policies.size(), 1u) << "the handler is called exactly once";
    return policies.empty() ? NSInteger(-1) : policies.front();
  };
  const Ref<NSURL> url = NSURL::URLWithString("https://example.com/a");
  // A function of the selector's name is not the link function.
  addFunction(decide,
              {A::notNullClass(VXWebView::staticClass(), "web view"), A::notNullClass(NSURL::staticClass(), "url")},
              A::notNullBool(), "misnamed");
  EXPECT_TRUE(screen_->respondsToSelector(decide)) << "always answered";
  EXPECT_EQ(decision(url), WKNavigationActionPolicyAllow);
  EXPECT_TRUE(calls.empty());

  addFunction("webview:handleOpenOfUrl:",
              {A::notNullClass(VXWebView::staticClass(), "web view"), A::notNullClass(NSURL::staticClass(), "url")},
              A::notNullBool(), "open");
  // The function's answer, and the policy it gives.
  const std::vector<std::pair<id, NSInteger>> answers = {
      {NSNumber::numberWithBool(false), WKNavigationActionPolicyCancel},
      {NSNumber::numberWithInteger(0), WKNavigationActionPolicyCancel},
      {NSNumber::numberWithBool(true), WKNavigationActionPolicyAllow},
      {nullptr, WKNavigationActionPolicyAllow},
      {NSString::stringWithUTF8String("NO"), WKNavigationActionPolicyAllow},
  };
  for (const auto& [answer, policy] : answers) {
    results["open"] = answer;
    EXPECT_EQ(decision(url), policy) << (answer ? answer->description() : "nothing");
  }
  // One run of the link function for each answer, always with the web view's model and the URL.
  EXPECT_EQ(calls.size(), answers.size());
  EXPECT_EQ(calls.back(), "open VXWebView NSURL");
  calls.clear();
  // An action without a URL is allowed before the link function is consulted.
  EXPECT_EQ(decision(nullptr), WKNavigationActionPolicyAllow) << "no URL: allowed without asking";
  EXPECT_TRUE(calls.empty());

  // Finishing runs its function with the web view's model.
  addFunction("webView:didFinishNavigation", {A::notNullClass(VXWebView::staticClass(), "web view")}, nullptr,
              "finished");
  finishNavigation();
  EXPECT_EQ(calls, std::vector<std::string>{"finished VXWebView"});
}

// With auto height on, finishing a navigation measures the page's scroll height eleven times
// before the finish function runs. Clearing the running-tests flag instead runs the finish
// function first and spreads the measurements over the main loop's clock.
TEST_F(WebCallbacksTest, UnderTestsThePageIsMeasuredElevenTimesBeforeTheFinishFunctionRuns) {
  ManualMainLoop loop;
  web_->setAutoHeightBasedOnContent(true);
  addFunction("webView:didFinishNavigation", {A::notNullClass(VXWebView::staticClass(), "web view")}, nullptr,
              "finished");
  // The evaluator records each script as a call and gives an empty answer, so a measurement
  // changes no height here.
  WKWebView::setScriptEvaluator([](const WKWebView&, const std::string& script) {
    calls.push_back(script);
    return WKWebView::ScriptAnswer{};
  });
  const std::string measure = "document.documentElement.scrollHeight";
  // Eleven measurements are 0, 0.5, …, 5 seconds: 5 / 0.5 + 1 = 11.
  std::vector<std::string> expected(11, measure);
  expected.push_back("finished VXWebView");
  finishNavigation();
  EXPECT_EQ(calls, expected);

  // The app measures on the main queue, at 0, 0.5, ..., 5 s after the
  // navigation finished.
  calls.clear();
  {
    // Inside this block the running-tests flag is false, and the setting restores it when the
    // block ends.
    ScopedSetting<bool> app(&VXFRunningTestsHelper::isRunningTests, &VXFRunningTestsHelper::setRunningTests, false);
    finishNavigation();
    EXPECT_EQ(calls, std::vector<std::string>{"finished VXWebView"});
    RunLoop::main().runUntilIdle();
    // The finish call plus the measurement at 0 seconds.
    EXPECT_EQ(calls.size(), 2u) << "the first run comes at once";
    loop.clock->advance(4.9);
    RunLoop::main().runUntilIdle();
    // The clock is at 4.9 seconds, so the measurements at 0.5 through 4.5 have also run: 1 finish
    // call plus 10 measurements makes 11.
    EXPECT_EQ(calls.size(), 11u);
    loop.clock->advance(0.1);
    RunLoop::main().runUntilIdle();
    // After the last measurement at 5 seconds, the expected list is the same eleven measurements
    // with the finish call moved from the end to the front.
    expected.pop_back();
    expected.insert(expected.begin(), "finished VXWebView");
    EXPECT_EQ(calls, expected);
  }
}

}  // namespace

// Maps and their pins ------------------------------------------------------------------

namespace {

// Adds a map view registered like the other views, with the screen as its delegate, for the map
// and pin tests.
class MapCallbacksTest : public TableViewCallbacksTest {
 protected:
  void SetUp() override {
    TableViewCallbacksTest::SetUp();
    map_ = std::make_shared<VXMapView>();
    map_->initWithFrame(CGRectMake(0, 0, 320, 200));
    map_->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
    screen_->objectUniqueIdIndexer()->setObject(map_);
    map_->setAllFoundationProtocolsTo(screen_);
  }
  /// A model with the "coordinate" function (answering the label's result).
  Ref<VXModel> pin(const std::string& label) {
    Ref<VXModel> model = VXModel::model();
    addFunction("coordinate", {}, A::notNullClass(VXLocationCoordinate2D::staticClass(), "RETURN"),
                label + " coordinate", model);
    results[label + " coordinate"] = VXLocationCoordinate2D::coordinate(52.5, 13.4);
    return model;
  }
  Ref<VXMapView> map_;
};

// Each of the nine map events needs a function with the map's model and, where the row names one,
// a boolean flag. Every event then runs on the screen, which is the map's delegate.
TEST_F(MapCallbacksTest, TheDelegateModelHearsEachMapEventWithItsFunctionAndTheMapsModel) {
  // selector (the function's name), and the name of its boolean argument.
  const std::vector<std::pair<std::string, const char*>> rows = {
      {"mapView:regionWillChangeAnimated:", "animated"},
      {"mapViewDidChangeVisibleRegion:", nullptr},
      {"mapView:regionDidChangeAnimated:", "animated"},
      {"mapViewWillStartLoadingMap:", nullptr},
      {"mapViewDidFinishLoadingMap:", nullptr},
      {"mapViewWillStartRenderingMap:", nullptr},
      {"mapViewDidFinishRenderingMap:fullyRendered:", "fullyRendered"},
      {"mapViewWillStartLocatingUser:", nullptr},
      {"mapViewDidStopLocatingUser:", nullptr},
  };
  // None of the nine events is answered before its function exists. The annotation view callback
  // is answered regardless.
  for (const auto& [selector, flag] : rows) EXPECT_FALSE(screen_->respondsToSelector(selector)) << selector;
  EXPECT_TRUE(screen_->respondsToSelector("mapView:viewForAnnotation:")) << "always answered";

  // A function named after a row but without its flag answers nothing.
  addFunction("mapView:regionWillChangeAnimated:", {A::notNullClass(VXMapView::staticClass(), "map view")});
  EXPECT_FALSE(screen_->respondsToSelector("mapView:regionWillChangeAnimated:"));
  for (const auto& [selector, flag] : rows) {
    VXFunction::Arguments arguments = {A::notNullClass(VXMapView::staticClass(), "map view")};
    if (flag) arguments.push_back(A::notNullBool(std::string(flag)));
    addFunction(selector, std::move(arguments));
    EXPECT_TRUE(screen_->respondsToSelector(selector)) << selector;
  }

  auto window = UIView::viewWithFrame<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->addSubview(map_->view());
  window->layoutIfNeeded();
  // A second layout pass does not load the map again, so only one loading and one rendering pair
  // appear.
  window->layoutIfNeeded();  // loads once
  // A non-animated region change gives will change with 0, the visible-region change, and did
  // change with 0. Turning user location on and then off gives start and stop locating.
  map_->mapView()->setRegionAnimated({{1, 2}, {3, 4}}, false);
  map_->mapView()->setShowsUserLocation(true);
  map_->mapView()->setShowsUserLocation(false);
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "mapViewWillStartLoadingMap: VXMapView", "mapViewDidFinishLoadingMap: VXMapView",
                "mapViewWillStartRenderingMap: VXMapView", "mapViewDidFinishRenderingMap:fullyRendered: VXMapView 1",
                "mapView:regionWillChangeAnimated: VXMapView 0", "mapViewDidChangeVisibleRegion: VXMapView",
                "mapView:regionDidChangeAnimated: VXMapView 0", "mapViewWillStartLocatingUser: VXMapView",
                "mapViewDidStopLocatingUser: VXMapView"}));
  for (const id& object : callObjects) EXPECT_EQ(object, screen_);
}

// Each pin model gets its own annotation view. A text title gives a pin with a callout, an image
// gives an image view instead of a pin, and a number or a non-image answer shows nothing of its
// own. Adding an annotation again makes a new view rather than reusing one.
TEST_F(MapCallbacksTest, EachModelPinGetsANewViewFromItsOwnFunctions) {
  const Ref<UIImage> image = UIImage::imageWithSize(CGSizeMake(4, 3), UIColor::colorWithRed(0, 0, 1, 1));
  struct Case {
    std::string label;
    std::optional<id> title;  // the title function's answer, when it has one
    std::optional<id> image;  // the image function's answer, when it has one
    // `pinView` expects an MKPinAnnotationView, and `hasImage` expects the view's image to be
    // exactly `image_`.
    bool pinView, callout, hasImage;
    std::optional<std::string> shownTitle;
  };
  // "numbered" still gets a pin with a callout, but 7 is not a text, so no title is shown; "no
  // picture" answers a text where an image is due.
  const std::vector<Case> cases = {
      {"titled", NSString::stringWithUTF8String("Home"), std::nullopt, true, true, false, "Home"},
      {"pictured", std::nullopt, image, false, false, true, std::nullopt},
      {"no picture", std::nullopt, NSString::stringWithUTF8String("not an image"), false, false, false, std::nullopt},
      {"numbered", NSNumber::numberWithInteger(7), std::nullopt, true, true, false, std::nullopt},
  };
  // Each case adds one annotation, so case `i` is annotation `i` and its title sits at index `i`.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.label);
    Ref<VXModel> model = pin(c.label);
    if (c.title) {
      addFunction("title", {}, A::notNullNSStringClass(std::string("RETURN")), c.label + " title", model);
      results[c.label + " title"] = *c.title;
    }
    if (c.image) {
      addFunction("imageForAnnotation", {}, A::notNullClass(UIImage::staticClass(), "image"), c.label + " image",
                  model);
      results[c.label + " image"] = *c.image;
    }
    // A model answers "title" only when it owns a title function.
    EXPECT_EQ(model->respondsToSelector("title"), c.title.has_value());
    calls.clear();
    callObjects.clear();
    map_->mapView()->addAnnotation(model);
    Ref<MKAnnotationView> view = map_->mapView()->viewForAnnotationAt(i);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->annotation(), model);
    EXPECT_EQ(cast<MKPinAnnotationView>(view) != nullptr, c.pinView);
    EXPECT_EQ(view->canShowCallout(), c.callout);
    EXPECT_EQ(view->image() == image, c.hasImage);
    EXPECT_EQ(map_->mapView()->annotationTitles()[i], c.shownTitle);
    EXPECT_EQ(model->annotationCoordinate().latitude, 52.5);
    // The image function runs on the map's delegate; the others on the pin.
    for (size_t call = 0; call < calls.size(); ++call) {
      if (!calls[call].starts_with(c.label + " ")) continue;
      EXPECT_EQ(callObjects[call], calls[call].ends_with("image") ? screen_ : model) << calls[call];
    }
  }
  // `second` is the index the re-added first annotation will take. Its view must be a different
  // object from the one at index 0.
  auto second = map_->mapView()->annotations().size();
  map_->mapView()->addAnnotation(map_->mapView()->annotations().front());
  EXPECT_NE(map_->mapView()->viewForAnnotationAt(second), map_->mapView()->viewForAnnotationAt(0)) << "never reused";
}

// A plain point annotation gets no custom view, so the map keeps its standard view and shows the
// point's own title. One error is logged because the annotation is not a VXModel.
TEST_F(MapCallbacksTest, APlainPointKeepsTheStandardViewAndAPinWithoutCoordinateIsInvalid) {
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scope(log);
  map_->addAnnotationWithLatitude(NSNumber::numberWithDouble(1), NSNumber::numberWithDouble(2), std::string("Shop"));
  ASSERT_EQ(map_->mapView()->annotations().size(), 1u);
  EXPECT_FALSE(map_->mapView()->viewForAnnotationAt(0));
  EXPECT_EQ(map_->mapView()->annotationTitles(), (std::vector<std::optional<std::string>>{std::string("Shop")}));
  EXPECT_EQ(log->errors, std::vector<std::string>{"Found annotation that wasnt VXModel"});

  // A model without a coordinate function, or with one that answers no
  // coordinate, is placed nowhere, and says why.
  Ref<VXModel> bare = VXModel::model();
  Ref<VXModel> wrong = VXModel::model();
  addFunction("coordinate", {}, A::notNullClass(VXLocationCoordinate2D::staticClass(), "RETURN"), "wrong", wrong);
  results["wrong"] = NSString::stringWithUTF8String("52.5,13.4");
  for (const Ref<VXModel>& model : {bare, wrong}) {
    log->errors.clear();
    EXPECT_FALSE(CLLocationCoordinate2DIsValid(model->annotationCoordinate()));
    EXPECT_EQ(log->errors.size(), 1u);
  }
  // The numbers the pins use form a valid coordinate, so the invalid results above come only from
  // the missing or wrong answer.
  EXPECT_TRUE(CLLocationCoordinate2DIsValid({52.5, 13.4}));
}

// The annotation protocol has three optional interfaces, all without arguments. Title and
// coordinate return "RETURN"; the image returns a result named "image" and maps to no UIKit
// selector.
TEST(AnnotationProtocol, NamesTheCoordinateTitleAndImageFunctions) {
  auto optional = VXAnnotationProtocol::protocol()->allOptionalFunctionInterfacesSet();
  ASSERT_TRUE(optional);
  std::vector<std::string> names;
  for (const Ref<VXFunctionInterface>& interface : *optional) {
    names.push_back(interface->functionName() + " -> " + interface->returnFunctionArgument()->name().value_or("") +
                    " " + interface->returnFunctionArgument()->argumentClass()->name());
    EXPECT_TRUE(interface->functionArgumentsArray().empty());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"title -> RETURN NSString", "coordinate -> RETURN VXLocationCoordinate2D",
                                             "imageForAnnotation -> image UIImage"}));
  EXPECT_TRUE(VXAnnotationProtocol::protocol()->allRequiredFunctionInterfacesSet()->empty());
  EXPECT_FALSE(VXAnnotationProtocol::functionInterface("imageForAnnotation")) << "no selector maps to the image";
}

// The map delegate protocol lists the nine events in the order shown, with their argument counts.
// The annotation view selector is not part of it, although the screen always answers it.
TEST(MapViewDelegateProtocol, ListsTheNineEventsInTheirOrder) {
  auto optional = VXMapViewDelegateProtocol::protocol()->allOptionalFunctionInterfacesSet();
  ASSERT_TRUE(optional);
  std::vector<std::string> names;
  for (const Ref<VXFunctionInterface>& interface : *optional)
    names.push_back(interface->functionName() + " " + std::to_string(interface->functionArgumentsArray().size()));
  EXPECT_EQ(names, (std::vector<std::string>{"mapView:regionWillChangeAnimated: 2", "mapViewDidChangeVisibleRegion: 1",
                                             "mapView:regionDidChangeAnimated: 2", "mapViewWillStartLoadingMap: 1",
                                             "mapViewDidFinishLoadingMap: 1", "mapViewWillStartRenderingMap: 1",
                                             "mapViewDidFinishRenderingMap:fullyRendered: 2",
                                             "mapViewWillStartLocatingUser: 1", "mapViewDidStopLocatingUser: 1"}));
  EXPECT_TRUE(VXMapViewDelegateProtocol::protocol()->allRequiredFunctionInterfacesSet()->empty());
  EXPECT_FALSE(VXMapViewDelegateProtocol::functionInterface("mapView:viewForAnnotation:"));
}

}  // namespace

// Image pickers ----------------------------------------------------------------------

namespace {

// Puts a root view controller in a key, visible window, so the tests can present an image picker
// over it.
class ImagePickerCallbacksTest : public TableViewCallbacksTest {
 protected:
  void SetUp() override {
    TableViewCallbacksTest::SetUp();
    root_->init();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  /// A picker shown over the root, with the screen as its delegate.
  Ref<UIImagePickerController> showPicker(bool allowsEditing = false) {
    auto picker = UIImagePickerController::picker();
    picker->setAllowsEditing(allowsEditing);
    picker->setDelegate(screen_);
    root_->presentViewController(picker, true, nullptr);
    RunLoop::main().runUntilIdle();
    return picker;
  }
  bool shown() const { return root_->presentedViewController() != nullptr; }

  // Members are initialised in declaration order, so the manual main loop exists before the root,
  // window and image are made.
  ManualMainLoop loop_;
  Ref<UIViewController> root_ = std::make_shared<UIViewController>();
  Ref<UIWindow> window_ = UIView::viewWithFrame<UIWindow>(CGRectMake(0, 0, 390, 844));
  Ref<UIImage> image_ = UIImage::imageWithSize(CGSizeMake(4, 3), UIColor::colorWithRed(0, 0, 1, 1));
};

// The picker's finish and cancel callbacks are always answered. With functions, the finish
// function gets the picker, the info, the original image and the edited image (or NSNull), and the
// picker is dismissed on the next main-loop pass.
TEST_F(ImagePickerCallbacksTest, TheScreensFunctionRunsWithThePickAndThenThePickerGoes) {
  const std::string finish = VXImagePickerControllerDelegate::didFinishPicking;
  const std::string cancel = VXImagePickerControllerDelegate::didCancel;
  // Always answered: the callbacks themselves decide what happens.
  EXPECT_TRUE(screen_->respondsToSelector(finish));
  EXPECT_TRUE(screen_->respondsToSelector(cancel));
  // Without functions nothing runs and the picker stays up.
  auto picker = showPicker();
  picker->pick(image_);
  picker->cancel();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(calls.empty());
  picker->dismissViewControllerAnimated(false, nullptr);

  addFunction(finish,
              {A::notNullClass(UIImagePickerController::staticClass(), "picker"),
               A::notNullClass(NSDictionary::staticClass(), "info"),
               A::notNullClass(UIImage::staticClass(), "original"), A::nullableClass(UIImage::staticClass(), "edited")},
              nullptr, "picked");
  addFunction(cancel, {A::notNullClass(UIImagePickerController::staticClass(), "picker")}, nullptr, "cancelled");
  // An info dictionary whose media type is a movie and which holds no image.
  auto noImage = NSMutableDictionary::dictionary();
  noImage->setObject(NSString::stringWithUTF8String("public.movie"), UIImagePickerController::MediaType);
  struct Case {
    std::string name;
    std::function<void(const Ref<UIImagePickerController>&)> act;
    bool allowsEditing;
    std::vector<std::string> calls;
    size_t errors;
  };
  // Without editing, the edited image reaches the function as NSNull. With editing, it is the
  // picked UIImage. Finish info without an image runs nothing and logs one error.
  const std::vector<Case> cases = {
      {"picked",
       [&](auto& p) { p->pick(image_); },
       false,
       {"picked UIImagePickerController NSMutableDictionary UIImage NSNull"},
       0},
      {"picked and edited",
       [&](auto& p) { p->pick(image_); },
       true,
       {"picked UIImagePickerController NSMutableDictionary UIImage UIImage"},
       0},
      {"cancelled", [&](auto& p) { p->cancel(); }, false, {"cancelled UIImagePickerController"}, 0},
      {"a movie", [&](auto& p) { objc::send<void>(screen_, finish, p, Ref<NSDictionary>(noImage)); }, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto log = std::make_shared<ErrorLog>();
    ScopedLog scope(log);
    calls.clear();
    picker = showPicker(c.allowsEditing);
    c.act(picker);
    // Straight after the act the picker is still shown; only draining the main loop dismisses it,
    // so the function runs first.
    EXPECT_TRUE(shown()) << "the function runs while the picker is up";
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(shown());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(log->errors.size(), c.errors);
  }
}

}  // namespace

// Grids and pickers -------------------------------------------------------------------

namespace {

// Adds a grid and a picker view registered like the other views. Each test sets the screen as
// their delegate itself.
class GridAndPickerCallbacksTest : public TableViewCallbacksTest {
 protected:
  void SetUp() override {
    TableViewCallbacksTest::SetUp();
    grid_ = std::make_shared<VXCollectionView>();
    grid_->initWithFrame(CGRectMake(0, 0, 320, 440));
    picker_ = std::make_shared<VXPickerView>();
    picker_->initWithFrame(CGRectMake(0, 0, 320, 200));
    for (const Ref<VXView>& view : {Ref<VXView>(grid_), Ref<VXView>(picker_)}) {
      view->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
      screen_->objectUniqueIdIndexer()->setObject(view);
    }
  }
  static VXFunction::Arguments itemArguments() {
    return {A::notNullClass(VXCollectionView::staticClass(), "g"), A::notNullInt(std::string("i")),
            A::notNullInt(std::string("s"))};
  }
  // Grid and layout, then the item only when `withItem` is true, then the section. Without the
  // item there are three arguments.
  static VXFunction::Arguments flowArguments(bool withItem) {
    VXFunction::Arguments arguments{A::notNullClass(VXCollectionView::staticClass(), "g"),
                                    A::notNullClass(UICollectionViewLayout::staticClass(), "l")};
    if (withItem) arguments.push_back(A::notNullInt(std::string("i")));
    arguments.push_back(A::notNullInt(std::string("s")));
    return arguments;
  }
  static Ref<NSIndexPath> item(NSInteger i, NSInteger s = 0) { return NSIndexPath::indexPathForItemInSection(i, s); }

  Ref<VXCollectionView> grid_;
  Ref<VXPickerView> picker_;
};

// Without functions, the grid and picker callbacks return fixed defaults: no sections or items,
// selection allowed, 50 × 50 items, spacing 10, no header, no picker wheels and no title. UIKit's
// own answer of one section stands because the model does not answer that selector.
TEST_F(GridAndPickerCallbacksTest, WithoutFunctionsTheCallbacksGiveTheirDefaults) {
  auto log = std::make_shared<MessageLog>();
  ScopedLog scopedLog(log);
  grid_->setAllFoundationProtocolsTo(screen_);
  Ref<UICollectionView> grid = grid_->collectionView();
  const Ref<UICollectionViewLayout> layout = grid->collectionViewLayout();
  EXPECT_EQ(grid->numberOfSections(), 1);  // UIKit's own: the model does not answer the sections callback
  EXPECT_FALSE(screen_->respondsToSelector("numberOfSectionsInCollectionView:"));
  EXPECT_FALSE(screen_->respondsToSelector("collectionView:layout:sizeForItemAtIndexPath:"));
  EXPECT_EQ(VXModelCollectionViewCallbacks::numberOfSectionsInCollectionView(screen_.get(), grid), 0);
  EXPECT_EQ(VXModelCollectionViewCallbacks::collectionViewNumberOfItemsInSection(screen_.get(), grid, 0), 0);
  EXPECT_TRUE(VXModelCollectionViewCallbacks::collectionViewShouldSelectItemAtIndexPath(screen_.get(), grid, item(0)));
  EXPECT_EQ(
      VXModelCollectionViewCallbacks::collectionViewLayoutSizeForItemAtIndexPath(screen_.get(), grid, layout, item(0)),
      (CGSize{50, 50}));
  EXPECT_EQ(VXModelCollectionViewCallbacks::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(screen_.get(), grid,
                                                                                                    layout, 0),
            10.0);
  EXPECT_EQ(VXModelCollectionViewCallbacks::collectionViewLayoutReferenceSizeForHeaderInSection(screen_.get(), grid,
                                                                                                layout, 0),
            CGSizeZero);
  // No cell model: an empty plain cell the grid dequeued, logged; never a
  // host, which once reused would keep another item's cell model.
  grid->registerClassForCellWithReuseIdentifier(UIMasterCollectionViewCell::staticClass(), "MasterCollectionViewCell");
  Ref<UICollectionViewCell> empty =
      VXModelCollectionViewCallbacks::collectionViewCellForItemAtIndexPath(screen_.get(), grid, item(0));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->objcClass(), UICollectionViewCell::staticClass());
  EXPECT_TRUE(empty->contentView()->subviews().empty());
  // The empty cell is the one logged message.
  EXPECT_EQ(log->messages.size(), 1u);

  // The picker has no components, a width of 0 for component 0, no row height callback and no
  // title.
  picker_->setAllFoundationProtocolsTo(screen_);
  Ref<UIPickerView> picker = picker_->pickerView();
  EXPECT_EQ(picker->numberOfComponents(), 0);
  EXPECT_EQ(VXModelPickerViewCallbacks::pickerViewWidthForComponent(screen_.get(), picker, 0), 0.0);
  EXPECT_FALSE(screen_->respondsToSelector("pickerView:rowHeightForComponent:"));
  EXPECT_FALSE(VXModelPickerViewCallbacks::pickerViewTitleForRowForComponent(screen_.get(), picker, 0, 0));
}

// A grid answered by screen functions: three items of 120 × 80 with 0.1 spacing between lines.
// Each item's cell is asked once, and a tap reaches the selection function.
TEST_F(GridAndPickerCallbacksTest, GridFunctionsGiveItemsSizesSpacingsAndSelections) {
  auto cell = VXCell::collectionViewCell();
  application_->archivedCellsIndexer()->setCell(cell);
  addFunction("gridView:numberOfItemsInSection:",
              {A::notNullClass(VXCollectionView::staticClass(), "g"), A::notNullInt(std::string("s"))},
              A::notNullNSNumberClass(std::string("RETURN")), "items");
  addFunction("gridView:cellForItem:andSection:", itemArguments(), A::notNullClass(VXCell::staticClass(), "RETURN"),
              "cell");
  addFunction("gridView:layout:sizeForItemAtRow:andSection:", flowArguments(true),
              A::notNullClass(VXSize::staticClass(), "RETURN"), "size");
  addFunction("gridView:layout:minimumLineSpacingForSectionAtIndex:", flowArguments(false),
              A::notNullFloat(std::string("RETURN")), "line");
  addFunction("gridView:didSelectItem:andSection:", itemArguments(), nullptr, "selected");
  results["items"] = NSNumber::numberWithInteger(3);
  results["cell"] = NSString::stringWithUTF8String("cell:" + cell->uniqueId());
  results["size"] = std::make_shared<VXSize>()->initWithWidth(120, 80);
  results["line"] = NSNumber::numberWithDouble(0.1);

  grid_->setAllFoundationProtocolsTo(screen_);
  Ref<UICollectionView> grid = grid_->collectionView();
  grid->registerClassForCellWithReuseIdentifier(UIMasterCollectionViewCell::staticClass(), "MasterCollectionViewCell");
  const Ref<UICollectionViewLayout> layout = grid->collectionViewLayout();
  // The 0.1 answer comes back as exactly 0.1, unlike a table row height, which passes through a
  // float.
  EXPECT_EQ(VXModelCollectionViewCallbacks::collectionViewLayoutMinimumLineSpacingForSectionAtIndex(screen_.get(), grid,
                                                                                                    layout, 0),
            0.1);  // not narrowed
  EXPECT_FALSE(screen_->respondsToSelector("collectionView:shouldHighlightItemAtIndexPath:"));
  calls.clear();
  std::vector<Ref<UICollectionViewCell>> cells = grid->visibleCells();
  ASSERT_EQ(cells.size(), 3u);
  // In a 320-point grid, two 120-point items fit on a line and a third does not, so item 2 starts
  // the second line. That line begins at 80 + 0.1 = 80.1.
  EXPECT_EQ(grid->frameForItemAtIndexPath(item(2)), CGRectMake(0, 80.1, 120, 80));  // two a line
  for (const auto& shown : cells) {
    auto host = cast<UIMasterCollectionViewCell>(shown);
    ASSERT_TRUE(host && host->vxCell());
    EXPECT_EQ(host->vxCell()->objectUniqueIdIndexer()->actualObject(screen_->uniqueId()), screen_);
  }
  // Item 1's cell is asked for exactly once while the visible cells are gathered.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "cell VXCollectionView 1 0"), 1);
  calls.clear();
  grid->tapItemAsUser(item(2));
  EXPECT_EQ(calls, std::vector<std::string>{"selected VXCollectionView 2 0"});
}

// Picker functions give two wheels of four rows. The row height passes through a float, a number
// where a title is due gives no title, and a user pick reaches the pick function.
TEST_F(GridAndPickerCallbacksTest, PickerFunctionsGiveWheelsTitlesAndPicks) {
  const auto picker = [] { return A::notNullClass(VXPickerView::staticClass(), "p"); };
  addFunction("numberOfComponentsInPickerView:", {picker()}, A::notNullInt(std::string("RETURN")), "components");
  addFunction("pickerView:numberOfRowsInComponent:", {picker(), A::notNullInt(std::string("c"))},
              A::notNullInt(std::string("RETURN")), "rows");
  addFunction("pickerView:rowHeightForComponent:", {picker(), A::notNullInt(std::string("c"))},
              A::notNullFloat(std::string("RETURN")), "height");
  addFunction("pickerView:titleForRow:forComponent:",
              {picker(), A::notNullInt(std::string("r")), A::notNullInt(std::string("c"))},
              A::notNullNSStringClass(std::string("RETURN")), "title");
  addFunction("pickerView:didSelectRow:inComponent:",
              {picker(), A::notNullInt(std::string("r")), A::notNullInt(std::string("c"))}, nullptr, "picked");
  results["components"] = NSNumber::numberWithInteger(2);
  results["rows"] = NSNumber::numberWithInteger(4);
  results["height"] = NSNumber::numberWithDouble(44.3);
  // While the title function answers a number, every row has no title.
  results["title"] = NSNumber::numberWithInteger(7);  // not a text: no title

  picker_->setAllFoundationProtocolsTo(screen_);
  Ref<UIPickerView> view = picker_->pickerView();
  EXPECT_EQ(view->numberOfComponents(), 2);
  EXPECT_EQ(view->numberOfRowsInComponent(1), 4);
  // 44.3 comes back as 44.29999923706055, which is 44.3 as a float widened back to double.
  EXPECT_EQ(VXModelPickerViewCallbacks::pickerViewRowHeightForComponent(screen_.get(), view, 0), 44.29999923706055);
  EXPECT_FALSE(view->titleForRowInComponent(0, 0));
  results["title"] = NSString::stringWithUTF8String("Small");
  EXPECT_EQ(std::string(view->titleForRowInComponent(1, 0)->UTF8String()), "Small");
  calls.clear();
  // Row 3 of component 1 is picked: the function gets row then component, and the picker keeps the
  // selection.
  EXPECT_TRUE(view->pickRowAsUser(3, 1));
  EXPECT_EQ(calls, std::vector<std::string>{"picked VXPickerView 3 1"});
  EXPECT_EQ(view->selectedRowInComponent(1), 3);
  // The two described selections, by the identities app descriptions use:
  // rows and components outside the wheels change nothing.
  const auto select = [&](std::string_view identifier, std::vector<NSInteger> numbers) {
    VXInvocation::Arguments arguments;
    for (NSInteger number : numbers) arguments.push_back(NSNumber::numberWithInteger(number));
    arguments.push_back(NSNumber::numberWithBool(false));
    VXMethodInvocation::methodInvocationWithObject(picker_, VXMethod::methodWithMethodUniqueIdentifier(identifier),
                                                   std::move(arguments))
        ->invoke();
  };
  const std::string_view inComponent = "VXPickerView|selectRow:inComponent:animated:|view";
  const std::string_view simple = "VXPickerView|selectRowEASimpleWithRow:animated:";
  // With two components of four rows, row 9 and component 2 are out of range, and the simple
  // method's -1 and 4 fall outside rows 0…3. None of these four calls changes a selection.
  select(inComponent, {9, 0});
  select(inComponent, {1, 2});
  select(simple, {-1});
  select(simple, {4});
  EXPECT_EQ(view->selectedRowInComponent(0), 0);
  EXPECT_EQ(view->selectedRowInComponent(1), 3);
  select(inComponent, {2, 1});
  EXPECT_EQ(view->selectedRowInComponent(1), 2);
  // The simple method selects in component 0: row 3 there, while component 1 keeps row 2.
  select(simple, {3});
  EXPECT_EQ(view->selectedRowInComponent(0), 3);
}

// The first time an item is shown, the grid's flow layout takes its item size and estimated size
// from the cell template. It keeps that size for the rest of the application, however the archive
// changes, and reads the template again only when another application is current.
TEST_F(GridAndPickerCallbacksTest, ATemplateSizesTheGridOncePerApplication) {
  auto cell = VXCell::collectionViewCell();
  cell->setSize(VXSize::classInit(100, 50));
  application_->archivedCellsIndexer()->setCell(cell);
  grid_->enableAutomatedArrayDatasource(cell->uniqueId());
  const auto layout = [&] { return cast<UICollectionViewFlowLayout>(grid_->collectionView()->collectionViewLayout()); };
  // Before any data, the layout keeps the automatic size.
  EXPECT_EQ(layout()->itemSize(), UICollectionViewFlowLayoutAutomaticSize);
  grid_->automatedArrayDatasource()->setArray(NSArray::arrayWithObjects({NSString::stringWithUTF8String("a")}));
  EXPECT_EQ(layout()->itemSize(), (CGSize{100, 50}));
  EXPECT_EQ(layout()->estimatedItemSize(), (CGSize{100, 50}));

  // The archive changes, but the size read first stays for this application.
  cell->setSize(VXSize::classInit(30, 30));
  application_->archivedCellsIndexer()->setCell(cell);
  // The layout is updated again after the template is archived at 30 × 30, yet the size read first
  // stays. An empty array leaves no items.
  grid_->updateCollectionViewFlowLayout(false);
  grid_->automatedArrayDatasource()->setArray(nullptr);
  EXPECT_EQ(layout()->itemSize(), (CGSize{100, 50}));
  EXPECT_EQ(grid_->collectionView()->numberOfItemsInSection(0), 0);

  // Another application's template of the same id is read anew.
  auto other = VXApplication::application();
  other->archivedCellsIndexer()->setCell(cell);
  // Makes `other` current for the rest of the test, so the same template id is looked up in its
  // archive and read afresh.
  CurrentApplication current(other);
  grid_->automatedArrayDatasource()->setArray(nullptr);
  EXPECT_EQ(layout()->itemSize(), (CGSize{30, 30}));
}

}  // namespace

// Text inputs and search bars ---------------------------------------------------------

namespace {

// The UIKit selector of the text field's change callback. The screen always answers it, even
// without functions.
constexpr const char* kShouldChange = "textField:shouldChangeCharactersInRange:replacementString:";

// A text field, an editable text view and a search bar are registered like the other views. The
// screen is made their delegate through the runtime.
class TextInputCallbacksTest : public TableViewCallbacksTest {
 protected:
  void SetUp() override {
    TableViewCallbacksTest::SetUp();
    field_ = std::make_shared<VXTextField>();
    field_->initWithFrame(CGRectMake(0, 0, 320, 40));
    textView_ = std::make_shared<VXTextView>();
    textView_->initWithFrame(CGRectMake(0, 0, 320, 200));
    textView_->textView()->setEditable(true);  // editable only in a running application
    bar_ = std::make_shared<VXSearchBar>();
    bar_->initWithFrame(CGRectMake(0, 0, 320, 56));
    for (const Ref<VXView>& view : {Ref<VXView>(field_), Ref<VXView>(textView_), Ref<VXView>(bar_)}) {
      view->setObjectUniqueIdIndexer(screen_->objectUniqueIdIndexer());
      screen_->objectUniqueIdIndexer()->setObject(view);
      objc::send<void>(view, "setAllFoundationProtocolsTo:", screen_);
    }
  }
  static Ref<A> fieldArgument() { return A::notNullClass(VXTextField::staticClass(), "text field"); }
  // View model, then range location, then range length, then the replacement text, in the order
  // the change functions take them.
  static VXFunction::Arguments changeArguments(ObjCClass* viewClass) {
    return {A::notNullClass(viewClass, "v"), A::notNullInt(std::string("location")),
            A::notNullInt(std::string("length")), A::notNullNSStringClass(std::string("replacement"))};
  }
  // A did-change function that receives the whole would-be text, and a change function whose
  // boolean answer decides the edit.
  void addChangeFunctions() {
    addFunction("textFieldDidChange:newText:", {fieldArgument(), A::notNullNSStringClass(std::string("newText"))},
                nullptr, "didChange");
    addFunction("textField:shouldChangeCharactersInRangeLocation:andRangeLentgh:replacementString:",
                changeArguments(VXTextField::staticClass()), A::notNullBool(std::string("RETURN")), "change");
  }
  /// The field's change callback, as UIKit sends it.
  bool change(NSUInteger location, NSUInteger length, const char* replacement) {
    return objc::send<bool>(screen_, kShouldChange, field_->textFieldView(),
                            id(NSValue::valueWithRange({location, length})),
                            id(NSString::stringWithUTF8String(replacement)));
  }

  Ref<VXTextField> field_;
  Ref<VXTextView> textView_;
  Ref<VXSearchBar> bar_;
};

// With no functions, only the field's change callback and the class's own picker cancel are
// answered. Each paste goes through unasked, and no function runs.
TEST_F(TextInputCallbacksTest, WithoutFunctionsOnlyTheFieldsChangeIsAnsweredAndEveryEditIsAllowed) {
  for (const char* selector :
       {"textFieldShouldBeginEditing:", "textFieldDidBeginEditing:", "textFieldShouldEndEditing:",
        "textFieldDidEndEditing:", "textFieldShouldClear:", "textFieldShouldReturn:", "textViewShouldBeginEditing:",
        "textViewDidBeginEditing:", "textView:shouldChangeTextInRange:replacementText:", "searchBar:textDidChange:",
        "searchBarShouldBeginEditing:", "searchBarSearchButtonClicked:",
        "searchBar:shouldChangeTextInRange:replacementText:"})
    EXPECT_FALSE(screen_->respondsToSelector(selector)) << selector;
  EXPECT_TRUE(screen_->respondsToSelector(kShouldChange));
  EXPECT_TRUE(screen_->respondsToSelector("imagePickerControllerDidCancel:")) << "implemented by the class";

  EXPECT_TRUE(UITextEditing::paste(*field_->textFieldView(), "Ada"));
  EXPECT_TRUE(UITextEditing::paste(*textView_->textView(), "Notes"));
  EXPECT_TRUE(UITextEditing::paste(*bar_->searchBarView(), "query"));
  EXPECT_EQ(field_->textFieldView()->text(), "Ada");
  EXPECT_TRUE(calls.empty());
}

// For every proposed edit, the did-change function first receives the text as it would be after
// the edit. The change function then receives location, length and replacement and decides.
TEST_F(TextInputCallbacksTest, TheDidChangeFunctionSeesTheWouldBeTextBeforeTheChangeFunctionDecides) {
  addChangeFunctions();
  struct Case {
    const char* before;
    NSUInteger location, length;
    const char* replacement;
    const char* newText;
  };
  // "Hello world" with 5 characters from 6 replaced by "there" gives "Hello there". The emoji is
  // two UTF-16 units, so location 1, length 2 covers just it.
  const Case cases[] = {
      {"ab", 2, 0, "c", "abc"},                       // typing at the end
      {"abc", 2, 1, "", "ab"},                        // deleting the last character
      {"Hello world", 6, 5, "there", "Hello there"},  // pasting over a selection
      {"a\U0001F600b", 1, 2, "x", "axb"},             // the range counts UTF-16 code units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newText);
    calls.clear();
    texts.clear();
    field_->textFieldView()->setText(c.before);
    results["change"] = NSNumber::numberWithBool(false);
    EXPECT_FALSE(change(c.location, c.length, c.replacement));
    EXPECT_EQ(calls, (std::vector<std::string>{"didChange VXTextField NSString",
                                               "change VXTextField " + std::to_string(c.location) + " " +
                                                   std::to_string(c.length) + " NSString"}));
    // The texts seen are the would-be text first, then the replacement, in call order.
    EXPECT_EQ(texts, (std::vector<std::string>{c.newText, c.replacement}));
  }
  // A refused edit keeps the field's text, although did-change saw the new one.
  field_->textFieldView()->setText("ab");
  calls.clear();
  // A paste replaces the whole text. A refusal leaves "ab", although did-change ran first with the
  // new text.
  EXPECT_FALSE(UITextEditing::paste(*field_->textFieldView(), "abc"));
  EXPECT_EQ(field_->textFieldView()->text(), "ab");
  EXPECT_EQ(calls.front(), "didChange VXTextField NSString");
  // Only a boolean or a number that is exactly 0 or 1 answers; 2 keeps the default.
  results["change"] = NSNumber::numberWithInt(2);
  EXPECT_TRUE(UITextEditing::paste(*field_->textFieldView(), "abc"));
  EXPECT_EQ(field_->textFieldView()->text(), "abc");
}

// A did-change function on its own hears every paste and never blocks one, so pasting "" empties
// the field.
TEST_F(TextInputCallbacksTest, ADidChangeFunctionAloneHearsEveryEditAndAllowsIt) {
  addFunction("textFieldDidChange:newText:", {fieldArgument(), A::notNullNSStringClass(std::string("any"))}, nullptr,
              "didChange");
  EXPECT_TRUE(UITextEditing::paste(*field_->textFieldView(), "A"));
  EXPECT_TRUE(UITextEditing::paste(*field_->textFieldView(), ""));
  EXPECT_EQ(texts, (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(field_->textFieldView()->text(), "");
}

// Each begin, end and clear callback of the field and text view gets a false or true from its
// function, and that answer decides. A BooleanNumber counts as true.
TEST_F(TextInputCallbacksTest, FieldAndTextViewShouldCallbacksAnswerTheirFunctions) {
  struct Case {
    const char* name;  // the interface name, also the UIKit selector
    Ref<A> viewArgument;
    std::function<bool()> ask;
  };
  const Ref<UITextField> field = field_->textFieldView();
  const Ref<UITextView> textView = textView_->textView();
  const Ref<A> viewArgument = A::notNullClass(VXTextView::staticClass(), "text view");
  const Case cases[] = {
      {"textFieldShouldBeginEditing:", fieldArgument(), [&] { return field->becomeFirstResponder(); }},
      {"textFieldShouldEndEditing:", fieldArgument(), [&] { return field->resignFirstResponder(); }},
      {"textFieldShouldClear:", fieldArgument(),
       [&] { return objc::send<bool>(screen_, "textFieldShouldClear:", field); }},
      {"textViewShouldBeginEditing:", viewArgument, [&] { return textView->becomeFirstResponder(); }},
      {"textViewShouldEndEditing:", viewArgument, [&] { return textView->resignFirstResponder(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Each case adds another function to the screen under the same label "should". All of them
    // share `results["should"]`, and the field's begin and end functions stay for the checks
    // below.
    addFunction(c.name, {c.viewArgument}, A::notNullBool(std::string("RETURN")), "should");
    EXPECT_TRUE(screen_->respondsToSelector(c.name));
    results["should"] = NSNumber::numberWithBool(false);
    EXPECT_FALSE(c.ask());
    results["should"] = BooleanNumber::numberWithBool(true);
    EXPECT_TRUE(c.ask());
    ASSERT_EQ(calls.size(), 2u);
    // The function gets the model of whichever view asked, so the entry names VXTextView or
    // VXTextField.
    EXPECT_EQ(calls[0], std::string("should ") + (c.viewArgument == viewArgument ? "VXTextView" : "VXTextField"));
  }
  // The did-begin and did-end functions hear the editing.
  addFunction("textFieldDidBeginEditing:", {fieldArgument()}, nullptr, "began");
  addFunction("textFieldDidEndEditing:", {fieldArgument()}, nullptr, "ended");
  calls.clear();
  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_TRUE(field->resignFirstResponder());
  // The field's begin and end functions from the loop still answer true, so each change of first
  // responder asks first and then tells.
  EXPECT_EQ(calls, (std::vector<std::string>{"should VXTextField", "began VXTextField", "should VXTextField",
                                             "ended VXTextField"}));
}

// The return-key interface belongs to the text field class. A function whose object class is the
// view controller matches nothing, so the screen allows the return and runs nothing.
TEST_F(TextInputCallbacksTest, TheReturnFunctionRunsOnATextFieldNotOnAScreen) {
  const Ref<UITextField> field = field_->textFieldView();
  addFunction("textFieldShouldReturn:", {fieldArgument()}, A::notNullBool(std::string("RETURN")), "screen", nullptr,
              VXViewController::staticClass());
  EXPECT_FALSE(screen_->respondsToSelector("textFieldShouldReturn:"));
  results["screen"] = NSNumber::numberWithBool(false);
  EXPECT_TRUE(objc::send<bool>(screen_, "textFieldShouldReturn:", field));
  // Adding the function again with the text field as object class makes the selector answered, and
  // its false answer refuses the return.
  addFunction("textFieldShouldReturn:", {fieldArgument()}, A::notNullBool(std::string("RETURN")), "field", nullptr,
              VXTextField::staticClass());
  EXPECT_TRUE(screen_->respondsToSelector("textFieldShouldReturn:"));
  results["field"] = NSNumber::numberWithBool(false);
  EXPECT_FALSE(objc::send<bool>(screen_, "textFieldShouldReturn:", field));
  EXPECT_EQ(calls, (std::vector<std::string>{"field VXTextField"}));
}

// The text view asks only its change function. A paste of "xyz" over "ab" arrives as location 0,
// length 2; it is refused, the text stays, and the replacement is passed as is.
TEST_F(TextInputCallbacksTest, ATextViewIsAskedAboutChangesOnlyWithAChangeFunction) {
  const Ref<UITextView> textView = textView_->textView();
  textView->setText("ab");
  addFunction("textView:shouldChangeTextInRangeLocation:andRangeLentgh:replacementString:",
              changeArguments(VXTextView::staticClass()), A::notNullBool(std::string("RETURN")), "change");
  results["change"] = NSNumber::numberWithBool(false);
  EXPECT_FALSE(UITextEditing::paste(*textView, "xyz"));
  EXPECT_EQ(textView->text(), "ab");
  EXPECT_EQ(calls, (std::vector<std::string>{"change VXTextView 0 2 NSString"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"xyz"}));
}

// The search bar's begin and end functions decide editing, and the text function hears each change
// with the new text. The did-begin, did-end and button functions hear their events in order.
TEST_F(TextInputCallbacksTest, SearchBarFunctionsHearTextEditingAndButtons) {
  const Ref<UISearchBar> bar = bar_->searchBarView();
  const Ref<A> barArgument = A::notNullClass(VXSearchBar::staticClass(), "search bar");
  // Only the bar: not the text-change interface, which takes the text too.
  addFunction("searchBar:textDidChange:", {barArgument}, nullptr, "wrong");
  EXPECT_FALSE(screen_->respondsToSelector("searchBar:textDidChange:"));
  addFunction("searchBar:textDidChange:", {barArgument, A::notNullNSStringClass(std::string("searchText"))}, nullptr,
              "text");
  addFunction("searchBarShouldBeginEditing:", {barArgument}, A::notNullBool(std::string("RETURN")), "shouldBegin");
  addFunction("searchBarShouldEndEditing:", {barArgument}, A::notNullBool(std::string("RETURN")), "shouldEnd");
  for (const char* name :
       {"searchBarTextDidBeginEditing:", "searchBarTextDidEndEditing:", "searchBarBookmarkButtonClicked:",
        "searchBarCancelButtonClicked:", "searchBarSearchButtonClicked:", "searchBarResultsListButtonClicked:"})
    addFunction(name, {barArgument});

  results["shouldBegin"] = NSNumber::numberWithBool(false);
  // The refused begin still records a "shouldBegin" call. The paste after it asks again, gets true
  // and begins editing before the text changes.
  EXPECT_FALSE(bar->becomeFirstResponder());
  results["shouldBegin"] = NSNumber::numberWithBool(true);
  EXPECT_TRUE(UITextEditing::paste(*bar, "Ada"));
  EXPECT_TRUE(UITextEditing::paste(*bar, ""));
  results["shouldEnd"] = NSNumber::numberWithBool(false);
  // A refused end leaves the bar editing; the next end, allowed, runs the did-end function.
  EXPECT_FALSE(bar->resignFirstResponder());
  EXPECT_TRUE(bar->isEditing());
  results["shouldEnd"] = NSNumber::numberWithBool(true);
  EXPECT_TRUE(bar->resignFirstResponder());
  // The button callbacks are sent straight to the screen, each with the bar.
  for (const char* button : {"searchBarBookmarkButtonClicked:", "searchBarCancelButtonClicked:",
                             "searchBarSearchButtonClicked:", "searchBarResultsListButtonClicked:"})
    objc::send<void>(screen_, button, bar);
  EXPECT_EQ(calls,
            (std::vector<std::string>{
                "shouldBegin VXSearchBar", "shouldBegin VXSearchBar", "searchBarTextDidBeginEditing: VXSearchBar",
                "text VXSearchBar NSString", "text VXSearchBar NSString", "shouldEnd VXSearchBar",
                "shouldEnd VXSearchBar", "searchBarTextDidEndEditing: VXSearchBar",
                "searchBarBookmarkButtonClicked: VXSearchBar", "searchBarCancelButtonClicked: VXSearchBar",
                "searchBarSearchButtonClicked: VXSearchBar", "searchBarResultsListButtonClicked: VXSearchBar"}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Ada", ""}));
}

// Each text input has one foundation protocol with no required interfaces: 8 optional for the
// field, 5 for the text view and 9 for the search bar.
TEST_F(TextInputCallbacksTest, TheirFoundationProtocolsListTheTables) {
  struct Case {
    Ref<VXView> view;
    size_t optional;
  };
  const Case cases[] = {{field_, 8}, {textView_, 5}, {bar_, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view->className());
    auto expected = objc::send<Ref<NSArray>>(c.view, "expectedVXFoundationProtocols");
    ASSERT_EQ(expected->count(), 1u);
    auto protocol = cast<VXProtocol>(expected->objectAtIndex(0));
    EXPECT_TRUE(protocol->allRequiredFunctionInterfacesSet()->empty());
    EXPECT_EQ(protocol->allOptionalFunctionInterfacesSet()->size(), c.optional);
  }
  // The text field's set ends with the did-change interface, which no selector names.
  auto fieldSet = *VXTextFieldDelegateProtocol::protocol()->allOptionalFunctionInterfacesSet();
  // The field's last optional interface is the did-change one, which no UIKit selector names. It
  // is equal to the one its own accessor returns.
  EXPECT_EQ(fieldSet.back()->functionName(), "textFieldDidChange:newText:");
  EXPECT_TRUE(fieldSet.back()->isEqual(VXTextFieldDelegateProtocol::textFieldDidChangeFunctionInterface()));
  // The return-key interface's object class is the text field, which is why only the function with
  // that object class answered it.
  EXPECT_EQ(VXTextFieldDelegateProtocol::functionInterface("textFieldShouldReturn:")->objectClass(),
            VXTextField::staticClass());
}

}  // namespace

}  // namespace TableViewCallbacksTests
