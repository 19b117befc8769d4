#pragma once
// Colour comparison on drawing colours, as the archive compares colours.
#include "Platform/UIKit/CGColor.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

struct CGColorVXFCore {
  /// The colour made from `color` compared with `other` as
  /// UIColorVXFCore::isEqualToColor compares (hex texts, alpha included).
  static bool isEqualToColor(const CGColor& color, const id& other) {
    return UIColorVXFCore::isEqualToColor(*UIColor::colorWithCGColor(color), other);
  }
};
