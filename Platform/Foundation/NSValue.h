#pragma once
// A plain value boxed as an object, so that it can travel in collections and
// notification details. The system boxes rectangles only (the keyboard's
// frame in its notifications); values compare by content.
#include "Runtime/ObjCClass.h"
#include "UIKit/CGGeometry.h"

class NSValue : public NSObject {
  VX_OBJECT(NSValue, NSObject)
 public:
  explicit NSValue(const CGRect& rect) : rect_(rect) {}

  static Ref<NSValue> valueWithCGRect(const CGRect& rect) { return std::make_shared<NSValue>(rect); }
  CGRect CGRectValue() const { return rect_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

 private:
  CGRect rect_;
};
