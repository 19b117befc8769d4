#pragma once
// A colour in the extended sRGB space: red, green, blue and alpha, where
// 0..1 is the ordinary range and values past it are extended colours.
// Colours are immutable.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/CGColor.h"

class UIColor : public NSObject {
  VX_OBJECT(UIColor, NSObject)
 public:
  UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
      : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  static Ref<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
  }
  static Ref<UIColor> colorWithCGColor(const CGColor& color) {
    return colorWithRed(color.red, color.green, color.blue, color.alpha);
  }
  static Ref<UIColor> colorWithWhite(CGFloat white, CGFloat alpha) {
    return std::make_shared<UIColor>(white, white, white, alpha);
  }
  /// The colour written as "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA"; none
  /// for any other text.
  static Ref<UIColor> colorWithHexString(std::string_view text);

  // The named colours, with the platform's values.
  static Ref<UIColor> blackColor();       // white 0
  static Ref<UIColor> darkGrayColor();    // white 1/3
  static Ref<UIColor> grayColor();        // white 0.5
  static Ref<UIColor> lightGrayColor();   // white 2/3
  static Ref<UIColor> whiteColor();       // white 1
  static Ref<UIColor> clearColor();       // white 0, alpha 0
  static Ref<UIColor> redColor();         // 1 0 0
  static Ref<UIColor> greenColor();       // 0 1 0
  static Ref<UIColor> blueColor();        // 0 0 1
  static Ref<UIColor> cyanColor();        // 0 1 1
  static Ref<UIColor> yellowColor();      // 1 1 0
  static Ref<UIColor> magentaColor();     // 1 0 1
  static Ref<UIColor> orangeColor();      // 1 0.5 0
  static Ref<UIColor> purpleColor();      // 0.5 0 0.5
  static Ref<UIColor> brownColor();       // 0.6 0.4 0.2
  static Ref<UIColor> systemBlueColor();  // 0 122/255 1

  CGFloat red() const { return red_; }
  CGFloat green() const { return green_; }
  CGFloat blue() const { return blue_; }
  CGFloat alpha() const { return alpha_; }
  CGColor cgColor() const { return {red_, green_, blue_, alpha_}; }
  /// Writes the components through the pointers that are not null; always
  /// succeeds, as every colour here is an RGB colour.
  bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
  Ref<UIColor> colorWithAlphaComponent(CGFloat alpha) const { return colorWithRed(red_, green_, blue_, alpha); }
  /// "#RRGGBB", or "#RRGGBBAA" when the alpha is not opaque; none for an
  /// extended colour (see HexColorCodec).
  std::optional<std::string> hexString() const;

  /// Equal when every component is exactly equal. A tolerance would make
  /// equality intransitive and leave no hash that agrees with it.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// "UIExtendedSRGBColorSpace r g b a", each component printed with %g.
  std::string description() const override;

 private:
  CGFloat red_, green_, blue_, alpha_;
};
