/*
 * Implements a grid that takes counts and cells from a runtime data source, frames from its
 * layout, and keeps one cell per visible item. loadIfNeeded loads counts and layout lazily when
 * needsReload_ or needsLayout_ is set; queries, scrolls and cell updates go through it first.
 * updateVisibleCells matches the visible map to the layout's items in the bounds, pooling cells
 * that leave under their reuse identifier and asking the data source for items that enter,
 * repeating while self-sizing cells move items. Selection is a list of items kept across scrolls
 * and cleared by reloadData. Failures from the data source, the delegate or the cells are gathered
 * and rethrown once the state is consistent.
 */
#include "Platform/UIKit/UICollectionView.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UICollectionViewCell.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UICollectionViewLayoutAttributes.h"

namespace {

// Guards the optional data-source and delegate calls.
bool answers(const id& object, std::string_view selector) { return object && object->respondsToSelector(selector); }

}  // namespace

// Set-up -------------------------------------------------------------------------

void UICollectionView::initWithFrame(const CGRect& frame) {
  // The plain initialiser gives a flow layout, so the grid always has one.
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  initWithFrameCollectionViewLayout(frame, layout);
}

void UICollectionView::initWithFrameCollectionViewLayout(const CGRect& frame,
                                                         const Ref<UICollectionViewLayout>& layout) {
  // The scroll view is set up before the layout is linked back to this view and marked for layout.
  UIScrollView::initWithFrame(frame);
  setCollectionViewLayout(layout);
}

void UICollectionView::setDataSource(const id& dataSource) {
  // Setting a data source always reloads, even when it is the same one.
  dataSource_ = dataSource;
  reloadData();
}

void UICollectionView::setCollectionViewLayout(const Ref<UICollectionViewLayout>& layout) {
  // A null layout throws before anything changes, so the old layout stays linked.
  if (!layout) throw NSException(NSException::InvalidArgument, "UICollectionView must be given a non-nil layout");
  // The old layout is unlinked so that it no longer points at this view.
  if (layout_) layout_->setCollectionView(nullptr);
  layout_ = layout;
  layout_->setCollectionView(selfRef());
  // Only marks: counts and frames are worked out on the next load, not here.
  layoutWasInvalidated();
}

void UICollectionView::layoutWasInvalidated() {
  // needsLayout_ is the grid's own flag, read by loadIfNeeded; setNeedsLayout asks for a
  // layoutSubviews pass, which updates the cells.
  needsLayout_ = true;
  setNeedsLayout();
}

// Cells ----------------------------------------------------------------------------

void UICollectionView::registerClassForCellWithReuseIdentifier(ObjCClass* cellClass, const std::string& identifier) {
  // A null class unregisters the identifier and registering again replaces it; cells already made
  // keep their identifier.
  if (cellClass) registeredClasses_[identifier] = cellClass;
  else registeredClasses_.erase(identifier);
}

bool UICollectionView::hasRegisteredClassForIdentifier(const std::string& identifier) const {
  return registeredClasses_.contains(identifier);
}

Ref<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& identifier, const Ref<NSIndexPath>& indexPath) {
  FirstFailure reuse;
  // Throwing form: a failing prepareForReuse is rethrown only after the cell has been taken from
  // its pool and recorded.
  Ref<UICollectionViewCell> cell = dequeueReusableCellWithReuseIdentifierForIndexPath(identifier, indexPath, reuse);
  reuse.rethrow();
  return cell;
}

Ref<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifierForIndexPath(
    const std::string& identifier, const Ref<NSIndexPath>&, FirstFailure& reuse) {
  // Reuse first: the cell enqueued last for this identifier.
  if (auto pool = reusableCells_.find(identifier); pool != reusableCells_.end() && !pool->second.empty()) {
    Ref<UICollectionViewCell> cell = std::move(pool->second.back());
    pool->second.pop_back();
    // Remembered so that cellFromDataSource can recover the cell if the data source fails after
    // dequeuing it.
    dequeued_ = cell;
    // A failing prepareForReuse is recorded in reuse, and the cell is still returned.
    reuse.run([&] {
      const FailureInjection::NativePlace place("a grid's dequeue: the reused cell's prepareForReuse");
      cell->prepareForReuse();
    });
    return cell;
  }
  // No pooled cell: a new one from the registered class, or a throw when none is registered.
  auto registered = registeredClasses_.find(identifier);
  if (registered == registeredClasses_.end())
    throw NSException(NSException::InternalInconsistency,
                      "could not dequeue a view of kind: UICollectionElementKindCell with identifier " + identifier +
                          " - must register a nib or a class for the identifier");
  // An instance of a class that is not a collection cell casts to null and is reported by class
  // name.
  auto cell = cast<UICollectionViewCell>(registered->second->createInstance());
  if (!cell)
    throw NSException(NSException::InternalInconsistency, registered->second->name() + " is no collection cell");
  cell->initWithFrame(CGRectZero);
  // Only cells made here get an identifier: enqueue pools them by it, and cellFromDataSource
  // rejects any cell without one.
  reuseIdentifiers_[cell.get()] = identifier;
  dequeued_ = cell;
  return cell;
}

