#include "MapKit/MKMapView.h"

#include <cmath>
#include <cstdio>

#include "Runtime/ClassDeclaration.h"
#include "Runtime/ObjCRuntime.h"

void MKPointAnnotation::declareRuntimeFace(objc::ClassDeclaration<MKPointAnnotation>& d) {
  d.adopts("MKAnnotation");
  d.method("title", &MKPointAnnotation::annotationTitle);
}

void MKMapView::setRegionAnimated(const MKCoordinateRegion& region, bool animated) {
  const double values[] = {region.center.latitude, region.center.longitude, region.span.latitudeDelta,
                           region.span.longitudeDelta};
  for (double value : values) {
    if (!std::isfinite(value)) {
      std::fprintf(stderr, "MKMapView: refused a region that is not finite\n");
      return;
    }
  }
  id observer = delegate();
  if (observer && observer->respondsToSelector("mapView:regionWillChangeAnimated:"))
    objc::send<void>(observer, "mapView:regionWillChangeAnimated:", selfRef(), animated);
  region_ = region;
  lastRegionChangeAnimated_ = animated;
  if (observer && observer->respondsToSelector("mapView:regionDidChangeAnimated:"))
    objc::send<void>(observer, "mapView:regionDidChangeAnimated:", selfRef(), animated);
}

void MKMapView::addAnnotation(const id& annotation) {
  if (!dynamic_cast<const MKAnnotation*>(annotation.get())) {
    std::fprintf(stderr, "MKMapView: refused an annotation of class %s, which is no MKAnnotation\n",
                 annotation ? annotation->className().c_str() : "none");
    return;
  }
  annotations_.push_back(annotation);
}

std::vector<std::optional<std::string>> MKMapView::annotationTitles() const {
  std::vector<std::optional<std::string>> titles;
  for (const id& annotation : annotations_)
    titles.push_back(dynamic_cast<const MKAnnotation&>(*annotation).annotationTitle());
  return titles;
}

void MKMapView::declareRuntimeFace(objc::ClassDeclaration<MKMapView>& d) {
  using M = MKMapView;
  d.property("delegate", &M::delegate, &M::setDelegate);
  d.property("mapType", &M::mapType, &M::setMapType);
  d.method("addAnnotation:", &M::addAnnotation);
  d.method("annotations", &M::annotations);
  d.method("isZoomEnabled", &M::isZoomEnabled);
  d.method("setZoomEnabled:", &M::setZoomEnabled);
  d.method("isScrollEnabled", &M::isScrollEnabled);
  d.method("setScrollEnabled:", &M::setScrollEnabled);
  d.method("isPitchEnabled", &M::isPitchEnabled);
  d.method("setPitchEnabled:", &M::setPitchEnabled);
  d.method("isRotateEnabled", &M::isRotateEnabled);
  d.method("setRotateEnabled:", &M::setRotateEnabled);
  d.property("showsBuildings", &M::showsBuildings, &M::setShowsBuildings);
  d.property("showsCompass", &M::showsCompass, &M::setShowsCompass);
  d.property("showsScale", &M::showsScale, &M::setShowsScale);
  d.property("showsTraffic", &M::showsTraffic, &M::setShowsTraffic);
  d.property("showsUserLocation", &M::showsUserLocation, &M::setShowsUserLocation);
  d.method("isUserLocationVisible", &M::isUserLocationVisible);
}
