/*
 * Exposes the bar's appearance settings to the runtime as key-value properties backed by the
 * header's plain accessors.
 */
#include "Platform/UIKit/UINavigationBar.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UINavigationBar::declareRuntimeFace(objc::ClassDeclaration<UINavigationBar>& d) {
  d.property("tintColor", &UINavigationBar::tintColor, &UINavigationBar::setTintColor);
  d.property("barTintColor", &UINavigationBar::barTintColor, &UINavigationBar::setBarTintColor);
  d.property("translucent", &UINavigationBar::isTranslucent, &UINavigationBar::setTranslucent);
  // The translucent property's getter is also declared under the name isTranslucent, so both
  // selectors answer.
  d.method("isTranslucent", &UINavigationBar::isTranslucent);
  d.property("barStyle", &UINavigationBar::barStyle, &UINavigationBar::setBarStyle);
  d.property("titleTextAttributes", &UINavigationBar::titleTextAttributes, &UINavigationBar::setTitleTextAttributes);
}
