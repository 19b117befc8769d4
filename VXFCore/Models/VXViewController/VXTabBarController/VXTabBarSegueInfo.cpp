/*
 * Sets up a tab bar description. init resets it to its defaults, and the two factories make a
 * shared instance and run either init or the JSON initialiser. declareRuntimeFace binds its three
 * properties and three methods to the runtime.
 */
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarSegueInfo.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/VXViewController/VXTabBarController/VXTabBarItem.h"

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::init() {
  tabBarItems_.clear();
  isTranslucent_ = false;
  // The background is white by default, so the bar keeps its own background only when none is set.
  backgroundColor_ = UIColor::whiteColor();
  return selfRef();
}

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::info() { return std::make_shared<VXTabBarSegueInfo>()->init(); }

Ref<VXTabBarSegueInfo> VXTabBarSegueInfo::infoWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The cast is needed because the JSON initialiser answers a plain id.
  return cast<VXTabBarSegueInfo>(std::make_shared<VXTabBarSegueInfo>()->initWithJSONDictionary(jsonDictionary));
}

void VXTabBarSegueInfo::declareRuntimeFace(objc::ClassDeclaration<VXTabBarSegueInfo>& d) {
  using I = VXTabBarSegueInfo;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.property("tabBarItems", &I::tabBarItems, &I::setTabBarItems);
  d.property("isTranslucent", &I::isTranslucent, &I::setIsTranslucent);
  d.property("backgroundColor", &I::backgroundColor, &I::setBackgroundColor);
  d.method("init", &I::init);
  d.method("initWithJSONDictionary:", &I::initWithJSONDictionary);
  d.method("JSONDictionary", &I::jsonDictionary);
}
