#include "VXTabBarSegueInfo.h"

#include "UIKit/UIColor.h"

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::init() {
  tabBarItems_.clear();
  isTranslucent_ = false;
  backgroundColor_ = UIColor::whiteColor();
  return selfRef();
}

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::info() { return std::make_shared<VXTabBarSegueInfo>()->init(); }

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::infoWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return cast<VXTabBarSegueInfo>(std::make_shared<VXTabBarSegueInfo>()->initWithJSONDictionary(jsonDictionary));
}
