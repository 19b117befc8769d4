#pragma once
// Attributed text built from coloured pieces: each piece's text drawn in its
// colour and a font, the pieces one after another.
#include <span>
#include <string>

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

struct NSAttributedStringVXFCore {
  struct StringAndColor {
    std::string string;
    Ref<UIColor> color;
  };
  struct StringColorAndFont {
    std::string string;
    Ref<UIColor> color;
    Ref<UIFont> font;
  };

  /// The pieces in order, each with its colour and the one font. No pieces
  /// give the empty text; a piece without a colour (or a font) goes without
  /// that attribute.
  static Ref<NSMutableAttributedString> getAttributedStringByAppending(
      std::span<const StringAndColor> stringsAndColorTuples, const Ref<UIFont>& font);
  /// The pieces in order, each with its own colour and font.
  static Ref<NSMutableAttributedString> getAttributedStringByAppending(
      std::span<const StringColorAndFont> stringsAndColorAndFontTuples);
};