// Items ----------------------------------------------------------------------------------

UICollectionView::Item UICollectionView::itemOf(const Ref<NSIndexPath>& indexPath) {
  // A null path maps to {-1, -1}, which contains() rejects.
  return indexPath ? Item{indexPath->section(), indexPath->item()} : Item{-1, -1};
}

Ref<NSIndexPath> UICollectionView::indexPathOf(Item item) {
  // The item comes first and the section second in this factory.
  return NSIndexPath::indexPathForItemInSection(item.item, item.section);
}

void UICollectionView::loadIfNeeded() {
  // A count the data source fails to give is taken as if it had given none
  // (one section, no items): every other count is still asked and the
  // layout made, then the first failure goes on.
  FirstFailure failure;
  if (needsReload_) {
    // Both flags are cleared before any call, so a failed load is not tried again until the next
    // reload or layout change.
    needsReload_ = false;
    needsLayout_ = true;
    const id source = dataSource();
    const Ref<UICollectionView> me = selfRef();
    // A source without a section count gets one section; no source, none.
    NSInteger sections = source ? 1 : 0;
    if (source && answers(source, "numberOfSectionsInCollectionView:"))
      failure.run([&] {
        const FailureInjection::NativePlace place("a grid's load: the data source's section count");
        sections = objc::send<NSInteger>(source, "numberOfSectionsInCollectionView:", me);
      });
    // A negative count clamps to zero sections, and every count restarts at 0, so a section whose
    // count fails stays empty.
    itemCounts_.assign(static_cast<size_t>(std::max<NSInteger>(sections, 0)), 0);
    // Each section is asked even after an earlier one failed; a negative item count clamps to 0.
    for (size_t s = 0; s < itemCounts_.size(); ++s)
      failure.run([&] {
        const FailureInjection::NativePlace place("a grid's load: the data source's item count");
        itemCounts_[s] = std::max<NSInteger>(
            0, objc::send<NSInteger>(source, "collectionView:numberOfItemsInSection:", me, static_cast<NSInteger>(s)));
      });
  }
  if (needsLayout_) {
    needsLayout_ = false;
    // The content size is taken from the layout even when prepareLayout failed.
    failure.run([&] { layout_->prepareLayout(); });
    setContentSize(layout_->collectionViewContentSize());
  }
  failure.rethrow();
}

bool UICollectionView::contains(Item item) {
  loadIfNeeded();
  // Loads first, then range-checks both indices against the current counts.
  return item.section >= 0 && item.section < static_cast<NSInteger>(itemCounts_.size()) && item.item >= 0 &&
         item.item < itemCounts_[static_cast<size_t>(item.section)];
}

void UICollectionView::reloadData() {
  // Visible cells go to their pools before the selection is dropped; counts are asked again on the
  // next use.
  dropVisibleCells();
  selectedItems_.clear();
  needsReload_ = true;
  // The next layout pass runs updateVisibleCells, which loads again.
  setNeedsLayout();
}

NSInteger UICollectionView::numberOfSections() {
  loadIfNeeded();
  return static_cast<NSInteger>(itemCounts_.size());
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section) {
  loadIfNeeded();
  // A section out of range gives 0 rather than failing.
  if (section < 0 || section >= static_cast<NSInteger>(itemCounts_.size())) return 0;
  return itemCounts_[static_cast<size_t>(section)];
}

CGRect UICollectionView::frameForItemAtIndexPath(const Ref<NSIndexPath>& indexPath) {
  loadIfNeeded();
  // Loading first makes sure prepareLayout has run; an item the layout does not know gives
  // CGRectZero.
  Ref<UICollectionViewLayoutAttributes> attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath);
  return attributes ? attributes->frame() : CGRectZero;
}

