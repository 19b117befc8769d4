/*
 * Lays out a table's rows from the counts and heights that its data source and delegate give. Only
 * rows in view get cells as subviews; the other cells are recycled through pools kept per
 * identifier. load builds one Section per section, holding either per-row heights with prefix sums
 * or a uniform height with sparse exceptions; rowTop, heightOfRow and rowAt answer from whichever
 * form is present. placeSections stacks the sections into the content size. updateVisibleCells
 * loads when the table is stale, fetches cells for the rows in the bounds, lets self-sizing rows
 * measure and places the rows again until none moves. Callbacks run under FirstFailure, so one
 * failing call does not stop the others.
 */
#include "Platform/UIKit/UITableView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UITableViewCell.h"

namespace {

// Used when neither rowHeight nor estimatedRowHeight is positive.
constexpr CGFloat kDefaultRowHeight = 44;

// A null peer answers no selector, so callers need no separate null check.
bool tablePeerAnswers(const id& object, std::string_view selector) {
  return object && object->respondsToSelector(selector);
}

/// Clears a flag when the scope ends, also by an exception.
class ScopedFlag {
 public:
  // The destructor clears the flag even while an exception unwinds, so updateVisibleCells does not
  // stay locked out after a failure.
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Set-up -------------------------------------------------------------------------

void UITableView::initWithFrame(const CGRect& frame) { initWithFrameStyle(frame, UITableViewStylePlain); }

void UITableView::initWithFrameStyle(const CGRect& frame, UITableViewStyle style) {
  UIScrollView::initWithFrame(frame);
  style_ = style;
  separatorColor_ = UIColor::colorWithRed(0.24, 0.24, 0.26, 0.29);
}

// A new data source drops the visible cells and the selection and marks the table for a reload at
// the next layout or query. Nothing is asked of the source here.
void UITableView::setDataSource(const id& dataSource) {
  dataSource_ = dataSource;
  reloadData();
}

// Cells ----------------------------------------------------------------------------

void UITableView::registerClassForCellReuseIdentifier(ObjCClass* cellClass, const std::string& identifier) {
  // A null class unregisters the identifier. Registering an identifier again replaces its class.
  if (cellClass) registeredClasses_[identifier] = cellClass;
  else registeredClasses_.erase(identifier);
}

bool UITableView::hasRegisteredClassForIdentifier(const std::string& identifier) const {
  return registeredClasses_.contains(identifier);
}

// A failing prepareForReuse is rethrown here, but the cell was already recorded in answerCell_,
// which cellFromDataSource falls back on when the data source's own call fails.
Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  FirstFailure reuse;
  Ref<UITableViewCell> cell = dequeueReusableCellWithIdentifier(identifier, reuse);
  reuse.rethrow();
  return cell;
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                    FirstFailure& reuse) {
  // The cell enqueued last is reused first.
  if (auto pool = reusableCells_.find(identifier); pool != reusableCells_.end() && !pool->second.empty()) {
    Ref<UITableViewCell> cell = std::move(pool->second.back());
    pool->second.pop_back();
    // Recorded before prepareForReuse, so a data source that fails after this dequeue still gives
    // its row this cell.
    answerCell_ = cell;
    reuse.run([&] {
      const FailureInjection::NativePlace place("a table's dequeue: the reused cell's prepareForReuse");
      cell->prepareForReuse();
    });
    return cell;
  }
  auto registered = registeredClasses_.find(identifier);
  // With no pooled cell and no registered class, this form answers none and leaves making a cell
  // to the caller.
  if (registered == registeredClasses_.end()) return nullptr;
  auto cell = cast<UITableViewCell>(registered->second->createInstance());
  // Thrown directly rather than collected: a registered class must make a UITableViewCell.
  if (!cell) throw NSException(NSException::InternalInconsistency, registered->second->name() + " is no table cell");
  // The new cell carries the identifier, so enqueue later returns it to this identifier's pool.
  cell->initWithStyle(UITableViewCellStyleDefault, identifier);
  answerCell_ = cell;
  return cell;
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                const Ref<NSIndexPath>& indexPath) {
  FirstFailure reuse;
  Ref<UITableViewCell> cell = dequeueReusableCellWithIdentifierForIndexPath(identifier, indexPath, reuse);
  reuse.rethrow();
  return cell;
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifierForIndexPath(const std::string& identifier,
                                                                                const Ref<NSIndexPath>& indexPath,
                                                                                FirstFailure& reuse) {
  (void)indexPath;
  // Unlike the plain form, this one needs a registration even when a pooled cell exists, so it
  // never answers none.
  if (!hasRegisteredClassForIdentifier(identifier))
    throw NSException(NSException::InternalInconsistency, "unable to dequeue a cell with identifier " + identifier +
                                                              " - must register a nib or a class for the identifier");
  return dequeueReusableCellWithIdentifier(identifier, reuse);
}

// Counts and heights -------------------------------------------------------------

CGFloat UITableView::Section::height() const {
  // With prefix sums the last entry is the section's height. Otherwise it is rows times the
  // uniform height, corrected by each exception: 10 rows at 44 with row 3 at 80 give 440 + 36 =
  // 476.
  if (!tops.empty()) return tops.back();
  CGFloat total = static_cast<CGFloat>(rows) * uniformHeight;
  for (const auto& [row, height] : exceptions) total += height - uniformHeight;
  return total;
}

void UITableView::loadIfNeeded() {
  // Counts and heights are asked only when something has marked them stale: a reload, a data
  // source change or a row-height setting.
  if (needsReload_) load();
}

void UITableView::load() {
  // Cleared first, so a data source or delegate that queries the table during the load does not
  // start a second load.
  needsReload_ = false;
  const id source = dataSource();
  const id delegate = this->delegate();
  const Ref<UITableView> me = selfRef();
  // A count or height the data source or delegate fails to give is taken as
  // if it had given none (one section, no rows, the table's own height):
  // every other count and height is still asked and the rows placed, then
  // the first failure goes on.
  FirstFailure failure;
  // No data source means no sections. A data source that does not answer the section count gets
  // one section.
  NSInteger count = source ? 1 : 0;
  if (source && tablePeerAnswers(source, "numberOfSectionsInTableView:"))
    failure.run([&] {
      const FailureInjection::NativePlace place("a table's load: the data source's section count");
      count = objc::send<NSInteger>(source, "numberOfSectionsInTableView:", me);
    });
  // A negative section count is taken as zero.
  sections_.assign(static_cast<size_t>(std::max<NSInteger>(count, 0)), Section{});

  const bool delegateHeights = tablePeerAnswers(delegate, "tableView:heightForRowAtIndexPath:");
  const bool delegateEstimates = tablePeerAnswers(delegate, "tableView:estimatedHeightForRowAtIndexPath:");
  // An explicit positive rowHeight comes first, then a positive estimate, then 44. A negative
  // rowHeight (automatic rows) therefore starts rows at the estimate, or at 44.
  const CGFloat uniform = rowHeight_ > 0            ? rowHeight_
                          : estimatedRowHeight_ > 0 ? estimatedRowHeight_
                                                    : kDefaultRowHeight;
  for (size_t s = 0; s < sections_.size(); ++s) {
    Section& section = sections_[s];
    failure.run([&] {
      const FailureInjection::NativePlace place("a table's load: the data source's row count");
      // Every section's row count is asked, with a negative count clamped to zero.
      section.rows = std::max<NSInteger>(
          0, objc::send<NSInteger>(source, "tableView:numberOfRowsInSection:", me, static_cast<NSInteger>(s)));
    });
    section.uniformHeight = uniform;
    // Per-row heights are kept only when the delegate gives heights, or when rows are automatic
    // and the delegate gives estimates. Any other section keeps only the uniform height and sparse
    // exceptions.
    if (!delegateHeights && !(rowHeight_ < 0 && delegateEstimates)) continue;
    section.heights.resize(static_cast<size_t>(section.rows));
    section.automatic.assign(static_cast<size_t>(section.rows), false);
    for (NSInteger r = 0; r < section.rows; ++r) {
      const Ref<NSIndexPath> indexPath = NSIndexPath::indexPathForRowInSection(r, static_cast<NSInteger>(s));
      // Starts from rowHeight, so a row whose delegate height fails, or that has no delegate
      // height in estimate mode, keeps the table's setting.
      CGFloat height = rowHeight_;
      if (delegateHeights)
        failure.run([&] {
          const FailureInjection::NativePlace place("a table's load: the delegate's row height");
          height = objc::send<CGFloat>(delegate, "tableView:heightForRowAtIndexPath:", me, indexPath);
        });
      // A negative height marks the row automatic. Its cell measures it later; until then it takes
      // the delegate's estimate when there is one, else the uniform height.
      if (height < 0) {
        section.automatic[static_cast<size_t>(r)] = true;
        height = uniform;
        if (delegateEstimates)
          failure.run([&] {
            const FailureInjection::NativePlace place("a table's load: the delegate's estimated row height");
            height = objc::send<CGFloat>(delegate, "tableView:estimatedHeightForRowAtIndexPath:", me, indexPath);
          });
      }
      // Clamped to zero, so a negative estimate gives a zero-height row that still counts as
      // automatic.
      section.heights[static_cast<size_t>(r)] = std::max<CGFloat>(height, 0);
    }
  }
  // The rows are placed even after a failure, so the table lays out what it got before the first
  // failure is rethrown.
  placeSections();
  failure.rethrow();
}

// Stacks the sections top to bottom. The content height is their total and the content width
// follows the bounds.
void UITableView::placeSections() {
  CGFloat top = 0;
  for (Section& section : sections_) {
    section.top = top;
    if (!section.heights.empty()) {
      // One more entry than there are rows: heights 30 and 50 give tops 0, 30 and 80.
      section.tops.resize(section.heights.size() + 1);
      section.tops[0] = 0;
      for (size_t r = 0; r < section.heights.size(); ++r) section.tops[r + 1] = section.tops[r] + section.heights[r];
    } else {
      // A section without per-row heights drops old prefix sums, so height() and rowTop use the
      // uniform form.
      section.tops.clear();
    }
    top += section.height();
  }
  setContentSize({bounds().size.width, top});
}

CGFloat UITableView::rowTop(const Section& section, NSInteger row) const {
  // The caller keeps row within 0...rows; row == rows answers the section's bottom.
  if (!section.tops.empty()) return section.top + section.tops[static_cast<size_t>(row)];
  // Row times the uniform height, plus the difference of each earlier exception. With uniform 44
  // and row 2 at 80, row 5 starts at 220 + 36 = 256.
  CGFloat top = section.top + static_cast<CGFloat>(row) * section.uniformHeight;
  for (auto it = section.exceptions.begin(); it != section.exceptions.end() && it->first < row; ++it)
    top += it->second - section.uniformHeight;
  return top;
}

CGFloat UITableView::heightOfRow(const Section& section, NSInteger row) const {
  // Per-row heights come first, then an exception, then the uniform height.
  if (!section.heights.empty()) return section.heights[static_cast<size_t>(row)];
  auto exception = section.exceptions.find(row);
  return exception == section.exceptions.end() ? section.uniformHeight : exception->second;
}

// Answers the row holding a y given in table coordinates, clamped to 0...rows-1, so a y above or
// below the section answers its first or last row.
NSInteger UITableView::rowAt(const Section& section, CGFloat y) const {
  if (section.rows == 0) return 0;
  const CGFloat local = y - section.top;
  if (!section.tops.empty()) {
    // The first top above y ends the row that holds it. With tops 0, 30 and 80, y = 30 finds 80 at
    // index 2, which gives row 1.
    auto it = std::upper_bound(section.tops.begin(), section.tops.end(), local);
    const NSInteger row = static_cast<NSInteger>(it - section.tops.begin()) - 1;
    return std::clamp<NSInteger>(row, 0, section.rows - 1);
  }
  // A zero uniform height makes every uniform run count as no rows, so there is no division by
  // zero.
  const auto uniformRows = [&](CGFloat length) {
    return section.uniformHeight > 0 ? static_cast<NSInteger>(std::floor(length / section.uniformHeight)) : 0;
  };
  CGFloat position = 0;
  NSInteger row = 0;
  // Walks the exceptions in row order, alternating a run of uniform rows with the exception row.
  // With uniform 44 and row 2 at 80, y = 100 passes the 88 of rows 0 and 1 and lands in row 2,
  // which spans 88 to 168.
  for (const auto& [exceptionRow, height] : section.exceptions) {
    const CGFloat span = static_cast<CGFloat>(exceptionRow - row) * section.uniformHeight;
    if (local < position + span) return std::clamp<NSInteger>(row + uniformRows(local - position), 0, section.rows - 1);
    position += span;
    if (local < position + height) return exceptionRow;
    position += height;
    row = exceptionRow + 1;
  }
  // After the last exception the rows are uniform again.
  return std::clamp<NSInteger>(row + uniformRows(local - position), 0, section.rows - 1);
}

// Uses the per-row flags when load kept them. A section in uniform form is automatic exactly when
// rowHeight is negative.
bool UITableView::isAutomatic(const Section& section, NSInteger row) const {
  if (!section.automatic.empty()) return section.automatic[static_cast<size_t>(row)];
  return section.heights.empty() && rowHeight_ < 0;
}

bool UITableView::measured(Row row, CGFloat height) {
  Section& section = sections_[static_cast<size_t>(row.section)];
  // Answers whether anything moved. A row that is not automatic, a negative measure or a height
  // the row already has changes nothing.
  if (!isAutomatic(section, row.row) || height < 0 || height == heightOfRow(section, row.row)) return false;
  if (!section.heights.empty()) {
    section.heights[static_cast<size_t>(row.row)] = height;
  } else if (!section.uniformMeasured && section.exceptions.empty()) {
    // The first row shown sets the height the others are taken to have.
    section.uniformMeasured = true;
    section.uniformHeight = height;
  } else if (height == section.uniformHeight) {
    // A measure equal to the uniform height removes any exception, which keeps the map sparse.
    section.exceptions.erase(row.row);
  } else {
    // Any other measure adds or replaces the row's exception.
    section.exceptions[row.row] = height;
  }
  // Every section is stacked again, since one height change moves everything after it.
  placeSections();
  return true;
}

void UITableView::setRowHeight(CGFloat height) {
  // Only marks the table stale; heights are worked out again at the next layout or query.
  rowHeight_ = height;
  needsReload_ = true;
  setNeedsLayout();
}

void UITableView::setEstimatedRowHeight(CGFloat height) {
  estimatedRowHeight_ = height;
  needsReload_ = true;
  setNeedsLayout();
}

// Rows --------------------------------------------------------------------------------

UITableView::Row UITableView::rowOf(const Ref<NSIndexPath>& indexPath) {
  // A null index path becomes (-1, -1), which contains rejects.
  return indexPath ? Row{indexPath->section(), indexPath->row()} : Row{-1, -1};
}

Ref<NSIndexPath> UITableView::indexPathOf(Row row) {
  return NSIndexPath::indexPathForRowInSection(row.row, row.section);
}

// Loads first, so a query made right after a change sees the new counts.
bool UITableView::contains(Row row) {
  loadIfNeeded();
  return row.section >= 0 && row.section < static_cast<NSInteger>(sections_.size()) && row.row >= 0 &&
         row.row < sections_[static_cast<size_t>(row.section)].rows;
}

// Counts only the rows already loaded and does not start a load.
NSInteger UITableView::rowCount() const {
  NSInteger rows = 0;
  for (const Section& section : sections_) rows += section.rows;
  return rows;
}

NSInteger UITableView::numberOfSections() {
  loadIfNeeded();
  return static_cast<NSInteger>(sections_.size());
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section) {
  loadIfNeeded();
  if (section < 0 || section >= static_cast<NSInteger>(sections_.size())) return 0;
  return sections_[static_cast<size_t>(section)].rows;
}

// Visible cells return to the pools and the selection is cleared. Counts are asked again only at
// the next layout or query.
void UITableView::reloadData() {
  dropVisibleCells();
  selectedRows_.clear();
  needsReload_ = true;
  setNeedsLayout();
}

// Loads at once and checks each section's new row count against the count the update implies. A
// mismatch throws after the load, which leaves the new counts in place and the visible cells
// dropped.
void UITableView::reloadCheckingCounts(const std::vector<NSInteger>& expected, const char* operation) {
  dropVisibleCells();
  load();
  for (size_t s = 0; s < expected.size(); ++s) {
    // A section that no longer exists counts as zero rows. Sections beyond the expected list are
    // not checked.
    const NSInteger now = s < sections_.size() ? sections_[s].rows : 0;
    if (now != expected[s])
      throw NSException(NSException::InternalInconsistency,
                        std::string("Invalid update: invalid number of rows in section ") + std::to_string(s) +
                            " after " + operation + ": the data source has " + std::to_string(now) +
                            ", the table expected " + std::to_string(expected[s]));
  }
  setNeedsLayout();
  updateVisibleCells();
}

// Selected rows at or after from in that section move by delta, so the selection follows inserted
// and deleted rows.
void UITableView::shiftSelection(NSInteger section, NSInteger from, NSInteger delta) {
  for (Row& selected : selectedRows_)
    if (selected.section == section && selected.row >= from) selected.row += delta;
}

void UITableView::insertRowsAtIndexPaths(const IndexPaths& indexPaths) {
  loadIfNeeded();
  std::vector<NSInteger> expected;
  for (const Section& section : sections_) expected.push_back(section.rows);
  std::vector<Row> rows;
  for (const auto& indexPath : indexPaths) rows.push_back(rowOf(indexPath));
  // Ascending order checks each insertion against counts that already include the earlier ones.
  // Inserting rows 2 and 3 into a section of 3 checks 2 <= 3, then 3 <= 4; a row equal to the
  // count appends.
  std::ranges::sort(rows);
  for (const Row& row : rows) {
    if (row.section < 0 || row.section >= static_cast<NSInteger>(expected.size()) || row.row < 0 ||
        row.row > expected[static_cast<size_t>(row.section)])
      throw NSException(NSException::InternalInconsistency, "attempt to insert row " + std::to_string(row.row) +
                                                                " into section " + std::to_string(row.section));
    ++expected[static_cast<size_t>(row.section)];
    shiftSelection(row.section, row.row, 1);
  }
  reloadCheckingCounts(expected, "the insertion");
}

void UITableView::deleteRowsAtIndexPaths(const IndexPaths& indexPaths) {
  loadIfNeeded();
  std::vector<NSInteger> expected;
  for (const Section& section : sections_) expected.push_back(section.rows);
  std::vector<Row> rows;
  for (const auto& indexPath : indexPaths) rows.push_back(rowOf(indexPath));
  // Deleting from the bottom up means each selection shift touches only rows after the deleted
  // one, and none of those is still to be deleted.
  std::ranges::sort(rows, std::greater<>());
  for (const Row& row : rows) {
    if (!contains(row))
      throw NSException(NSException::InternalInconsistency, "attempt to delete row " + std::to_string(row.row) +
                                                                " from section " + std::to_string(row.section));
    --expected[static_cast<size_t>(row.section)];
    // The deleted row leaves the selection, and the selected rows after it move up one.
    std::erase(selectedRows_, row);
    shiftSelection(row.section, row.row + 1, -1);
  }
  reloadCheckingCounts(expected, "the deletion");
}

void UITableView::reloadRowsAtIndexPaths(const IndexPaths& indexPaths) {
  // Only the visible cells of the given rows are dropped, and updateVisibleCells asks the data
  // source for those rows again. Counts and heights are not reloaded.
  for (const auto& indexPath : indexPaths)
    if (auto visible = visibleCells_.find(rowOf(indexPath)); visible != visibleCells_.end()) {
      enqueue(visible->second);
      visibleCells_.erase(visible);
    }
  updateVisibleCells();
}

CGRect UITableView::rectFor(Row row) {
  // A row outside the table answers an empty rect.
  if (!contains(row)) return {};
  const Section& section = sections_[static_cast<size_t>(row.section)];
  return CGRectMake(0, rowTop(section, row.row), bounds().size.width, heightOfRow(section, row.row));
}

CGRect UITableView::rectForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) { return rectFor(rowOf(indexPath)); }

// Answers the rows that overlap the band from top to bottom, in section and then row order.
// Sections wholly outside the band are skipped, and rowAt finds the first candidate row.
std::vector<UITableView::Row> UITableView::rowsIn(CGFloat top, CGFloat bottom) {
  std::vector<Row> rows;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (section.rows == 0 || section.top >= bottom || section.top + section.height() <= top) continue;
    // A row is kept when its bottom lies below top and its top above bottom, so a row that ends
    // exactly at top is left out.
    for (NSInteger r = rowAt(section, top); r < section.rows && rowTop(section, r) < bottom; ++r)
      if (rowTop(section, r) + heightOfRow(section, r) > top) rows.push_back({static_cast<NSInteger>(s), r});
  }
  return rows;
}

