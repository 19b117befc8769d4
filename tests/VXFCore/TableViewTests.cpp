// Cell templates, the table view model and its array data source, on the
// fixture app "list" (a screen whose table shows its 50-text list variable
// "rows" through the cell template "VXCell_ROW").
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "VXFCore/Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayDatasource.h"
#include "VXFCore/Models/AutomatedArrayDatasource/AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate.h"
#include "VXFCore/Models/AutomatedArrayDatasource/TableViewAutomatedArrayDatasource.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/UIMasterTableViewCell.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "logging/Log.h"
#include "tests/VXFCore/SegueSupport.h"

namespace TableViewTests {

namespace {

// Reads the list fixture's application archive; SetUp hands it to useApplication before each test,
// so every test starts from that app.
Ref<NSDictionary> listFixture() { return fixtureJSON("apps/list/VXApplication.bundle/app.json"); }

// Builds a new mutable dictionary from the source's entries, so keys can be added or removed
// without touching the source; the tests copy a nested dictionary such as contentView on its own
// and set the copy back into the outer copy.
Ref<NSMutableDictionary> mutableCopy(const Ref<NSDictionary>& dictionary) {
  return std::make_shared<NSMutableDictionary>(dictionary->entries());
}

// Fixture whose tests run the list app and reach its table VXTableView_LIST and its row template
// VXCell_ROW.
class TableViewTest : public RunningApplicationTest {
 protected:
  void SetUp() override { useApplication(listFixture()); }
  /// Runs the app and answers the screen's table.
  Ref<VXTableView> runningTable() {
    Ref<UIWindow> window = loadInNewWindow();
    // Lays the window out before the table is fetched, so the tests below can read its visible
    // cells and row rects at once.
    window->layoutIfNeeded();
    // Keeps a reference to the window for the rest of the test; a second call replaces it.
    window_ = window;
    Ref<VXViewController> screen = screenOf(window->rootViewController());
    return cast<VXTableView>(screen->objectUniqueIdIndexer()->actualObject("VXTableView_LIST"));
  }
  Ref<VXCell> rowTemplate() const {
    // Answers the template held by the application's archived cells indexer; after setCell, a
    // table run later uses the edited template.
    return cast<VXCell>(application_->archivedCellsIndexer()->getCellWithKey("VXCell_ROW"));
  }

  Ref<UIWindow> window_;
};

// Each case pairs a factory-made template with its cell type and its design width and height: 0 by
// 150 for table cells, 168 by 300 for collection cells.
TEST_F(TableViewTest, CellTemplatesHaveTheirTypesDesignSize) {
  const struct {
    Ref<VXCell> cell;
    VXCell::CellType type;
    CGFloat width, height;
  } cases[] = {{VXCell::tableViewCell(), VXCell::CellType::tableView, 0, 150},
               {VXCell::collectionViewCell(), VXCell::CellType::collectionView, 168, 300}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.cell->type(), c.type);
    EXPECT_EQ(c.cell->size()->width(), c.width);
    EXPECT_EQ(c.cell->size()->height(), c.height);
    EXPECT_FALSE(c.cell->dynamicSize());
    EXPECT_TRUE(c.cell->uniqueId().starts_with("VXCell_"));
    EXPECT_EQ(c.cell->contentView()->view()->frame(), CGRectMake(0, 0, 0, 0));
    EXPECT_TRUE(c.cell->contentView()->view()->isUserInteractionEnabled());
    EXPECT_TRUE(c.cell->contentView()->view()->backgroundColor()->isEqual(UIColor::whiteColor().get()));
  }
  // Captures logged errors from here to the end of the test.
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scopedLog(log);
  // Setting a table cell's width logs an error, yet the width still reads back as 10; the
  // collection cell's resize logs nothing, since exactly one error is expected.
  cases[0].cell->setSize(std::make_shared<VXSize>(10, 60));
  cases[1].cell->setSize(std::make_shared<VXSize>(10, 60));
  EXPECT_EQ(cases[0].cell->size()->width(), 10);
  EXPECT_EQ(log->errors, std::vector<std::string>{"Cannot set tableView width"});

