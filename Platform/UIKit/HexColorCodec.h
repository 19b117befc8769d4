#pragma once
// Colours written in hexadecimal, as app descriptions carry them.
//
// Read: "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA", the "#" optional, digits
// in either case; a single digit d stands for dd. Nothing else is a colour:
// no spaces, signs or other lengths.
// Written: "#RRGGBB" in upper case, with "AA" added when the alpha is not
// opaque. Each component is written as round(component * 255), so a colour
// read from hex text is written back to the same text. A colour with a
// component outside 0..1 (an extended colour) or not a number has no hex
// form.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class UIColor;

class HexColorCodec {
 public:
  /// The colour, or none when the text is not one of the forms above.
  static Ref<UIColor> colorFromHex(std::string_view text);
  /// The hex text, or none for an extended colour.
  static std::optional<std::string> hexFromColor(const UIColor& color);
};
