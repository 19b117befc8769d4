/*
 * Rounds a double to a number of decimal places by scaling by a power of ten. Scaled values that
 * are not finite leave the value unchanged, and a zero scale gives 0.
 */
#include "VXFCore/Models/Values/Double+VXFCore.h"

#include <cmath>

double DoubleVXFCore::rounded(double value, NSInteger toDecimalPlaces) {
  double scale = std::pow(10.0, static_cast<double>(toDecimalPlaces));
  double scaled = value * scale;
  if (!std::isfinite(scaled)) return value;
  if (scale == 0) return 0.0;
  return std::round(scaled) / scale;
}
