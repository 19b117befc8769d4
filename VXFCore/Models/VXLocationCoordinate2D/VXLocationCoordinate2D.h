#pragma once
// A map coordinate as a value user functions make, pass and return: a
// latitude and a longitude in degrees, stored as given (no range check).
// Equal to another coordinate of the same two doubles (so NaN never is).
// It is not archived.
//
// Runtime: "VXLocationCoordinate2D", adopting "AvailableMethodsProtocol"
// ("init" is unavailable: a broken invariant; "initWithLatitude:longitude:"
// makes one; "toCLLocationCoordinate2D" gives the platform coordinate, as a
// map reads it); its described method is a class method. The latitude and
// longitude are the system's own, not on the runtime face, so user
// functions cannot read or set them by key path. Its face is listed in
// docs/runtime-faces.md.
#include "Platform/CoreLocation/CLLocationCoordinate2D.h"
#include "Platform/Runtime/ObjCClass.h"

class NSNumber;
template <class T> class VXClassDeclaration;

class VXLocationCoordinate2D : public NSObject {
  VX_OBJECT(VXLocationCoordinate2D, NSObject)
 public:
  VXLocationCoordinate2D() = default;
  VXLocationCoordinate2D(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}
  static Ref<VXLocationCoordinate2D> coordinate(double latitude, double longitude) {
    return std::make_shared<VXLocationCoordinate2D>(latitude, longitude);
  }
  /// Stores both values ("initWithLatitude:longitude:", the only initialiser
  /// the runtime offers).
  id initWithLatitudeLongitude(double latitude, double longitude);
  /// Each number read as a double (none as 0).
  static Ref<VXLocationCoordinate2D> classInitWithLatitudeLongitude(const Ref<NSNumber>& latitude,
                                                                    const Ref<NSNumber>& longitude);

  double latitude() const { return latitude_; }
  void setLatitude(double latitude) { latitude_ = latitude; }
  double longitude() const { return longitude_; }
  void setLongitude(double longitude) { longitude_ = longitude; }
  CLLocationCoordinate2D toCLLocationCoordinate2D() const { return {latitude_, longitude_}; }

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override;

  static void declareRuntimeFace(VXClassDeclaration<VXLocationCoordinate2D>& d);

 private:
  double latitude_ = 0;
  double longitude_ = 0;
};
