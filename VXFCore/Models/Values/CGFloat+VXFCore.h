#pragma once
// A strict range test on drawing values.
#include "Platform/CoreGraphics/CGGeometry.h"

struct CGFloatVXFCore {
  /// Whether the value lies strictly between the bounds; a value equal to
  /// either bound, or not a number, is not between them.
  static bool isBetween(CGFloat value, CGFloat greaterThan, CGFloat lessThan) {
    return greaterThan < value && value < lessThan;
  }
};
