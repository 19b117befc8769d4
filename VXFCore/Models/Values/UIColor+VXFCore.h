#pragma once
// What the core adds to colours: the archive form, the two constructors and
// the component getters user functions call, and colour equality as the
// archive sees it.
//
// Archive form: {"class": "UIColor", "HEXA": "#RRGGBBAA"}, the hex colour
// codec's text with the alpha always included, in upper case.
#include <string>
#include <string_view>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIColor.h"

template <class T> class VXClassDeclaration;

struct UIColorVXFCore {
  /// The codec's reading of "HEXA"; none when the key is missing, is not a
  /// text, or holds a text the codec does not read.
  static Ref<UIColor> colorWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  static Ref<NSMutableDictionary> jsonDictionary(const UIColor& color);
  /// "#RRGGBBAA". A colour the codec cannot write (an extended colour, or a
  /// component that is not a number) is written as the nearest ordinary
  /// colour: each component brought within 0...1, not a number as 0.
  static std::string hexaText(const UIColor& color);

  /// "classInitWithRed255:green255:blue255:alpha:": red, green and blue
  /// divided by 255; nothing is clamped.
  static Ref<UIColor> classInitWithRed255(NSInteger red, NSInteger green, NSInteger blue, float alpha);
  /// "classInitWithHex:alpha:": the codec's reading of the text ("#" put in
  /// front when missing), black when it reads none, with the given alpha in
  /// place of any alpha in the text.
  static Ref<UIColor> classInitWithHex(std::string_view hex, float alpha);

  /// False for no object or one that is not a colour; otherwise whether the
  /// codec's texts of both colours (alpha included) are equal. Colours the
  /// codec cannot write are equal only when every component is.
  static bool isEqualToColor(const UIColor& color, const id& other);

  /// The archive form, the constructors and component getters, and their
  /// described methods.
  static void declareRuntimeFace(VXClassDeclaration<UIColor>& d);
};
