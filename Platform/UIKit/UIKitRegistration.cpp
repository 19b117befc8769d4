#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"
#include "UIKit/UIWindow.h"

void registerUIKitClasses() {
  static const bool done = [] {
    objc::registerClasses<UIColor, UIFont, UIImage>();
    UIView::registerRuntimeInterface();
    objc::registerClasses<UIWindow>();
    return true;
  }();
  (void)done;
}