Ref<NSIndexPath> UITableView::indexPathForRowAtPoint(const CGPoint& point) {
  loadIfNeeded();
  // A point left or right of the bounds hits no row.
  if (point.x < 0 || point.x >= bounds().size.width) return nullptr;
  // A band one representable step high at point.y finds the row whose span holds that y.
  std::vector<Row> rows = rowsIn(point.y, std::nextafter(point.y, point.y + 1));
  return rows.empty() ? nullptr : indexPathOf(rows.front());
}

// Only visible cells are found; a pooled cell answers none.
Ref<NSIndexPath> UITableView::indexPathForCell(const Ref<UITableViewCell>& cell) {
  for (const auto& [row, visible] : visibleCells_)
    if (visible == cell) return indexPathOf(row);
  return nullptr;
}

Ref<UITableViewCell> UITableView::cellForRowAtIndexPath(const Ref<NSIndexPath>& indexPath) {
  // Cells are brought up to date first, so a row out of the current bounds answers none.
  updateVisibleCells();
  auto visible = visibleCells_.find(rowOf(indexPath));
  return visible == visibleCells_.end() ? nullptr : visible->second;
}

std::vector<Ref<UITableViewCell>> UITableView::visibleCells() {
  updateVisibleCells();
  std::vector<Ref<UITableViewCell>> cells;
  for (const auto& [row, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

UITableView::IndexPaths UITableView::indexPathsForVisibleRows() {
  updateVisibleCells();
  IndexPaths paths;
  for (const auto& [row, cell] : visibleCells_) paths.push_back(indexPathOf(row));
  return paths;
}

void UITableView::scrollToRowAtIndexPath(const Ref<NSIndexPath>& indexPath, UITableViewScrollPosition position) {
  const Row row = rowOf(indexPath);
  if (!contains(row)) return;
  // Any other position, none included, scrolls only as far as needed to show the row.
  const Placement vertical = position == UITableViewScrollPositionTop      ? Placement::start
                             : position == UITableViewScrollPositionMiddle ? Placement::center
                             : position == UITableViewScrollPositionBottom ? Placement::end
                                                                           : Placement::nearest;
  // Each pass but the last moves a row's height (one not measured yet, or
  // all of them as the first is), so the rows bound the passes.
  scrollToShow([&] { return rectFor(row); }, Placement::kept, vertical, rowCount() + 2);
}

// Visible cells --------------------------------------------------------------------

void UITableView::layoutSubviews() {
  // After the scroll view's own layout, a loaded table keeps its content width matched to the
  // bounds before cells are placed.
  UIScrollView::layoutSubviews();
  if (!sections_.empty()) setContentSize({bounds().size.width, contentSize().height});
  updateVisibleCells();
}

// Scrolling refreshes which rows have cells.
void UITableView::contentOffsetDidChange() { updateVisibleCells(); }

// A cell without a reuse identifier is not pooled and leaves the table at once.
void UITableView::enqueue(const Ref<UITableViewCell>& cell) {
  // The cell stays a subview until the update ends, so that a cell taken
  // again at once does not leave and rejoin the layout.
  if (const auto& identifier = cell->reuseIdentifier()) reusableCells_[*identifier].push_back(cell);
  else cell->removeFromSuperview();
}

// Returns every visible cell to its pool, then takes all pooled cells out of the table, since no
// update follows here to remove them.
void UITableView::dropVisibleCells() {
  for (const auto& [row, cell] : visibleCells_) enqueue(cell);
  visibleCells_.clear();
  for (auto& [identifier, pool] : reusableCells_)
    for (const auto& cell : pool)
      if (cell->superview().get() == this) cell->removeFromSuperview();
}

Ref<UITableViewCell> UITableView::cellFromDataSource(Row row, FirstFailure& failure) {
  // Cleared so that only a cell dequeued during this call can be taken as the row's cell.
  answerCell_ = nullptr;
  id cell;
  bool answered = false;
  failure.run([&] {
    const FailureInjection::NativePlace place("a table's row shown: the data source's cell");
    cell = objc::send<id>(dataSource(), "tableView:cellForRowAtIndexPath:", selfRef(), indexPathOf(row));
    answered = true;
  });
  // A data source whose code failed after it made the row's cell (the
  // cell's own set-up, the row's value shown in it) gives the row that cell.
  if (!answered) cell = answerCell_;
  // Cleared again so a later call cannot take this row's cell.
  answerCell_ = nullptr;
  auto tableCell = cast<UITableViewCell>(cell);
  // An answer that is none or not a cell, from a call that returned, is an error. It is collected
  // so that the other rows still show, and this row is skipped.
  if (!tableCell && answered)
    failure.run([&] {
      throw NSException(NSException::InternalInconsistency,
                        "UITableView failed to obtain a cell from its dataSource for row " + std::to_string(row.row) +
                            " of section " + std::to_string(row.section));
    });
  return tableCell;
}

void UITableView::updateVisibleCells() {
  // A re-entrant call, such as one from a cell's layout or from a data source that asks for
  // visible cells, returns at once and leaves the work to the outer update.
  if (updatingCells_) return;
  ScopedFlag updating(updatingCells_);
  // A row whose data source or cell fails is still laid out when it has a
  // cell, and the others all are; then the first failure goes on.
  FirstFailure failure;
  // A failing load leaves the counts it got, and the update goes on with them.
  failure.run([&] { loadIfNeeded(); });
  // The rows that come into view measure themselves and move the rows
  // after them, bringing others into view (or taking them out): the cells
  // are placed again until no row moves. Each pass that moves a row
  // measured one that this update had not, so the rows bound the passes; a
  // pass that moved only rows measured before in this update (a cell that
  // answers another height each time it is shown) is followed by one that
  // places the rows where they are, measuring none.
  std::set<Row> measuredNow;
  // Turns false after a pass that measured only rows already measured in this update; the next
  // pass then only places rows.
  bool measuring = true;
  for (bool again = true; again;) {
    const CGRect visible = bounds();
    std::vector<Row> rows;
    // Empty bounds show no rows, so every cell returns to the pools.
    if (visible.size.width > 0 && visible.size.height > 0)
      rows = rowsIn(visible.origin.y, visible.origin.y + visible.size.height);
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
      // binary_search relies on rowsIn answering rows in ascending order.
      if (std::ranges::binary_search(rows, it->first)) {
        ++it;
      } else {
        // The cell of a row gone from view goes back to its pool but stays a subview until the
        // update ends.
        enqueue(it->second);
        it = visibleCells_.erase(it);
      }
    }
    bool moved = false, fresh = false;
    for (const Row& row : rows) {
      if (visibleCells_.contains(row)) continue;
      Ref<UITableViewCell> cell = cellFromDataSource(row, failure);
      // A row the data source gave no cell stays without one; it is asked for again at the next
      // update.
      if (!cell) continue;
      failure.run([&] {
        const FailureInjection::NativePlace place("a table's row shown: the cell's setSelected");
        // Set from the selection every time the cell is shown, since the cell may come from the
        // pool after serving another row.
        cell->setSelected(std::ranges::find(selectedRows_, row) != selectedRows_.end());
      });
      // A cell taken back from the pool is still a subview and is not added again.
      if (cell->superview().get() != this) addSubview(cell);
      visibleCells_.emplace(row, cell);
      // Only automatic rows measure, at the bounds' width. measured answers true only when the
      // height changed.
      if (measuring && isAutomatic(sections_[static_cast<size_t>(row.section)], row.row) &&
          measured(row, cell->heightFittingWidth(visible.size.width))) {
        moved = true;
        // fresh records whether some row measured for the first time in this update.
        fresh = measuredNow.insert(row).second || fresh;
      }
    }
    again = moved;
    measuring = fresh;
    // A scroll to a row follows it as the rows measured move it.
    if (moved) failure.run([&] { placeAgain(); });
  }
  // Placed once the rows stay: a cell moved costs its layout.
  for (const auto& [row, cell] : visibleCells_) cell->setFrame(rectFor(row));
  // Pooled cells that no row took back leave the table now.
  for (auto& [identifier, pool] : reusableCells_)
    for (const auto& cell : pool)
      if (cell->superview().get() == this) cell->removeFromSuperview();
  // The first failure goes on only after every visible cell has its frame and the pools are
  // cleared.
  failure.rethrow();
}

// Selection ------------------------------------------------------------------------------

void UITableView::setAllowsSelection(bool allows) {
  // Turning selection off deselects every row, last first, without animation and without delegate
  // calls. Turning it on selects nothing.
  allowsSelection_ = allows;
  FirstFailure failure;
  if (!allows)
    while (!selectedRows_.empty())
      failure.run([&] { deselectRowAtIndexPath(indexPathOf(selectedRows_.back()), false); });
  failure.rethrow();
}

// Switching to single selection keeps the rows already selected.
void UITableView::setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }

void UITableView::selectRowAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated,
                                       UITableViewScrollPosition position) {
  const Row row = rowOf(indexPath);
  // With selection off, or a row outside the table, nothing happens and nothing scrolls.
  if (!allowsSelection_ || !contains(row)) return;
  // The cells' own calls (their selection functions) may fail: the
  // selection still moves, then the first failure goes on.
  FirstFailure failure;
  // Single selection deselects the other rows one at a time and keeps the target when it is
  // already selected. deselectRowAtIndexPath erases the row before it calls the cell, so the loop
  // still moves on when the cell fails.
  if (!allowsMultipleSelection_)
    while (!selectedRows_.empty() && !(selectedRows_.size() == 1 && selectedRows_.front() == row))
      failure.run([&] {
        deselectRowAtIndexPath(indexPathOf(selectedRows_.front() == row ? selectedRows_.back() : selectedRows_.front()),
                               animated);
      });
  // Selecting a row already selected adds no second entry.
  if (std::ranges::find(selectedRows_, row) == selectedRows_.end()) selectedRows_.push_back(row);
  if (position != UITableViewScrollPositionNone) failure.run([&] { scrollToRowAtIndexPath(indexPath, position); });
  // Only a visible cell is told; a cell shown later takes its state in updateVisibleCells.
  if (auto visible = visibleCells_.find(row); visible != visibleCells_.end())
    failure.run([&] {
      const FailureInjection::NativePlace place("a table's row selected: the cell's setSelected");
      visible->second->setSelectedAnimated(true, animated);
    });
  failure.rethrow();
}