  // A table cell recommends a protocol with no required functions and three optional ones.
  Ref<VXProtocol> recommended = cases[0].cell->recommendedVXModelFunctionsProtocol();
  EXPECT_EQ(recommended->displayName(), "Recommended functions");
  EXPECT_TRUE(recommended->allRequiredFunctionInterfacesSet()->empty());
  EXPECT_EQ(recommended->allOptionalFunctionInterfacesSet()->size(), 3u);
}

TEST_F(TableViewTest, ACellTemplateReadsBackAsWritten) {
  Ref<VXCell> cell = rowTemplate();
  // Round trip: the copy is read from the template's own archive.
  Ref<VXCell> copy = VXCell::cellWithJSONDictionary(cell->jsonDictionary());
  EXPECT_EQ(copy->uniqueId(), "VXCell_ROW");
  EXPECT_EQ(copy->type(), VXCell::CellType::tableView);
  EXPECT_EQ(copy->size()->height(), 60);
  EXPECT_EQ(copy->contentView()->subviews().front()->uniqueId(), "VXLabel_CELLNAME");
  // Reading rebuilds the back-links: the variable's binding helper is the cell's helper, and that
  // helper's model is the new copy.
  EXPECT_EQ(copy->getVariableWithName("name")->dataBindingHelper(), copy->dataBinderHelper());
  EXPECT_EQ(copy->dataBinderHelper()->model(), copy);

  auto archive = mutableCopy(cell->jsonDictionary());
  // A string, even "yes", does not turn dynamic size on, and an archive with no dataBinderHelper
  // still reads.
  archive->setObject(NSString::stringWithUTF8String("yes"), "dynamicSize");
  archive->removeObjectForKey("dataBinderHelper");
  EXPECT_FALSE(VXCell::cellWithJSONDictionary(archive)->dynamicSize());
  // Each of these keys is required: without it, reading breaks an invariant whose message names
  // the missing key.
  for (const char* key : {"type", "contentView", "size"}) {
    auto broken = mutableCopy(cell->jsonDictionary());
    broken->removeObjectForKey(key);
    EXPECT_NE(brokenInvariantMessage([&] { VXCell::cellWithJSONDictionary(broken); }).find(key), std::string::npos)
        << key;
  }
  auto badType = mutableCopy(cell->jsonDictionary());
  // A type number the reader rejects breaks an invariant naming the quoted "type" key.
  badType->setObject(NSNumber::numberWithInteger(3), "type");
  EXPECT_NE(brokenInvariantMessage([&] { VXCell::cellWithJSONDictionary(badType); }).find("\"type\""),
            std::string::npos);
}

TEST_F(TableViewTest, ARunningScreenWiresItsTableToTheArrayDatasourceAndTheFireDelegate) {
  Ref<VXTableView> table = runningTable();
  ASSERT_TRUE(table);
  Ref<UITableView> view = table->tableView();
  // While running, the UITableView's data source is the array data source and its delegate is the
  // fire delegate that runs the select actions.
  EXPECT_EQ(view->dataSource(), table->automatedArrayDatasource());
  EXPECT_EQ(view->delegate(), table->selectItemEventActionsFireDelegate());
  EXPECT_TRUE(view->isScrollEnabled());
  // One row for each of the 50 texts in the screen's rows list.
  EXPECT_EQ(view->numberOfRowsInSection(0), 50);
  EXPECT_EQ(table->currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource(), "VXCell_ROW");
  ASSERT_TRUE(view->refreshControl());

  // The archive keeps the data source form and the actions.
  Ref<NSMutableDictionary> json = table->jsonDictionary();
  // The archive names no data source model; the array data source form records the template id
  // instead.
  EXPECT_FALSE(json->objectForKey("datasourceUniqueId"));
  EXPECT_EQ(
      cast<NSString>(cast<NSDictionary>(json->objectForKey("automatedArrayDatasource"))->objectForKey("vxCellUniqueId"))
          ->UTF8String(),
      std::string("VXCell_ROW"));
  EXPECT_EQ(cast<NSArray>(json->objectForKey("selectItemEventActions"))->count(), 1u);
  EXPECT_EQ(cast<NSNumber>(json->objectForKey("separatorStyle"))->integerValue(), 1);
  EXPECT_EQ(json->objectForKey("allowsSelection"), NSNumber::numberWithBool(true));

  // A reused table cell keeps its cell model; only the first variable changes.
  std::vector<Ref<UITableViewCell>> before = view->visibleCells();
  // Dragging to offset 600 scrolls rows off and on, but the set of hosting cells is unchanged, so
  // cells are reused rather than created.
  view->dragTo({0, 600});
  std::vector<Ref<UITableViewCell>> after = view->visibleCells();
  EXPECT_EQ(std::set(before.begin(), before.end()), std::set(after.begin(), after.end()));
  // Row index 10 shows "Contact 11": the list's names count from 1 while rows count from 0.
  auto first = cast<UIMasterTableViewCell>(view->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(10, 0)));
  ASSERT_TRUE(first);
  EXPECT_EQ(cast<NSString>(first->vxCell()->getVariableWithName("name")->value())->UTF8String(),
            std::string("Contact 11"));

