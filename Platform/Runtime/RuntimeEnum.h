#pragma once
// Opt-in for an enum to cross the runtime as its raw value. Declare it in
// the enum's own header, so that every user of the enum sees the same
// crossing:
//
//   VX_RUNTIME_ENUM_RANGE(VXVerticalTextAlignment, 0, 2);        // checked: cases 0 to 2
//   VX_RUNTIME_ENUM(VXLayoutRelation, VXLayoutRelationFromRawValue);  // checked by a reader of its own
//   VX_RUNTIME_ENUM_OPEN(NSTextAlignment);                      // any raw value, as the toolkit's own enums
//
// A checked enum reads a raw value through `objc::RuntimeEnum<E>::fromRaw`
// (written by the range form, so the enum needs no conversion of its own;
// `objc::enumFromRawValue<E>` calls it). A raw value that it refuses is the
// broken invariant of unwrapping an absent value, unless the specialisation
// says otherwise with `[[noreturn]] static void refuse(Raw)`:
//
//   template <> struct objc::RuntimeEnum<VXSeguePresentationStyle>
//       : objc::RuntimeEnumRange<VXSeguePresentationStyle, 1, 6, NSUInteger> {
//     [[noreturn]] static void refuse(NSUInteger rawValue);
//   };
//
// The raw value crosses as NSInteger ("q") unless the specialisation names
// another `Raw` type; an open enum crosses as its underlying type.
#include <optional>
#include <type_traits>
#include <utility>

#include "Platform/Runtime/Ref.h"

namespace objc {

/// Specialised with `static std::optional<E> fromRaw(Raw)`, and optionally
/// `using Raw = ...` (NSInteger when absent) and `static void refuse(Raw)`.
template <class E> struct RuntimeEnum;

/// The raw-value reader of an enum whose cases are the raw values First to
/// Last, every one of them.
template <class E, auto First, auto Last, class R = NSInteger> struct RuntimeEnumRange {
  static_assert(std::is_enum_v<E>);
  using Raw = R;
  static constexpr std::optional<E> fromRaw(Raw raw) {
    if (std::cmp_less(raw, integer(First)) || std::cmp_greater(raw, integer(Last))) return std::nullopt;
    return static_cast<E>(raw);
  }

 private:
  // The bounds may be written as cases or as numbers.
  template <class V> static constexpr auto integer(V value) {
    if constexpr (std::is_enum_v<V>) return static_cast<std::underlying_type_t<V>>(value);
    else return value;
  }
};

/// An enum that takes any raw value of its underlying type, as the toolkit's
/// own enums do (a setter stores what it is given).
template <class E> struct RuntimeEnumOpen {
  static_assert(std::is_enum_v<E>);
  using Raw = std::underlying_type_t<E>;
  static constexpr std::optional<E> fromRaw(Raw raw) { return static_cast<E>(raw); }
};

/// The case of a raw value; none when the enum's check refuses it.
template <class E> constexpr std::optional<E> enumFromRawValue(typename RuntimeEnum<E>::Raw raw) {
  return RuntimeEnum<E>::fromRaw(raw);
}

}  // namespace objc

/// Lets enum E cross the runtime as its raw value, checked by
/// `fromRawFunction` (NSInteger to std::optional<E>). At global scope.
#define VX_RUNTIME_ENUM(E, fromRawFunction)                                         \
  template <> struct objc::RuntimeEnum<E> {                                         \
    using Raw = NSInteger;                                                          \
    static std::optional<E> fromRaw(NSInteger raw) { return fromRawFunction(raw); } \
  }

/// Lets enum E cross the runtime as its raw NSInteger, its cases being the
/// raw values `first` to `last`. At global scope.
#define VX_RUNTIME_ENUM_RANGE(E, first, last) \
  template <> struct objc::RuntimeEnum<E> : objc::RuntimeEnumRange<E, first, last> {}

/// Lets enum E cross the runtime as its raw value, unchecked. At global scope.
#define VX_RUNTIME_ENUM_OPEN(E) \
  template <> struct objc::RuntimeEnum<E> : objc::RuntimeEnumOpen<E> {}
