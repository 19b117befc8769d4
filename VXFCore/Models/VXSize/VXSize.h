#pragma once
// A width and a height: the design size of a cell template, the size views
// report, the value user functions return to size list items, and a static
// value a binding can hold. User functions make one and read or change its
// sides through described methods.
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

template <class T> class VXClassDeclaration;

class VXSize : public NSObject, public JSONDictCodable {
  VX_OBJECT(VXSize, NSObject)
 public:
  VXSize() = default;  // not initialised yet: use an initialiser
  VXSize(CGFloat width, CGFloat height) : width_(width), height_(height) {}

  Ref<VXSize> initWithWidth(CGFloat width, CGFloat height);
  /// "classInitWithWidth:height:", the constructor user functions call: the
  /// sides widened from single precision.
  static Ref<VXSize> classInit(float width, float height);

  CGFloat width() const { return width_; }
  void setWidth(CGFloat width) { width_ = width; }
  CGFloat height() const { return height_; }
  void setHeight(CGFloat height) { height_ = height; }
  CGSize toCGSize() const { return {width_, height_}; }

  /// {"width", "height"}, each written in single precision; no "class" key.
  Ref<NSMutableDictionary> jsonDictionary() const override;
  /// Reads both sides through single precision. A side that is missing or
  /// no number (see isValidVXSizeJSONDictionary) is logged as "Should always
  /// have a value" and stops the read with the dictionary's text.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXSize> sizeWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  /// Exactly the two keys "width" and "height", both numbers single
  /// precision can hold (JSON booleans and texts are no numbers).
  static bool isValidVXSizeJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  /// Equal to another size with equal sides.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  std::string description() const override;

  /// Its sides, initialisers and archive form, and the described methods:
  /// the constructor and the side getters and setters.
  static void declareRuntimeFace(VXClassDeclaration<VXSize>& d);

 private:
  CGFloat width_ = 0, height_ = 0;
};
