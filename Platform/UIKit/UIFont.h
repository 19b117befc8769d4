#pragma once
// A typeface at a point size. Fonts are found by name among the faces of
// FontRegistry; the system fonts stand on DejaVu Sans. Metrics come from the
// face, scaled to the point size. Fonts are immutable.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/FontRegistry.h"

/// Stroke weight: negative is lighter than regular, positive heavier.
using UIFontWeight = CGFloat;
inline constexpr UIFontWeight UIFontWeightUltraLight = -0.8;
inline constexpr UIFontWeight UIFontWeightThin = -0.6;
inline constexpr UIFontWeight UIFontWeightLight = -0.4;
inline constexpr UIFontWeight UIFontWeightRegular = 0;
inline constexpr UIFontWeight UIFontWeightMedium = 0.23;
inline constexpr UIFontWeight UIFontWeightSemibold = 0.3;
inline constexpr UIFontWeight UIFontWeightBold = 0.4;
inline constexpr UIFontWeight UIFontWeightHeavy = 0.56;
inline constexpr UIFontWeight UIFontWeightBlack = 0.62;

class UIFont : public NSObject {
  VX_OBJECT(UIFont, NSObject)
 public:
  /// Family name the system fonts report.
  static constexpr const char* SystemFamilyName = "System";

  UIFont(std::shared_ptr<const FontRegistry::Face> face, CGFloat pointSize, std::string familyName);

  /// The font with this PostScript, full or family name; none when no face
  /// has it. Every factory answers none for a negative or non-finite size.
  static Ref<UIFont> fontWithName(std::string_view name, CGFloat pointSize);
  // The system fonts; none only on a machine with no font at all.
  static Ref<UIFont> systemFontOfSize(CGFloat pointSize);
  static Ref<UIFont> boldSystemFontOfSize(CGFloat pointSize);
  static Ref<UIFont> italicSystemFontOfSize(CGFloat pointSize);
  /// Semibold and heavier is the bold face, thin and lighter the extra
  /// light one, anything between the regular one.
  static Ref<UIFont> systemFontOfSize(CGFloat pointSize, UIFontWeight weight);

  static std::vector<std::string> familyNames() { return FontRegistry::shared().familyNames(); }
  static std::vector<std::string> fontNamesForFamilyName(std::string_view family) {
    return FontRegistry::shared().fontNamesForFamilyName(family);
  }

  /// The face's PostScript name.
  const std::string& fontName() const { return face_->info().postScriptName; }
  const std::string& familyName() const { return familyName_; }
  CGFloat pointSize() const { return pointSize_; }
  Ref<UIFont> fontWithSize(CGFloat pointSize) const;

  CGFloat ascender() const { return scaled(face_->info().ascender); }
  /// Negative: the distance below the baseline.
  CGFloat descender() const { return scaled(face_->info().descender); }
  CGFloat lineHeight() const { return scaled(face_->info().lineHeight); }

  /// The size the UTF-8 text takes on one line, or, when maxWidth is
  /// positive, wrapped to lines no wider than it: lines break after spaces,
  /// and inside a word only when the word alone is wider than maxWidth.
  /// "\n" always breaks. The height is lineHeight for each line; the empty
  /// text takes no room.
  CGSize sizeOfString(std::string_view text, CGFloat maxWidth = 0) const;

  /// Equal when the font names and point sizes are.
  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;
  /// "<UIFont: 0x...> font-family: "F"; font-weight: normal|bold;
  /// font-style: normal|italic; font-size: N.NNpt".
  std::string description() const override;

 private:
  static Ref<UIFont> systemFont(const char* postScriptName, CGFloat pointSize);
  CGFloat scaled(double fontUnits) const { return fontUnits * pointSize_ / face_->info().unitsPerEm; }

  std::shared_ptr<const FontRegistry::Face> face_;
  CGFloat pointSize_;
  std::string familyName_;
};
