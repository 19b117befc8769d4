#include "Platform/UIKit/UIFont.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

bool isValidSize(CGFloat pointSize) { return std::isfinite(pointSize) && pointSize >= 0; }

std::u32string decodeUTF8(std::string_view text) {
  std::u32string chars;
  chars.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t length = text.size();
  for (size_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    chars.push_back(static_cast<char32_t>(c));
  }
  return chars;
}

}  // namespace

UIFont::UIFont(std::shared_ptr<const FontRegistry::Face> face, CGFloat pointSize, std::string familyName)
    : face_(std::move(face)), pointSize_(pointSize), familyName_(std::move(familyName)) {}

Ref<UIFont> UIFont::fontWithName(std::string_view name, CGFloat pointSize) {
  if (!isValidSize(pointSize)) return nullptr;
  auto face = FontRegistry::shared().faceNamed(name);
  if (!face) return nullptr;
  std::string family = face->info().familyName;
  return std::make_shared<UIFont>(std::move(face), pointSize, std::move(family));
}

Ref<UIFont> UIFont::systemFont(const char* postScriptName, CGFloat pointSize) {
  if (!isValidSize(pointSize)) return nullptr;
  FontRegistry& registry = FontRegistry::shared();
  auto face = registry.faceNamed(postScriptName);
  // Without the usual face, any installed family's regular face stands in.
  if (!face) {
    const auto families = registry.familyNames();
    if (!families.empty()) face = registry.faceNamed(families.front());
  }
  if (!face) return nullptr;
  return std::make_shared<UIFont>(std::move(face), pointSize, SystemFamilyName);
}

Ref<UIFont> UIFont::systemFontOfSize(CGFloat pointSize) { return systemFont("DejaVuSans", pointSize); }
Ref<UIFont> UIFont::boldSystemFontOfSize(CGFloat pointSize) { return systemFont("DejaVuSans-Bold", pointSize); }
Ref<UIFont> UIFont::italicSystemFontOfSize(CGFloat pointSize) { return systemFont("DejaVuSans-Oblique", pointSize); }

Ref<UIFont> UIFont::systemFontOfSize(CGFloat pointSize, UIFontWeight weight) {
  if (weight >= UIFontWeightSemibold) return boldSystemFontOfSize(pointSize);
  if (weight <= UIFontWeightThin) return systemFont("DejaVuSans-ExtraLight", pointSize);
  return systemFontOfSize(pointSize);
}

Ref<UIFont> UIFont::fontWithSize(CGFloat pointSize) const {
  if (!isValidSize(pointSize)) return nullptr;
  return std::make_shared<UIFont>(face_, pointSize, familyName_);
}

CGSize UIFont::sizeOfString(std::string_view text, CGFloat maxWidth) const {
  const std::u32string chars = decodeUTF8(text);
  if (chars.empty()) return CGSizeZero;
  const std::vector<double> advances = face_->advances(chars);
  // Widths are summed in font units; the limit is brought to them.
  const double unitsPerPoint = pointSize_ > 0 ? face_->info().unitsPerEm / pointSize_ : 0;
  const double limit = maxWidth > 0 && std::isfinite(maxWidth) && unitsPerPoint > 0
                           ? maxWidth * unitsPerPoint
                           : std::numeric_limits<double>::infinity();
  const size_t n = chars.size();
  double widest = 0;
  size_t lines = 0;
  size_t start = 0;
  while (start < n) {
    double width = 0;
    bool seenWord = false;
    size_t breakAt = n;       // the last space a line may end before
    double widthAtBreak = 0;  // the line's width before the spaces there
    size_t end = start;
    for (; end < n && chars[end] != U'\n'; ++end) {
      if (chars[end] == U' ') {
        if (seenWord) {
          if (chars[end - 1] != U' ') widthAtBreak = width;
          breakAt = end;
        }
      } else {
        if (end > start && width + advances[end] > limit) break;
        seenWord = true;
      }
      width += advances[end];
    }
    if (end < n && chars[end] != U'\n') {
      // Wrapped: after the last space when there is one, else inside the word.
      if (breakAt < n) {
        width = widthAtBreak;
        end = breakAt;
        while (end < n && chars[end] == U' ') ++end;
      }
      start = end;
    } else {
      start = end + 1;
    }
    widest = std::max(widest, width);
    ++lines;
  }
  const double pointsPerUnit = pointSize_ / face_->info().unitsPerEm;
  return {widest * pointsPerUnit, static_cast<double>(lines) * lineHeight()};
}

bool UIFont::isEqual(const NSObject* other) const {
  auto* font = dynamic_cast<const UIFont*>(other);
  return font && font->pointSize_ == pointSize_ && font->fontName() == fontName();
}

size_t UIFont::hash() const {
  return std::hash<std::string>()(fontName()) * 31 + std::hash<CGFloat>()(pointSize_ + 0.0);
}

std::string UIFont::description() const {
  const auto& info = face_->info();
  char size[64];
  std::snprintf(size, sizeof size, "%.2fpt", pointSize_);
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return std::string("<UIFont: ") + address + "> font-family: \"" + familyName_ +
         "\"; font-weight: " + (info.bold ? "bold" : "normal") +
         "; font-style: " + (info.italic ? "italic" : "normal") + "; font-size: " + size;
}
