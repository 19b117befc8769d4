/*
 * Makes the coordinate value the runtime offers user functions and compares it with others. Values
 * are set by the C++ constructor, by the instance initialiser or by the class initialiser from
 * numbers. Equality and hashing use both doubles. declareRuntimeFace makes "init" unavailable and
 * describes the class initialiser.
 */
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"

#include <functional>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

Ref<VXLocationCoordinate2D> VXLocationCoordinate2D::classInitWithLatitudeLongitude(const Ref<NSNumber>& latitude,
                                                                                   const Ref<NSNumber>& longitude) {
  // A null number reads as 0: a null latitude with a longitude of 12.5 gives (0, 12.5).
  return coordinate(latitude ? latitude->doubleValue() : 0, longitude ? longitude->doubleValue() : 0);
}

id VXLocationCoordinate2D::initWithLatitudeLongitude(double latitude, double longitude) {
  latitude_ = latitude;
  longitude_ = longitude;
  return selfRef();
}

bool VXLocationCoordinate2D::isEqual(const NSObject* other) const {
  const auto* coordinate = dynamic_cast<const VXLocationCoordinate2D*>(other);
  // Exact double comparison: another class never matches, and NaN never equals itself.
  return coordinate && coordinate->latitude_ == latitude_ && coordinate->longitude_ == longitude_;
}

size_t VXLocationCoordinate2D::hash() const {
  // The latitude's hash times 31 plus the longitude's hash, so swapping the two values changes the
  // hash.
  return std::hash<double>()(latitude_) * 31 + std::hash<double>()(longitude_);
}

void VXLocationCoordinate2D::declareRuntimeFace(VXClassDeclaration<VXLocationCoordinate2D>& d) {
  using A = VXMethodArgument;
  d.adopts("AvailableMethodsProtocol");
  d.method(
      "init", +[](VXLocationCoordinate2D*) -> id { fatalError("init() is unavailable for VXLocationCoordinate2D"); });
  d.stops("init");  // made only with its latitude and longitude
  d.method("initWithLatitude:longitude:", &VXLocationCoordinate2D::initWithLatitudeLongitude);
  d.method("toCLLocationCoordinate2D", &VXLocationCoordinate2D::toCLLocationCoordinate2D);
  d.classMethod("classInitWithLatitude:longitude:", &VXLocationCoordinate2D::classInitWithLatitudeLongitude)
      .described("method_classInit", {A::notNullNSNumberClass(), A::notNullNSNumberClass()},
                 A::notNullClassMethodArgument(VXLocationCoordinate2D::staticClass()));
}