Ref<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const Ref<NSIndexPath>& indexPath) {
  // Brought up to date first, so the answer matches the current bounds; an item out of view gives
  // null.
  updateVisibleCells();
  auto visible = visibleCells_.find(itemOf(indexPath));
  return visible == visibleCells_.end() ? nullptr : visible->second;
}

Ref<NSIndexPath> UICollectionView::indexPathForCell(const Ref<UICollectionViewCell>& cell) const {
  // Reads the visible map as it stands, without updating it, in a linear search.
  for (const auto& [item, visible] : visibleCells_)
    if (visible == cell) return indexPathOf(item);
  return nullptr;
}

std::vector<Ref<UICollectionViewCell>> UICollectionView::visibleCells() {
  updateVisibleCells();
  std::vector<Ref<UICollectionViewCell>> cells;
  for (const auto& [item, cell] : visibleCells_) cells.push_back(cell);
  return cells;
}

UICollectionView::IndexPaths UICollectionView::indexPathsForVisibleItems() {
  updateVisibleCells();
  IndexPaths paths;
  for (const auto& [item, cell] : visibleCells_) paths.push_back(indexPathOf(item));
  return paths;
}

void UICollectionView::scrollToItemAtIndexPath(const Ref<NSIndexPath>& indexPath,
                                               UICollectionViewScrollPosition position) {
  const Item item = itemOf(indexPath);
  // A null or out-of-range path does not scroll.
  if (!contains(item)) return;
  // One axis: the one the position names, else as little as needed.
  const Placement vertical = position & UICollectionViewScrollPositionTop                  ? Placement::start
                             : position & UICollectionViewScrollPositionCenteredVertically ? Placement::center
                             : position & UICollectionViewScrollPositionBottom             ? Placement::end
                                                                                           : Placement::nearest;
  const Placement horizontal = position & UICollectionViewScrollPositionLeft                   ? Placement::start
                               : position & UICollectionViewScrollPositionCenteredHorizontally ? Placement::center
                               : position & UICollectionViewScrollPositionRight                ? Placement::end
                                                                                               : Placement::nearest;
  // Each pass but the last moves an item's size (one not measured yet, or
  // all of them as the first is), so the items bound the passes.
  NSInteger items = 0;
  // itemCounts_ is current because contains() loaded it: 3 sections of 4 items allow 14 passes.
  for (NSInteger count : itemCounts_) items += count;
  scrollToShow([&] { return frameForItemAtIndexPath(indexPath); }, horizontal, vertical, items + 2);
}

// Visible cells --------------------------------------------------------------------

void UICollectionView::layoutSubviews() {
  UIScrollView::layoutSubviews();
  // Cells are placed after the base layout has run.
  updateVisibleCells();
}

// Each scroll brings items into view or takes them out.
void UICollectionView::contentOffsetDidChange() { updateVisibleCells(); }

void UICollectionView::enqueue(const Ref<UICollectionViewCell>& cell) {
  // The cell stays a subview until the update ends, so that a cell taken
  // again at once does not leave and rejoin the layout.
  if (auto identifier = reuseIdentifiers_.find(cell.get()); identifier != reuseIdentifiers_.end())
    reusableCells_[identifier->second].push_back(cell);
  else cell->removeFromSuperview();
}

void UICollectionView::dropVisibleCells() {
  for (const auto& [item, cell] : visibleCells_) enqueue(cell);
  visibleCells_.clear();
  // Pooled cells still in the view are removed, since no update follows to take them back.
  for (auto& [identifier, pool] : reusableCells_)
    for (const auto& cell : pool)
      if (cell->superview().get() == this) cell->removeFromSuperview();
}

Ref<UICollectionViewCell> UICollectionView::cellFromDataSource(Item item, FirstFailure& failure) {
  // Cleared so that dequeued_ holds only a cell dequeued during this call.
  dequeued_ = nullptr;
  id cell;
  bool answered = false;
  failure.run([&] {
    const FailureInjection::NativePlace place("a grid's item shown: the data source's cell");
    // Not guarded by answers(): the data source must give cells.
    cell = objc::send<id>(dataSource(), "collectionView:cellForItemAtIndexPath:", selfRef(), indexPathOf(item));
    answered = true;
  });
  // A data source whose code failed after it dequeued the item's cell (the
  // cell's own set-up, the item's value shown in it) gives the item that cell.
  if (!answered) cell = dequeued_;
  dequeued_ = nullptr;
  auto collectionCell = cast<UICollectionViewCell>(cell);
  // A returned cell must be one this grid made; any other is rejected with a recorded failure, and
  // the item goes without a cell.
  if (answered && (!collectionCell || !reuseIdentifiers_.contains(collectionCell.get()))) {
    collectionCell = nullptr;
    failure.run([&] {
      throw NSException(NSException::InternalInconsistency,
                        "the cell returned from -collectionView:cellForItemAtIndexPath: for item " +
                            std::to_string(item.item) + " of section " + std::to_string(item.section) +
                            " was not retrieved by calling -dequeueReusableCellWithReuseIdentifier:forIndexPath:");
    });
  }
  return collectionCell;
}

