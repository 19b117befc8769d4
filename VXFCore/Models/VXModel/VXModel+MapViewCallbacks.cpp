// The map callbacks of a model, and a model as a map annotation.
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Log.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXMapView/VXMapView.h"
#include "UIKit/UIImage.h"

namespace {

// Runs the delegate function named by the selector, with VXMapView::staticClass() passed alongside
// the map view, then the values; any answer is dropped.
void mapCall(const VXModel& model, std::string_view selector, const Ref<MKMapView>& mapView,
             VXInvocation::Arguments values = {}) {
  VXFoundationCallbackCall(model, VXMapViewDelegateProtocol::functionInterface(selector), mapView,
                           VXMapView::staticClass(), std::move(values))
      .invoke();
}

// The flag is wrapped in an NSNumber, so animated or fullyRendered reaches the model's function as
// an object.
void mapCall(const VXModel& model, std::string_view selector, const Ref<MKMapView>& mapView, bool flag) {
  mapCall(model, selector, mapView, {NSNumber::numberWithBool(flag)});
}

/// The model's function of the interface, if any.
Ref<VXFunction> functionOf(const VXModel& model, const Ref<VXFunctionInterface>& interface) {
  // Null when the model has no function for the interface or what it has is not a VXFunction.
  return cast<VXFunction>(model.functionWithFunctionInterface(interface));
}

/// What the function answers when run on `object` without arguments.
id answerOf(const VXModel& object, const Ref<VXFunction>& function) {
  // The function runs on the object with an empty argument list; the answer comes back untyped and
  // callers cast it.
  return VXFunctionInvocation::functionInvocationWithObject(object.self(), function, {})->invokeAndGetReturnedObject();
}

}  // namespace

void VXModel::mapViewRegionWillChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const {
  mapCall(*this, "mapView:regionWillChangeAnimated:", mapView, animated);
}

void VXModel::mapViewDidChangeVisibleRegion(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewDidChangeVisibleRegion:", mapView);
}

void VXModel::mapViewRegionDidChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const {
  mapCall(*this, "mapView:regionDidChangeAnimated:", mapView, animated);
}

void VXModel::mapViewWillStartLoadingMap(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewWillStartLoadingMap:", mapView);
}

void VXModel::mapViewDidFinishLoadingMap(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewDidFinishLoadingMap:", mapView);
}

void VXModel::mapViewWillStartRenderingMap(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewWillStartRenderingMap:", mapView);
}

void VXModel::mapViewDidFinishRenderingMapFullyRendered(const Ref<MKMapView>& mapView, bool fullyRendered) const {
  mapCall(*this, "mapViewDidFinishRenderingMap:fullyRendered:", mapView, fullyRendered);
}

void VXModel::mapViewWillStartLocatingUser(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewWillStartLocatingUser:", mapView);
}

void VXModel::mapViewDidStopLocatingUser(const Ref<MKMapView>& mapView) const {
  mapCall(*this, "mapViewDidStopLocatingUser:", mapView);
}

Ref<MKAnnotationView> VXModel::mapViewViewForAnnotation(const Ref<MKMapView>&, const id& annotation) const {
  // Only a VXModel can supply an annotation view here; any other annotation is logged and gets
  // nil, which leaves MapKit to its default view.
  auto pin = cast<VXModel>(annotation);
  if (!pin) {
    VXFLog::log()->error("Found annotation that wasnt VXModel");
    return nullptr;
  }
  // A callout is offered only when the annotation implements its "title" function.
  const bool showsCallout = pin->isFunctionImplemented(VXAnnotationProtocol::functionInterface("title"));
  Ref<VXFunction> imageFunction = functionOf(*pin, VXAnnotationProtocol::functionInterfaceForImageForAnnotation());
  // Without an image function the annotation is shown as a standard pin.
  if (!imageFunction) {
    auto view = MKAnnotationView::viewWithAnnotation<MKPinAnnotationView>(annotation, std::nullopt);
    view->setCanShowCallout(showsCallout);
    return view;
  }
  auto view = MKAnnotationView::viewWithAnnotation(annotation, std::nullopt);
  view->setCanShowCallout(showsCallout);
  // The image is set only when the answer is a UIImage; otherwise the view keeps no image.
  if (auto image = cast<UIImage>(answerOf(*this, imageFunction))) view->setImage(image);
  return view;
}

CLLocationCoordinate2D VXModel::annotationCoordinate() const {
  Ref<VXFunction> function = functionOf(*this, VXAnnotationProtocol::functionInterface("coordinate"));
  // With no "coordinate" function, or an answer that is not a VXLocationCoordinate2D, the
  // coordinate counts as missing.
  auto coordinate = function ? cast<VXLocationCoordinate2D>(answerOf(*this, function)) : nullptr;
  if (!coordinate) {
    VXFLog::log()->error("The map annotation " + uniqueId() +
                         " gives no coordinate: it needs a \"coordinate\" function answering a VXLocationCoordinate2D");
    // The invalid coordinate is returned and the error logged, rather than placing the annotation
    // at some default spot.
    return kCLLocationCoordinate2DInvalid;
  }
  return coordinate->toCLLocationCoordinate2D();
}

std::optional<std::string> VXModel::annotationTitle() const {
  Ref<VXFunction> function = functionOf(*this, VXAnnotationProtocol::functionInterface("title"));
  auto title = function ? cast<NSString>(answerOf(*this, function)) : nullptr;
  // With no "title" function or an answer that is not text, there is no title.
  if (!title) return std::nullopt;
  return title->UTF8String();
}
