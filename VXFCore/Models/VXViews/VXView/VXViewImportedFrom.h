#pragma once
// Where a described view came from. Stored and archived; the runtime gives
// the values no meaning. Raw values 0, 1, 2 and 4.
#include <optional>

#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum class VXViewImportedFrom : NSInteger {
  notImported = 0,
  kind1 = 1,
  kind2 = 2,
  kind4 = 4,
};

constexpr std::optional<VXViewImportedFrom> VXViewImportedFromFromRawValue(NSInteger rawValue) {
  if (rawValue != 0 && rawValue != 1 && rawValue != 2 && rawValue != 4) return std::nullopt;
  return static_cast<VXViewImportedFrom>(rawValue);
}
VX_RUNTIME_ENUM(VXViewImportedFrom, VXViewImportedFromFromRawValue);
