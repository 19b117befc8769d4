/*
 * Keeps a segmented control's segments as a vector of Segment records and the selection as an
 * index into it, with UISegmentedControlNoSegment (-1) meaning none. Indexed getters go through
 * segmentAt, which answers null outside 0..count-1, so they fall back to nullopt, null, 0, an
 * empty size or false. Indexed setters go through segmentToChange instead, which also reports the
 * ignored call. Insertion and removal shift selectedSegmentIndex_ so it stays on the same segment.
 * selectSegmentAsUser is the tap path that fires value-changed actions, and declareRuntimeFace
 * maps the methods to platform selectors.
 */
#include "Platform/UIKit/UISegmentedControl.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIKitReports.h"

UISegmentedControl::Segment* UISegmentedControl::segmentAt(NSInteger index) {
  // Both bounds are checked before the cast to size_t, so a negative index never turns into a huge
  // unsigned one.
  return index >= 0 && index < numberOfSegments() ? &segments_[static_cast<size_t>(index)] : nullptr;
}

UISegmentedControl::Segment* UISegmentedControl::segmentToChange(NSInteger index, const char* selector) {
  Segment* segment = segmentAt(index);
  // The report names the selector, the index and the count. For example,
  // setTitle:forSegmentAtIndex: with index 5 on a control of 3 segments.
  if (!segment)
    UIKitReports::ignored(std::string(selector) + " ignores the index " + std::to_string(index) +
                          " of a control with " + std::to_string(numberOfSegments()) + " segments");
  return segment;
}

const UISegmentedControl::Segment* UISegmentedControl::segmentAt(NSInteger index) const {
  // The const overload reuses the non-const lookup and hands back a const pointer.
  return const_cast<UISegmentedControl*>(this)->segmentAt(index);
}

void UISegmentedControl::insert(Segment segment, NSInteger index) {
  // An index equal to the count is a plain append and is not reported. Only indices outside
  // 0..count are reported and then clamped: with 3 segments, 7 inserts at 3 and -2 inserts at 0.
  if (index < 0 || index > numberOfSegments())
    UIKitReports::ignored("An insertion at the index " + std::to_string(index) + " of a control with " +
                          std::to_string(numberOfSegments()) + " segments is made at its nearest end");
  index = std::clamp<NSInteger>(index, 0, numberOfSegments());
  segments_.insert(segments_.begin() + index, std::move(segment));
  // A selection at or after the insertion point moves up by one. Selected 1 with an insert at 1
  // becomes 2. A clamped index is at least 0, so -1 never moves.
  if (selectedSegmentIndex_ >= index) ++selectedSegmentIndex_;
}

// The animated flag is ignored. The new segment has only a title, width 0, a zero content offset
// and is enabled.
void UISegmentedControl::insertSegmentWithTitle(std::optional<std::string> title, NSInteger index, bool) {
  Segment segment;
  segment.title = std::move(title);
  insert(std::move(segment), index);
}

void UISegmentedControl::insertSegmentWithImage(Ref<UIImage> image, NSInteger index, bool) {
  Segment segment;
  segment.image = std::move(image);
  insert(std::move(segment), index);
}

void UISegmentedControl::removeSegmentAtIndex(NSInteger index, bool) {
  // An invalid index is reported, and nothing changes, the selection included.
  if (!segmentToChange(index, "removeSegmentAtIndex:animated:")) return;
  segments_.erase(segments_.begin() + index);
  // Removing the selected segment clears the selection. Removing one before it shifts it down:
  // selected 3 with index 1 removed becomes 2.
  if (selectedSegmentIndex_ == index) selectedSegmentIndex_ = UISegmentedControlNoSegment;
  else if (selectedSegmentIndex_ > index) --selectedSegmentIndex_;
}

void UISegmentedControl::removeAllSegments() {
  segments_.clear();
  // No old index can stay valid once the vector is empty, so the selection is cleared with it.
  selectedSegmentIndex_ = UISegmentedControlNoSegment;
}

std::optional<std::string> UISegmentedControl::titleForSegmentAtIndex(NSInteger index) const {
  const Segment* segment = segmentAt(index);
  return segment ? segment->title : std::nullopt;
}

void UISegmentedControl::setTitleForSegmentAtIndex(std::optional<std::string> title, NSInteger index) {
  if (Segment* segment = segmentToChange(index, "setTitle:forSegmentAtIndex:")) {
    segment->title = std::move(title);
    // A title drops any image, and setImage below drops the title, so a segment never holds both.
    segment->image = nullptr;
  }
}

Ref<UIImage> UISegmentedControl::imageForSegmentAtIndex(NSInteger index) const {
  const Segment* segment = segmentAt(index);
  return segment ? segment->image : nullptr;
}

void UISegmentedControl::setImageForSegmentAtIndex(Ref<UIImage> image, NSInteger index) {
  if (Segment* segment = segmentToChange(index, "setImage:forSegmentAtIndex:")) {
    segment->image = std::move(image);
    segment->title.reset();
  }
}

double UISegmentedControl::widthForSegmentAtIndex(NSInteger index) const {
  const Segment* segment = segmentAt(index);
  return segment ? segment->width : 0;
}

