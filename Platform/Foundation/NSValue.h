#pragma once
// A structure (a point, a size, a rectangle, a range or a coordinate) boxed as an
// object, so that it can travel in collections, notification details (the
// keyboard's frame), delegate calls (the part of a text an edit replaces)
// and through the runtime where an object is expected. Values compare by
// kind and content.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/Slot.h"

class NSValue : public NSObject {
  VX_OBJECT(NSValue, NSObject)
 public:
  /// `slot` holds a point, a size, a rectangle, a range or a coordinate.
  explicit NSValue(const Slot& slot);

  static Ref<NSValue> valueWithCGPoint(const CGPoint& point) { return std::make_shared<NSValue>(Slot(point)); }
  static Ref<NSValue> valueWithCGSize(const CGSize& size) { return std::make_shared<NSValue>(Slot(size)); }
  static Ref<NSValue> valueWithCGRect(const CGRect& rect) { return std::make_shared<NSValue>(Slot(rect)); }
  static Ref<NSValue> valueWithRange(NSRange range) { return std::make_shared<NSValue>(Slot(range)); }
  static Ref<NSValue> valueWithMKCoordinate(CLLocationCoordinate2D coordinate) {
    return std::make_shared<NSValue>(Slot(coordinate));
  }
  /// The boxed structure; reading another kind than the one boxed is an
  /// NSInvalidArgumentException, as Slot::as.
  CGPoint CGPointValue() const { return slot_.as<CGPoint>(); }
  CGSize CGSizeValue() const { return slot_.as<CGSize>(); }
  CGRect CGRectValue() const { return slot_.as<CGRect>(); }
  NSRange rangeValue() const { return slot_.as<NSRange>(); }
  CLLocationCoordinate2D MKCoordinateValue() const { return slot_.as<CLLocationCoordinate2D>(); }

  /// The structure's type code, and the structure as a slot.
  TypeCode type() const { return slot_.type(); }
  const Slot& slot() const { return slot_; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// As the platform prints them: "NSPoint: {x, y}", "NSSize: {w, h}",
  /// "NSRect: {{x, y}, {w, h}}", "NSRange: {location, length}"; a
  /// coordinate as "CLLocationCoordinate2D: {latitude, longitude}".
  std::string description() const override;

  /// The four readers ("CGPointValue", ..., "rangeValue"), their class
  /// messages ("valueWithCGPoint:", ..., "valueWithRange:") and a range's
  /// parts as "rangeLocation" and "rangeLength".
  static void declareRuntimeFace(objc::ClassDeclaration<NSValue>& d);

 private:
  Slot slot_;
};
