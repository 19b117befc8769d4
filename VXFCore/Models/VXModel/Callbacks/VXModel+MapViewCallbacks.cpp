// The map callbacks of a model, and a model as a map annotation.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/MapKit/MKMapView.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+MapViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "logging/Log.h"

namespace {

// Map callbacks answer nothing, so the call is run with invoke and the answer is dropped. `values`
// stays empty for callbacks that carry only the map.
void mapCall(const VXModel& model, std::string_view selector, const Ref<MKMapView>& mapView,
             VXInvocation::Arguments values = {}) {
  VXFoundationCallbackCall(model, VXMapViewDelegateProtocol::functionInterface(selector), mapView,
                           VXMapView::staticClass(), std::move(values))
      .invoke();
}

// The flag is wrapped as a boolean NSNumber, the single argument after the map's model. A bool
// argument selects this overload over the Arguments one.
void mapCall(const VXModel& model, std::string_view selector, const Ref<MKMapView>& mapView, bool flag) {
  mapCall(model, selector, mapView, {NSNumber::numberWithBool(flag)});
}

/// The model's function of the interface, if any.
Ref<VXFunction> functionOf(const VXModel& model, const Ref<VXFunctionInterface>& interface) {
  // The result is null when the model has no function for the interface or when what it has is not
  // a VXFunction.
  return cast<VXFunction>(model.functionWithFunctionInterface(interface));
}

/// What the function answers when run on `object` without arguments.
id answerOf(const VXModel& object, const Ref<VXFunction>& function) {
  // The function runs with `object.self()` as its receiver and no arguments, and its answer is
  // returned as is, for the caller to cast.
  return VXFunctionInvocation::functionInvocationWithObject(object.self(), function, {})->invokeAndGetReturnedObject();
}

}  // namespace

void VXModelMapViewCallbacks::mapViewRegionWillChangeAnimated(VXModel* model, const Ref<MKMapView>& mapView,
                                                              bool animated) {
  // `animated` reaches the function as a boolean number.
  mapCall(*model, "mapView:regionWillChangeAnimated:", mapView, animated);
}

void VXModelMapViewCallbacks::mapViewDidChangeVisibleRegion(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewDidChangeVisibleRegion:", mapView);
}

void VXModelMapViewCallbacks::mapViewRegionDidChangeAnimated(VXModel* model, const Ref<MKMapView>& mapView,
                                                             bool animated) {
  mapCall(*model, "mapView:regionDidChangeAnimated:", mapView, animated);
}

void VXModelMapViewCallbacks::mapViewWillStartLoadingMap(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewWillStartLoadingMap:", mapView);
}

void VXModelMapViewCallbacks::mapViewDidFinishLoadingMap(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewDidFinishLoadingMap:", mapView);
}

void VXModelMapViewCallbacks::mapViewWillStartRenderingMap(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewWillStartRenderingMap:", mapView);
}

void VXModelMapViewCallbacks::mapViewDidFinishRenderingMapFullyRendered(VXModel* model, const Ref<MKMapView>& mapView,
                                                                        bool fullyRendered) {
  // fullyRendered is passed the same way as the animated flags.
  mapCall(*model, "mapViewDidFinishRenderingMap:fullyRendered:", mapView, fullyRendered);
}

void VXModelMapViewCallbacks::mapViewWillStartLocatingUser(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewWillStartLocatingUser:", mapView);
}

void VXModelMapViewCallbacks::mapViewDidStopLocatingUser(VXModel* model, const Ref<MKMapView>& mapView) {
  mapCall(*model, "mapViewDidStopLocatingUser:", mapView);
}

