/*
 * Reads and writes the button's archive. Reading empties the three state maps, lets VXControl
 * apply its keys, then applies the title font, the flags and each state dictionary that is
 * present, in kStates order. Titles and title colours go to the UIButton; colours and assets go
 * through the button's own state setters. Writing starts from VXControl's dictionary and reads
 * every value back through the class's described getters. For states other than normal, it keeps
 * only values that differ from the normal state's.
 */
#include <string>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViews/VXButton/VXButton.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"
#include "logging/Log.h"

namespace {

/// The states the archive keeps, in the order they are read and written.
/// A fixed order: a state's painted background colour depends on whether
/// the normal state's colour came first.
constexpr std::pair<const char*, UIControlState> kStates[] = {
    {"normalState", UIControlStateNormal},
    {"highlightedState", UIControlStateHighlighted},
    {"disabledState", UIControlStateDisabled},
    {"selectedState", UIControlStateSelected},
};

/// The flags: key, getter, UIButton setter.
struct Flag {
  const char* key;
  const char* getter;
  void (UIButton::*set)(bool);
};
// Applied in table order on reading and written back in the same order; a getter that returns none
// leaves its key out.
const Flag kFlags[] = {
    {"isSelected", "method_getIsSelected", &UIButton::setSelected},
    {"showsTouchWhenHighlighted", "method_getShowsTouchWhenHighlighted", &UIButton::setShowsTouchWhenHighlighted},
    {"adjustsImageWhenDisabled", "method_getAdjustsImageWhenDisabled", &UIButton::setAdjustsImageWhenDisabled},
    {"adjustsImageWhenHighlighted", "method_getAdjustsImageWhenHighlighted", &UIButton::setAdjustsImageWhenHighlighted},
    {"isEnabled", "method_getIsEnabled", &UIButton::setEnabled},
};

/// One state's values as the writer reads them back.
struct StateValues {
  Ref<NSString> title;
  Ref<UIColor> titleColor;
  Ref<UIColor> backgroundColor;
  Ref<VXImageAsset> imageAsset;
  Ref<VXImageAsset> backgroundImageAsset;
};

// Equality of a state's value with the normal state's; never equal to none.
bool same(const Ref<NSString>& a, const Ref<NSString>& b) { return b && a->UTF8String() == b->UTF8String(); }
bool same(const Ref<UIColor>& a, const Ref<UIColor>& b) { return UIColorVXFCore::isEqualToColor(*a, b); }
bool same(const Ref<VXImageAsset>& a, const Ref<VXImageAsset>& b) { return b && a->uniqueId() == b->uniqueId(); }

id uniqueIdOf(const Ref<VXImageAsset>& asset) { return NSString::stringWithUTF8String(asset->uniqueId()); }

}  // namespace

// The maps are emptied before anything is read, so only this archive's state values end up in
// them.
id VXButton::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetStateMaps();
  VXControl::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  const Ref<UIButton> button = buttonView();

  // The font is built only when the dictionary carries a fontName text; otherwise the log names
  // the button by its unique id.
  if (Ref<NSDictionary> font = JSONRead::dictionary(json, "titleFont")) {
    if (!JSONRead::text(*font, "fontName"))
      VXFLog::log()->error("The button " + uniqueId() + " skips \"titleFont\": it has no \"fontName\" text");
    else button->titleLabel()->setFont(UIFontVXFCore::fontWithJSONDictionary(font));
  }
  // Each flag present as a boolean is passed to its UIButton setter through the member pointer; an
  // absent flag keeps UIKit's value.
  for (const Flag& flag : kFlags)
    if (auto value = JSONRead::boolean(json, flag.key)) (*button.*flag.set)(*value);

  // Normal comes first, so its background colour is spread before the other states read their own.
  // Example: normal red, highlighted blue. Setting normal gives highlighted, disabled and selected
  // red, since they had none; highlighted's own dictionary then sets it to blue.
  for (const auto& [name, state] : kStates) {
    Ref<NSDictionary> values = JSONRead::dictionary(json, name);
    if (!values) continue;
    if (auto title = JSONRead::optionalText(*values, "title")) button->setTitleForState(std::move(title), state);
    if (Ref<NSDictionary> color = JSONRead::dictionary(*values, "titleColor"))
      button->setTitleColorForState(UIColorVXFCore::colorWithJSONDictionary(color), state);
    if (Ref<NSDictionary> color = JSONRead::dictionary(*values, "backgroundColor"))
      setBackgroundColorFor(UIColorVXFCore::colorWithJSONDictionary(color), state);
    // An id that names no asset of the current application sets nothing for that state.
    if (const std::string* assetId = JSONRead::text(*values, "imageAssetUniqueId"))
      if (Ref<VXImageAsset> asset = VXImageAsset::ofCurrentApplication(*assetId)) setImageAssetFor(asset, state);
    if (const std::string* assetId = JSONRead::text(*values, "backgroundImageAssetUniqueId"))
      if (Ref<VXImageAsset> asset = VXImageAsset::ofCurrentApplication(*assetId))
        setBackgroundImageAssetFor(asset, state);
  }
  return self();
}

