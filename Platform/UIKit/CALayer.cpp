#include "UIKit/CALayer.h"

#include "Runtime/ObjCRuntime.h"

CALayer::CALayer() : borderColor_(UIColor::blackColor()), shadowColor_(UIColor::blackColor()) {}

void CALayer::registerRuntimeInterface() {
  static const bool done = [] {
    ObjCClass* cls = staticClass();
    cls->addProperty("borderWidth", &CALayer::borderWidth, &CALayer::setBorderWidth);
    cls->addProperty("borderColor", &CALayer::borderColor, &CALayer::setBorderColor);
    cls->addProperty("cornerRadius", &CALayer::cornerRadius, &CALayer::setCornerRadius);
    cls->addProperty("masksToBounds", &CALayer::masksToBounds, &CALayer::setMasksToBounds);
    cls->addProperty("shadowColor", &CALayer::shadowColor, &CALayer::setShadowColor);
    cls->addProperty("shadowOpacity", &CALayer::shadowOpacity, &CALayer::setShadowOpacity);
    cls->addProperty("shadowRadius", &CALayer::shadowRadius, &CALayer::setShadowRadius);
    cls->addProperty("opacity", &CALayer::opacity, &CALayer::setOpacity);
    objc::registerClass(cls);
    return true;
  }();
  (void)done;
}
