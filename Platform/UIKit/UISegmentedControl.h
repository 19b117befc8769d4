#pragma once
// A row of segments, each showing a title or an image, of which at most
// one is selected (-1: none). As on the platform, an insertion index past
// the end appends, and any other index outside the segments is ignored
// (getters answer none, 0 or false); a change so ignored or corrected is
// reported (UIKitReports). A person's tap on a segment selects it
// and sends value-changed (selectSegmentAsUser); a momentary control does
// not keep the selection.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/UIKit/NSAttributedStringKeys.h"
#include "Platform/UIKit/UIControl.h"

class UIImage;

/// The selected index of a control without a selected segment.
inline constexpr NSInteger UISegmentedControlNoSegment = -1;

class UISegmentedControl : public UIControl {
  VX_OBJECT(UISegmentedControl, UIControl)
 public:
  NSInteger numberOfSegments() const { return static_cast<NSInteger>(segments_.size()); }
  /// At the index (clamped to 0...count); a title and an image replace each other.
  void insertSegmentWithTitle(std::optional<std::string> title, NSInteger index, bool animated);
  void insertSegmentWithImage(Ref<UIImage> image, NSInteger index, bool animated);
  /// The selection follows the segment it was on, and is cleared with it.
  void removeSegmentAtIndex(NSInteger index, bool animated);
  void removeAllSegments();

  std::optional<std::string> titleForSegmentAtIndex(NSInteger index) const;
  void setTitleForSegmentAtIndex(std::optional<std::string> title, NSInteger index);
  Ref<UIImage> imageForSegmentAtIndex(NSInteger index) const;
  void setImageForSegmentAtIndex(Ref<UIImage> image, NSInteger index);
  /// 0: the width follows the content.
  double widthForSegmentAtIndex(NSInteger index) const;
  /// A negative width counts as 0.
  void setWidthForSegmentAtIndex(double width, NSInteger index);
  CGSize contentOffsetForSegmentAtIndex(NSInteger index) const;
  void setContentOffsetForSegmentAtIndex(const CGSize& offset, NSInteger index);
  bool isEnabledForSegmentAtIndex(NSInteger index) const;
  void setEnabledForSegmentAtIndex(bool enabled, NSInteger index);

  NSInteger selectedSegmentIndex() const { return selectedSegmentIndex_; }
  /// -1 clears the selection; another index outside the segments is ignored.
  void setSelectedSegmentIndex(NSInteger index);
  bool isMomentary() const { return momentary_; }
  void setMomentary(bool momentary) { momentary_ = momentary; }
  bool apportionsSegmentWidthsByContent() const { return apportions_; }
  void setApportionsSegmentWidthsByContent(bool apportions) { apportions_ = apportions; }
  const Ref<UIColor>& selectedSegmentTintColor() const { return selectedSegmentTintColor_; }
  void setSelectedSegmentTintColor(Ref<UIColor> color) { selectedSegmentTintColor_ = std::move(color); }

  /// The title attributes of a control state (NSForegroundColorAttributeName,
  /// NSFontAttributeName, ...); none until set.
  Ref<NSDictionary> titleTextAttributesForState(UIControlState state) const;
  void setTitleTextAttributesForState(Ref<NSDictionary> attributes, UIControlState state);

  /// A person's tap on a segment: a segment outside the control, or a
  /// disabled one, is refused (false). Otherwise the segment is selected
  /// (a momentary control forgets it again) and value-changed is sent when
  /// the selection changed or the control is momentary.
  bool selectSegmentAsUser(NSInteger index);

  static void declareRuntimeFace(objc::ClassDeclaration<UISegmentedControl>& d);

 private:
  struct Segment {
    std::optional<std::string> title;
    Ref<UIImage> image;
    double width = 0;
    CGSize contentOffset;
    bool enabled = true;
  };
  void insert(Segment segment, NSInteger index);
  Segment* segmentAt(NSInteger index);
  /// The segment a change of `selector` is for; none, reported, outside.
  Segment* segmentToChange(NSInteger index, const char* selector);
  const Segment* segmentAt(NSInteger index) const;

  std::vector<Segment> segments_;
  NSInteger selectedSegmentIndex_ = UISegmentedControlNoSegment;
  bool momentary_ = false;
  bool apportions_ = false;
  Ref<UIColor> selectedSegmentTintColor_;
  std::map<UIControlState, Ref<NSDictionary>> titleTextAttributes_;
};