  // A list of another length through the bound variable: one reload.
  table->updateUsingValue(NSArray::arrayWithObjects({NSString::stringWithUTF8String("Only")}));
  EXPECT_EQ(view->numberOfRowsInSection(0), 1);
  table->updateUsingValue(NSString::stringWithUTF8String("not a list"));
  EXPECT_EQ(view->numberOfRowsInSection(0), 0);
}

TEST_F(TableViewTest, SelfSizingRowsAreAsHighAsTheirContent) {
  // The template's size says 100, its content is laid out for 60: the row
  // label is a third of the content's height and one line of text high.
  // Sized by its content, a row is three lines of the label's font high;
  // otherwise the template's size rules.
  for (bool dynamicSize : {true, false}) {
    // Labels each failure with the dynamicSize case it came from.
    SCOPED_TRACE(dynamicSize);
    Ref<VXCell> row = rowTemplate();
    row->setDynamicSize(dynamicSize);
    row->size()->setHeight(100);
    // Storing the edited template before runningTable makes the new run build its rows from it.
    application_->archivedCellsIndexer()->setCell(row);
    Ref<UITableView> view = runningTable()->tableView();
    auto cell = cast<UIMasterTableViewCell>(view->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)));
    ASSERT_TRUE(cell);
    auto label = cast<UILabel>(cell->vxCell()->rootVXView()->subviews().front()->view());
    ASSERT_TRUE(label);
    const CGFloat expected = dynamicSize ? 3 * label->intrinsicContentSize().height : 100;
    // Guards that the two branches expect different heights, so a self-sizing row cannot pass by
    // matching the template's 100.
    if (dynamicSize) { ASSERT_NE(expected, 100); }
    // Rows 0, 1 and 5 all get the same height, so sizing is not special to the first row.
    for (NSInteger index : {0, 1, 5})
      EXPECT_EQ(view->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(index, 0)).size.height, expected)
          << index;
    EXPECT_EQ(cell->frame().size.height, expected);
    // Stops the app, so the next pass can run it afresh with the other setting.
    application_->stopRunning();
  }
}

TEST_F(TableViewTest, FireDelegatesKeepNeitherTheirViewNorTheirModelAlive) {
  Ref<VXTableView> table = runningTable();
  auto model = VXModel::model();
  // The delegate is made with a model whose only strong reference is the local one.
  auto delegate = AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate::fireDelegate(table, model);
  WeakRef<VXModel> weakModel = model;
  model.reset();
  // The delegate holds the model weakly: dropping the local reference frees it, and the delegate
  // then answers no parent model.
  EXPECT_TRUE(weakModel.expired());
  EXPECT_FALSE(delegate->parentModel());
  delegate->fireSelectItemEventActions(NSIndexPath::indexPathForRowInSection(0, 0));  // nothing fires
  // A delegate made without a table or model does not answer the "init" selector.
  EXPECT_FALSE(
      std::make_shared<AutomatedArrayVXViewWithSelectItemEventActionsFireDelegate>()->respondsToSelector("init"));
}

