/*
 * Keeps a UISegmentedControl and a side table of image assets in step. Each segment operation
 * first checks its index against the view's live segment count, then updates imageAssetsDict_ by
 * index, then forwards the change to the view. The view holds the segments, titles, content
 * offsets and per-state title text attributes. The model only remembers which VXImageAsset its own
 * insert and set calls placed at each index, and setting a title or removing a segment drops that
 * index's entry. Title colours and fonts share one read-copy-write helper over the view's
 * attribute dictionary for a state, so changing one attribute keeps the others.
 */
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"

#include <algorithm>

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/NSAttributedStringKeys.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "logging/Log.h"

namespace {

// Point size shared by both default fonts, the normal one and the selected one.
constexpr CGFloat kDefaultFontSize = 13;
/// More segments than a row can show; a larger count (a broken app
/// description, say) would only cost time and memory.
constexpr NSInteger kMaximumSegments = 1000;

}  // namespace

id VXSegmentedControl::initWithFrame(const CGRect& frame) {
  // The table is emptied before the base initialiser runs, so no entry survives from an earlier
  // initialisation; initWithView does the same.
  imageAssetsDict_.clear();
  return VXControl::initWithFrame(frame);
}

id VXSegmentedControl::initWithView(const Ref<UIView>& view) {
  imageAssetsDict_.clear();
  return VXControl::initWithView(view);
}

// Explicit instantiation matching the extern template declaration in the header, so the typed-view
// template for this class is compiled here once.
template class VXTypedView<VXSegmentedControl, UISegmentedControl, VXControl>;

// Valid indexes are 0...count-1, or 0...count when forInsertion is set, with count read from the
// view at call time. Example: with 3 segments, index 3 passes for an insertion, which appends, but
// fails for a removal and logs "ignores a removal at index 3: it has 3 segments".
bool VXSegmentedControl::checkIndex(NSInteger index, const char* operation, bool forInsertion) const {
  const NSInteger count = segmentedControlView()->numberOfSegments();
  if (index >= 0 && (index < count || (forInsertion && index == count))) return true;
  VXFLog::log()->error("The segmented control " + uniqueId() + " ignores " + operation + " at index " +
                       std::to_string(index) + ": it has " + std::to_string(count) + " segments");
  return false;
}

void VXSegmentedControl::setNumberOfSegments(NSInteger count) {
  // A negative count is logged and clamped to 0, so -2 removes every segment.
  if (count < 0) {
    VXFLog::log()->error("The segmented control " + uniqueId() + " takes the count " + std::to_string(count) + " as 0");
    count = 0;
  }
  // An over-limit count is rejected outright rather than clamped, and the segments stay as they
  // are.
  if (count > kMaximumSegments) {
    VXFLog::log()->error("The segmented control " + uniqueId() + " ignores the count " + std::to_string(count) +
                         ": it takes at most " + std::to_string(kMaximumSegments) + " segments");
    return;
  }
  const NSInteger current = segmentedControlView()->numberOfSegments();
  // Growing appends empty segments at the current end, where index == count passes the insertion
  // check; going from 2 to 4 inserts at 2, then at 3.
  for (NSInteger index = current; index < count; ++index) insertImageAssetAtAnimated(nullptr, index, false);
  // Shrinking runs from the last index down, so each removed index is still the last valid one;
  // going from 4 to 1 removes 3, 2, then 1. At most one of the two loops does anything.
  for (NSInteger index = current - 1; index >= count; --index) removeSegmentAtAnimated(index, false);
}

void VXSegmentedControl::insertImageAssetAtAnimated(const Ref<VXImageAsset>& asset, NSInteger index, bool animated) {
  if (!checkIndex(index, "an insertion", true)) return;
  // A null asset erases any entry already at this index, because entries do not shift when
  // segments are inserted or removed in front of them.
  if (asset) imageAssetsDict_[index] = asset;
  else imageAssetsDict_.erase(index);
  // The view gets the asset's image, or null for an empty segment.
  segmentedControlView()->insertSegmentWithImage(asset ? asset->image() : nullptr, index, animated);
}

void VXSegmentedControl::removeSegmentAtAnimated(NSInteger index, bool animated) {
  if (!checkIndex(index, "a removal")) return;
  // Only this index's entry is dropped; entries at higher indexes keep their old index.
  imageAssetsDict_.erase(index);
  segmentedControlView()->removeSegmentAtIndex(index, animated);
}

void VXSegmentedControl::setImageAssetAt(const Ref<VXImageAsset>& asset, NSInteger index) {
  if (!checkIndex(index, "an image asset")) return;
  if (asset) imageAssetsDict_[index] = asset;
  else imageAssetsDict_.erase(index);
  segmentedControlView()->setImageForSegmentAtIndex(asset ? asset->image() : nullptr, index);
}

void VXSegmentedControl::setTitleAt(std::optional<std::string> title, NSInteger index) {
  if (!checkIndex(index, "a title")) return;
  // After a title is set, imageAssetFor answers null for this index.
  imageAssetsDict_.erase(index);
  segmentedControlView()->setTitleForSegmentAtIndex(std::move(title), index);
}

