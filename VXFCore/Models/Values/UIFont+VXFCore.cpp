#include "Models/Values/UIFont+VXFCore.h"

Ref<UIFont> UIFontVXFCore::defaultFont(CGFloat size) {
  if (auto font = UIFont::fontWithName(DefaultFontName, size)) return font;
  return UIFont::systemFontOfSize(size);
}
