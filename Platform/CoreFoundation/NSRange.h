#pragma once
// A span of a string or collection: where it starts and how many elements
// it covers. For strings both count UTF-16 code units.
#include "Platform/CoreFoundation/NSIntegerTypes.h"

/// "No such position": the location of a range that was not found.
inline constexpr NSUInteger NSNotFound = 0x7fffffffffffffffULL;

struct NSRange {
  NSUInteger location = 0;
  NSUInteger length = 0;
  bool operator==(const NSRange&) const = default;
};

inline constexpr NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }
/// The position just past the range.
inline constexpr NSUInteger NSMaxRange(NSRange range) { return range.location + range.length; }
