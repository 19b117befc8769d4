#pragma once
// The layout attributes of described layouts, with the
// toolkit's raw numbers so that a raw value passes to NSLayoutConstraint
// unchanged. The app description stores the raw values.
#include <optional>
#include <string>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/NSLayoutEnums.h"

enum class VXLayoutAttribute : NSInteger {
  notAnAttribute = 0,
  left = 1,
  right = 2,
  top = 3,
  bottom = 4,
  leading = 5,
  trailing = 6,
  width = 7,
  height = 8,
  centerX = 9,
  centerY = 10,
};

/// The attribute of a raw value 0...10; none for any other number.
std::optional<VXLayoutAttribute> VXLayoutAttributeFromRawValue(NSInteger rawValue);
VX_RUNTIME_ENUM(VXLayoutAttribute, VXLayoutAttributeFromRawValue);
constexpr NSInteger rawValue(VXLayoutAttribute attribute) { return static_cast<NSInteger>(attribute); }
/// The editor's caption, e.g. "Left:" ("NotAnAttribute" has no colon).
std::string attributeDescription(VXLayoutAttribute attribute);
/// The toolkit attribute of the edges and sizes; none (with a debug log
/// line) for leading, trailing and the centres.
std::optional<NSLayoutAttribute> toNSLayoutAttribute(VXLayoutAttribute attribute);
