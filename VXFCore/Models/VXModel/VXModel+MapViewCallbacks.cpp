// The map callbacks of a model, and a model as a map annotation.
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/VXFunction.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXFunctionInvocation.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXMapView/VXMapView.h"
#include "Runtime/Errors.h"

namespace {

void mapCall(const VXModel& model, std::string_view selector, const Ref<MKMapView>& mapView, bool animated) {
  VXFoundationCallbackCall(model, VXMapViewDelegateProtocol::functionInterface(selector), mapView,
                           VXMapView::staticClass(), {NSNumber::numberWithBool(animated)})
      .invoke();
}

/// What the model's annotation function of that name and result answers;
/// none when the model has no such function.
id annotationAnswer(const VXModel& model, std::string name, Ref<VXMethodArgument> result) {
  auto interface = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), std::move(name), {}, std::move(result));
  auto function = cast<VXFunction>(model.functionWithFunctionInterface(interface));
  if (!function) return nullptr;
  return VXFunctionInvocation::functionInvocationWithObject(model.self(), function, {})->invokeAndGetReturnedObject();
}

}  // namespace

void VXModel::mapViewRegionWillChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const {
  mapCall(*this, "mapView:regionWillChangeAnimated:", mapView, animated);
}

void VXModel::mapViewRegionDidChangeAnimated(const Ref<MKMapView>& mapView, bool animated) const {
  mapCall(*this, "mapView:regionDidChangeAnimated:", mapView, animated);
}

CLLocationCoordinate2D VXModel::annotationCoordinate() const {
  auto coordinate = cast<VXLocationCoordinate2D>(annotationAnswer(
      *this, "coordinate", VXMethodArgument::notNullClass(VXLocationCoordinate2D::staticClass(), "RETURN")));
  if (!coordinate) fatalError("The map annotation " + uniqueId() + " gives no coordinate from its \"coordinate\" function");
  return coordinate->toCLLocationCoordinate2D();
}

std::optional<std::string> VXModel::annotationTitle() const {
  auto title = cast<NSString>(annotationAnswer(*this, "title", VXMethodArgument::notNullNSStringClass("RETURN")));
  if (!title) return std::nullopt;
  return title->UTF8String();
}
