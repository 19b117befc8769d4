#include "Runtime/ObjCRuntime.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"

void registerUIKitClasses() {
  static const bool done = [] {
    objc::registerClasses<UIColor, UIFont, UIImage>();
    return true;
  }();
  (void)done;
}