void UISegmentedControl::setWidthForSegmentAtIndex(double width, NSInteger index) {
  // A negative width is stored as 0, the value that lets the width follow the content: setting -5
  // stores 0.
  if (Segment* segment = segmentToChange(index, "setWidth:forSegmentAtIndex:")) segment->width = std::max(width, 0.0);
}

CGSize UISegmentedControl::contentOffsetForSegmentAtIndex(NSInteger index) const {
  const Segment* segment = segmentAt(index);
  return segment ? segment->contentOffset : CGSize();
}

void UISegmentedControl::setContentOffsetForSegmentAtIndex(const CGSize& offset, NSInteger index) {
  if (Segment* segment = segmentToChange(index, "setContentOffset:forSegmentAtIndex:")) segment->contentOffset = offset;
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(NSInteger index) const {
  const Segment* segment = segmentAt(index);
  // Missing segments read as disabled.
  return segment && segment->enabled;
}

void UISegmentedControl::setEnabledForSegmentAtIndex(bool enabled, NSInteger index) {
  if (Segment* segment = segmentToChange(index, "setEnabled:forSegmentAtIndex:")) segment->enabled = enabled;
}

void UISegmentedControl::setSelectedSegmentIndex(NSInteger index) {
  // -1 is always accepted. Any other index must name a segment, or it is reported and the
  // selection stays. No value-changed actions are sent from here.
  if (index == UISegmentedControlNoSegment || segmentToChange(index, "setSelectedSegmentIndex:"))
    selectedSegmentIndex_ = index;
}

Ref<NSDictionary> UISegmentedControl::titleTextAttributesForState(UIControlState state) const {
  auto it = titleTextAttributes_.find(state);
  // find is used so that asking for an unset state answers null without adding an entry to the
  // map.
  return it == titleTextAttributes_.end() ? nullptr : it->second;
}

void UISegmentedControl::setTitleTextAttributesForState(Ref<NSDictionary> attributes, UIControlState state) {
  titleTextAttributes_[state] = std::move(attributes);
}

bool UISegmentedControl::selectSegmentAsUser(NSInteger index) {
  const Segment* segment = segmentAt(index);
  // A missing or disabled segment refuses the tap, without touching the selection or sending
  // actions.
  if (!segment || !segment->enabled) return false;
  // changed is taken before the store, because a momentary control resets the index to -1 just
  // below.
  const bool changed = selectedSegmentIndex_ != index;
  selectedSegmentIndex_ = momentary_ ? UISegmentedControlNoSegment : index;
  {
    const FailureInjection::NativePlace place("a segment chosen by the user: the value-changed actions");
    // A momentary control reports every tap, even a repeat on the same segment: tapping segment 2
    // twice sends value-changed twice. A non-momentary control stays silent on a repeat. The
    // actions run after the store, so targets read the new index, or -1 when the control is
    // momentary.
    if (changed || momentary_) sendActionsForControlEvents(UIControlEventValueChanged);
  }
  return true;
}

void UISegmentedControl::declareRuntimeFace(objc::ClassDeclaration<UISegmentedControl>& d) {
  using S = UISegmentedControl;
  d.method("numberOfSegments", &S::numberOfSegments);
  d.method("insertSegmentWithTitle:atIndex:animated:", &S::insertSegmentWithTitle);
  d.method("insertSegmentWithImage:atIndex:animated:", &S::insertSegmentWithImage);
  d.method("removeSegmentAtIndex:animated:", &S::removeSegmentAtIndex);
  d.method("removeAllSegments", &S::removeAllSegments);
  d.method("titleForSegmentAtIndex:", &S::titleForSegmentAtIndex);
  d.method("setTitle:forSegmentAtIndex:", &S::setTitleForSegmentAtIndex);
  d.method("imageForSegmentAtIndex:", &S::imageForSegmentAtIndex);
  d.method("setImage:forSegmentAtIndex:", &S::setImageForSegmentAtIndex);
  d.method("widthForSegmentAtIndex:", &S::widthForSegmentAtIndex);
  d.method("setWidth:forSegmentAtIndex:", &S::setWidthForSegmentAtIndex);
  d.method("isEnabledForSegmentAtIndex:", &S::isEnabledForSegmentAtIndex);
  d.method("setEnabled:forSegmentAtIndex:", &S::setEnabledForSegmentAtIndex);
  d.property("selectedSegmentIndex", &S::selectedSegmentIndex, &S::setSelectedSegmentIndex);
  d.property("momentary", &S::isMomentary, &S::setMomentary);
  // isMomentary is registered both as the momentary getter and under its own name, so either
  // runtime name resolves.
  d.method("isMomentary", &S::isMomentary);
  d.property("apportionsSegmentWidthsByContent", &S::apportionsSegmentWidthsByContent,
             &S::setApportionsSegmentWidthsByContent);
  d.property("selectedSegmentTintColor", &S::selectedSegmentTintColor, &S::setSelectedSegmentTintColor);
  d.method("titleTextAttributesForState:", &S::titleTextAttributesForState);
  d.method("setTitleTextAttributes:forState:", &S::setTitleTextAttributesForState);
}
