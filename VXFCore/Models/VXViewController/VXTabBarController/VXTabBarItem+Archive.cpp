/*
 * Reads and writes the JSON form of a tab bar item. initWithJSONDictionary resets every field
 * through init first, and each key that is present then overrides its default, so an absent
 * optional key keeps the init value. jsonDictionary always writes the two flags and writes every
 * other key only when its field is set. Icons are stored as the unique ids of image assets and are
 * looked up in the current application's archived image assets when read.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace {

/// The colour of a colour object under the key: `current` when the key
/// holds no object, none when the object is no colour.
Ref<UIColor> colorFor(const NSDictionary& json, std::string_view key, Ref<UIColor> current) {
  Ref<NSDictionary> color = JSONRead::dictionary(json, key);
  return color ? UIColorVXFCore::colorWithJSONDictionary(color) : current;
}

/// The image asset named under the key in the current application, or none.
Ref<VXImageAsset> iconFor(const NSDictionary& json, std::string_view key, Ref<VXImageAsset> current) {
  const std::string* uniqueId = JSONRead::text(json, key);
  // An id that names no asset still replaces `current`, because the indexer's answer is returned
  // as it is.
  if (!uniqueId) return current;
  return unwrap(VXCurrentApplication::current())->archivedImageAssetsIndexer()->getImageAsset(*uniqueId);
}

void setText(NSMutableDictionary& json, const std::optional<std::string>& text, const char* key) {
  // An empty string is still written; the key is left out only when there is no value.
  if (text) json.setObject(NSString::stringWithUTF8String(*text), key);
}

}  // namespace

id VXTabBarItem::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A tab bar item needs its JSON dictionary");
  const NSDictionary& json = *jsonDictionary;
  init();
  viewControllerUniqueId_ = JSONRead::optionalText(json, "viewControllerUniqueId");
  // The label given to RequiredJSONValue names the item; for a screen id "home" it reads "The tab
  // bar item for home".
  const std::string owner = "The tab bar item" + (viewControllerUniqueId_ ? " for " + *viewControllerUniqueId_ : "");
  const RequiredJSONValue required(json, owner);
  initNavigationController_ = required.numberOrBoolean("initNavigationController")->boolValue();
  title_ = JSONRead::optionalText(json, "title");
  titleColor_ = colorFor(json, "titleColor", titleColor_);
  selectedTitleColor_ = colorFor(json, "selectedTitleColor", selectedTitleColor_);
  if (Ref<NSDictionary> font = JSONRead::dictionary(json, "titleFont"))
    titleFont_ = JSONRead::text(*font, "fontName") ? UIFontVXFCore::fontWithJSONDictionary(font) : nullptr;
  icon_ = iconFor(json, "iconUniqueId", icon_);
  selectedIcon_ = iconFor(json, "selectedIconUniqueId", selectedIcon_);
  // Unlike the required flag above, when JSONRead::boolean gives nothing the default false from
  // init stays.
  presentInModal_ = JSONRead::boolean(json, "presentInModal").value_or(presentInModal_);
  return self();
}

Ref<NSMutableDictionary> VXTabBarItem::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  setText(*json, viewControllerUniqueId_, "viewControllerUniqueId");
  json->setObject(NSNumber::numberWithBool(initNavigationController_), "initNavigationController");
  // Icons are written only by unique id, which matches how iconFor reads them back.
  if (icon_) json->setObject(NSString::stringWithUTF8String(icon_->uniqueId()), "iconUniqueId");
  if (selectedIcon_) json->setObject(NSString::stringWithUTF8String(selectedIcon_->uniqueId()), "selectedIconUniqueId");
  setText(*json, title_, "title");
  if (titleColor_) json->setObject(UIColorVXFCore::jsonDictionary(*titleColor_), "titleColor");
  if (selectedTitleColor_) json->setObject(UIColorVXFCore::jsonDictionary(*selectedTitleColor_), "selectedTitleColor");
  // The default font set by init is written too, when it is not none, so an item read without a
  // "titleFont" key writes one.
  if (titleFont_) json->setObject(UIFontVXFCore::jsonDictionary(*titleFont_), "titleFont");
  json->setObject(NSNumber::numberWithBool(presentInModal_), "presentInModal");
  return json;
}
