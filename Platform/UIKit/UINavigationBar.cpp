#include "UIKit/UINavigationBar.h"

#include "Runtime/ObjCRuntime.h"

void UINavigationBar::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* bar = staticClass();
    bar->addProperty("tintColor", &UINavigationBar::tintColor, &UINavigationBar::setTintColor);
    bar->addProperty("barTintColor", &UINavigationBar::barTintColor, &UINavigationBar::setBarTintColor);
    bar->addProperty("translucent", &UINavigationBar::isTranslucent, &UINavigationBar::setTranslucent);
    bar->addInstanceMethod("isTranslucent", &UINavigationBar::isTranslucent);
    bar->addProperty("barStyle", &UINavigationBar::barStyle, &UINavigationBar::setBarStyle);
    bar->addProperty("titleTextAttributes", &UINavigationBar::titleTextAttributes,
                     &UINavigationBar::setTitleTextAttributes);
    objc::registerClass(bar);
    return true;
  }();
  (void)done;
}
