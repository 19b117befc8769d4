#pragma once
// How a segue shows its destination. Raw values as archived.
#include <optional>

#include "Runtime/Ref.h"

enum class VXSeguePresentationStyle : NSUInteger {
  present = 1,         // modal, cover-vertical transition
  push = 2,            // onto the source screen's navigation controller
  setRoot = 3,         // the window's root screen
  tabBar = 4,          // a tab bar screen as the window's root
  flipHorizontal = 5,  // modal, flip-horizontal transition
  dissolve = 6,        // modal, cross-dissolve transition
};

/// The style of a raw value; none outside 1 to 6.
constexpr std::optional<VXSeguePresentationStyle> VXSeguePresentationStyleFromRawValue(NSUInteger rawValue) {
  if (rawValue < 1 || rawValue > 6) return std::nullopt;
  return static_cast<VXSeguePresentationStyle>(rawValue);
}

constexpr NSUInteger VXSeguePresentationStyleRawValue(VXSeguePresentationStyle style) { return static_cast<NSUInteger>(style); }
