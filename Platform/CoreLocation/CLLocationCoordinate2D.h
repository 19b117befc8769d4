#pragma once
// A place on the globe as the location services give it: a latitude and a
// longitude in degrees. A plain value, so that it crosses the runtime as a
// structure ("{CLLocationCoordinate2D=dd}") like the drawing structures.

struct CLLocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const CLLocationCoordinate2D&) const = default;
};

/// The coordinate that stands for none: both values -180.
inline constexpr CLLocationCoordinate2D kCLLocationCoordinate2DInvalid = {-180, -180};
/// Whether the coordinate is on the globe: finite, latitude within ±90,
/// longitude within ±180.
bool CLLocationCoordinate2DIsValid(CLLocationCoordinate2D coordinate);
