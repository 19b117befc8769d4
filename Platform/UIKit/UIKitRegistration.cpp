#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"

void registerUIKitClasses() {
  static const bool done = [] {
    objc::registerClasses<UIColor, UIFont, UIImage>();
    UIView::registerRuntimeInterface();
    return true;
  }();
  (void)done;
}
