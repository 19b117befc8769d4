#pragma once
// A map on a screen: the model of one MKMapView. It archives the map type,
// the visible region and nine display and gesture switches, keeps a weak
// delegate model that answers the map's callbacks with user functions, and
// offers described methods, among them two ways to put annotations on
// the map: a model (whose "coordinate" and "title" functions place and
// name it) or a point with a coordinate and an optional title.
//
// Archive, after the view keys: "delegateUniqueId" (queued as an
// after-setup invocation of the delegate setter; a running screen or cell
// then makes itself the delegate), "mapType", the region ("centerLatitude",
// "centerLongitude", "spanLatitudeDelta", "spanLongitudeDelta") and the
// switches. A key that is absent or of another form keeps the map's value;
// a region with any of its four keys missing is logged and keeps the
// map's region. Written back through the class's own getters.
//
// User functions are checked where the map cannot take their values: a
// negative map type, or a region whose animation flag is not 0 or 1 (or
// a boolean), is logged and ignored.
//
// Runtime: "VXMapView", adopting HasExpectedVXFoundationProtocolsProtocol.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class MKMapView;
class NSNumber;
class VXProtocol;

class VXMapView;
extern template class VXTypedView<VXMapView, MKMapView, VXView, VXEmptyUIView::typed>;

class VXMapView : public VXTypedView<VXMapView, MKMapView, VXView, VXEmptyUIView::typed> {
  VX_OBJECT(VXMapView, VXView)
 public:
  VXMapView() = default;  // not initialised yet: use an initialiser

  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be an MKMapView.
  Ref<MKMapView> mapView() const { return typedUIView(); }

  Ref<VXModel> mapViewDelegate() const { return delegate_.lock(); }
  /// Also the MKMapView's delegate.
  void setMapViewDelegate(const Ref<VXModel>& delegate);
  /// A new VXMapViewDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setMapViewDelegate(model); }

  NSInteger getMapType() const;
  /// A negative value is logged and ignored.
  void setMapTypeWith(NSInteger type);
  Ref<NSNumber> getRegionCenterLatitude() const;
  Ref<NSNumber> getRegionCenterLongitude() const;
  Ref<NSNumber> getRegionSpanLatitudeDelta() const;
  Ref<NSNumber> getRegionSpanLongitudeDelta() const;
  /// The four as doubles; the fifth must be 0 or 1 (or a boolean). A
  /// missing number or another flag is logged and changes nothing.
  void setRegion(const Ref<NSNumber>& latitude, const Ref<NSNumber>& longitude, const Ref<NSNumber>& latitudeDelta,
                 const Ref<NSNumber>& longitudeDelta, const Ref<NSNumber>& animated);
  /// A point annotation at the coordinate, with the title when given.
  void addAnnotationWithLatitude(const Ref<NSNumber>& latitude, const Ref<NSNumber>& longitude,
                                 const std::optional<std::string>& title);

  static void declareRuntimeFace(VXClassDeclaration<VXMapView>& d);

 private:
  WeakRef<VXModel> delegate_;
};
