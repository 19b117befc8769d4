/*
 * Reads and writes the font archive dictionary. fontSize is narrowed to single precision, a
 * missing font name stops the program, and an unusable name or size falls back to the default
 * face.
 */
#include <cmath>
#include <limits>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

namespace {

/// "fontSize" in single precision, widened; 0 when it is missing, not a
/// number, or beyond what single precision holds.
CGFloat fontSize(const NSDictionary& jsonDictionary) {
  auto number = JSONRead::number(jsonDictionary, "fontSize");
  if (!number) return 0;
  double size = number->doubleValue();
  // The negated comparison also rejects NaN and infinities, because a comparison with NaN is
  // false.
  if (!(std::fabs(size) <= std::numeric_limits<float>::max())) return 0;
  // For example, 12.3 becomes the nearest float, so sizes read back in single precision.
  return static_cast<float>(size);
}

}  // namespace

Ref<UIFont> UIFontVXFCore::fontWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  const std::string* name = jsonDictionary ? JSONRead::text(*jsonDictionary, "fontName") : nullptr;
  // fatalError ends the program; the message shows the dictionary, or nil when there is none.
  if (!name)
    fatalError("UIFont JSONDictionary without fontName: " + (jsonDictionary ? jsonDictionary->description() : "nil"));
  CGFloat size = fontSize(*jsonDictionary);
  // A font found with a point size of 0 or less is treated as not found.
  if (auto font = UIFont::fontWithName(*name, size); font && font->pointSize() > 0) return font;
  // A size of 0 or less, which includes a missing size, uses the system font size of 17.
  return defaultFont(size > 0 ? size : SystemFontSize);
}

Ref<NSMutableDictionary> UIFontVXFCore::jsonDictionary(const UIFont& font) {
  auto dictionary = NSMutableDictionary::dictionary();
  dictionary->setObject(NSString::stringWithUTF8String(font.fontName()), "fontName");
  dictionary->setObject(NSNumber::numberWithDouble(font.pointSize()), "fontSize");
  dictionary->setObject(NSString::stringWithUTF8String("UIFont"), "class");
  return dictionary;
}
