#include <algorithm>

#include "Foundation/NSArray.h"
#include "Foundation/NSNumber.h"
#include "Helpers/JSON/JSONRead.h"
#include "Models/Values/UIColor+VXFCore.h"
#include "Models/VXViewController/RequiredJSONNumber.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarItem.h"
#include "Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"

id VXTabBarSegueInfo::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A tab bar description needs its JSON dictionary");
  const NSDictionary& json = *jsonDictionary;
  init();
  isTranslucent_ = requiredJSONNumber(json, "isTranslucent", "The tab bar description")->boolValue();
  // Only a list made wholly of objects gives tabs.
  Ref<NSArray> items = JSONRead::array(json, "tabBarItems");
  if (items && std::all_of(items->begin(), items->end(), [](const id& item) { return cast<NSDictionary>(item) != nullptr; }))
    for (const id& item : *items) tabBarItems_.push_back(VXTabBarItem::itemWithJSONDictionary(cast<NSDictionary>(item)));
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
  json->setObject(NSArray::arrayWithObjects(std::move(items)), "tabBarItems");
  return json;
}
