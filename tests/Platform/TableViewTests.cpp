// The table stand-in: rows from its data source, cells only for the
// visible rows, reuse, heights, row changes and the selection a touch makes.
#include <gtest/gtest.h>

#include <set>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace TableViewTests {

namespace {

/// A data source of `rows` rows in one section, with cells of the
/// identifier "row"; a delegate that notes what it hears and may give heights.
class TVSource : public NSObject {
  VX_OBJECT(TVSource, NSObject)
 public:
  // Returned for every section. Tests set it before `reloadData` or a row change, so the table's
  // count check sees the new total.
  NSInteger rows = 0;
  // The row of each `tableView:cellForRowAtIndexPath:` call, in order, so a test can count how
  // many cells the table asked for.
  std::vector<NSInteger> asked;
  std::vector<std::string> heard;
  // While this is empty, `respondsToSelector` answers no for the height selector, and the table
  // falls back to its `rowHeight` of 44 set in SetUp.
  std::optional<CGFloat> height;

  NSInteger numberOfRows(Ref<UITableView>, NSInteger) const { return rows; }
  Ref<UITableViewCell> cell(Ref<UITableView> table, Ref<NSIndexPath> indexPath) {
    asked.push_back(indexPath->row());
    return table->dequeueReusableCellWithIdentifierForIndexPath("row", indexPath);
  }
  // Binds the member functions and lambdas to selectors. Each select or deselect lambda captures
  // its own selector, so an entry in `heard` reads like "tableView:didSelectRowAtIndexPath: 1".
  static void declareRuntimeFace(objc::ClassDeclaration<TVSource>& d) {
    d.method("tableView:numberOfRowsInSection:", &TVSource::numberOfRows);
    d.method("tableView:cellForRowAtIndexPath:", &TVSource::cell);
    for (const char* selector : {"tableView:didSelectRowAtIndexPath:", "tableView:didDeselectRowAtIndexPath:"})
      d.method(selector, [selector](TVSource* self, Ref<UITableView>, Ref<NSIndexPath> path) {
        self->heard.push_back(std::string(selector) + " " + std::to_string(path->row()));
      });
    // Dereferences `height` with no check. The override below offers this selector only while
    // `height` has a value.
    d.method(
        "tableView:heightForRowAtIndexPath:",
        +[](TVSource* self, Ref<UITableView>, Ref<NSIndexPath>) { return *self->height; });
  }
  bool respondsToSelector(std::string_view selector) const override {
    if (selector == "tableView:heightForRowAtIndexPath:") return height.has_value();
    return NSObject::respondsToSelector(selector);
  }
};

class TableViewStandInTest : public ::testing::Test {
 protected:
  // The class must be declared before a TVSource is used through the runtime. "row" is registered
  // so dequeuing can build UITableViewCell. One object serves as both data source and delegate.
  void SetUp() override {
    objc::declareClasses<TVSource>();
    source_ = std::make_shared<TVSource>();
    table_ = UIView::viewWithFrame<UITableView>(CGRectMake(0, 0, 320, 440));
    table_->registerClassForCellReuseIdentifier(UITableViewCell::staticClass(), "row");
    table_->setRowHeight(44);
    table_->setDataSource(source_);
    table_->setDelegate(source_);
  }
  std::vector<NSInteger> visibleRows() {
    std::vector<NSInteger> rows;
    for (const auto& path : table_->indexPathsForVisibleRows()) rows.push_back(path->row());
    return rows;
  }
  static Ref<NSIndexPath> row(NSInteger r) { return NSIndexPath::indexPathForRowInSection(r, 0); }

