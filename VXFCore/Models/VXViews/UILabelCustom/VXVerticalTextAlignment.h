#pragma once
// Where a label places its text vertically in its bounds. Raw values as the
// app description stores them ("verticalTextAlignment").
#include <optional>

#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum class VXVerticalTextAlignment : NSInteger {
  top = 0,
  middle = 1,
  bottom = 2,
};

constexpr std::optional<VXVerticalTextAlignment> VXVerticalTextAlignmentFromRawValue(NSInteger rawValue) {
  if (rawValue < 0 || rawValue > 2) return std::nullopt;
  return static_cast<VXVerticalTextAlignment>(rawValue);
}
VX_RUNTIME_ENUM(VXVerticalTextAlignment, VXVerticalTextAlignmentFromRawValue);
