#pragma once
// The kind of value a described slot holds. Stored and sent as a signed
// machine-word integer; only the raw values 0-5 are valid.
#include <optional>

#include "Runtime/Ref.h"

enum VXMethodArgumentType : NSInteger {
  VXMethodArgumentTypeObject = 0,    // an object; a list when arrayClass is set
  VXMethodArgumentTypeInteger = 1,   // an integer held as a number
  VXMethodArgumentTypeBool = 2,      // a boolean held as a number
  VXMethodArgumentTypeFloat = 3,     // a floating-point number held as a number
  VXMethodArgumentTypeVXObject = 4,  // an app-model instance (or a list of them)
  VXMethodArgumentTypeBlock = 5,     // a block that runs stored invocations
};

/// The kind of a raw value; none outside 0-5.
inline std::optional<VXMethodArgumentType> VXMethodArgumentTypeFromRawValue(NSInteger raw) {
  if (raw < VXMethodArgumentTypeObject || raw > VXMethodArgumentTypeBlock) return std::nullopt;
  return static_cast<VXMethodArgumentType>(raw);
}
