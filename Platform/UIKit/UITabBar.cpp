#include "UIKit/UITabBar.h"

#include "Foundation/NSArray.h"
#include "Runtime/ObjCRuntime.h"

void UITabBar::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* bar = staticClass();
    bar->addInstanceMethod(
        "items", +[](UITabBar* tabBar) {
          return NSArray::arrayWithObjects(std::vector<id>(tabBar->items().begin(), tabBar->items().end()));
        });
    bar->addProperty("selectedItem", &UITabBar::selectedItem);
    bar->addProperty("tintColor", &UITabBar::tintColor, &UITabBar::setTintColor);
    bar->addProperty("unselectedItemTintColor", &UITabBar::unselectedItemTintColor,
                     &UITabBar::setUnselectedItemTintColor);
    bar->addProperty("barTintColor", &UITabBar::barTintColor, &UITabBar::setBarTintColor);
    bar->addProperty("translucent", &UITabBar::isTranslucent, &UITabBar::setTranslucent);
    bar->addInstanceMethod("isTranslucent", &UITabBar::isTranslucent);
    objc::registerClass(bar);
    return true;
  }();
  (void)done;
}
