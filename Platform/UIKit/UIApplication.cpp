#include "UIKit/UIApplication.h"

#include "Foundation/NSArray.h"
#include "Runtime/ObjCRuntime.h"

Ref<UIApplication> UIApplication::sharedApplication() {
  static const Ref<UIApplication> application = std::make_shared<UIApplication>();
  return application;
}

void UIApplication::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* cls = staticClass();
    cls->addClassMethod("sharedApplication", [] { return sharedApplication(); });
    cls->addProperty("delegate", &UIApplication::delegate, &UIApplication::setDelegate);
    cls->addInstanceMethod("keyWindow", &UIApplication::keyWindow);
    cls->addInstanceMethod(
        "windows", +[](UIApplication* application) {
          auto windows = application->windows();
          return NSArray::arrayWithObjects(std::vector<id>(windows.begin(), windows.end()));
        });
    cls->addInstanceMethod(
        "applicationState", +[](UIApplication* application) -> NSInteger { return application->applicationState(); });
    cls->addProperty("applicationIconBadgeNumber", &UIApplication::applicationIconBadgeNumber,
                     &UIApplication::setApplicationIconBadgeNumber);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
