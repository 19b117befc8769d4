/*
 * Reads and writes a VXSegmentedControl's archive dictionary. Reading clears the stored image
 * assets and runs VXControl's reader. It then sets the segment count and each segment's image or
 * title and geometry, followed by the colours, selected index, flags and fonts; missing fonts fall
 * back to the defaults. Writing starts from VXControl's dictionary and calls the described getters
 * by builder name, passing each segment's index as an NSNumber argument. Those builder names must
 * match the ones declared in the runtime face.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UISegmentedControl.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXSegmentedControl/VXSegmentedControl.h"

namespace {

/// The flags: key and getter.
struct SegmentFlag {
  // The archive key.
  const char* key;
  // The builder name of the described getter that supplies the key when writing.
  const char* getter;
};
// initWithJSONDictionary reads this table by position, so index 0 must stay isMomentary and index
// 1 must stay apportionsSegmentWidthsByContent.
constexpr SegmentFlag kSegmentFlags[] = {
    {"isMomentary", "method_getIsMomentary"},
    {"apportionsSegmentWidthsByContent", "method_getApportionsSegmentWidthsByContent"},
};

/// The colours and fonts written after the flags: key and getter.
constexpr std::pair<const char*, const char*> kLooks[] = {
    {"selectedSegmentTintColor", "method_getSelectedSegmentTintColor"},
    {"titleColorSelected", "method_getTitleColorSelected"},
    {"titleColorNotSelected", "method_getTitleColorNotSelected"},
    {"selectedStateFont", "method_getSelectedStateFont"},
    {"normalStateFont", "method_getNormalStateFont"},
};

/// A number of the archive in single precision, widened back: geometry as
/// archives keep it (20.1 arrives as 20.100000381469727).
double singlePrecision(const NSNumber& number) { return number.floatValue(); }

}  // namespace

// Reads at most count entries of "segments", and reads none if the value is not a list of
// dictionaries. With count 3 and five entries, a log line notes the excess and segments 0 to 2 are
// read. With count 3 and two entries, segment 2 keeps no archived settings.
void VXSegmentedControl::readSegments(const NSDictionary& json, NSInteger count) {
  auto segments = JSONRead::dictionaries(JSONRead::array(json, "segments"));
  if (!segments) return ControlArchive::logSkippedKey(*this, "segments", "a list of objects");
  if (static_cast<NSInteger>(segments->size()) > count)
    ControlArchive::logSkippedKey(*this, "segments",
                                  "no more entries than \"numberOfSegments\" (the rest are left out)");
  const Ref<UISegmentedControl> control = segmentedControlView();
  for (NSInteger index = 0; index < count && index < static_cast<NSInteger>(segments->size()); ++index) {
    const NSDictionary& segment = *(*segments)[static_cast<size_t>(index)];
    Ref<VXImageAsset> asset;
    // If an image id has no matching asset in the current application, the segment falls back to
    // the title below.
    if (const std::string* assetId = JSONRead::text(segment, "image"))
      asset = VXImageAsset::ofCurrentApplication(*assetId);
    if (asset) setImageAssetAt(asset, index);
    else if (auto title = JSONRead::optionalText(segment, "title")) setTitleAt(std::move(title), index);
    // Each geometry value stands alone: a missing or non-numeric key is skipped while the others
    // still apply.
    if (Ref<NSNumber> width = ControlArchive::requiredNumber(segment, "width", *this))
      control->setWidthForSegmentAtIndex(singlePrecision(*width), index);
    if (Ref<NSNumber> offset = ControlArchive::requiredNumber(segment, "widthContentOffset", *this))
      setContentOffsetWidthForSegmentAt(singlePrecision(*offset), index);
    if (Ref<NSNumber> offset = ControlArchive::requiredNumber(segment, "heightContentOffset", *this))
      setContentOffsetHeightForSegmentAt(singlePrecision(*offset), index);
  }
}

id VXSegmentedControl::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Cleared before the base reader runs, so assets from an earlier initialisation do not survive.
  imageAssetsDict_.clear();
  VXControl::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const Ref<UISegmentedControl> control = segmentedControlView();
  const auto selected = ControlArchive::requiredInteger(json, "selectedSegmentIndex", *this);
  // Read now, set after the segments exist.
  const std::optional<bool> momentary = ControlArchive::requiredBoolean(json, kSegmentFlags[0].key, *this);
  const std::optional<bool> apportions = ControlArchive::requiredBoolean(json, kSegmentFlags[1].key, *this);
  // Without a readable count, no segments are read; a count of 0 or less skips the "segments" key
  // entirely.
  if (auto count = ControlArchive::requiredInteger(json, "numberOfSegments", *this)) {
    setNumberOfSegments(*count);
    if (*count > 0) readSegments(json, *count);
  }
  ControlArchive::readColor(json, "selectedSegmentTintColor",
                            [&](Ref<UIColor> color) { control->setSelectedSegmentTintColor(std::move(color)); });
  if (selected) control->setSelectedSegmentIndex(*selected);
  if (momentary) control->setMomentary(*momentary);
  if (apportions) control->setApportionsSegmentWidthsByContent(*apportions);
  ControlArchive::readColor(json, "titleColorSelected", [&](Ref<UIColor> color) { setTitleColorSelected(color); });
  ControlArchive::readColor(json, "titleColorNotSelected",
                            [&](Ref<UIColor> color) { setTitleColorNotSelected(color); });
  // Whenever readFont reports false, the default font for that state is set instead.
  if (!ControlArchive::readFont(json, "selectedStateFont", *this,
                                [&](Ref<UIFont> font) { setFontForSelectedState(font); }))
    setFontForSelectedState(defaultSelectedStateFont());
  if (!ControlArchive::readFont(json, "normalStateFont", *this, [&](Ref<UIFont> font) { setFontForNormalState(font); }))
    setFontForNormalState(defaultNormalStateFont());
  return self();
}

Ref<NSMutableDictionary> VXSegmentedControl::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  ObjCClass* const cls = VXSegmentedControl::staticClass();
  // The count is written unconditionally, and the cast below relies on the getter returning an
  // NSNumber.
  const id count = describedGetterValue(cls, "method_getNumberOfSegments");
  json->setObject(count, "numberOfSegments");
  if (const NSInteger segments = cast<NSNumber>(count)->integerValue(); segments > 0) {
    std::vector<id> list;
    for (NSInteger index = 0; index < segments; ++index) {
      // The argument list that each per-segment described getter takes: the segment index as an
      // NSNumber.
      const std::vector<id> at = {NSNumber::numberWithInteger(index)};
      auto segment = NSMutableDictionary::dictionary();
      // The image takes precedence over the title, mirroring readSegments: a segment with an asset
      // gets "image" and no "title".
      if (auto asset = cast<VXImageAsset>(describedGetterValue(cls, "method_imageAssetForSegmentAt", at)))
        segment->setObject(NSString::stringWithUTF8String(asset->uniqueId()), "image");
      else ControlArchive::write(*segment, "title", describedGetterValue(cls, "method_titleForSegmentAt", at));
      ControlArchive::write(*segment, "width", describedGetterValue(cls, "method_widthForSegmentAt", at));
      ControlArchive::write(*segment, "widthContentOffset",
                            describedGetterValue(cls, "method_contentOffsetWidthForSegmentAtSegment", at));
      ControlArchive::write(*segment, "heightContentOffset",
                            describedGetterValue(cls, "method_contentOffsetHeightForSegmentAtSegment", at));
      list.push_back(segment);
    }
    // Only a positive count writes "segments", matching the reader, which skips that key when the
    // count is zero.
    json->setObject(NSArray::arrayWithObjects(std::move(list)), "segments");
  }
  ControlArchive::write(*json, "selectedSegmentIndex", describedGetterValue(cls, "method_getSelectedSegmentIndex"));
  for (const SegmentFlag& flag : kSegmentFlags)
    ControlArchive::write(*json, flag.key, describedGetterValue(cls, flag.getter));
  for (const auto& [key, getter] : kLooks) ControlArchive::write(*json, key, describedGetterValue(cls, getter));
  return json;
}
