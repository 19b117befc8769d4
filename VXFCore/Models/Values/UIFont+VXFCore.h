#pragma once
// What the core adds to fonts: the archive form and the runtime's default
// font.
//
// Archive form: {"fontName": PostScript name, "fontSize": points,
// "class": "UIFont"}.
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIFont.h"

struct UIFontVXFCore {
  static constexpr const char* DefaultFontName = "SFProText-Regular";
  /// The platform's system font size, in points.
  static constexpr CGFloat SystemFontSize = 17;

  /// The default face at the size. Where the machine lacks that face, the
  /// system font stands in for it. None for a negative or non-finite size.
  static Ref<UIFont> defaultFont(CGFloat size);

  /// The named font at "fontSize" (read in single precision; 0 when missing,
  /// not a number or beyond single precision). An unknown name gives the
  /// default face at that size, and a size not above 0 the default face at
  /// the system font size. No text under "fontName" stops the read.
  static Ref<UIFont> fontWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  static Ref<NSMutableDictionary> jsonDictionary(const UIFont& font);

  static void declareRuntimeFace(objc::ClassDeclaration<UIFont>& d);
};
