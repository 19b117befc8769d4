#include "Platform/UIKit/UIFont.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>

#include "Platform/UIKit/MeasuredText.h"

namespace {

bool isValidSize(CGFloat pointSize) { return std::isfinite(pointSize) && pointSize >= 0; }

/// Texts at least this long are measured through the kept measures of the
/// last texts; shorter ones cost little to measure afresh, and would push
/// the long ones out.
constexpr size_t kKeptFromBytes = 256;

/// The measures of the last long texts measured, in any font: a text that
/// starts as one of them does (the same text, or one a key longer or
/// shorter) is measured only from where the two part. Shared by every
/// thread.
class KeptMeasures {
 public:
  CGSize size(const std::shared_ptr<const FontRegistry::Face>& face, CGFloat pointSize, CGFloat lineHeight,
              std::string_view text, CGFloat maxWidth) {
    std::lock_guard lock(mutex_);
    // The measure of the same face whose text starts most like this one,
    // when they share at least half of it; else the one used longest ago.
    Kept* best = nullptr;
    size_t bestCommon = 0;
    Kept* oldest = &kept_.front();
    for (Kept& kept : kept_) {
      if (kept.lastUse < oldest->lastUse) oldest = &kept;
      if (kept.measured.face() != face) continue;
      const size_t common = MeasuredText::commonStart(kept.measured.text(), text);
      if (!best || common > bestCommon) best = &kept, bestCommon = common;
    }
    if (best && bestCommon >= text.size() / 2) {
      best->lastUse = ++uses_;
      return best->measured.size(face, pointSize, lineHeight, text, maxWidth, bestCommon);
    }
    oldest->lastUse = ++uses_;
    return oldest->measured.size(face, pointSize, lineHeight, text, maxWidth);
  }

 private:
  struct Kept {
    MeasuredText measured;
    uint64_t lastUse = 0;
  };
  std::mutex mutex_;
  std::array<Kept, 8> kept_;
  uint64_t uses_ = 0;
};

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
  if (text.size() < kKeptFromBytes) return MeasuredText().size(face_, pointSize_, lineHeight(), text, maxWidth);
  static KeptMeasures kept;
  return kept.size(face_, pointSize_, lineHeight(), text, maxWidth);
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