TEST_F(TableViewTest, ArrayDatasourcesOnTablesMadeInCode) {
  auto table = std::make_shared<VXTableView>();
  table->initWithFrame(CGRectMake(0, 0, 320, 400));
  // A table made in code but not running has scrolling off.
  EXPECT_FALSE(table->tableView()->isScrollEnabled());  // not running
  EXPECT_FALSE(table->hasEnabledAutomatedArrayDatasource());
  EXPECT_TRUE(table->canSupportArrayClass(NSString::staticClass()));
  // Enabling the array data source registers the template id as the table's cell identifier.
  table->enableAutomatedArrayDatasource("VXCell_ROW");
  EXPECT_TRUE(table->tableView()->hasRegisteredClassForIdentifier("VXCell_ROW"));
  auto first = table->automatedArrayDatasource();
  // Enabling again with another id builds a new data source rather than retargeting the first one.
  table->enableAutomatedArrayDatasource("VXCell_OTHER");
  EXPECT_NE(table->automatedArrayDatasource(), first);
  EXPECT_EQ(table->currentlyAssignedVXCellUniqueIdForAutomatedArrayDatasource(), "VXCell_OTHER");
  // A data source of another kind stores none and leaves the table's alone.
  id uikitSource = table->tableView()->dataSource();
  // A plain AutomatedArrayDatasource is not the table kind: the table stores none, and the
  // UITableView keeps its current data source.
  table->setAutomatedArrayDatasource(std::make_shared<AutomatedArrayDatasource>());
  EXPECT_FALSE(table->hasEnabledAutomatedArrayDatasource());
  EXPECT_EQ(table->tableView()->dataSource(), uikitSource);

  // Who answers the UITableView after a model is given all roles.
  auto model = VXModel::model();
  auto plain = std::make_shared<VXTableView>();
  plain->initWithFrame(CGRectMake(0, 0, 320, 400));
  // A table with no array data source hands both roles to the model.
  plain->setAllFoundationProtocolsTo(model);
  EXPECT_EQ(plain->tableView()->dataSource(), model);
  EXPECT_EQ(plain->tableView()->delegate(), model);
  table->enableAutomatedArrayDatasource("VXCell_ROW");
  // With an array data source enabled, that source stays the UITableView's data source; only the
  // delegate role goes to the model, and no table view data source is recorded.
  table->setAllFoundationProtocolsTo(model);
  EXPECT_EQ(table->tableView()->dataSource(), table->automatedArrayDatasource());
  EXPECT_EQ(table->tableView()->delegate(), model);
  EXPECT_FALSE(table->tableViewDatasource());

  auto base = std::make_shared<AutomatedArrayDatasource>();
  // A base data source given null answers an empty array rather than null.
  base->setArray(nullptr);
  EXPECT_EQ(base->array()->count(), 0u);
  // The table kind needs a table view: made with null, its setArray breaks an invariant.
  EXPECT_EQ(brokenInvariantMessage(
                [] { TableViewAutomatedArrayDatasource::datasource(nullptr, "VXCell_ROW")->setArray(nullptr); }),
            "Should have tableView");
}

