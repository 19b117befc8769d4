#pragma once
// The horizontal alignment of text in labels, text fields and text views.
// The app description ("textAlingment") and the described methods carry the
// raw value; it equals UIKit's NSTextAlignment for every case, so the
// conversions keep the number.
#include <optional>

#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UILabel.h"

enum class VXTextAlignment : NSInteger {
  left = 0,
  center = 1,
  right = 2,
  justified = 3,
  natural = 4,
};

/// The case with that raw value; none outside 0...4.
constexpr std::optional<VXTextAlignment> VXTextAlignmentFromRawValue(NSInteger rawValue) {
  if (rawValue < 0 || rawValue > 4) return std::nullopt;
  return static_cast<VXTextAlignment>(rawValue);
}

/// The case of a UIKit alignment. UIKit hands out only its five values, so
/// any other is a broken invariant.
inline VXTextAlignment VXTextAlignmentFromNSTextAlignment(NSTextAlignment alignment) {
  auto converted = VXTextAlignmentFromRawValue(alignment);
  if (!converted) fatalError("No text alignment has the raw value " + std::to_string(alignment));
  return *converted;
}

/// A raw value from a user function: its case, or none after an error log
/// ("setTextAlignment: ignores 7, which is no text alignment").
std::optional<VXTextAlignment> VXTextAlignmentFromUserRawValue(NSInteger rawValue);

constexpr NSTextAlignment nsTextAlignment(VXTextAlignment alignment) { return static_cast<NSTextAlignment>(alignment); }
