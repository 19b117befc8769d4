/*
 * Converts hex colour text to a UIColor and back. Reading checks the length and every digit before
 * scaling each component to 0..1. Writing rounds each component to a byte and leaves out an opaque
 * alpha.
 */
#include "Platform/UIKit/HexColorCodec.h"

#include <cmath>

#include "Platform/UIKit/UIColor.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Ref<UIColor> HexColorCodec::colorFromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  const size_t n = text.size();
  // Counting digits tells the forms apart: 3 or 4 is one digit per component, 6 or 8 is two.
  if (n != 3 && n != 4 && n != 6 && n != 8) return nullptr;
  int digits[8];
  for (size_t i = 0; i < n; ++i) {
    digits[i] = hexDigit(text[i]);
    if (digits[i] < 0) return nullptr;
  }
  // Short forms carry one digit per component, long forms two.
  const bool shortForm = n <= 4;
  const size_t count = shortForm ? n : n / 2;
  CGFloat components[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < count; ++i) {
    // Multiplying by 17 repeats a short digit: 8 becomes 0x88, which is 136.
    const int value = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
    components[i] = value / 255.0;
  }
  return UIColor::colorWithRed(components[0], components[1], components[2], components[3]);
}

std::optional<std::string> HexColorCodec::hexFromColor(const UIColor& color) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text = "#";
  const CGFloat components[4] = {color.red(), color.green(), color.blue(), color.alpha()};
  for (int i = 0; i < 4; ++i) {
    const CGFloat c = components[i];
    // The negated test also rejects NaN, because every comparison with NaN is false.
    if (!(c >= 0 && c <= 1)) return std::nullopt;
    const long byte = std::lround(c * 255);
    // An alpha that rounds to 255 ends the text at "#RRGGBB". An alpha of 0.8 rounds to 204 and
    // adds "CC".
    if (i == 3 && byte == 255) break;
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}
