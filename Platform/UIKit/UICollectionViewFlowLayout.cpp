/*
 * Places a collection view's items in lines across the scroll direction and keeps the resulting
 * frames for later queries. prepareLayout walks each section, gets every item's size from sizeOf,
 * breaks the sizes into lines, and stores one frame per item in frames_ along with contentSize_.
 * The attribute queries only read those stored frames, so they answer from the last prepareLayout.
 * cellPrefersSize records the sizes shown cells prefer in measured_ and firstMeasured_, which
 * sizeOf reads at the next pass. Every setter calls invalidateLayout so the collection view asks
 * for a new pass, and failures from delegate calls are held in a FirstFailure until the whole
 * layout is built.
 */
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <algorithm>
#include <optional>

#include "Platform/Foundation/NSIndexPath.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewLayoutAttributes.h"

namespace {

// Used only when itemSize_ is automatic, no usable estimate is set and no cell has reported a size
// yet.
constexpr CGSize kEstimatedSize{50, 50};

// A null delegate answers nothing, so the layout's own values are used.
bool layoutDelegateAnswers(const id& object, std::string_view selector) {
  return object && object->respondsToSelector(selector);
}

// Any negative side counts as automatic, so UICollectionViewFlowLayoutAutomaticSize {-1, -1}
// matches, and so does a size with only one negative side.
bool isAutomatic(const CGSize& size) { return size.width < 0 || size.height < 0; }

/// Lengths along the two axes of a flow: `across` a line and `along` the
/// scrolling.
struct Axes {
  // True for vertical scrolling, where lines are rows: across is x and width, along is y and
  // height. False swaps the two.
  bool vertical;
  CGFloat across(const CGSize& size) const { return vertical ? size.width : size.height; }
  CGFloat along(const CGSize& size) const { return vertical ? size.height : size.width; }
  // Maps a position on the two axes back to x and y; the size is passed unchanged because it is
  // already in width and height.
  CGRect rect(CGFloat across, CGFloat along, const CGSize& size) const {
    return vertical ? CGRectMake(across, along, size.width, size.height)
                    : CGRectMake(along, across, size.width, size.height);
  }
};

}  // namespace

// Base ------------------------------------------------------------------------------

std::vector<Ref<UICollectionViewLayoutAttributes>> UICollectionViewLayout::layoutAttributesForElementsInRect(
    const CGRect&) const {
  return {};
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const Ref<NSIndexPath>&) const {
  return nullptr;
}

bool UICollectionViewLayout::cellPrefersSize(const Ref<NSIndexPath>&, const CGSize&) { return false; }

void UICollectionViewLayout::invalidateLayout() {
  // The layout holds its collection view weakly, so once the view is gone invalidating does
  // nothing.
  if (Ref<UICollectionView> collection = collectionView()) collection->layoutWasInvalidated();
}

void UICollectionViewLayout::declareRuntimeFace(objc::ClassDeclaration<UICollectionViewLayout>& d) {
  using L = UICollectionViewLayout;
  d.method("collectionView", &L::collectionView);
  d.method("invalidateLayout", &L::invalidateLayout);
  d.method("collectionViewContentSize", &L::collectionViewContentSize);
  d.method("layoutAttributesForItemAtIndexPath:", &L::layoutAttributesForItemAtIndexPath);
}

