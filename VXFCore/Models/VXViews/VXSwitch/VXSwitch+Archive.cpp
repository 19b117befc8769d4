/*
 * Reads and writes the switch's archive keys on top of the control's. kTints pairs each tint key
 * with the described getter used for writing and the UISwitch setter used for reading, so one loop
 * in each direction covers all three colours. The on state is read after the tints and written
 * before them.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UISwitch.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"

namespace {

/// The tint colours: key, getter, UISwitch setter.
struct Tint {
  const char* key;
  const char* getter;
  void (UISwitch::*set)(Ref<UIColor>);
};
const Tint kTints[] = {
    {"tintColor", "method_getTintColor", &UISwitch::setTintColor},
    {"onTintColor", "method_getOnTintColor", &UISwitch::setOnTintColor},
    {"thumbTintColor", "method_getThumbTintColor", &UISwitch::setThumbTintColor},
};

}  // namespace

id VXSwitch::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // Image assets are not archived, so they are cleared before reading.
  onImageAsset_ = offImageAsset_ = nullptr;
  VXControl::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const Ref<UISwitch> control = switchView();
  for (const Tint& tint : kTints)
    ControlArchive::readColor(json, tint.key, [&](Ref<UIColor> color) { (*control.*tint.set)(std::move(color)); });
  if (auto on = ControlArchive::requiredBoolean(json, "isOn", *this)) control->setOn(*on);
  // The touch lock comes last, as in the other initialisers.
  removeGestureRecognizersIfAppIsNotRunning();
  return self();
}

Ref<NSMutableDictionary> VXSwitch::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  ObjCClass* const cls = VXSwitch::staticClass();
  // "isOn" is written first, then the tints in kTints order, each value taken from its described
  // getter.
  ControlArchive::write(*json, "isOn", describedGetterValue(cls, "method_getOn"));
  for (const Tint& tint : kTints) ControlArchive::write(*json, tint.key, describedGetterValue(cls, tint.getter));
  return json;
}
