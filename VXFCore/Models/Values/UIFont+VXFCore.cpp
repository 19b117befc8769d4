/*
 * Provides the default font with a system-font fallback, and declares the font's archive
 * operations and defaultFontWithSize: on the runtime class.
 */
#include "VXFCore/Models/Values/UIFont+VXFCore.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<UIFont> UIFontVXFCore::defaultFont(CGFloat size) {
  // When the default face is missing, the system font at the same size is used instead.
  if (auto font = UIFont::fontWithName(DefaultFontName, size)) return font;
  return UIFont::systemFontOfSize(size);
}

void UIFontVXFCore::declareRuntimeFace(objc::ClassDeclaration<UIFont>& d) {
  // The archive form is made by these operations, which take the font itself.
  d.adopts("JSONDictEncodable");
  d.method(
      "initWithJSONDictionary:",
      +[](UIFont*, Ref<NSDictionary> json) { return UIFontVXFCore::fontWithJSONDictionary(json); });
  d.method("JSONDictionary", &UIFontVXFCore::jsonDictionary);
  d.classMethod("defaultFontWithSize:", &UIFontVXFCore::defaultFont);
}
