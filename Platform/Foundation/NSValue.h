#pragma once
// A plain value boxed as an object, so that it can travel in collections and
// notification details. The system boxes rectangles (the keyboard's frame
// in its notifications) and ranges (the part of a text an edit replaces, in
// the text views' delegate calls); values compare by content.
#include <variant>

#include "Foundation/NSRange.h"
#include "Runtime/ObjCClass.h"
#include "UIKit/CGGeometry.h"

class NSValue : public NSObject {
  VX_OBJECT(NSValue, NSObject)
 public:
  explicit NSValue(const CGRect& rect) : value_(rect) {}
  explicit NSValue(NSRange range) : value_(range) {}

  static Ref<NSValue> valueWithCGRect(const CGRect& rect) { return std::make_shared<NSValue>(rect); }
  static Ref<NSValue> valueWithRange(NSRange range) { return std::make_shared<NSValue>(range); }
  /// The boxed value; a zero one when the box holds the other kind.
  CGRect CGRectValue() const;
  NSRange rangeValue() const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  /// A range's parts as "rangeLocation" and "rangeLength".
  static void declareRuntimeFace(objc::ClassDeclaration<NSValue>& d);

 private:
  std::variant<CGRect, NSRange> value_;
};
