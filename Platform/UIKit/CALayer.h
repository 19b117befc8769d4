#pragma once
// The drawing layer behind a view: border, corners, clipping, shadow and
// opacity, with the platform's defaults. Nothing is drawn; the values are
// kept for whoever reads them (view updates, the host's dump).
#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/UIColor.h"

class CALayer : public NSObject {
  VX_OBJECT(CALayer, NSObject)
 public:
  CALayer();

  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width; }
  /// Opaque black by default.
  const Ref<UIColor>& borderColor() const { return borderColor_; }
  void setBorderColor(Ref<UIColor> color) { borderColor_ = std::move(color); }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  /// Whether sublayers are clipped to the bounds; a view's clipsToBounds.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

  /// Opaque black by default.
  const Ref<UIColor>& shadowColor() const { return shadowColor_; }
  void setShadowColor(Ref<UIColor> color) { shadowColor_ = std::move(color); }
  float shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
  /// (0, -3) by default.
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }
  CGFloat shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }

  /// Single precision, as on the platform; a view's alpha reads it.
  float opacity() const { return opacity_; }
  void setOpacity(float opacity) { opacity_ = opacity; }

  /// The key-value coded properties.
  static void declareRuntimeFace(objc::ClassDeclaration<CALayer>& d);

 private:
  CGFloat borderWidth_ = 0;
  Ref<UIColor> borderColor_;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  Ref<UIColor> shadowColor_;
  float shadowOpacity_ = 0;
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  float opacity_ = 1;
};
