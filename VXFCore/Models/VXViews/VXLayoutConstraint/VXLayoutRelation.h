#pragma once
// The relation of a described layout constraint, with the toolkit's raw
// numbers.
#include <optional>
#include <string>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/NSLayoutEnums.h"

enum class VXLayoutRelation : NSInteger {
  lessThanOrEqual = -1,
  equal = 0,
  greaterThanOrEqual = 1,
};

/// The relation of a raw value -1, 0 or 1; none for any other number.
std::optional<VXLayoutRelation> VXLayoutRelationFromRawValue(NSInteger rawValue);
VX_RUNTIME_ENUM(VXLayoutRelation, VXLayoutRelationFromRawValue);
/// The relation of a toolkit relation; any other value is a broken invariant.
VXLayoutRelation VXLayoutRelationWith(NSLayoutRelation relation);
constexpr NSInteger rawValue(VXLayoutRelation relation) { return static_cast<NSInteger>(relation); }
/// "<=", "=" or ">=".
std::string relationDescription(VXLayoutRelation relation);