void UICollectionView::updateVisibleCells() {
  // A data-source or cell call that lays out or scrolls the grid does not start an update inside
  // this one.
  if (updatingCells_) return;
  updatingCells_ = true;
  // Clears the flag however the update ends, failures included.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updatingCells_};
  // An item whose data source or cell fails is still laid out when it has
  // a cell, and the others all are; then the first failure goes on.
  FirstFailure failure;
  // A failed load is recorded, and the update goes on with the counts it has.
  failure.run([&] { loadIfNeeded(); });
  // The items that come into view size themselves and move the items
  // after them, bringing others into view (or taking them out): the cells
  // are placed again until no item moves. Each pass that moves an item
  // measured one that this update had not, so the items bound the passes;
  // a pass that moved only items measured before in this update (a cell
  // that prefers another size each time it is shown) is followed by one
  // that places the items where they are, measuring none.
  std::set<Item> measuredNow;
  bool measuring = true;
  for (bool again = true; again;) {
    const CGRect visible = bounds();
    std::vector<Ref<UICollectionViewLayoutAttributes>> shown;
    // Empty bounds show no items, so every visible cell is pooled.
    if (visible.size.width > 0 && visible.size.height > 0) shown = layout_->layoutAttributesForElementsInRect(visible);
    std::vector<Item> items;
    for (const auto& attributes : shown) items.push_back(itemOf(attributes->indexPath()));
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
      // Items no longer in view give up their cells, which stay in the view until the update ends.
      if (std::ranges::find(items, it->first) != items.end()) {
        ++it;
      } else {
        enqueue(it->second);
        it = visibleCells_.erase(it);
      }
    }
    bool moved = false, fresh = false;
    for (const auto& attributes : shown) {
      const Item item = itemOf(attributes->indexPath());
      if (!visibleCells_.contains(item)) {
        Ref<UICollectionViewCell> cell = cellFromDataSource(item, failure);
        // An item with no cell is left out of the map, so the next pass or update asks for it
        // again.
        if (!cell) continue;
        failure.run([&] {
          const FailureInjection::NativePlace place("a grid's item shown: the cell's setSelected");
          // A cell's selected state comes from selectedItems_, so items selected out of view show
          // it when they come in.
          cell->setSelected(std::ranges::find(selectedItems_, item) != selectedItems_.end());
        });
        // A pooled cell still in the view is not added twice.
        if (cell->superview().get() != this) addSubview(cell);
        visibleCells_.emplace(item, cell);
        // Only cells newly placed in this pass are measured, and only while measuring is on.
        if (measuring && layout_->itemsSizeThemselves())
          if (auto preferred = cell->preferredLayoutAttributesFittingAttributes(attributes);
              preferred && layout_->cellPrefersSize(attributes->indexPath(), preferred->size())) {
            moved = true;
            // insert runs first so it always records the item; fresh is true only when some item
            // was measured for the first time in this update.
            fresh = measuredNow.insert(item).second || fresh;
          }
      }
    }
    again = moved;
    // Example: a pass that moves only items measured earlier sets measuring off, so the next pass
    // places without measuring, moves nothing and ends the loop.
    measuring = fresh;
    if (moved) {
      // The layout is prepared again with the new sizes before the next pass asks for the items in
      // view.
      failure.run([&] { layout_->prepareLayout(); });
      setContentSize(layout_->collectionViewContentSize());
      // A scroll to an item follows it as the items measured move it.
      failure.run([&] { placeAgain(); });
    }
  }
  // Placed once the items stay: a cell moved costs its layout.
  for (const auto& [item, cell] : visibleCells_)
    if (auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPathOf(item)))
      cell->setFrame(attributes->frame());
  // Pooled cells not taken again in this update now leave the view.
  for (auto& [identifier, pool] : reusableCells_)
    for (const auto& cell : pool)
      if (cell->superview().get() == this) cell->removeFromSuperview();
  failure.rethrow();
}