void UITableView::deselectRowAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated) {
  const Row row = rowOf(indexPath);
  // A row that is not selected changes nothing and tells no cell.
  if (std::erase(selectedRows_, row) == 0) return;
  if (auto visible = visibleCells_.find(row); visible != visibleCells_.end()) {
    const FailureInjection::NativePlace place("a table's row deselected: the cell's setSelected");
    visible->second->setSelectedAnimated(false, animated);
  }
}

Ref<NSIndexPath> UITableView::indexPathForSelectedRow() const {
  if (selectedRows_.empty()) return nullptr;
  // The lowest selected row in section-then-row order, not the one selected first.
  return indexPathOf(*std::ranges::min_element(selectedRows_));
}

UITableView::IndexPaths UITableView::indexPathsForSelectedRows() const {
  // A sorted copy, since the stored list keeps the order of selection.
  std::vector<Row> rows = selectedRows_;
  std::ranges::sort(rows);
  IndexPaths paths;
  for (const Row& row : rows) paths.push_back(indexPathOf(row));
  return paths;
}

// Plays a tap on a row and answers the row it selected, or none.
Ref<NSIndexPath> UITableView::tapRowAsUser(const Ref<NSIndexPath>& indexPath) {
  if (!allowsSelection_ || !contains(rowOf(indexPath))) return nullptr;
  const id delegate = this->delegate();
  const Ref<UITableView> me = selfRef();
  // A delegate or cell call that fails does not stop the tap: a question
  // it fails to answer is taken as its default answer, every later step
  // runs, then the first failure goes on.
  FirstFailure failure;
  const auto tell = [&](const char* selector, const Ref<NSIndexPath>& path) {
    if (tablePeerAnswers(delegate, selector)) failure.run([&] { objc::send<void>(delegate, selector, me, path); });
  };
  // The delegate can refuse the highlight, or move or cancel the selection through will-select.
  // With multiple selection, a tap on a selected row deselects it instead.
  const auto tap = [&]() -> Ref<NSIndexPath> {
    bool highlight = true;
    if (tablePeerAnswers(delegate, "tableView:shouldHighlightRowAtIndexPath:"))
      failure.run([&] {
        const FailureInjection::NativePlace place("a table's row tapped: the delegate's should-highlight");
        highlight = objc::send<bool>(delegate, "tableView:shouldHighlightRowAtIndexPath:", me, indexPath);
      });
    // A refused highlight ends the tap with no further calls.
    if (!highlight) return nullptr;
    {
      const FailureInjection::NativePlace place("a table's row tapped: the delegate's did-highlight");
      tell("tableView:didHighlightRowAtIndexPath:", indexPath);
    }
    {
      const FailureInjection::NativePlace place("a table's row tapped: the delegate's did-unhighlight");
      tell("tableView:didUnhighlightRowAtIndexPath:", indexPath);
    }
    // will-select may answer another row; if the call fails, the tapped row stays.
    Ref<NSIndexPath> selected = indexPath;
    if (tablePeerAnswers(delegate, "tableView:willSelectRowAtIndexPath:"))
      failure.run([&] {
        selected = cast<NSIndexPath>(objc::send<id>(delegate, "tableView:willSelectRowAtIndexPath:", me, indexPath));
      });
    // An answer of none, or a row outside the table, cancels the selection.
    if (!selected || !contains(rowOf(selected))) return nullptr;
    if (allowsMultipleSelection_ && std::ranges::find(selectedRows_, rowOf(selected)) != selectedRows_.end()) {
      failure.run([&] { deselectRowAtIndexPath(selected, false); });
      {
        const FailureInjection::NativePlace place("a table's row tapped again: the delegate's did-deselect");
        tell("tableView:didDeselectRowAtIndexPath:", selected);
      }
      return nullptr;
    }
    // Walks a sorted copy of the selection, so deselecting during the loop does not disturb it.
    // Each other row is deselected and reported before the new row is selected.
    if (!allowsMultipleSelection_)
      for (const Ref<NSIndexPath>& before : indexPathsForSelectedRows())
        if (rowOf(before) != rowOf(selected)) {
          failure.run([&] { deselectRowAtIndexPath(before, false); });
          {
            const FailureInjection::NativePlace place(
                "a table's row tapped: the delegate's did-deselect of the row before");
            tell("tableView:didDeselectRowAtIndexPath:", before);
          }
        }
    // Selects without animation or scrolling; the other rows are already deselected.
    failure.run([&] { selectRowAtIndexPath(selected, false, UITableViewScrollPositionNone); });
    {
      const FailureInjection::NativePlace place("a table's row tapped: the delegate's did-select");
      tell("tableView:didSelectRowAtIndexPath:", selected);
    }
    return selected;
  };
  // The first failure is rethrown only after every step of the tap has run, and then no row is
  // returned.
  Ref<NSIndexPath> selected = tap();
  failure.rethrow();
  return selected;
}

