#pragma once
// How a view is placed: by its pins, or by the explicit layout constraints
// of its tree. Raw values as archived.
#include <optional>

#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum class VXViewConstraintsMode : NSInteger {
  pinConstraints = 0,
  layoutConstraints = 1,
};

constexpr std::optional<VXViewConstraintsMode> VXViewConstraintsModeFromRawValue(NSInteger rawValue) {
  if (rawValue != 0 && rawValue != 1) return std::nullopt;
  return static_cast<VXViewConstraintsMode>(rawValue);
}
VX_RUNTIME_ENUM(VXViewConstraintsMode, VXViewConstraintsModeFromRawValue);