// Selection ------------------------------------------------------------------------------

void UICollectionView::setAllowsSelection(bool allows) {
  // Turning selection off deselects each item; deselectItem drops the item before its cell call,
  // so a failing cell still shrinks the list and the loop ends.
  allowsSelection_ = allows;
  FirstFailure failure;
  if (!allows)
    while (!selectedItems_.empty())
      failure.run([&] { deselectItemAtIndexPath(indexPathOf(selectedItems_.back()), false); });
  failure.rethrow();
}

void UICollectionView::selectItemAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated,
                                             UICollectionViewScrollPosition position) {
  const Item item = itemOf(indexPath);
  // Ignored while selection is off or for an item out of range.
  if (!allowsSelection_ || !contains(item)) return;
  // The cells' own calls (their selection functions) may fail: the
  // selection still moves, then the first failure goes on.
  FirstFailure failure;
  // Single selection: every other item is deselected first.
  if (!allowsMultipleSelection_)
    for (const Ref<NSIndexPath>& before : indexPathsForSelectedItems())
      if (itemOf(before) != item) failure.run([&] { deselectItemAtIndexPath(before, animated); });
  // Selecting an item twice keeps one entry.
  if (std::ranges::find(selectedItems_, item) == selectedItems_.end()) selectedItems_.push_back(item);
  if (position != UICollectionViewScrollPositionNone)
    failure.run([&] { scrollToItemAtIndexPath(indexPath, position); });
  // Only a visible cell is told; a cell shown later gets its state when placed.
  if (auto visible = visibleCells_.find(item); visible != visibleCells_.end())
    failure.run([&] {
      const FailureInjection::NativePlace place("a grid's item selected: the cell's setSelected");
      visible->second->setSelected(true);
    });
  failure.rethrow();
}

void UICollectionView::deselectItemAtIndexPath(const Ref<NSIndexPath>& indexPath, bool) {
  const Item item = itemOf(indexPath);
  // An item not selected needs no cell call.
  if (std::erase(selectedItems_, item) == 0) return;
  if (auto visible = visibleCells_.find(item); visible != visibleCells_.end()) {
    const FailureInjection::NativePlace place("a grid's item deselected: the cell's setSelected");
    visible->second->setSelected(false);
  }
}

UICollectionView::IndexPaths UICollectionView::indexPathsForSelectedItems() const {
  std::vector<Item> items = selectedItems_;
  // Sorted, not in the order the items were selected.
  std::ranges::sort(items);
  IndexPaths paths;
  for (const Item& item : items) paths.push_back(indexPathOf(item));
  return paths;
}

Ref<NSIndexPath> UICollectionView::tapItemAsUser(const Ref<NSIndexPath>& indexPath) {
  const Item item = itemOf(indexPath);
  if (!allowsSelection_ || !contains(item)) return nullptr;
  const id delegate = this->delegate();
  const Ref<UICollectionView> me = selfRef();
  // A delegate or cell call that fails does not stop the tap: a question
  // it fails to answer is taken as yes, every later step runs, then the
  // first failure goes on.
  FirstFailure failure;
  const auto ask = [&](const char* selector) {
    bool yes = true;
    // A failed answer leaves yes true, so a failing delegate does not block the tap.
    if (answers(delegate, selector)) failure.run([&] { yes = objc::send<bool>(delegate, selector, me, indexPath); });
    return yes;
  };
  const auto tell = [&](const char* selector, const Ref<NSIndexPath>& path) {
    if (answers(delegate, selector)) failure.run([&] { objc::send<void>(delegate, selector, me, path); });
  };
  const auto tap = [&]() -> Ref<NSIndexPath> {
    {
      const FailureInjection::NativePlace place("a grid's item tapped: the delegate's should-highlight");
      if (!ask("collectionView:shouldHighlightItemAtIndexPath:")) return nullptr;
    }
    {
      const FailureInjection::NativePlace place("a grid's item tapped: the delegate's did-highlight");
      tell("collectionView:didHighlightItemAtIndexPath:", indexPath);
    }
    {
      const FailureInjection::NativePlace place("a grid's item tapped: the delegate's did-unhighlight");
      tell("collectionView:didUnhighlightItemAtIndexPath:", indexPath);
    }
    // In multiple selection, tapping a selected item deselects it, and the tap gives null.
    if (allowsMultipleSelection_ && std::ranges::find(selectedItems_, item) != selectedItems_.end()) {
      {
        const FailureInjection::NativePlace place("a grid's item tapped again: the delegate's should-deselect");
        if (!ask("collectionView:shouldDeselectItemAtIndexPath:")) return nullptr;
      }
      failure.run([&] { deselectItemAtIndexPath(indexPath, false); });
      {
        const FailureInjection::NativePlace place("a grid's item tapped again: the delegate's did-deselect");
        tell("collectionView:didDeselectItemAtIndexPath:", indexPath);
      }
      return nullptr;
    }
    {
      const FailureInjection::NativePlace place("a grid's item tapped: the delegate's should-select");
      if (!ask("collectionView:shouldSelectItemAtIndexPath:")) return nullptr;
    }
    // Single selection: each other item is deselected and the delegate told of it, before the new
    // one is selected.
    if (!allowsMultipleSelection_)
      for (const Ref<NSIndexPath>& before : indexPathsForSelectedItems())
        if (itemOf(before) != item) {
          failure.run([&] { deselectItemAtIndexPath(before, false); });
          {
            const FailureInjection::NativePlace place(
                "a grid's item tapped: the delegate's did-deselect of the item before");
            tell("collectionView:didDeselectItemAtIndexPath:", before);
          }
        }
    // selectItemAtIndexPath checks selection and range again and does not scroll.
    failure.run([&] { selectItemAtIndexPath(indexPath, false, UICollectionViewScrollPositionNone); });
    {
      const FailureInjection::NativePlace place("a grid's item tapped: the delegate's did-select");
      tell("collectionView:didSelectItemAtIndexPath:", indexPath);
    }
    // A path is given only when the tap selected the item.
    return indexPath;
  };
  Ref<NSIndexPath> selected = tap();
  // All steps have run before the first failure is thrown; the selected path is then lost to the
  // caller.
  failure.rethrow();
  return selected;
}

