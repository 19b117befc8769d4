#pragma once
// How a segue shows its destination. Raw values as archived.
#include <optional>
#include <string>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum class VXSeguePresentationStyle : NSUInteger {
  present = 1,         // modal, cover-vertical transition
  push = 2,            // onto the source screen's navigation controller
  setRoot = 3,         // the window's root screen
  tabBar = 4,          // a tab bar screen as the window's root
  flipHorizontal = 5,  // modal, flip-horizontal transition
  dissolve = 6,        // modal, cross-dissolve transition
};

/// Crosses the runtime as NSUInteger; a raw value outside 1 to 6 from a
/// runtime caller is an NSInvalidArgumentException.
template <> struct objc::RuntimeEnum<VXSeguePresentationStyle>
    : objc::RuntimeEnumRange<VXSeguePresentationStyle, 1, 6, NSUInteger> {
  [[noreturn]] static void refuse(NSUInteger rawValue) {
    throw NSException(NSException::InvalidArgument,
                      "A segue's presentation style is 1 to 6, not " + std::to_string(rawValue));
  }
};

/// The style of a raw value; none outside 1 to 6.
constexpr std::optional<VXSeguePresentationStyle> VXSeguePresentationStyleFromRawValue(NSUInteger rawValue) {
  return objc::enumFromRawValue<VXSeguePresentationStyle>(rawValue);
}

constexpr NSUInteger VXSeguePresentationStyleRawValue(VXSeguePresentationStyle style) {
  return static_cast<NSUInteger>(style);
}
