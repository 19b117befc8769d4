/*
 * Finiteness is checked first, so NaN fails; kCLLocationCoordinate2DInvalid fails because |-180| >
 * 90.
 */
#include "Platform/CoreLocation/CLLocationCoordinate2D.h"

#include <cmath>

bool CLLocationCoordinate2DIsValid(CLLocationCoordinate2D coordinate) {
  return std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
         std::fabs(coordinate.latitude) <= 90 && std::fabs(coordinate.longitude) <= 180;
}
