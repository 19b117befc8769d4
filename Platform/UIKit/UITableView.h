#pragma once
// A scroll view of rows in sections, filled by its data source and told
// about selections through its delegate (the scroll view's delegate), both
// held weakly and sent the UITableViewDataSource / UITableViewDelegate
// messages; optional messages only when answered.
//
// Rows get cells only while they are visible, as on the platform: the rows
// that meet the bounds are asked of the data source
// (tableView:cellForRowAtIndexPath:) whenever the table lays out or its
// content moves, and cells of rows that left are kept per reuse identifier
// for dequeueReusableCellWithIdentifier:. A table of any length costs what
// its visible cells cost.
//
// Row heights: the delegate's tableView:heightForRowAtIndexPath: when it
// answers it (asked for every row at each reload), else rowHeight, else
// (automatic dimension) each cell's own height once it is shown, with the
// estimate (tableView:estimatedHeightForRowAtIndexPath:, estimatedRowHeight
// or 44; without the delegate's estimates, the first height measured once
// a row is) until then. Rows of one automatic height keep no per-row
// storage.
//
// Counts are asked at reloadData and kept; changes go through reloadData or
// insertRows / deleteRows / reloadRows, which check the new counts as the
// platform does (NSInternalInconsistencyException when they disagree).
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIScrollView.h"

class FirstFailure;
class NSIndexPath;
class UIColor;
class UITableViewCell;

enum UITableViewStyle : NSInteger {
  UITableViewStylePlain = 0,
  UITableViewStyleGrouped = 1,
  UITableViewStyleInsetGrouped = 2
};
VX_RUNTIME_ENUM_OPEN(UITableViewStyle);

enum UITableViewScrollPosition : NSInteger {
  UITableViewScrollPositionNone = 0,
  UITableViewScrollPositionTop = 1,
  UITableViewScrollPositionMiddle = 2,
  UITableViewScrollPositionBottom = 3,
};
VX_RUNTIME_ENUM_OPEN(UITableViewScrollPosition);

enum UITableViewCellSeparatorStyle : NSInteger {
  UITableViewCellSeparatorStyleNone = 0,
  UITableViewCellSeparatorStyleSingleLine = 1,
  UITableViewCellSeparatorStyleSingleLineEtched = 2,
};
VX_RUNTIME_ENUM_OPEN(UITableViewCellSeparatorStyle);