// Flow settings ---------------------------------------------------------------------

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction) {
  scrollDirection_ = direction;
  // Sizes that cells reported are dropped with firstMeasured_, so sizeOf falls back to the
  // estimate until cells report again. The spacing, inset and header setters keep them because
  // those settings do not change item sizes.
  measured_.clear();
  firstMeasured_.reset();
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing) {
  minimumLineSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing) {
  minimumInteritemSpacing_ = spacing;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setItemSize(const CGSize& size) {
  itemSize_ = size;
  measured_.clear();
  firstMeasured_.reset();
  invalidateLayout();
}

void UICollectionViewFlowLayout::setEstimatedItemSize(const CGSize& size) {
  estimatedItemSize_ = size;
  measured_.clear();
  firstMeasured_.reset();
  invalidateLayout();
}

void UICollectionViewFlowLayout::setSectionInset(const UIEdgeInsets& insets) {
  sectionInset_ = insets;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setHeaderReferenceSize(const CGSize& size) {
  headerReferenceSize_ = size;
  invalidateLayout();
}

void UICollectionViewFlowLayout::setFooterReferenceSize(const CGSize& size) {
  footerReferenceSize_ = size;
  invalidateLayout();
}

// A nonzero estimate turns self-sizing on even when it is negative. For example, an estimate of
// {-1, -1} with a fixed itemSize_ of 50 by 50 still counts.
bool UICollectionViewFlowLayout::itemsSizeThemselves() const {
  return isAutomatic(itemSize_) || estimatedItemSize_.width != 0 || estimatedItemSize_.height != 0;
}

// Placing ------------------------------------------------------------------------------

CGSize UICollectionViewFlowLayout::sizeOf(UICollectionView& collectionView, const id& delegate, Item item,
                                          FirstFailure& failure) const {
  // The delegate's answer wins over every stored or measured size.
  if (layoutDelegateAnswers(delegate, "collectionView:layout:sizeForItemAtIndexPath:")) {
    std::optional<CGSize> given;
    failure.run([&] {
      const FailureInjection::NativePlace place("a grid's layout: the delegate's item size");
      given = objc::send<CGSize>(delegate, "collectionView:layout:sizeForItemAtIndexPath:", collectionView.selfRef(),
                                 selfRef(), NSIndexPath::indexPathForItemInSection(item.item, item.section));
    });
    // If the call threw, given stays empty and the steps below supply the layout's own size; the
    // failure stays in `failure` for prepareLayout to rethrow.
    if (given) return *given;
  }
  if (!itemsSizeThemselves()) return itemSize_;
  // An item's own measured size comes first, then the first size any cell reported, which stands
  // for every item not yet shown.
  if (auto measured = measured_.find(item); measured != measured_.end()) return measured->second;
  if (firstMeasured_) return *firstMeasured_;
  // The estimate is used only when neither side is negative and at least one is positive. For
  // example, {100, 40} is used, while {0, 0} and {-1, -1} fall through.
  if (!isAutomatic(estimatedItemSize_) && (estimatedItemSize_.width > 0 || estimatedItemSize_.height > 0))
    return estimatedItemSize_;
  // Reached either with an automatic itemSize_ and no usable estimate, giving 50 by 50, or with a
  // fixed itemSize_ while an unusable nonzero estimate has turned self-sizing on.
  return isAutomatic(itemSize_) ? kEstimatedSize : itemSize_;
}

void UICollectionViewFlowLayout::prepareLayout() {
  // Cleared before the early return, so a layout without a collection view answers no items and a
  // zero content size.
  frames_.clear();
  contentSize_ = CGSizeZero;
  Ref<UICollectionView> collection = collectionView();
  if (!collection) return;
  const id delegate = collection->delegate();
  const Ref<UICollectionView> me = collection;
  const Ref<UICollectionViewFlowLayout> layout = selfRef();
  const Axes axes{scrollDirection_ == UICollectionViewScrollDirectionVertical};
  const CGSize bounds = collection->bounds().size;
  // Under vertical scrolling the left and right insets bound a line and the top and bottom insets
  // bound the section; horizontal scrolling swaps the pairs.
  const CGFloat leadAcross = axes.vertical ? sectionInset_.left : sectionInset_.top;
  const CGFloat trailAcross = axes.vertical ? sectionInset_.right : sectionInset_.bottom;
  const CGFloat leadAlong = axes.vertical ? sectionInset_.top : sectionInset_.left;
  const CGFloat trailAlong = axes.vertical ? sectionInset_.bottom : sectionInset_.right;
  // Clamped at 0 when the insets exceed the bounds; each line then holds just one item, since the
  // first item is always taken.
  const CGFloat available = std::max<CGFloat>(0, axes.across(bounds) - leadAcross - trailAcross);
  // A size or spacing the delegate fails to give is the layout's own: every
  // item is still placed, then the first failure goes on.
  FirstFailure failure;
  // Builds a per-section getter typed by the fallback: CGFloat for spacings, CGSize for header and
  // footer sizes. The selector and fallback are copied into it because the outer call's parameters
  // end with that call. delegate, failure, me and layout are captured by reference and live until
  // prepareLayout returns.
  const auto sectionValue = [&](const char* selector, auto fallback) {
    return [&, selector, fallback](NSInteger section) {
      auto value = fallback;
      if (layoutDelegateAnswers(delegate, selector))
        failure.run([&] {
          const FailureInjection::NativePlace place(
              "a grid's layout: the delegate's spacing or header or footer size of a section");
          value = objc::send<decltype(fallback)>(delegate, selector, me, layout, section);
        });
      return value;
    };
  };
  const auto lineSpacing =
      sectionValue("collectionView:layout:minimumLineSpacingForSectionAtIndex:", minimumLineSpacing_);
  const auto interitemSpacing =
      sectionValue("collectionView:layout:minimumInteritemSpacingForSectionAtIndex:", minimumInteritemSpacing_);
  const auto header = sectionValue("collectionView:layout:referenceSizeForHeaderInSection:", headerReferenceSize_);
  const auto footer = sectionValue("collectionView:layout:referenceSizeForFooterInSection:", footerReferenceSize_);

  // The running offset along the scroll axis; it carries on from one section to the next.
  CGFloat position = 0;
  const NSInteger sections = collection->numberOfSections();
  // One frame vector per section, indexed by item, so an index path maps straight to a frame.
  frames_.resize(static_cast<size_t>(sections));
  for (NSInteger s = 0; s < sections; ++s) {
    const NSInteger count = collection->numberOfItemsInSection(s);
    const CGFloat lineGap = lineSpacing(s), itemGap = interitemSpacing(s);
    // A header's along length is its height under vertical scrolling and its width under
    // horizontal scrolling.
    position += axes.along(header(s)) + leadAlong;
    std::vector<CGSize> sizes;
    sizes.reserve(static_cast<size_t>(count));
    // All sizes of the section are gathered first, because breaking lines looks ahead to the next
    // item.
    for (NSInteger i = 0; i < count; ++i) sizes.push_back(sizeOf(*collection, delegate, {s, i}, failure));
    std::vector<CGRect>& frames = frames_[static_cast<size_t>(s)];
    frames.resize(sizes.size());
    size_t first = 0;
    while (first < sizes.size()) {
      // A line takes items while they fit, and at least one.
      size_t end = first + 1;
      CGFloat used = axes.across(sizes[first]);
      // Example: with available 300, gap 10 and items 80 wide, used goes 80, 170, 260; the fourth
      // item would make it 350, so the line holds three items.
      while (end < sizes.size() && used + itemGap + axes.across(sizes[end]) <= available)
        used += itemGap + axes.across(sizes[end++]);
      CGFloat thickness = 0;
      // A line is as thick as its thickest item.
      for (size_t i = first; i < end; ++i) thickness = std::max(thickness, axes.along(sizes[i]));
      const size_t n = end - first;
      // The last line of a section keeps the plain item gap from the leading inset.
      const bool last = end == sizes.size();
      CGFloat across = leadAcross, gap = itemGap;
      // A lone item on a line that is not the last is centred. Otherwise the leftover room is
      // shared among the gaps. For example, three items using 260 of 300 get gaps of 10 + 40 / 2 =
      // 30, which puts them at 0, 110 and 220 and ends the line at 300.
      if (!last && n == 1) across = leadAcross + (available - used) / 2;
      else if (!last) gap = itemGap + (available - used) / static_cast<CGFloat>(n - 1);
      for (size_t i = first; i < end; ++i) {
        // Centres each item on the line's thickness. For example, a 40-tall item on a 60-thick row
        // is placed 10 below the row's start.
        frames[i] = axes.rect(across, position + (thickness - axes.along(sizes[i])) / 2, sizes[i]);
        across += axes.across(sizes[i]) + gap;
      }
      // No line gap follows a section's last line, so the trailing inset comes right after it.
      position += thickness + (last ? 0 : lineGap);
      first = end;
    }
    position += trailAlong + axes.along(footer(s));
  }
  // The content matches the bounds across and runs as long as the final position along; with no
  // sections it is zero along.
  contentSize_ = axes.vertical ? CGSize{bounds.width, position} : CGSize{position, bounds.height};
  // Rethrown only after frames_ and contentSize_ are stored, so a failed delegate call still
  // leaves a complete layout.
  failure.rethrow();
}

// Builds fresh attributes on each call, so callers can change them without touching frames_.
Ref<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::attributesOf(Item item, const CGRect& frame) const {
  auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
      NSIndexPath::indexPathForItemInSection(item.item, item.section));
  attributes->setFrame(frame);
  return attributes;
}

std::vector<Ref<UICollectionViewLayoutAttributes>> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const CGRect& rect) const {
  std::vector<Ref<UICollectionViewLayoutAttributes>> found;
  // Scanning by section and then by item returns results in index path order; every frame is
  // tested on each call.
  for (size_t s = 0; s < frames_.size(); ++s)
    for (size_t i = 0; i < frames_[s].size(); ++i)
      if (CGRectIntersectsRect(frames_[s][i], rect))
        found.push_back(attributesOf({static_cast<NSInteger>(s), static_cast<NSInteger>(i)}, frames_[s][i]));
  return found;
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const Ref<NSIndexPath>& indexPath) const {
  if (!indexPath) return nullptr;
  const NSInteger s = indexPath->section(), i = indexPath->item();
  // Out-of-range or negative index paths give null rather than reading outside frames_.
  if (s < 0 || s >= static_cast<NSInteger>(frames_.size()) || i < 0 ||
      i >= static_cast<NSInteger>(frames_[static_cast<size_t>(s)].size()))
    return nullptr;
  return attributesOf({s, i}, frames_[static_cast<size_t>(s)][static_cast<size_t>(i)]);
}

