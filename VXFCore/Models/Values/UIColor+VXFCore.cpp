/*
 * Implements the colour helpers on top of the hex codec. hexaText retries with clamped components
 * when the codec gives no text, the constructors scale or parse their input, and equality compares
 * the codec texts.
 */
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

#include <algorithm>
#include <cmath>

#include "Platform/UIKit/HexColorCodec.h"

namespace {

// NaN becomes 0 and other values are clamped; for example, 1.2 gives 1 and -0.1 gives 0.
CGFloat ordinaryComponent(CGFloat component) { return std::isnan(component) ? 0.0 : std::clamp(component, 0.0, 1.0); }

}  // namespace

std::string UIColorVXFCore::hexaText(const UIColor& color) {
  auto hex = HexColorCodec::hexFromColor(color);
  if (!hex) {
    UIColor ordinary(ordinaryComponent(color.red()), ordinaryComponent(color.green()), ordinaryComponent(color.blue()),
                     ordinaryComponent(color.alpha()));
    hex = HexColorCodec::hexFromColor(ordinary);
  }
  // The codec leaves out the alpha of an opaque colour.
  if (hex->size() == 7) *hex += "FF";
  return *hex;
}

Ref<UIColor> UIColorVXFCore::classInitWithRed255(NSInteger red, NSInteger green, NSInteger blue, float alpha) {
  // For example, 255, 128 and 0 give 1.0, about 0.502 and 0.0, while 300 gives about 1.18.
  return UIColor::colorWithRed(static_cast<CGFloat>(red) / 255.0, static_cast<CGFloat>(green) / 255.0,
                               static_cast<CGFloat>(blue) / 255.0, alpha);
}

Ref<UIColor> UIColorVXFCore::classInitWithHex(std::string_view hex, float alpha) {
  std::string text(hex);
  // For example, "FF0000" becomes "#FF0000", and "#FF0000" is left as it is.
  if (!text.starts_with('#')) text.insert(0, 1, '#');
  auto color = HexColorCodec::colorFromHex(text);
  // The alpha argument replaces the colour's own alpha, for the black fallback as well.
  return (color ? color : UIColor::blackColor())->colorWithAlphaComponent(alpha);
}

bool UIColorVXFCore::isEqualToColor(const UIColor& color, const id& other) {
  auto otherColor = dynamic_cast<const UIColor*>(other.get());
  if (!otherColor) return false;
  auto hex = HexColorCodec::hexFromColor(color);
  auto otherHex = HexColorCodec::hexFromColor(*otherColor);
  // When either side has no codec text, the colour's own isEqual decides.
  if (!hex || !otherHex) return color.isEqual(otherColor);
  return *hex == *otherHex;
}
