#pragma once
// A drawing colour: red, green, blue and alpha in the extended sRGB space,
// the components a UIColor holds. A plain value; UIColor converts both ways
// (cgColor(), colorWithCGColor).
#include "Platform/CoreGraphics/CGGeometry.h"

struct CGColor {
  CGFloat red = 0, green = 0, blue = 0, alpha = 1;
  bool operator==(const CGColor&) const = default;
};
