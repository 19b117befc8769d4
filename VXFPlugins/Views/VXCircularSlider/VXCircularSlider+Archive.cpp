/*
 * Reads and writes the circular slider's archive. The reader first lets the control read its own
 * keys, then applies the slider keys straight to the CircularSlider view. It goes through
 * RequiredJSONValue, which refuses missing or mistyped values with a message naming the slider's
 * unique id. The one exception to writing straight to the view is "maximumAngle", which goes
 * through the described setter. The writer instead reads every key back through the described
 * getters listed in kGetterKeys, so both directions share the runtime face's names.
 */
#include <utility>

#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"
#include "VXFPlugins/Views/Shared/DescribedSetter.h"
#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"

namespace {

/// The slider's keys and their getters, in the order they are written.
constexpr std::pair<const char*, const char*> kGetterKeys[] = {
    {"minimumValue", "method_getMinimumValue"},
    {"maximumValue", "method_getMaximumValue"},
    {"currentValue", "method_getCurrentValue"},
    {"lineWidth", "method_getLineWidth"},
    {"handleType", "method_getHandleType"},
    {"unfilledArcLineCap", "method_getUnfilledArcLineCap"},
    {"filledArcLineCap", "method_getFilledArcLineCap"},
    {"handleColor", "method_getHandleColor"},
    {"unfilledColor", "method_getUnfilledColor"},
    {"filledColor", "method_getFilledColor"},
    {"maximumAngle", "method_getMaximumAngle"},
};

}  // namespace

id VXCircularSlider::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // This runs before any slider key, so the slider keys are applied to the view that the control's
  // initialisation leaves in place.
  VXControl::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const RequiredJSONValue required(json, "The circular slider " + uniqueId());
  Ref<CircularSlider> slider = sliderView();
  slider->setMinimumValue(required.float32("minimumValue"));
  slider->setMaximumValue(required.float32("maximumValue"));
  slider->setCurrentValue(required.float32("currentValue"));
  slider->setLineWidth(required.integer("lineWidth"));
  // The raw integer is first converted to a case. enumCase refuses the key when that conversion
  // finds none, and the quoted range is only the text shown in the refusal.
  slider->setHandleType(required.enumCase(CircularSliderHandleTypeFromRawValue(required.integer("handleType")),
                                          "handleType", "a handle type 0...4"));
  slider->setUnfilledArcLineCap(required.enumCase(CGLineCapFromRawValue(required.integer("unfilledArcLineCap")),
                                                  "unfilledArcLineCap", "a line cap 0...2"));
  slider->setFilledArcLineCap(required.enumCase(CGLineCapFromRawValue(required.integer("filledArcLineCap")),
                                                "filledArcLineCap", "a line cap 0...2"));
  // A missing or non-dictionary value is refused by required.dictionary. A dictionary that
  // colorWithJSONDictionary cannot turn into a colour is refused here.
  const auto color = [&](const char* key) {
    Ref<UIColor> color = UIColorVXFCore::colorWithJSONDictionary(required.dictionary(key, "a colour object"));
    if (!color) required.fail(key, "a colour object");
    return color;
  };
  slider->setUnfilledColor(color("unfilledColor"));
  slider->setFilledColor(color("filledColor"));
  // The handle colour is optional. A missing or non-dictionary value leaves the view's handle
  // colour as it was, and a dictionary that yields no colour is passed on as none.
  if (Ref<NSDictionary> handleColor = JSONRead::dictionary(json, "handleColor"))
    slider->setHandleColor(UIColorVXFCore::colorWithJSONDictionary(handleColor));
  // This goes through the runtime entry "method_setMaximumAngle", which is bound to
  // setMaximumAngleAndRefresh, so the view's rotation is updated too. numberOrBoolean also accepts
  // a boolean, which becomes 1.0 or 0.0 before being rewrapped as a double.
  DescribedSetter::invoke(
      *this, staticClass(), "method_setMaximumAngle",
      NSNumber::numberWithDouble(required.numberOrBoolean("maximumAngle", "a number")->doubleValue()));
  return self();
}

Ref<NSMutableDictionary> VXCircularSlider::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  // Keys are written in kGetterKeys order. A getter that answers nothing, such as a missing handle
  // colour, leaves its key out.
  for (const auto& [key, builder] : kGetterKeys)
    if (id value = describedGetterValue(staticClass(), builder)) json->setObject(archiveForm(std::move(value)), key);
  return json;
}
