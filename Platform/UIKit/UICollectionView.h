#pragma once
// A scroll view of items in sections, placed by its layout (in practice a
// UICollectionViewFlowLayout), filled by its data source and told about
// touches through its delegate (the scroll view's delegate), both held
// weakly and sent the UICollectionViewDataSource / UICollectionViewDelegate
// messages; optional messages only when answered.
//
// Items get cells only while they are visible, as on the platform: the
// items whose frames meet the bounds are asked of the data source
// (collectionView:cellForItemAtIndexPath:) whenever the view lays out or
// its content moves; cells of items that left are kept per reuse
// identifier for dequeueReusableCellWithReuseIdentifier:forIndexPath:.
//
// Counts are asked at reloadData (and when the layout is invalidated) and
// kept until the next one.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIScrollView.h"

class FirstFailure;
class NSIndexPath;
class UICollectionViewCell;
class UICollectionViewLayout;

/// The platform's scroll positions (raw values; a mask on the platform).
enum UICollectionViewScrollPosition : NSInteger {
  UICollectionViewScrollPositionNone = 0,
  UICollectionViewScrollPositionTop = 1,
  UICollectionViewScrollPositionCenteredVertically = 2,
  UICollectionViewScrollPositionBottom = 4,
  UICollectionViewScrollPositionLeft = 8,
  UICollectionViewScrollPositionCenteredHorizontally = 16,
  UICollectionViewScrollPositionRight = 32,
};
VX_RUNTIME_ENUM_OPEN(UICollectionViewScrollPosition);

class UICollectionView : public UIScrollView {
  VX_OBJECT(UICollectionView, UIScrollView)
 public:
  using IndexPaths = std::vector<Ref<NSIndexPath>>;

  /// With a new flow layout.
  void initWithFrame(const CGRect& frame) override;
  void initWithFrameCollectionViewLayout(const CGRect& frame, const Ref<UICollectionViewLayout>& layout);

  id dataSource() const { return dataSource_.lock(); }
  /// A new data source is asked at the next use of the items.
  void setDataSource(const id& dataSource);

  const Ref<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
  /// The layout places the items from now on (none is refused).
  void setCollectionViewLayout(const Ref<UICollectionViewLayout>& layout);
  /// The layout asks for a new placement (UICollectionViewLayout::invalidateLayout).
  void layoutWasInvalidated();

  // Cells ------------------------------------------------------------------

  /// Cells of that class are made for the identifier (none: forget it).
  void registerClassForCellWithReuseIdentifier(ObjCClass* cellClass, const std::string& identifier);
  bool hasRegisteredClassForIdentifier(const std::string& identifier) const;
  /// A cell kept for reuse under the identifier (told prepareForReuse), else
  /// a new one of the registered class; an identifier without a registered
  /// class is an NSInternalInconsistencyException, as on the platform.
  Ref<UICollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& identifier,
                                                                               const Ref<NSIndexPath>& indexPath);
  /// The same, for a caller with work of its own to finish on the cell: a
  /// platform exception of the reused cell's prepareForReuse (the app's
  /// code) is kept in `reuse`, and the cell is handed out all the same.
  Ref<UICollectionViewCell> dequeueReusableCellWithReuseIdentifierForIndexPath(const std::string& identifier,
                                                                               const Ref<NSIndexPath>& indexPath,
                                                                               FirstFailure& reuse);

  // Items ------------------------------------------------------------------

  /// Asks the data source for the counts again, drops the cells and the
  /// selection; the visible items are asked for cells at the next layout.
  void reloadData();
  NSInteger numberOfSections();
  /// 0 outside the sections.
  NSInteger numberOfItemsInSection(NSInteger section);
  /// The item's frame in the content; the zero rectangle outside the items.
  CGRect frameForItemAtIndexPath(const Ref<NSIndexPath>& indexPath);
  /// The visible item's cell, or none.
  Ref<UICollectionViewCell> cellForItemAtIndexPath(const Ref<NSIndexPath>& indexPath);
  /// The item a visible cell shows, or none.
  Ref<NSIndexPath> indexPathForCell(const Ref<UICollectionViewCell>& cell) const;
  /// The cells of the visible items, in index path order.
  std::vector<Ref<UICollectionViewCell>> visibleCells();
  IndexPaths indexPathsForVisibleItems();
  /// Moves the content so that the item shows at the position (none: only
  /// as far as needed), held within the content. Cells that come into view
  /// and size themselves may move the item: it is placed again where it
  /// went until it stays, so that it shows at its own size.
  void scrollToItemAtIndexPath(const Ref<NSIndexPath>& indexPath, UICollectionViewScrollPosition position);

  // Selection ----------------------------------------------------------------

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows);
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  /// Selects the item (alone, unless several may be), without telling the
  /// delegate, and scrolls it into view at the position. An item outside
  /// the collection, or a collection that takes no selection, changes nothing.
  void selectItemAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated, UICollectionViewScrollPosition position);
  void deselectItemAtIndexPath(const Ref<NSIndexPath>& indexPath, bool animated);
  IndexPaths indexPathsForSelectedItems() const;
  /// A person's tap on an item, as the platform handles it:
  /// shouldHighlight / didHighlight / didUnhighlight, shouldSelect (or, on
  /// a selected item of a multiple selection, shouldDeselect / didDeselect),
  /// the deselection of the items selected before, the selection, then
  /// collectionView:didSelectItemAtIndexPath:. Answers the item selected,
  /// or none.
  Ref<NSIndexPath> tapItemAsUser(const Ref<NSIndexPath>& indexPath);

  /// Places the cells of the visible items.
  void layoutSubviews() override;
  /// The layout gives the content size.
  bool sizesContentByConstraints() const override { return false; }

  static void declareRuntimeFace(objc::ClassDeclaration<UICollectionView>& d);

 protected:
  void contentOffsetDidChange() override;
  void prepareContent() override { loadIfNeeded(); }

 private:
  struct Item {
    NSInteger section = 0, item = 0;
    auto operator<=>(const Item&) const = default;
  };

  void loadIfNeeded();
  bool contains(Item item);
  /// Gives the visible items cells and lets go of the others.
  void updateVisibleCells();
  void enqueue(const Ref<UICollectionViewCell>& cell);
  void dropVisibleCells();
  /// The data source's cell for the item, or none; what its call raises
  /// is kept in `failure`.
  Ref<UICollectionViewCell> cellFromDataSource(Item item, FirstFailure& failure);
  static Item itemOf(const Ref<NSIndexPath>& indexPath);
  static Ref<NSIndexPath> indexPathOf(Item item);

  WeakRef<NSObject> dataSource_;
  Ref<UICollectionViewLayout> layout_;
  std::unordered_map<std::string, ObjCClass*> registeredClasses_;
  std::unordered_map<std::string, std::vector<Ref<UICollectionViewCell>>> reusableCells_;
  std::unordered_map<const UICollectionViewCell*, std::string> reuseIdentifiers_;
  std::map<Item, Ref<UICollectionViewCell>> visibleCells_;
  std::vector<NSInteger> itemCounts_;
  bool needsReload_ = true;
  bool needsLayout_ = true;
  bool updatingCells_ = false;
  /// The cell last dequeued, while the data source is asked for a cell.
  Ref<UICollectionViewCell> dequeued_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  std::vector<Item> selectedItems_;
};