bool UICollectionViewFlowLayout::cellPrefersSize(const Ref<NSIndexPath>& indexPath, const CGSize& size) {
  // Negative sizes are refused, so an automatic size can never be stored as a measurement.
  if (!itemsSizeThemselves() || !indexPath || size.width < 0 || size.height < 0) return false;
  const Item item{indexPath->section(), indexPath->item()};
  auto [entry, added] = measured_.try_emplace(item, size);
  // Reporting the same size again moves nothing.
  if (!added && entry->second == size) return false;
  entry->second = size;
  // A new size for an item that was already measured always counts as a move.
  if (!added) return true;
  // The first size is that of the items not shown yet too: they move with
  // this one when it is not the estimate they were all placed at.
  if (!firstMeasured_) firstMeasured_ = size;
  const Ref<UICollectionViewLayoutAttributes> placed = layoutAttributesForItemAtIndexPath(indexPath);
  // Reports a move when the item has no frame or was placed at another size. For example, an item
  // placed at 50 by 50 that prefers 50 by 50 reports false.
  return !placed || placed->size() != size;
}

void UICollectionViewFlowLayout::declareRuntimeFace(objc::ClassDeclaration<UICollectionViewFlowLayout>& d) {
  using L = UICollectionViewFlowLayout;
  // Any raw value other than horizontal (1) is treated as vertical.
  d.property(
      "scrollDirection", +[](L* self) -> NSInteger { return self->scrollDirection(); },
      +[](L* self, NSInteger direction) {
        self->setScrollDirection(direction == UICollectionViewScrollDirectionHorizontal
                                     ? UICollectionViewScrollDirectionHorizontal
                                     : UICollectionViewScrollDirectionVertical);
      });
  d.property("minimumLineSpacing", &L::minimumLineSpacing, &L::setMinimumLineSpacing);
  d.property("minimumInteritemSpacing", &L::minimumInteritemSpacing, &L::setMinimumInteritemSpacing);
  d.property("itemSize", &L::itemSize, &L::setItemSize);
  d.property("estimatedItemSize", &L::estimatedItemSize, &L::setEstimatedItemSize);
  d.property("headerReferenceSize", &L::headerReferenceSize, &L::setHeaderReferenceSize);
  d.property("footerReferenceSize", &L::footerReferenceSize, &L::setFooterReferenceSize);
}
