/*
 * Implements the map model's behaviour on the MKMapView. The initialisers clear the weak delegate
 * before the base view initialises. The delegate setter stores its model weakly and also hands it
 * to the MKMapView. The map type and region methods convert between NSNumbers and the view's
 * values, logging and dropping values they reject. Point annotations are built from a coordinate
 * and an optional title.
 */
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/MapKit/MKMapView.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "logging/Log.h"

id VXMapView::initWithFrame(const CGRect& frame) {
  // Without this, re-initialising an existing object would keep the delegate of its earlier life.
  delegate_.reset();
  return VXView::initWithFrame(frame);
}

id VXMapView::initWithView(const Ref<UIView>& view) {
  delegate_.reset();
  return VXView::initWithView(view);
}

// Explicit instantiation matching the extern template in the header, so the typed-view code is
// emitted only here.
template class VXTypedView<VXMapView, MKMapView, VXView, VXEmptyUIView::typed>;

// delegate_ is weak, so mapViewDelegate answers null once the model is gone, while the MKMapView
// receives the same reference.
void VXMapView::setMapViewDelegate(const Ref<VXModel>& delegate) {
  delegate_ = delegate;
  mapView()->setDelegate(delegate);
}

std::vector<Ref<VXProtocol>> VXMapView::expectedVXFoundationProtocols() const {
  // A one-element list, which setAllFoundationProtocolsTo fills by making the model the delegate.
  return {VXMapViewDelegateProtocol::protocol()};
}

NSInteger VXMapView::getMapType() const { return mapView()->mapType(); }

void VXMapView::setMapTypeWith(NSInteger type) {
  // Only negative values are refused; zero and any positive value go to the MKMapView unchecked.
  if (type < 0) {
    VXFLog::log()->error("The map " + uniqueId() + " ignores map type " + std::to_string(type));
    return;
  }
  mapView()->setMapType(type);
}

Ref<NSNumber> VXMapView::getRegionCenterLatitude() const {
  return NSNumber::numberWithDouble(mapView()->region().center.latitude);
}

Ref<NSNumber> VXMapView::getRegionCenterLongitude() const {
  return NSNumber::numberWithDouble(mapView()->region().center.longitude);
}

Ref<NSNumber> VXMapView::getRegionSpanLatitudeDelta() const {
  return NSNumber::numberWithDouble(mapView()->region().span.latitudeDelta);
}

Ref<NSNumber> VXMapView::getRegionSpanLongitudeDelta() const {
  return NSNumber::numberWithDouble(mapView()->region().span.longitudeDelta);
}

void VXMapView::setRegion(const Ref<NSNumber>& latitude, const Ref<NSNumber>& longitude,
                          const Ref<NSNumber>& latitudeDelta, const Ref<NSNumber>& longitudeDelta,
                          const Ref<NSNumber>& animated) {
  // One missing number is enough to log the error and leave the region unchanged.
  if (!latitude || !longitude || !latitudeDelta || !longitudeDelta || !animated) {
    VXFLog::log()->error("The map " + uniqueId() + " keeps its region: a region number is missing");
    return;
  }
  // The flag is compared as a double: 1 animates and 0 does not. A boolean true reads as 1. A
  // value such as 0.5 or 2 is logged and rejected.
  const double flag = animated->doubleValue();
  if (flag != 0 && flag != 1) {
    VXFLog::log()->error("The map " + uniqueId() + " keeps its region: the animation flag " + animated->description() +
                         " is neither 0 nor 1");
    return;
  }
  // Centre is {latitude, longitude} and span is {latitudeDelta, longitudeDelta}; no range check is
  // made here.
  mapView()->setRegionAnimated({{latitude->doubleValue(), longitude->doubleValue()},
                                {latitudeDelta->doubleValue(), longitudeDelta->doubleValue()}},
                               flag == 1);
}

void VXMapView::addAnnotationWithLatitude(const Ref<NSNumber>& latitude, const Ref<NSNumber>& longitude,
                                          const std::optional<std::string>& title) {
  auto point = std::make_shared<MKPointAnnotation>();
  // A null number counts as 0. For example, a null latitude with longitude 10 places the point at
  // (0, 10).
  point->setCoordinate({latitude ? latitude->doubleValue() : 0, longitude ? longitude->doubleValue() : 0});
  // With no title the point keeps MKPointAnnotation's default title.
  if (title) point->setTitle(*title);
  mapView()->addAnnotation(point);
}
