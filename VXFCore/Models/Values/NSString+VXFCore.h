#pragma once
// What the core adds to text: numbers read from the whole text, and the room
// a text takes when drawn in a font.
#include <string_view>

#include "Platform/Runtime/Ref.h"
#include "Platform/UIKit/UIFont.h"

struct NSStringVXFCore {
  /// The whole text as a single-precision number: decimal digits with an
  /// optional sign, fraction and exponent. Anything else, and a number
  /// single precision cannot hold, gives 0.
  static float safeFloat(std::string_view text);
  /// The whole text as a decimal 64-bit integer with an optional sign;
  /// anything else, and a number beyond the 64-bit range, gives 0.
  static NSInteger safeInt(std::string_view text);

  /// The width of the text's widest line, rounded up.
  static CGFloat boundingRectWidth(std::string_view text, const UIFont& font);
  /// The height of the text wrapped at the width, rounded up.
  static CGFloat boundingRectHeight(std::string_view text, CGFloat fixedWidth, const UIFont& font);
};
