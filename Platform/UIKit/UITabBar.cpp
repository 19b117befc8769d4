/*
 * Publishes the bar's items, its selection and its appearance colours to the runtime. selectedItem
 * is declared with a getter alone, and translucency can be reached both as a property and as the
 * isTranslucent method.
 */
#include "Platform/UIKit/UITabBar.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UITabBar::declareRuntimeFace(objc::ClassDeclaration<UITabBar>& d) {
  d.method("items", &UITabBar::items);
  d.property("selectedItem", &UITabBar::selectedItem);
  d.property("tintColor", &UITabBar::tintColor, &UITabBar::setTintColor);
  d.property("unselectedItemTintColor", &UITabBar::unselectedItemTintColor, &UITabBar::setUnselectedItemTintColor);
  d.property("barTintColor", &UITabBar::barTintColor, &UITabBar::setBarTintColor);
  d.property("translucent", &UITabBar::isTranslucent, &UITabBar::setTranslucent);
  d.method("isTranslucent", &UITabBar::isTranslucent);
}