// Every state dictionary is written, even when it is empty.
Ref<NSMutableDictionary> VXButton::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  ObjCClass* const button = VXButton::staticClass();
  // Calls a per-state described getter with the state's raw value wrapped as an unsigned number
  // argument.
  auto valuesOf = [&](UIControlState state) {
    const std::vector<id> argument = {NSNumber::numberWithUnsignedLongLong(state)};
    return StateValues{
        cast<NSString>(describedGetterValue(button, "method_getTitleForState", argument)),
        cast<UIColor>(describedGetterValue(button, "method_getTitleColorForState", argument)),
        cast<UIColor>(describedGetterValue(button, "method_getBackgroundColorForState", argument)),
        cast<VXImageAsset>(describedGetterValue(button, "method_getImageAssetForState", argument)),
        cast<VXImageAsset>(describedGetterValue(button, "method_getBackgroundImageAssetForState", argument)),
    };
  };
  // The normal state is read once and serves both as its own values and as the reference that the
  // other states are compared against.
  const StateValues normal = valuesOf(UIControlStateNormal);
  for (const auto& [name, state] : kStates) {
    const bool isNormal = state == UIControlStateNormal;
    const StateValues values = isNormal ? normal : valuesOf(state);
    auto dictionary = NSMutableDictionary::dictionary();
    // A value is written when there is one and, for the other states, when
    // it differs from the normal state's.
    auto written = [&](const auto& value, const auto& normalValue) {
      // Example: normal title colour black and highlighted title colour black leave titleColor out
      // of the highlighted dictionary; a white highlighted colour is written.
      return value && (isNormal || !same(value, normalValue));
    };
    if (written(values.title, normal.title)) dictionary->setObject(values.title, "title");
    if (written(values.titleColor, normal.titleColor))
      dictionary->setObject(archiveForm(values.titleColor), "titleColor");
    if (written(values.backgroundColor, normal.backgroundColor))
      dictionary->setObject(archiveForm(values.backgroundColor), "backgroundColor");
    if (written(values.imageAsset, normal.imageAsset))
      dictionary->setObject(uniqueIdOf(values.imageAsset), "imageAssetUniqueId");
    if (written(values.backgroundImageAsset, normal.backgroundImageAsset))
      dictionary->setObject(uniqueIdOf(values.backgroundImageAsset), "backgroundImageAssetUniqueId");
    json->setObject(dictionary, name);
  }

  // The font comes from the getter declared on the title label; none leaves "titleFont" out.
  if (auto font = cast<UIFont>(describedGetterValue(button, "method_getTitleFont")))
    json->setObject(archiveForm(font), "titleFont");
  // Each flag getter's value is stored as returned, under the flag's archive key.
  for (const Flag& flag : kFlags)
    if (id value = describedGetterValue(button, flag.getter)) json->setObject(std::move(value), flag.key);
  return json;
}