Ref<MKAnnotationView> VXModelMapViewCallbacks::mapViewViewForAnnotation(VXModel* model, const Ref<MKMapView>& mapView,
                                                                        const id& annotation) {
  // Annotations that are not models get no view from this callback.
  auto pin = cast<VXModel>(annotation);
  if (!pin) {
    VXFLog::log()->error("Found annotation that wasnt VXModel");
    return nullptr;
  }
  // Whether a callout shows depends only on the presence of a "title" function, not on what it
  // answers: a title function answering nothing still enables the callout.
  const bool showsCallout = pin->isFunctionImplemented(VXAnnotationProtocol::functionInterface("title"));
  Ref<VXFunction> imageFunction = functionOf(*pin, VXAnnotationProtocol::functionInterfaceForImageForAnnotation());
  // Without an image function, the model gets a pin view and no further calls are made.
  if (!imageFunction) {
    auto view = MKAnnotationView::viewWithAnnotation<MKPinAnnotationView>(annotation, std::nullopt);
    view->setCanShowCallout(showsCallout);
    return view;
  }
  auto view = MKAnnotationView::viewWithAnnotation(annotation, std::nullopt);
  view->setCanShowCallout(showsCallout);
  // An image function that fails gives no image: the map keeps the view,
  // then the failure goes on.
  FirstFailure failure;
  failure.run([&] {
    // The image function is run on `model`, the delegate, not on `pin`. An answer that is not a
    // UIImage leaves the view without an image and is not treated as a failure.
    if (auto image = cast<UIImage>(answerOf(*model, imageFunction))) view->setImage(image);
  });
  // The view is handed to the map only when the image function failed and there is a map. A null
  // mapView skips the hand-off, but the failure still goes on.
  if (failure.failed() && mapView) mapView->setViewOfFailedAnswer(view);
  failure.rethrow();
  return view;
}

CLLocationCoordinate2D VXModel::annotationCoordinate() const {
  Ref<VXFunction> function = functionOf(*this, VXAnnotationProtocol::functionInterface("coordinate"));
  // The function runs on this model. A missing function and a non-coordinate answer both take the
  // logged, invalid-coordinate path.
  auto coordinate = function ? cast<VXLocationCoordinate2D>(answerOf(*this, function)) : nullptr;
  if (!coordinate) {
    VXFLog::log()->error("The map annotation " + uniqueId() +
                         " gives no coordinate: it needs a \"coordinate\" function answering a VXLocationCoordinate2D");
    return kCLLocationCoordinate2DInvalid;
  }
  return coordinate->toCLLocationCoordinate2D();
}

std::optional<std::string> VXModel::annotationTitle() const {
  Ref<VXFunction> function = functionOf(*this, VXAnnotationProtocol::functionInterface("title"));
  // Unlike the coordinate, a missing title is not logged: no function or a non-string answer
  // simply yields no title.
  auto title = function ? cast<NSString>(answerOf(*this, function)) : nullptr;
  if (!title) return std::nullopt;
  // The UTF-8 text is copied into a std::string.
  return title->UTF8String();
}

void VXModelMapViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelMapViewCallbacks;
  d.method("mapView:regionWillChangeAnimated:", &C::mapViewRegionWillChangeAnimated);
  d.method("mapViewDidChangeVisibleRegion:", &C::mapViewDidChangeVisibleRegion);
  d.method("mapView:regionDidChangeAnimated:", &C::mapViewRegionDidChangeAnimated);
  d.method("mapViewWillStartLoadingMap:", &C::mapViewWillStartLoadingMap);
  d.method("mapViewDidFinishLoadingMap:", &C::mapViewDidFinishLoadingMap);
  d.method("mapViewWillStartRenderingMap:", &C::mapViewWillStartRenderingMap);
  d.method("mapViewDidFinishRenderingMap:fullyRendered:", &C::mapViewDidFinishRenderingMapFullyRendered);
  d.method("mapViewWillStartLocatingUser:", &C::mapViewWillStartLocatingUser);
  d.method("mapViewDidStopLocatingUser:", &C::mapViewDidStopLocatingUser);
  d.method("mapView:viewForAnnotation:", &C::mapViewViewForAnnotation);
}
