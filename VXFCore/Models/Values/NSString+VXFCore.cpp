/*
 * Reads numbers from text with std::from_chars, requiring the whole text to be one number, and
 * measures drawn text through the font's sizeOfString, rounding each size up.
 */
#include "VXFCore/Models/Values/NSString+VXFCore.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

/// The text without a leading "+"; none when what follows the sign is not
/// where a decimal number starts (so "+-1", "inf" and "nan" are refused).
std::optional<std::string_view> numberText(std::string_view text) {
  std::string_view body = text;
  // from_chars accepts a leading '-' but not '+', which is why only '+' is removed from the text
  // handed on; "-.5" passes with its sign kept.
  if (text.starts_with('+')) text = body = text.substr(1);
  else if (text.starts_with('-')) body = text.substr(1);
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body[0])) || body[0] == '.')) return std::nullopt;
  return text;
}

template <class T> T wholeTextAs(std::string_view text, auto... format) {
  auto number = numberText(text);
  if (!number) return 0;
  T value{};
  auto [end, error] = std::from_chars(number->data(), number->data() + number->size(), value, format...);
  // Trailing characters or an out-of-range value leave the result 0: "12abc" gives 0, as does
  // "1e99" for float.
  return error == std::errc() && end == number->data() + number->size() ? value : 0;
}

}  // namespace

float NSStringVXFCore::safeFloat(std::string_view text) { return wholeTextAs<float>(text, std::chars_format::general); }

// No format is passed here, so from_chars reads base 10 and rejects fractions and exponents.
NSInteger NSStringVXFCore::safeInt(std::string_view text) { return wholeTextAs<NSInteger>(text); }

CGFloat NSStringVXFCore::boundingRectWidth(std::string_view text, const UIFont& font) {
  return std::ceil(font.sizeOfString(text).width);
}

CGFloat NSStringVXFCore::boundingRectHeight(std::string_view text, CGFloat fixedWidth, const UIFont& font) {
  return std::ceil(font.sizeOfString(text, fixedWidth).height);
}
