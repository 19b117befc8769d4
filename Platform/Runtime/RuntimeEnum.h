#pragma once
// Opt-in for an enum to cross the runtime as its raw NSInteger ("q").
// Declare it in the enum's own header, so that every user of the enum sees
// the same crossing:
//
//   VX_RUNTIME_ENUM(VXLayoutRelation, VXLayoutRelationFromRawValue);
//
// A raw value that the check refuses is the broken invariant of unwrapping
// an absent value.
#include <optional>

#include "Ref.h"

namespace objc {

/// Specialised with `static std::optional<E> fromRaw(NSInteger)`.
template <class E> struct RuntimeEnum;

}  // namespace objc

/// Lets enum E cross the runtime as its raw value, checked by
/// `fromRawFunction` (NSInteger to std::optional<E>). At global scope.
#define VX_RUNTIME_ENUM(E, fromRawFunction)                                           \
  template <> struct objc::RuntimeEnum<E> {                                           \
    static std::optional<E> fromRaw(NSInteger raw) { return fromRawFunction(raw); } \
  }
