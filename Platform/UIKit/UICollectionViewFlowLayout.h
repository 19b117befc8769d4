#pragma once
// The layouts of a collection view. UICollectionViewLayout is the abstract
// base a collection view asks for its items' frames and its content size;
// UICollectionViewFlowLayout places items in lines, as on the platform:
//
// - Lines run across the scroll direction (rows for vertical scrolling,
//   columns for horizontal) and break when the next item would not fit
//   between the section insets; a line holds at least one item.
// - Items of a line are spread so that the line fills the width between
//   the insets (a line of one item is centred), except the last line of a
//   section, which keeps minimumInteritemSpacing from the leading inset.
//   Each item is centred on its line's thickness (its largest item).
// - Lines are minimumLineSpacing apart; each section starts after the one
//   before, with its header above and its footer below (reference sizes).
// - Sizes and spacings come from the collection view's delegate when it
//   answers the UICollectionViewDelegateFlowLayout messages, else from the
//   layout's own values.
// - An automatic item size (UICollectionViewFlowLayoutAutomaticSize) lets
//   each cell size itself: an item is placed at the size its cell, once
//   shown, answers preferredLayoutAttributesFittingAttributes: with. Until
//   then it takes the size the first cell shown preferred, as a table's
//   rows take the first measured height, and before any cell is shown the
//   estimate (estimatedItemSize, else 50 by 50). Items of one size so land
//   where they will stay before their cells are shown.
//
// Changing a setting invalidates the layout; the collection view asks for
// a new one at its next layout pass.
#include <map>
#include <optional>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class FirstFailure;
class NSIndexPath;
class UICollectionView;
class UICollectionViewLayoutAttributes;

enum UICollectionViewScrollDirection : NSInteger {
  UICollectionViewScrollDirectionVertical = 0,
  UICollectionViewScrollDirectionHorizontal = 1,
};

/// The item size that lets each cell size itself.
inline constexpr CGSize UICollectionViewFlowLayoutAutomaticSize{-1, -1};

class UICollectionViewLayout : public NSObject {
  VX_OBJECT(UICollectionViewLayout, NSObject)
 public:
  /// The collection view the layout serves (set by the collection view).
  Ref<UICollectionView> collectionView() const { return collectionView_.lock(); }
  void setCollectionView(const Ref<UICollectionView>& collectionView) { collectionView_ = collectionView; }

  /// Computes the frames anew from the collection view's counts.
  virtual void prepareLayout() {}
  virtual CGSize collectionViewContentSize() const { return CGSizeZero; }
  /// The items whose frames meet the rectangle, in index path order.
  virtual std::vector<Ref<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
      const CGRect& rect) const;
  /// None outside the items.
  virtual Ref<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const Ref<NSIndexPath>& indexPath) const;
  /// Whether a cell's own size should replace the item's; false by default.
  virtual bool itemsSizeThemselves() const { return false; }
  /// Stores the size a shown cell prefers; answers whether the frames moved.
  virtual bool cellPrefersSize(const Ref<NSIndexPath>& indexPath, const CGSize& size);
  /// Tells the collection view to ask for a new layout.
  void invalidateLayout();

  static void declareRuntimeFace(objc::ClassDeclaration<UICollectionViewLayout>& d);

 private:
  WeakRef<UICollectionView> collectionView_;
};

class UICollectionViewFlowLayout : public UICollectionViewLayout {
  VX_OBJECT(UICollectionViewFlowLayout, UICollectionViewLayout)
 public:
  UICollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
  void setScrollDirection(UICollectionViewScrollDirection direction);
  CGFloat minimumLineSpacing() const { return minimumLineSpacing_; }
  void setMinimumLineSpacing(CGFloat spacing);
  CGFloat minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
  void setMinimumInteritemSpacing(CGFloat spacing);
  CGSize itemSize() const { return itemSize_; }
  void setItemSize(const CGSize& size);
  CGSize estimatedItemSize() const { return estimatedItemSize_; }
  void setEstimatedItemSize(const CGSize& size);
  UIEdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(const UIEdgeInsets& insets);
  CGSize headerReferenceSize() const { return headerReferenceSize_; }
  void setHeaderReferenceSize(const CGSize& size);
  CGSize footerReferenceSize() const { return footerReferenceSize_; }
  void setFooterReferenceSize(const CGSize& size);

  void prepareLayout() override;
  CGSize collectionViewContentSize() const override { return contentSize_; }
  std::vector<Ref<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
      const CGRect& rect) const override;
  Ref<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
      const Ref<NSIndexPath>& indexPath) const override;
  bool itemsSizeThemselves() const override;
  bool cellPrefersSize(const Ref<NSIndexPath>& indexPath, const CGSize& size) override;

  static void declareRuntimeFace(objc::ClassDeclaration<UICollectionViewFlowLayout>& d);

 private:
  struct Item {
    NSInteger section = 0, item = 0;
    auto operator<=>(const Item&) const = default;
  };
  /// The item's size before placing: the delegate's, the measured one, or
  /// the layout's.
  /// What the delegate's call raises is kept in `failure`, the layout's
  /// own size taken instead.
  CGSize sizeOf(UICollectionView& collectionView, const id& delegate, Item item, FirstFailure& failure) const;
  Ref<UICollectionViewLayoutAttributes> attributesOf(Item item, const CGRect& frame) const;

  UICollectionViewScrollDirection scrollDirection_ = UICollectionViewScrollDirectionVertical;
  CGFloat minimumLineSpacing_ = 10;
  CGFloat minimumInteritemSpacing_ = 10;
  CGSize itemSize_{50, 50};
  CGSize estimatedItemSize_ = CGSizeZero;
  UIEdgeInsets sectionInset_ = UIEdgeInsetsZero;
  CGSize headerReferenceSize_ = CGSizeZero;
  CGSize footerReferenceSize_ = CGSizeZero;

  /// The frames of the last prepareLayout, per section.
  std::vector<std::vector<CGRect>> frames_;
  CGSize contentSize_ = CGSizeZero;
  /// Sizes that shown cells preferred (automatic sizing only).
  std::map<Item, CGSize> measured_;
  /// The size the first cell shown preferred: that of the items not shown yet.
  std::optional<CGSize> firstMeasured_;
};