TEST_F(TableViewTest, NamesAndRowsThatDoNotExistAreLoggedAndSkipped) {
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scopedLog(log);
  // A data source model that the screen does not hold.
  Ref<VXTableView> table = runningTable();
  auto json = mutableCopy(table->jsonDictionary());
  // Names a data source model that no indexer holds.
  json->setObject(NSString::stringWithUTF8String("VXModel_GONE"), "datasourceUniqueId");
  auto read = std::make_shared<VXTableView>();
  read->initWithJSONDictionary(json);
  auto screen = VXModel::model();
  // The indexer is set and the table registered before the after-setup invocations run, because
  // the queued data source setter looks the id up there.
  read->setObjectUniqueIdIndexer(screen->objectUniqueIdIndexer());
  screen->objectUniqueIdIndexer()->setObject(read);
  read->invokeAfterSetupInvocations();
  EXPECT_FALSE(read->tableViewDatasource());
  // The unresolved id costs exactly one logged error and leaves the data source unset.
  ASSERT_EQ(log->errors.size(), 1u);
  EXPECT_NE(log->errors[0].find("gets no live model as its data source"), std::string::npos) << log->errors[0];

  log->errors.clear();
  // Row 50 is one past the last of rows 0 to 49, and -1 is negative: each is logged and skipped,
  // and no row is selected.
  table->selectRowWithRowSectionAnimated(50, 0, false);
  table->selectRowEASimpleWithRowAnimated(-1, false);
  EXPECT_FALSE(table->tableView()->indexPathForSelectedRow());
  EXPECT_EQ(log->errors.size(), 2u);
  // An in-range row is selected.
  table->selectRowEASimpleWithRowAnimated(4, false);
  EXPECT_EQ(table->tableView()->indexPathForSelectedRow()->row(), 4);

  // A template the application does not hold: empty hosting cells.
  log->errors.clear();
  // A template the application lacks still gives one hosting cell per array element, but with no
  // cell model, and one logged error.
  table->enableAutomatedArrayDatasource("VXCell_MISSING");
  table->automatedArrayDatasource()->setArray(NSArray::arrayWithObjects({NSString::stringWithUTF8String("a")}));
  std::vector<Ref<UITableViewCell>> cells = table->tableView()->visibleCells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_FALSE(cast<UIMasterTableViewCell>(cells[0])->vxCell());
  EXPECT_EQ(log->errors, std::vector<std::string>{"The table array data source finds no cell template VXCell_MISSING"});
}

