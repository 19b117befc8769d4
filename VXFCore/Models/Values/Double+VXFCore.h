#pragma once
// Rounding to decimal places, for the number methods.
#include "Platform/Runtime/Ref.h"

struct DoubleVXFCore {
  /// The value times 10^places, rounded half away from zero, divided back;
  /// negative places round to tens, hundreds and so on. The product is the
  /// floating-point one, so 1.005 to 2 places gives 1.0. Places beyond what
  /// a double holds leave the value as it is; places so far left that the
  /// scale is zero give 0.
  static double rounded(double value, NSInteger toDecimalPlaces);
};