Ref<VXImageAsset> VXSegmentedControl::imageAssetFor(NSInteger index) const {
  // This reads only the model's table and needs no index check: any index without an entry, in
  // range or not, answers null.
  auto it = imageAssetsDict_.find(index);
  return it == imageAssetsDict_.end() ? nullptr : it->second;
}

void VXSegmentedControl::setContentOffsetWidthForSegmentAt(double width, NSInteger index) {
  if (!checkIndex(index, "a content offset")) return;
  const Ref<UISegmentedControl> control = segmentedControlView();
  // The offset is a size. The other dimension is read back from the view and kept, so setting
  // width 4 on a segment whose offset is (0, 2) gives (4, 2).
  control->setContentOffsetForSegmentAtIndex({width, control->contentOffsetForSegmentAtIndex(index).height}, index);
}

void VXSegmentedControl::setContentOffsetHeightForSegmentAt(double height, NSInteger index) {
  if (!checkIndex(index, "a content offset")) return;
  const Ref<UISegmentedControl> control = segmentedControlView();
  control->setContentOffsetForSegmentAtIndex({control->contentOffsetForSegmentAtIndex(index).width, height}, index);
}

double VXSegmentedControl::contentOffsetWidthForSegmentAt(NSInteger index) const {
  return segmentedControlView()->contentOffsetForSegmentAtIndex(index).width;
}

double VXSegmentedControl::contentOffsetHeightForSegmentAt(NSInteger index) const {
  return segmentedControlView()->contentOffsetForSegmentAtIndex(index).height;
}

// Title attributes -------------------------------------------------------------

void VXSegmentedControl::setTitleAttribute(UIControlState state, const char* name, const id& value) {
  const Ref<UISegmentedControl> control = segmentedControlView();
  // The view's attribute dictionary is replaced as a whole, so the current attributes are copied
  // into a fresh one first; without the copy, setting a colour would drop the font.
  auto attributes = NSMutableDictionary::dictionary();
  if (Ref<NSDictionary> current = control->titleTextAttributesForState(state))
    for (const NSDictionary::Entry& entry : *current) attributes->setObject(entry.value, entry.key);
  // The new value overwrites any older value stored under the same name.
  attributes->setObject(value, name);
  control->setTitleTextAttributesForState(attributes, state);
}

id VXSegmentedControl::titleAttribute(UIControlState state, const char* name) const {
  Ref<NSDictionary> attributes = segmentedControlView()->titleTextAttributesForState(state);
  // Null when the state has no attribute dictionary, or no entry under the name.
  return attributes ? attributes->objectForKey(name) : nullptr;
}

void VXSegmentedControl::setTitleColorSelected(const Ref<UIColor>& color) {
  // A null colour is stored as the clear colour, so this attribute is always present after the
  // call.
  setTitleAttribute(UIControlStateSelected, NSForegroundColorAttributeName, color ? color : UIColor::clearColor());
}

void VXSegmentedControl::setTitleColorNotSelected(const Ref<UIColor>& color) {
  setTitleAttribute(UIControlStateNormal, NSForegroundColorAttributeName, color ? color : UIColor::clearColor());
}

Ref<UIColor> VXSegmentedControl::getTitleColorSelected() const {
  return cast<UIColor>(titleAttribute(UIControlStateSelected, NSForegroundColorAttributeName));
}

Ref<UIColor> VXSegmentedControl::getTitleColorNotSelected() const {
  return cast<UIColor>(titleAttribute(UIControlStateNormal, NSForegroundColorAttributeName));
}

void VXSegmentedControl::setFontForSelectedState(const Ref<UIFont>& font) {
  // A null font is refused before the dictionary is touched, so the previous font stays.
  if (!font) {
    VXFLog::log()->error("The segmented control " + uniqueId() + " ignores a selected font of none");
    return;
  }
  setTitleAttribute(UIControlStateSelected, NSFontAttributeName, font);
}

void VXSegmentedControl::setFontForNormalState(const Ref<UIFont>& font) {
  if (!font) {
    VXFLog::log()->error("The segmented control " + uniqueId() + " ignores a normal font of none");
    return;
  }
  setTitleAttribute(UIControlStateNormal, NSFontAttributeName, font);
}

Ref<UIFont> VXSegmentedControl::getFontForSelectedState() const {
  return cast<UIFont>(titleAttribute(UIControlStateSelected, NSFontAttributeName));
}

Ref<UIFont> VXSegmentedControl::getFontForNormalState() const {
  return cast<UIFont>(titleAttribute(UIControlStateNormal, NSFontAttributeName));
}

Ref<UIFont> VXSegmentedControl::defaultNormalStateFont() const { return UIFontVXFCore::defaultFont(kDefaultFontSize); }

Ref<UIFont> VXSegmentedControl::defaultSelectedStateFont() const {
  // The named medium text face is tried first. When it cannot be made, the system font at medium
  // weight and the same size is used.
  if (Ref<UIFont> font = UIFont::fontWithName("SFProText-Medium", kDefaultFontSize)) return font;
  return UIFont::systemFontOfSize(kDefaultFontSize, UIFontWeightMedium);
}
