#pragma once
// The device screen: a phone-sized portrait screen of 390 x 844 points at
// scale 3.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class UIScreen : public NSObject {
  VX_OBJECT(UIScreen, NSObject)
 public:
  UIScreen() = default;
  static Ref<UIScreen> mainScreen();
  CGRect bounds() const { return {{0, 0}, {390, 844}}; }
  CGFloat scale() const { return 3; }
};
