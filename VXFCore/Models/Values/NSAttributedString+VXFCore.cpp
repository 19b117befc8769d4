/*
 * Builds attributed text by appending one attributed piece per tuple to an empty mutable
 * attributed string, in input order.
 */
#include "VXFCore/Models/Values/NSAttributedString+VXFCore.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/NSAttributedStringKeys.h"

namespace {

// Each piece gets its own fresh attribute dictionary. Colour and font are added only when present,
// so a missing one leaves that attribute out rather than storing a null.
Ref<NSAttributedString> piece(const std::string& text, const Ref<UIColor>& color, const Ref<UIFont>& font) {
  auto attributes = NSMutableDictionary::dictionary();
  if (color) attributes->setObject(color, NSForegroundColorAttributeName);
  if (font) attributes->setObject(font, NSFontAttributeName);
  return NSAttributedString::withString(text, attributes);
}

}  // namespace

Ref<NSMutableAttributedString> NSAttributedStringVXFCore::getAttributedStringByAppending(
    std::span<const StringAndColor> stringsAndColorTuples, const Ref<UIFont>& font) {
  // Starting from the empty string means an empty span returns empty attributed text, not no
  // object.
  auto text = NSMutableAttributedString::withString("");
  for (const StringAndColor& tuple : stringsAndColorTuples)
    text->appendAttributedString(piece(tuple.string, tuple.color, font));
  return text;
}

Ref<NSMutableAttributedString> NSAttributedStringVXFCore::getAttributedStringByAppending(
    std::span<const StringColorAndFont> stringsAndColorAndFontTuples) {
  auto text = NSMutableAttributedString::withString("");
  for (const StringColorAndFont& tuple : stringsAndColorAndFontTuples)
    text->appendAttributedString(piece(tuple.string, tuple.color, tuple.font));
  return text;
}