  Ref<TVSource> source_;
  Ref<UITableView> table_;
};

TEST_F(TableViewStandInTest, OnlyVisibleRowsGetCellsAndCellsAreReused) {
  source_->rows = 100;
  EXPECT_EQ(visibleRows(), (std::vector<NSInteger>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  std::set<Ref<UITableViewCell>> made;
  for (const auto& cell : table_->visibleCells()) made.insert(cell);
  // At offset 0 the 440-point bounds hold rows 0 to 9 (10 × 44). At offset 22 they cover 22 to
  // 462, so rows 0 through 10 meet them. Only row 10 is new, which brings the cell requests to 11.
  table_->setContentOffset({0, 22});  // half a row: eleven rows meet the bounds
  EXPECT_EQ(visibleRows().size(), 11u);
  EXPECT_EQ(source_->asked.size(), 11u);
  for (const auto& cell : table_->visibleCells()) made.insert(cell);
  // 100 rows × 44 gives 4400 points of content. An offset of 3960 shows rows 90 to 99 exactly.
  table_->setContentOffset({0, 4400 - 440});
  EXPECT_EQ(visibleRows().front(), 90);
  for (const auto& cell : table_->visibleCells()) made.insert(cell);
  // Rows 90 to 99 get no new cells: the 11 cells already made are reused, and only the 10 shown
  // remain subviews.
  EXPECT_EQ(made.size(), 11u);  // the far rows reuse the cells made before
  EXPECT_EQ(table_->subviews().size(), 10u);
  EXPECT_FALSE(table_->cellForRowAtIndexPath(row(0)));
  // Row 99 spans 4356 to 4400, so y 4399 falls inside it and y 4400 lies past the end.
  EXPECT_EQ(table_->indexPathForRowAtPoint({10, 4399})->row(), 99);
  EXPECT_FALSE(table_->indexPathForRowAtPoint({10, 4400}));
}

TEST_F(TableViewStandInTest, HeightsComeFromTheDelegateWhenItGivesThem) {
  source_->rows = 5;
  // With 100 points a row, five rows give 500 points of content and row 3 starts at 300.
  source_->height = 100;
  table_->reloadData();
  EXPECT_EQ(visibleRows(), (std::vector<NSInteger>{0, 1, 2, 3, 4}));
  EXPECT_EQ(table_->contentSize().height, 500);
  EXPECT_EQ(table_->rectForRowAtIndexPath(row(3)).origin.y, 300);
}

TEST_F(TableViewStandInTest, RowChangesCheckTheCountsAndMoveTheSelection) {
  source_->rows = 5;
  // Selecting row 2 and then inserting at row 0 moves the selection to 3. Deleting row 1 moves it
  // back to 2.
  table_->tapRowAsUser(row(2));
  source_->rows = 6;
  table_->insertRowsAtIndexPaths({row(0)});
  EXPECT_EQ(table_->indexPathForSelectedRow()->row(), 3);
  source_->rows = 5;
  table_->deleteRowsAtIndexPaths({row(1)});
  EXPECT_EQ(table_->indexPathForSelectedRow()->row(), 2);
  // The data source did not change: the platform's inconsistency.
  EXPECT_THROW(table_->deleteRowsAtIndexPaths({row(0)}), NSException);
  // No class was registered for "other", so dequeuing it throws.
  EXPECT_THROW(table_->dequeueReusableCellWithIdentifierForIndexPath("other", row(0)), NSException);
}

TEST_F(TableViewStandInTest, ATapSelectsOneRowAndTellsTheDelegate) {
  source_->rows = 5;
  table_->tapRowAsUser(row(1));
  table_->tapRowAsUser(row(3));
  // Tapping row 3 tells the delegate in this order: 1 selected, 1 deselected, 3 selected.
  EXPECT_EQ(source_->heard,
            (std::vector<std::string>{"tableView:didSelectRowAtIndexPath: 1", "tableView:didDeselectRowAtIndexPath: 1",
                                      "tableView:didSelectRowAtIndexPath: 3"}));
  EXPECT_TRUE(table_->cellForRowAtIndexPath(row(3))->isSelected());
  EXPECT_FALSE(table_->cellForRowAtIndexPath(row(1))->isSelected());
  source_->heard.clear();
  // Selecting from code leaves `heard` empty, unlike a tap.
  table_->selectRowAtIndexPath(row(4), false, UITableViewScrollPositionNone);  // code tells nobody
  EXPECT_TRUE(source_->heard.empty());
  table_->setAllowsSelection(false);
  // With selection turned off, a tap returns false and selects nothing.
  EXPECT_FALSE(table_->tapRowAsUser(row(0)));
  EXPECT_FALSE(table_->indexPathForSelectedRow());
}

}  // namespace

}  // namespace TableViewTests
