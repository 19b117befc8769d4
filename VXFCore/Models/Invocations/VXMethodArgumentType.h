#pragma once
// The kind of value a described slot holds. Stored and sent as a signed
// machine-word integer; only the raw values 0-5 are valid.
#include <optional>
#include <string>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"
#include "Platform/Runtime/RuntimeEnum.h"

enum VXMethodArgumentType : NSInteger {
  VXMethodArgumentTypeObject = 0,    // an object; a list when arrayClass is set
  VXMethodArgumentTypeInteger = 1,   // an integer held as a number
  VXMethodArgumentTypeBool = 2,      // a boolean held as a number
  VXMethodArgumentTypeFloat = 3,     // a floating-point number held as a number
  VXMethodArgumentTypeVXObject = 4,  // an app-model instance (or a list of them)
  VXMethodArgumentTypeBlock = 5,     // a block that runs stored invocations
};

/// A raw value outside 0-5 sent to the runtime is the broken invariant
/// "Not a VXMethodArgumentType: <raw>".
template <> struct objc::RuntimeEnum<VXMethodArgumentType>
    : objc::RuntimeEnumRange<VXMethodArgumentType, VXMethodArgumentTypeObject, VXMethodArgumentTypeBlock> {
  [[noreturn]] static void refuse(NSInteger raw) { fatalError("Not a VXMethodArgumentType: " + std::to_string(raw)); }
};

/// The kind of a raw value; none outside 0-5.
constexpr std::optional<VXMethodArgumentType> VXMethodArgumentTypeFromRawValue(NSInteger raw) {
  return objc::enumFromRawValue<VXMethodArgumentType>(raw);
}
