#pragma once
// The model of one UISegmentedControl: a row of segments, each showing a
// title or an image asset, of which at most one is selected. The segments,
// the selection, the flags, the tint and the title attributes of the normal
// and selected states live in the UIKit view; the model keeps which image
// asset its own operations put on which index (imageAssetsDict), so that an
// asset can be answered and archived by its unique id. Entries keep the
// index they were given: inserting or removing a segment in front of an
// image segment does not move them.
//
// Indexes from user functions are checked here: an index outside the
// segments (for an insertion, outside 0...count) is ignored with a log
// line, and a negative count counts as 0. A person's pick of a segment
// fires the "On Segment Change" actions.
//
// Runtime: "VXSegmentedControl"; its face is listed in docs/runtime-faces.md.
#include <map>
#include <optional>
#include <string>

#include "Platform/UIKit/UIControl.h"
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIColor;
class UIFont;
class UISegmentedControl;
class VXImageAsset;

class VXSegmentedControl;
extern template class VXTypedView<VXSegmentedControl, UISegmentedControl, VXControl>;

class VXSegmentedControl : public VXTypedView<VXSegmentedControl, UISegmentedControl, VXControl> {
  VX_OBJECT(VXSegmentedControl, VXControl)
 public:
  VXSegmentedControl() = default;  // not initialised yet: use an initialiser

  // Each starts with an empty asset table; no font is set.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The control keys, then "numberOfSegments" and the "segments" (title
  /// or image asset, width, content offsets, single precision as archives
  /// keep geometry), "selectedSegmentTintColor", "selectedSegmentIndex",
  /// "isMomentary", "apportionsSegmentWidthsByContent", the two title
  /// colours and the two fonts (the default fonts when absent). A needed
  /// key that is missing or of another form is skipped with a log line, as
  /// are segment entries past the count.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UISegmentedControl.
  Ref<UISegmentedControl> segmentedControlView() const { return typedUIView(); }

  /// "On Segment Change" (value changed).
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::segmentChanged()}; }

  /// Appends empty segments, or removes segments from the end, until there
  /// are `count`; not animated. A count above 1000 is ignored with a log
  /// line.
  void setNumberOfSegments(NSInteger count);
  /// Records the asset under the index (none removes the entry) and inserts
  /// a segment showing its image (none: an empty segment).
  void insertImageAssetAtAnimated(const Ref<VXImageAsset>& asset, NSInteger index, bool animated);
  /// Drops the index's entry and removes the segment.
  void removeSegmentAtAnimated(NSInteger index, bool animated);
  /// Records the asset (none removes the entry) and shows its image.
  void setImageAssetAt(const Ref<VXImageAsset>& asset, NSInteger index);
  /// Drops the index's entry and shows the title.
  void setTitleAt(std::optional<std::string> title, NSInteger index);
  Ref<VXImageAsset> imageAssetFor(NSInteger index) const;

  /// Each changes one part of the segment's content offset.
  void setContentOffsetWidthForSegmentAt(double width, NSInteger index);
  void setContentOffsetHeightForSegmentAt(double height, NSInteger index);
  double contentOffsetWidthForSegmentAt(NSInteger index) const;
  double contentOffsetHeightForSegmentAt(NSInteger index) const;

  // The title colour and font of the selected and the normal state; the
  // other title attributes stay. No colour sets the clear colour; no font
  // is ignored with a log line.
  void setTitleColorSelected(const Ref<UIColor>& color);
  void setTitleColorNotSelected(const Ref<UIColor>& color);
  Ref<UIColor> getTitleColorSelected() const;
  Ref<UIColor> getTitleColorNotSelected() const;
  void setFontForSelectedState(const Ref<UIFont>& font);
  void setFontForNormalState(const Ref<UIFont>& font);
  Ref<UIFont> getFontForSelectedState() const;
  Ref<UIFont> getFontForNormalState() const;

  /// "SFProText-Regular" at 13 points (the system font where the machine
  /// lacks it).
  virtual Ref<UIFont> defaultNormalStateFont() const;
  /// "SFProText-Medium" at 13 points (the medium system font where the
  /// machine lacks it).
  virtual Ref<UIFont> defaultSelectedStateFont() const;

  static void declareRuntimeFace(VXClassDeclaration<VXSegmentedControl>& d);

 private:
  /// Whether the index names a segment (or, with `forInsertion`, a place
  /// 0...count); else a log line naming the operation.
  bool checkIndex(NSInteger index, const char* operation, bool forInsertion = false) const;
  void setTitleAttribute(UIControlState state, const char* name, const id& value);
  id titleAttribute(UIControlState state, const char* name) const;
  void readSegments(const NSDictionary& json, NSInteger count);

  std::map<NSInteger, Ref<VXImageAsset>> imageAssetsDict_;
};