TEST_F(TableViewTest, EverySelectActionFiresInOrderWithTheTappedRow) {
  Ref<VXTableView> table = runningTable();
  // An action added after the screen was wired fires too, after the first.
  table->addSelectItemEventAction(EventAction::unarchiveEventAction(parseJSON(R"({
      "class": "EventActionFunctionInvocation", "uniqueId": "EventActionFunctionInvocation_SECOND",
      "functionUniqueId": "VXFunction_PICKED",
      "arguments": {"row": {"staticValue": 99}, "name": {"staticValue": "second"}}})")));
  auto labelText = [&](const char* uniqueId) {
    auto label = table->objectUniqueIdIndexer()->actualObject(uniqueId);
    // Reads a label's text by sending "view" and then "text" to the object registered under the
    // unique id.
    return cast<NSString>(objc::send<id>(objc::send<id>(label, "view"), "text"))->UTF8String();
  };
  table->tableView()->tapRowAsUser(NSIndexPath::indexPathForRowInSection(3, 0));
  EXPECT_EQ(std::string(labelText("VXLabel_PICKEDROW")), "99");
  EXPECT_EQ(std::string(labelText("VXLabel_PICKEDNAME")), "second");
  // Removing index 1 drops the appended action, so a tap on row 4 leaves the first action's
  // arguments: row "4" and its name "Contact 5".
  table->removeSelectItemEventActionAtIndex(1);
  table->tableView()->tapRowAsUser(NSIndexPath::indexPathForRowInSection(4, 0));
  EXPECT_EQ(std::string(labelText("VXLabel_PICKEDROW")), "4");
  EXPECT_EQ(std::string(labelText("VXLabel_PICKEDNAME")), "Contact 5");

  // With the template's 60-point rows, y 130 falls in row 2's band from 120 to 180, so the answer
  // is row 2 of section 0.
  EXPECT_EQ(
      table->getRowAndSectionOfRowWithXPointYPoint(NSNumber::numberWithInteger(10), NSNumber::numberWithInteger(130))
          ->description(),
      NSArray::arrayWithObjects({NSNumber::numberWithInteger(2), NSNumber::numberWithInteger(0)})->description());
  // Fifty 60-point rows end at y 3000, so that point lies past the last row and gives no answer.
  EXPECT_FALSE(
      table->getRowAndSectionOfRowWithXPointYPoint(NSNumber::numberWithInteger(10), NSNumber::numberWithInteger(3000)));
}

TEST_F(TableViewTest, ACellReadWhileTheAppRunsWiresTheListsInItsContent) {
  // A table placed in the template's content, to check how it is wired when the cell is read.
  auto inner = std::make_shared<VXTableView>();
  inner->initWithFrame(CGRectMake(0, 0, 100, 100));
  auto archive = mutableCopy(rowTemplate()->jsonDictionary());
  auto content = mutableCopy(cast<NSDictionary>(archive->objectForKey("contentView")));
  content->setObject(NSArray::arrayWithObjects({inner->jsonDictionary()}), "subviews");
  archive->setObject(content, "contentView");

  // Read while the app is only edited, the inner table gets no data source.
  Ref<VXCell> edited = VXCell::cellWithJSONDictionary(archive);
  auto editedTable = cast<VXTableView>(edited->contentView()->subviews().front());
  EXPECT_FALSE(editedTable->tableViewDatasource());

  // Runs the app so that the next read happens while it runs.
  runningTable();
  Ref<VXCell> running = VXCell::cellWithJSONDictionary(archive);
  auto runningInner = cast<VXTableView>(running->contentView()->subviews().front());
  // Read while running, the inner table takes the cell that holds it as both data source and
  // delegate.
  EXPECT_EQ(runningInner->tableViewDatasource(), running);
  EXPECT_EQ(runningInner->tableView()->delegate(), running);
}

TEST_F(TableViewTest, ListViewsInACellNamingTheirDataSourceAndDelegateGoWithTheirCell) {
  // A cell runs no after-setup invocations, so the setters that these ids
  // queue stay queued for as long as the list views live.
  std::vector<Ref<VXView>> lists{std::make_shared<VXTableView>(), std::make_shared<VXCollectionView>(),
                                 std::make_shared<VXPickerView>()};
  std::vector<id> archives;
  for (const Ref<VXView>& list : lists) {
    list->initWithFrame(CGRectMake(0, 0, 100, 100));
    auto json = mutableCopy(list->jsonDictionary());
    // Each list view's archive names the row template as both its data source and its delegate.
    json->setObject(NSString::stringWithUTF8String("VXCell_ROW"), "datasourceUniqueId");
    json->setObject(NSString::stringWithUTF8String("VXCell_ROW"), "delegateUniqueId");
    archives.push_back(json);
  }
  auto archive = mutableCopy(rowTemplate()->jsonDictionary());
  auto content = mutableCopy(cast<NSDictionary>(archive->objectForKey("contentView")));
  content->setObject(NSArray::arrayWithObjects(archives), "subviews");
  archive->setObject(content, "contentView");

  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "read while the app runs" : "read while it is edited");
    // The second pass reads the same archive again once the app runs.
    if (running) runningTable();
    std::vector<WeakRef<VXView>> inside;
    {
      Ref<VXCell> cell = VXCell::cellWithJSONDictionary(archive);
      for (const Ref<VXView>& view : cell->contentView()->subviews()) {
        // Its data source and delegate setters (a grid's scroll delegate too).
        ASSERT_TRUE(view->afterSetupInvocationsArray());
        // At least the data source and delegate setters are queued on each list view.
        EXPECT_GE(view->afterSetupInvocationsArray()->count(), 2u) << view->className();
        inside.push_back(view);
      }
      ASSERT_EQ(inside.size(), 3u);
    }
    // Once the cell is gone, every list view is freed too, so the queued setters keep neither the
    // views nor their cell alive.
    for (const WeakRef<VXView>& view : inside) EXPECT_TRUE(view.expired());
  }
}

}  // namespace

}  // namespace TableViewTests
