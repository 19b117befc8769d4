/*
 * Reads and writes the JSON form of a tab bar description. Each tab is read through
 * VXTabBarItem::itemWithJSONDictionary and written through its jsonDictionary, keeping their
 * order.
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

id VXTabBarSegueInfo::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A tab bar description needs its JSON dictionary");
  const NSDictionary& json = *jsonDictionary;
  init();
  const RequiredJSONValue required(json, "The tab bar description");
  // This flag is read before the tabs, so a missing flag stops the read before any tab is built.
  isTranslucent_ = required.numberOrBoolean("isTranslucent")->boolValue();
  // Only a list made wholly of objects gives tabs.
  if (auto items = JSONRead::dictionaries(JSONRead::array(json, "tabBarItems")))
    for (const Ref<NSDictionary>& item : *items) tabBarItems_.push_back(VXTabBarItem::itemWithJSONDictionary(item));
  // Without a "backgroundColor" object the white from init stays; an object that is no colour
  // replaces it with none.
  if (Ref<NSDictionary> color = JSONRead::dictionary(json, "backgroundColor"))
    backgroundColor_ = UIColorVXFCore::colorWithJSONDictionary(color);
  return self();
}

Ref<NSMutableDictionary> VXTabBarSegueInfo::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSNumber::numberWithBool(isTranslucent_), "isTranslucent");
  if (backgroundColor_) json->setObject(UIColorVXFCore::jsonDictionary(*backgroundColor_), "backgroundColor");
  std::vector<id> items;
  items.reserve(tabBarItems_.size());
  for (const auto& item : tabBarItems_) items.push_back(item->jsonDictionary());
  // The list is always written, as an empty list when there are no tabs.
  json->setObject(NSArray::arrayWithObjects(std::move(items)), "tabBarItems");
  return json;
}
