/*
 * Builds a layer whose border and shadow colours start black, and exposes its settable properties
 * to key-value coding by name, each paired with its getter and setter.
 */
#include "Platform/UIKit/CALayer.h"

#include "Platform/Runtime/ClassDeclaration.h"

CALayer::CALayer() : borderColor_(UIColor::blackColor()), shadowColor_(UIColor::blackColor()) {}

void CALayer::declareRuntimeFace(objc::ClassDeclaration<CALayer>& d) {
  d.property("borderWidth", &CALayer::borderWidth, &CALayer::setBorderWidth);
  d.property("borderColor", &CALayer::borderColor, &CALayer::setBorderColor);
  d.property("cornerRadius", &CALayer::cornerRadius, &CALayer::setCornerRadius);
  d.property("masksToBounds", &CALayer::masksToBounds, &CALayer::setMasksToBounds);
  d.property("shadowColor", &CALayer::shadowColor, &CALayer::setShadowColor);
  d.property("shadowOpacity", &CALayer::shadowOpacity, &CALayer::setShadowOpacity);
  d.property("shadowRadius", &CALayer::shadowRadius, &CALayer::setShadowRadius);
  d.property("opacity", &CALayer::opacity, &CALayer::setOpacity);
}