/// A height that the row's content decides.
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableView : public UIScrollView {
  VX_OBJECT(UITableView, UIScrollView)
 public:
  using IndexPaths = std::vector<Ref<NSIndexPath>>;

  /// A plain table.
  void initWithFrame(const CGRect& frame) override;
  void initWithFrameStyle(const CGRect& frame, UITableViewStyle style);
  UITableViewStyle style() const { return style_; }

  id dataSource() const { return dataSource_.lock(); }
  /// A new data source is asked at the next use of the rows.
  void setDataSource(const id& dataSource);

  // Cells ------------------------------------------------------------------

  /// Cells of that class are made for the identifier (none: forget it).
  void registerClassForCellReuseIdentifier(ObjCClass* cellClass, const std::string& identifier);
  bool hasRegisteredClassForIdentifier(const std::string& identifier) const;
  /// A cell kept for reuse under the identifier (told prepareForReuse), else
  /// a new one of the registered class; none when neither exists.
  Ref<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  /// The same, for a caller with work of its own to finish on the cell: a
  /// platform exception of the reused cell's prepareForReuse (the app's
  /// code) is kept in `reuse`, and the cell is handed out all the same.
  Ref<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, FirstFailure& reuse);
  /// The same; an identifier without a registered class is an
  /// NSInternalInconsistencyException, as on the platform.
  Ref<UITableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                     const Ref<NSIndexPath>& indexPath);
  Ref<UITableViewCell> dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                     const Ref<NSIndexPath>& indexPath,
                                                                     FirstFailure& reuse);
  /// For a data source asked for a row's cell whose own work fails after
  /// it made the cell: the row is laid out with `cell`, then the failure
  /// goes on. A cell dequeued for the row is kept so by the dequeue.
  void setCellOfFailedAnswer(const Ref<UITableViewCell>& cell) { answerCell_ = cell; }

  // Rows ---------------------------------------------------------------------

  /// Asks the data source for the counts again, drops the cells and the
  /// selection; the visible rows are asked for cells at the next layout.
  void reloadData();
  NSInteger numberOfSections();
  /// 0 outside the sections.
  NSInteger numberOfRowsInSection(NSInteger section);
  /// The rows' cells appear (or go) and the rows after them move.
  void insertRowsAtIndexPaths(const IndexPaths& indexPaths);
  void deleteRowsAtIndexPaths(const IndexPaths& indexPaths);
  /// Visible rows among them get new cells.
  void reloadRowsAtIndexPaths(const IndexPaths& indexPaths);

  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat height);
  CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(CGFloat height);

  /// The row's rectangle in the content; the zero rectangle outside the rows.
  CGRect rectForRowAtIndexPath(const Ref<NSIndexPath>& indexPath);
  /// The row under a point of the content, or none.
  Ref<NSIndexPath> indexPathForRowAtPoint(const CGPoint& point);
  /// The row a visible cell shows, or none.
  Ref<NSIndexPath> indexPathForCell(const Ref<UITableViewCell>& cell);
  /// The visible row's cell, or none.
  Ref<UITableViewCell> cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath);
  /// The cells of the visible rows, top to bottom.
  std::vector<Ref<UITableViewCell>> visibleCells();
  IndexPaths indexPathsForVisibleRows();
  /// Moves the content so that the row shows at the position (none: only as
  /// far as needed), held within the content. Rows that come into view and
  /// measure themselves may move the row: it is placed again where it went
  /// until it stays, so that it shows at its own height.
  void scrollToRowAtIndexPath(const Ref<NSIndexPath>& indexPath, UITableViewScrollPosition position);

  // Selection ----------------------------------------------------------------

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows);
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows);
  /// Selects the row (alone, unless several may be), without telling the
  /// delegate, and scrolls it into view at the position. A row outside the
  /// table, or a table that takes no selection, changes nothing.
  void selectRowAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated, UITableViewScrollPosition position);
  void deselectRowAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated);
  Ref<NSIndexPath> indexPathForSelectedRow() const;
  IndexPaths indexPathsForSelectedRows() const;
  /// A person's tap on a visible or scrolled-to row, as the platform
  /// handles it: shouldHighlight / didHighlight / didUnhighlight,
  /// willSelect (which may redirect or refuse), the deselection of the row
  /// selected before (willDeselect / didDeselect), the selection, then
  /// tableView:didSelectRowAtIndexPath:. Answers the row selected, or none.
  Ref<NSIndexPath> tapRowAsUser(const Ref<NSIndexPath>& indexPath);

  // Separators -----------------------------------------------------------------

  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  const Ref<UIColor>& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Ref<UIColor>& color) { separatorColor_ = color; }
  UIEdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const UIEdgeInsets& insets) { separatorInset_ = insets; }

  /// Places the cells of the visible rows.
  void layoutSubviews() override;
  /// The rows give the content size.
  bool sizesContentByConstraints() const override { return false; }

  static void declareRuntimeFace(objc::ClassDeclaration<UITableView>& d);

 protected:
  void contentOffsetDidChange() override;
  void prepareContent() override { loadIfNeeded(); }

 private:
  struct Row {
    NSInteger section = 0, row = 0;
    auto operator<=>(const Row&) const = default;
  };
  /// One section's rows and heights. Without per-row heights every row is
  /// `uniformHeight` high, except the shown rows whose cells measured
  /// otherwise (`exceptions`).
  struct Section {
    NSInteger rows = 0;
    CGFloat top = 0;
    CGFloat uniformHeight = 44;
    bool uniformMeasured = false;
    std::map<NSInteger, CGFloat> exceptions;
    /// Per-row heights (when the delegate gives heights or estimates) and
    /// their running tops, made on need; negative: automatic, not measured.
    std::vector<CGFloat> heights;
    std::vector<bool> automatic;
    std::vector<CGFloat> tops;
    CGFloat height() const;
  };

  void loadIfNeeded();
  /// Asks every count and height again.
  void load();
  void placeSections();
  CGFloat rowTop(const Section& section, NSInteger row) const;
  CGFloat heightOfRow(const Section& section, NSInteger row) const;
  /// The row of the section at `y` (in the content), clamped to its rows.
  NSInteger rowAt(const Section& section, CGFloat y) const;
  /// Stores a measured automatic height; answers whether the geometry moved.
  bool measured(Row row, CGFloat height);
  bool isAutomatic(const Section& section, NSInteger row) const;
  bool contains(Row row);
  /// The rows of all sections, as loaded.
  NSInteger rowCount() const;
  CGRect rectFor(Row row);
  std::vector<Row> rowsIn(CGFloat top, CGFloat bottom);
  /// Gives the visible rows cells and lets go of the others.
  void updateVisibleCells();
  void enqueue(const Ref<UITableViewCell>& cell);
  void dropVisibleCells();
  /// The data source's cell for the row, or none; what its call raises is
  /// kept in `failure`.
  Ref<UITableViewCell> cellFromDataSource(Row row, FirstFailure& failure);
  /// Moves the stored rows of the section at or after `from` by `delta`.
  void shiftSelection(NSInteger section, NSInteger from, NSInteger delta);
  /// Asks the data source's counts and checks them against the expected ones.
  void reloadCheckingCounts(const std::vector<NSInteger>& expected, const char* operation);
  static Row rowOf(const Ref<NSIndexPath>& indexPath);
  static Ref<NSIndexPath> indexPathOf(Row row);

  UITableViewStyle style_ = UITableViewStylePlain;
  WeakRef<NSObject> dataSource_;
  std::unordered_map<std::string, ObjCClass*> registeredClasses_;
  std::unordered_map<std::string, std::vector<Ref<UITableViewCell>>> reusableCells_;
  std::map<Row, Ref<UITableViewCell>> visibleCells_;
  std::vector<Section> sections_;
  bool needsReload_ = true;
  bool updatingCells_ = false;
  /// The cell last dequeued or handed over, while the data source is asked
  /// for a cell.
  Ref<UITableViewCell> answerCell_;
  CGFloat rowHeight_ = UITableViewAutomaticDimension;
  CGFloat estimatedRowHeight_ = UITableViewAutomaticDimension;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  std::vector<Row> selectedRows_;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyleSingleLine;
  Ref<UIColor> separatorColor_;
  UIEdgeInsets separatorInset_{0, 15, 0, 0};
};
