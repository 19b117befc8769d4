/*
 * Implements the colour class. Named colours are built once each and shared, hex text is converted
 * both ways by HexColorCodec, and equality, hashing and description all read the four stored
 * components.
 */
#include "Platform/UIKit/UIColor.h"

#include <cstdio>
#include <functional>

#include "Platform/UIKit/HexColorCodec.h"

namespace {

// Named colours are shared: a colour never changes.
Ref<UIColor> named(CGFloat r, CGFloat g, CGFloat b, CGFloat a = 1) { return std::make_shared<UIColor>(r, g, b, a); }

}  // namespace

Ref<UIColor> UIColor::colorWithHexString(std::string_view text) { return HexColorCodec::colorFromHex(text); }

Ref<UIColor> UIColor::blackColor() {
  // A function-local static is created on the first call and then returned on every later call, so
  // each named colour is a single shared object.
  static const auto c = named(0, 0, 0);
  return c;
}
Ref<UIColor> UIColor::darkGrayColor() {
  static const auto c = named(1.0 / 3, 1.0 / 3, 1.0 / 3);
  return c;
}
Ref<UIColor> UIColor::grayColor() {
  static const auto c = named(0.5, 0.5, 0.5);
  return c;
}
Ref<UIColor> UIColor::lightGrayColor() {
  static const auto c = named(2.0 / 3, 2.0 / 3, 2.0 / 3);
  return c;
}
Ref<UIColor> UIColor::whiteColor() {
  static const auto c = named(1, 1, 1);
  return c;
}
Ref<UIColor> UIColor::clearColor() {
  static const auto c = named(0, 0, 0, 0);
  return c;
}
Ref<UIColor> UIColor::redColor() {
  static const auto c = named(1, 0, 0);
  return c;
}
Ref<UIColor> UIColor::greenColor() {
  static const auto c = named(0, 1, 0);
  return c;
}
Ref<UIColor> UIColor::blueColor() {
  static const auto c = named(0, 0, 1);
  return c;
}
Ref<UIColor> UIColor::cyanColor() {
  static const auto c = named(0, 1, 1);
  return c;
}
Ref<UIColor> UIColor::yellowColor() {
  static const auto c = named(1, 1, 0);
  return c;
}
Ref<UIColor> UIColor::magentaColor() {
  static const auto c = named(1, 0, 1);
  return c;
}
Ref<UIColor> UIColor::orangeColor() {
  static const auto c = named(1, 0.5, 0);
  return c;
}
Ref<UIColor> UIColor::purpleColor() {
  static const auto c = named(0.5, 0, 0.5);
  return c;
}
Ref<UIColor> UIColor::brownColor() {
  static const auto c = named(0.6, 0.4, 0.2);
  return c;
}
Ref<UIColor> UIColor::systemBlueColor() {
  static const auto c = named(0, 122.0 / 255, 1);
  return c;
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const {
  if (red) *red = red_;
  if (green) *green = green_;
  if (blue) *blue = blue_;
  if (alpha) *alpha = alpha_;
  return true;
}

std::optional<std::string> UIColor::hexString() const { return HexColorCodec::hexFromColor(*this); }

bool UIColor::isEqual(const NSObject* other) const {
  auto* color = dynamic_cast<const UIColor*>(other);
  // dynamic_cast gives null for a null argument or a non-colour, and either case compares unequal.
  return color && red_ == color->red_ && green_ == color->green_ && blue_ == color->blue_ && alpha_ == color->alpha_;
}

size_t UIColor::hash() const {
  // +0.0 folds -0.0 into 0.0, which compare equal.
  size_t h = 0;
  // Folds the components in red, green, blue, alpha order, multiplying the running value by 31
  // before each one, so the same values in a different order usually hash differently.
  for (CGFloat c : {red_, green_, blue_, alpha_}) h = h * 31 + std::hash<CGFloat>()(c + 0.0);
  return h;
}

std::string UIColor::description() const {
  char text[128];
  // snprintf truncates to the buffer. %g prints six significant digits, so 1/3 appears as
  // 0.333333.
  std::snprintf(text, sizeof text, "UIExtendedSRGBColorSpace %g %g %g %g", red_, green_, blue_, alpha_);
  return text;
}
