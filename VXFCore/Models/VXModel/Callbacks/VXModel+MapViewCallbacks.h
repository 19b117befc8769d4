#pragma once
// A category of VXModel: the map callbacks: each runs the
// matching function of VXMapViewDelegateProtocol with the map's model
// (and the flag as a boolean number).
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class MKAnnotationView;
class MKMapView;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelMapViewCallbacks {
  static void mapViewRegionWillChangeAnimated(VXModel* model, const Ref<MKMapView>& mapView, bool animated);
  static void mapViewDidChangeVisibleRegion(VXModel* model, const Ref<MKMapView>& mapView);
  static void mapViewRegionDidChangeAnimated(VXModel* model, const Ref<MKMapView>& mapView, bool animated);
  static void mapViewWillStartLoadingMap(VXModel* model, const Ref<MKMapView>& mapView);
  static void mapViewDidFinishLoadingMap(VXModel* model, const Ref<MKMapView>& mapView);
  static void mapViewWillStartRenderingMap(VXModel* model, const Ref<MKMapView>& mapView);
  static void mapViewDidFinishRenderingMapFullyRendered(VXModel* model, const Ref<MKMapView>& mapView,
                                                        bool fullyRendered);
  static void mapViewWillStartLocatingUser(VXModel* model, const Ref<MKMapView>& mapView);
  static void mapViewDidStopLocatingUser(VXModel* model, const Ref<MKMapView>& mapView);
  /// A new view for an annotation that is a model: a pin when the model
  /// has no "imageForAnnotation" function, else a plain view with the image
  /// that function answers (run on this model, the map's delegate); either
  /// shows a callout when the model has a "title" function. None, logged,
  /// for any other annotation: the map's standard view. An image function
  /// that fails leaves the view without an image: the map is handed the
  /// view (MKMapView::setViewOfFailedAnswer), then the failure goes on.
  static Ref<MKAnnotationView> mapViewViewForAnnotation(VXModel* model, const Ref<MKMapView>& mapView,
                                                        const id& annotation);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
