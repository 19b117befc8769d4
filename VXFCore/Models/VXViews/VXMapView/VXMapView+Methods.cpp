/*
 * Declares the runtime face of the map model, which adopts one protocol, registers its own methods
 * and adds described entries. Most described entries forward a selector to the MKMapView through
 * the "view" key. Two lambdas cover the boolean switches: a getter takes no argument and answers a
 * not-null boolean, and a setter takes one not-null boolean. The superclass's described entries
 * are listed before these. The delegate and the four region readers are registered but unlisted.
 */
#include "Platform/Foundation/NSNumber.h"
#include "Platform/MapKit/MKMapView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"

void VXMapView::declareRuntimeFace(VXClassDeclaration<VXMapView>& d) {
  using M = VXMapView;
  using A = VXMethodArgument;
  // The two methods registered just below answer this protocol.
  d.adopts("HasExpectedVXFoundationProtocolsProtocol");
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  declareEmptyUIView(d);
  d.method("expectedVXFoundationProtocols", &M::expectedVXFoundationProtocols);
  d.method("setAllFoundationProtocolsTo:", &M::setAllFoundationProtocolsTo);

  constexpr const char* kView = "view";
  // Both lambdas take the strings by value and move them into d.described, and each entry goes to
  // the view rather than to this model.
  const auto getter = [&](std::string builder, std::string selector) {
    d.described(std::move(builder), std::move(selector), {}, A::notNullBool()).on(kView);
  };
  const auto setter = [&](std::string builder, std::string selector) {
    d.described(std::move(builder), std::move(selector), {A::notNullBool()}).on(kView);
  };
  // From here on, each described entry is listed after those inherited from the superclass.
  d.listsSuperclassEntriesFirst();
  d.described("method_addAnnotation", "addAnnotation:", {A::notNullClass(VXModel::staticClass(), "annotation")})
      .on(kView);
  // Not sent to the view: the entry runs addAnnotationWithLatitude on the model itself. The title
  // may be null, and the two numbers are declared not-null.
  d.method("addVXAnnotationEASimpleWithLatitude:longitude:title:", &M::addAnnotationWithLatitude)
      .described("method_addAnnotationEASimple", {A::notNullNSNumberClass("Latitude"),
                                                  A::notNullNSNumberClass("Longitude"), A::nullableNSString("Title")})
      .displayed("Add Annotation With Latitude");
  d.method("getMapType", &M::getMapType).listed("method_getMapType");
  d.method("setMapTypeWith:", &M::setMapTypeWith).listed("method_setMapType");
  getter("method_getIsZoomEnabled", "isZoomEnabled");
  setter("method_setIsZoomEnabled", "setZoomEnabled:");
  getter("method_getIsScrollEnabled", "isScrollEnabled");
  setter("method_setIsScrollEnabled", "setScrollEnabled:");
  getter("method_getIsPitchEnabled", "isPitchEnabled");
  setter("method_setIsPitchEnabled", "setPitchEnabled:");
  getter("method_getIsRotateEnabled", "isRotateEnabled");
  setter("method_setIsRotateEnabled", "setRotateEnabled:");
  // Five numbers in this order: centre latitude, centre longitude, the two span deltas and the
  // animation flag. setRegion still checks each one for null and checks that the flag is 0 or 1.
  d.method("setRegionWithLatitude:longitude:latitudeDelta:longitudeDelta:animated:", &M::setRegion)
      .described("method_setRegion", {A::notNullNSNumberClass(), A::notNullNSNumberClass(), A::notNullNSNumberClass(),
                                      A::notNullNSNumberClass(), A::notNullNSNumberClass()});
  getter("method_getShowsBuildings", "showsBuildings");
  setter("method_setShowsBuildings", "setShowsBuildings:");
  getter("method_getShowsCompass", "showsCompass");
  setter("method_setShowsCompass", "setShowsCompass:");
  getter("method_getShowsScale", "showsScale");
  setter("method_setShowsScale", "setShowsScale:");
  getter("method_getShowsTraffic", "showsTraffic");
  setter("method_setShowsTraffic", "setShowsTraffic:");
  getter("method_getShowsUserLocation", "showsUserLocation");
  setter("method_setShowsUserLocation", "setShowsUserLocation:");
  // Registered with a getter only; no setter entry follows.
  getter("method_getIsUserLocationVisible", "isUserLocationVisible");

  // The archive's own. The after-setup setter takes what the placeholder
  // resolves to: a unique id that names no live model leaves no delegate.
  d.property(
      "mapViewDelegate", &M::mapViewDelegate,
      +[](M* self, id value) { self->setMapViewDelegate(cast<VXModel>(value)); });
  // Unlike the picker's model arguments, these accept and answer a null model.
  d.described("method_getDelegate", "mapViewDelegate", {}, A::nullableClassMethodArgument(VXModel::staticClass()))
      .unlisted();
  d.described("method_setDelegate", "setMapViewDelegate:", {A::nullableClassMethodArgument(VXModel::staticClass())})
      .unlisted();
  // These four read the current region and wrap each double in an NSNumber, for callers that need
  // the values but not a listed entry.
  d.method("getRegionCenterLatitude", &M::getRegionCenterLatitude)
      .described("method_getRegionCenterLatitude", {}, A::notNullNSNumberClass())
      .unlisted();
  d.method("getRegionCenterLongitude", &M::getRegionCenterLongitude)
      .described("method_getRegionCenterLongitude", {}, A::notNullNSNumberClass())
      .unlisted();
  d.method("getRegionSpanLatitudeDelta", &M::getRegionSpanLatitudeDelta)
      .described("method_getRegionSpanLatitudeDelta", {}, A::notNullNSNumberClass())
      .unlisted();
  d.method("getRegionSpanLongitudeDelta", &M::getRegionSpanLongitudeDelta)
      .described("method_getRegionSpanLongitudeDelta", {}, A::notNullNSNumberClass())
      .unlisted();
}
