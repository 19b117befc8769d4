/*
 * Reads and writes a map view's archive on top of VXView's keys. The delegate is linked by unique
 * id through a queued setter, the map type and the four region numbers go through VXMapView
 * setters, and the switch flags go straight to the MKMapView. Writing reads each value back
 * through described getters, looked up by getter name.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/MapKit/MKMapView.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXMapView/VXMapView.h"
#include "logging/Log.h"

namespace {

/// The switches: archive key, getter builder, MKMapView setter; in archive order.
struct Switch {
  const char* key;
  const char* getter;
  void (MKMapView::*set)(bool);
};
// Each row pairs an archive key with the getter name used when writing and the MKMapView setter
// used when reading, so one row here covers one switch in both directions.
const Switch kSwitches[] = {
    {"isZoomEnabled", "method_getIsZoomEnabled", &MKMapView::setZoomEnabled},
    {"isScrollEnabled", "method_getIsScrollEnabled", &MKMapView::setScrollEnabled},
    {"isPitchEnabled", "method_getIsPitchEnabled", &MKMapView::setPitchEnabled},
    {"isRotateEnabled", "method_getIsRotateEnabled", &MKMapView::setRotateEnabled},
    {"showsBuildings", "method_getShowsBuildings", &MKMapView::setShowsBuildings},
    {"showsCompass", "method_getShowsCompass", &MKMapView::setShowsCompass},
    {"showsScale", "method_getShowsScale", &MKMapView::setShowsScale},
    {"showsTraffic", "method_getShowsTraffic", &MKMapView::setShowsTraffic},
    {"showsUserLocation", "method_getShowsUserLocation", &MKMapView::setShowsUserLocation},
};

/// The region keys in the order the setter takes them, and their getters.
constexpr std::pair<const char*, const char*> kRegion[] = {
    {"centerLatitude", "method_getRegionCenterLatitude"},
    {"centerLongitude", "method_getRegionCenterLongitude"},
    {"spanLatitudeDelta", "method_getRegionSpanLatitudeDelta"},
    {"spanLongitudeDelta", "method_getRegionSpanLongitudeDelta"},
};

}  // namespace

id VXMapView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The delegate is cleared before VXView reads the base keys, so a re-read object starts with no
  // delegate.
  delegate_.reset();
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;  // VXView has required keys of it
  if (const std::string* delegateId = JSONRead::text(json, "delegateUniqueId"))
    queueLiveModelSetter(VXMapView::staticClass(), "method_setDelegate", *delegateId);
  if (auto type = JSONRead::integer(json, "mapType")) setMapTypeWith(*type);
  std::vector<Ref<NSNumber>> region;
  for (const auto& [key, getter] : kRegion)
    if (Ref<NSNumber> value = JSONRead::number(json, key)) region.push_back(std::move(value));
  // The region is set only when all four numbers are present. Three of the four leave the region
  // unchanged and are logged.
  if (region.size() == std::size(kRegion))
    setRegion(region[0], region[1], region[2], region[3], NSNumber::numberWithBool(false));
  else VXFLog::log()->error("The map " + uniqueId() + " keeps its region: its archive lacks a region number");
  const Ref<MKMapView> map = mapView();
  for (const Switch& option : kSwitches)
    if (auto on = JSONRead::boolean(json, option.key)) (map.get()->*option.set)(*on);
  return self();
}

Ref<NSMutableDictionary> VXMapView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  ObjCClass* const map = VXMapView::staticClass();
  if (Ref<VXModel> delegate = mapViewDelegate())
    json->setObject(NSString::stringWithUTF8String(delegate->uniqueId()), "delegateUniqueId");
  json->setObject(describedGetterValue(map, "method_getMapType"), "mapType");
  // The writer's order: the span, then the centre.
  for (int index : {2, 3, 0, 1})
    json->setObject(describedGetterValue(map, kRegion[index].second), kRegion[index].first);
  // The switch keys are written in table order after the region.
  for (const Switch& option : kSwitches) json->setObject(describedGetterValue(map, option.getter), option.key);
  return json;
}