// Runtime face ---------------------------------------------------------------------------

void UICollectionView::declareRuntimeFace(objc::ClassDeclaration<UICollectionView>& d) {
  using T = UICollectionView;
  d.method(
      "initWithFrame:collectionViewLayout:", +[](T* self, CGRect frame, Ref<UICollectionViewLayout> layout) -> id {
        self->initWithFrameCollectionViewLayout(frame, layout);
        return self->selfRef();
      });
  d.property("dataSource", &T::dataSource, &T::setDataSource);
  d.property("collectionViewLayout", &T::collectionViewLayout, &T::setCollectionViewLayout);
  d.method(
      "setCollectionViewLayout:animated:",
      +[](T* self, Ref<UICollectionViewLayout> layout, bool) { self->setCollectionViewLayout(layout); });
  d.method(
      "registerClass:forCellWithReuseIdentifier:", +[](T* self, id cls, std::string identifier) {
        // A value that is not a class casts to null, and so unregisters the identifier.
        self->registerClassForCellWithReuseIdentifier(cast<ObjCClass>(cls).get(), identifier);
      });
  d.method(
      "dequeueReusableCellWithReuseIdentifier:forIndexPath:",
      +[](T* self, std::string identifier, Ref<NSIndexPath> path) {
        return self->dequeueReusableCellWithReuseIdentifierForIndexPath(identifier, path);
      });
  d.method("reloadData", &T::reloadData);
  d.method("numberOfSections", &T::numberOfSections);
  d.method("numberOfItemsInSection:", &T::numberOfItemsInSection);
  d.method("cellForItemAtIndexPath:", &T::cellForItemAtIndexPath);
  d.method("indexPathForCell:", &T::indexPathForCell);
  d.method("visibleCells", &T::visibleCells);
  d.method("indexPathsForVisibleItems", &T::indexPathsForVisibleItems);
  d.property("allowsSelection", &T::allowsSelection, &T::setAllowsSelection);
  d.property("allowsMultipleSelection", &T::allowsMultipleSelection, &T::setAllowsMultipleSelection);
  // Raw values arrive unchecked, as on the platform (open enums).
  d.method("selectItemAtIndexPath:animated:scrollPosition:", &T::selectItemAtIndexPath);
  d.method("deselectItemAtIndexPath:animated:", &T::deselectItemAtIndexPath);
  d.method("indexPathsForSelectedItems", &T::indexPathsForSelectedItems);
  d.method(
      "scrollToItemAtIndexPath:atScrollPosition:animated:",
      +[](T* self, Ref<NSIndexPath> path, UICollectionViewScrollPosition position, bool) {
        // The animated flag is dropped: scrolling is immediate.
        self->scrollToItemAtIndexPath(path, position);
      });
}