// Runtime face ---------------------------------------------------------------------------

void UITableView::declareRuntimeFace(objc::ClassDeclaration<UITableView>& d) {
  using T = UITableView;
  // Setting the data source through the runtime also reloads, as the setter does.
  d.property("dataSource", &T::dataSource, &T::setDataSource);
  d.method("style", &T::style);
  d.method(
      "dequeueReusableCellWithIdentifier:",
      +[](T* self, std::string identifier) { return self->dequeueReusableCellWithIdentifier(identifier); });
  d.method(
      "dequeueReusableCellWithIdentifier:forIndexPath:", +[](T* self, std::string identifier, Ref<NSIndexPath> path) {
        return self->dequeueReusableCellWithIdentifierForIndexPath(identifier, path);
      });
  d.method("reloadData", &T::reloadData);
  d.method("numberOfSections", &T::numberOfSections);
  d.method("numberOfRowsInSection:", &T::numberOfRowsInSection);
  // The row-animation argument is taken and ignored, as it is for deletion and reload.
  d.method(
      "insertRowsAtIndexPaths:withRowAnimation:",
      +[](T* self, std::vector<Ref<NSIndexPath>> paths, NSInteger) { self->insertRowsAtIndexPaths(paths); });
  d.method(
      "deleteRowsAtIndexPaths:withRowAnimation:",
      +[](T* self, std::vector<Ref<NSIndexPath>> paths, NSInteger) { self->deleteRowsAtIndexPaths(paths); });
  d.method(
      "reloadRowsAtIndexPaths:withRowAnimation:",
      +[](T* self, std::vector<Ref<NSIndexPath>> paths, NSInteger) { self->reloadRowsAtIndexPaths(paths); });
  d.property("rowHeight", &T::rowHeight, &T::setRowHeight);
  d.property("estimatedRowHeight", &T::estimatedRowHeight, &T::setEstimatedRowHeight);
  d.method("indexPathForCell:", &T::indexPathForCell);
  d.method("cellForRowAtIndexPath:", &T::cellForRowAtIndexPath);
  d.method("visibleCells", &T::visibleCells);
  d.method("indexPathsForVisibleRows", &T::indexPathsForVisibleRows);
  // Raw values arrive unchecked, as on the platform (open enums).
  d.method("selectRowAtIndexPath:animated:scrollPosition:", &T::selectRowAtIndexPath);
  d.method("deselectRowAtIndexPath:animated:", &T::deselectRowAtIndexPath);
  d.method("indexPathForSelectedRow", &T::indexPathForSelectedRow);
  d.method("indexPathsForSelectedRows", &T::indexPathsForSelectedRows);
  d.method(
      "scrollToRowAtIndexPath:atScrollPosition:animated:",
      +[](T* self, Ref<NSIndexPath> path, UITableViewScrollPosition position, bool) {
        self->scrollToRowAtIndexPath(path, position);
      });
  d.property("allowsSelection", &T::allowsSelection, &T::setAllowsSelection);
  d.property("allowsMultipleSelection", &T::allowsMultipleSelection, &T::setAllowsMultipleSelection);
  d.property("separatorStyle", &T::separatorStyle, &T::setSeparatorStyle);
  d.property("separatorColor", &T::separatorColor, &T::setSeparatorColor);
}
