/*
 * Lists the map delegate callbacks a model can answer with user functions, with VXMapView as the
 * map argument's class; declareRuntimeFace exposes them through the shared foundation face.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Shared argument lists: the map alone, or the map with the animated flag.
const std::vector<A> kMap = {{A::ViewModel, "map view"}};
const std::vector<A> kMapAnimated = {{A::ViewModel, "map view"}, {A::Boolean, "animated"}};

// Each row uses its selector as its function name too. No row names a result, so all take
// VXFoundationCallback's default.
const std::vector<C> kMapViewDelegateCallbacks = {
    {"mapView:regionWillChangeAnimated:", "mapView:regionWillChangeAnimated:", kMapAnimated},
    {"mapViewDidChangeVisibleRegion:", "mapViewDidChangeVisibleRegion:", kMap},
    {"mapView:regionDidChangeAnimated:", "mapView:regionDidChangeAnimated:", kMapAnimated},
    {"mapViewWillStartLoadingMap:", "mapViewWillStartLoadingMap:", kMap},
    {"mapViewDidFinishLoadingMap:", "mapViewDidFinishLoadingMap:", kMap},
    {"mapViewWillStartRenderingMap:", "mapViewWillStartRenderingMap:", kMap},
    {"mapViewDidFinishRenderingMap:fullyRendered:",
     "mapViewDidFinishRenderingMap:fullyRendered:",
     {{A::ViewModel, "map view"}, {A::Boolean, "fullyRendered"}}},
    {"mapViewWillStartLocatingUser:", "mapViewWillStartLocatingUser:", kMap},
    {"mapViewDidStopLocatingUser:", "mapViewDidStopLocatingUser:", kMap},
};

}  // namespace

std::span<const VXFoundationCallback> VXMapViewDelegateProtocol::callbacks() { return kMapViewDelegateCallbacks; }

// The class the protocol table pairs with these rows when it builds their interfaces.
ObjCClass* VXMapViewDelegateProtocol::viewModelClass() { return VXMapView::staticClass(); }

void VXMapViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXMapViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
