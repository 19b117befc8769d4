/*
 * Reads the animation view's archive keys into it and writes them back, going through the builders
 * that the runtime face declares rather than through the fields. Each key is found by builder name
 * on staticClass(), so these names must match the ones the face declares.
 */
#include <utility>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFPlugins/Views/Shared/DescribedSetter.h"
#include "VXFPlugins/Views/VXLottieAnimationView/VXLottieAnimationView.h"

namespace {

/// The keys and their getters, in the order they are written.
constexpr std::pair<const char*, const char*> kLottieGetterKeys[] = {
    {"url", "method_getURL"},
    {"loopMode", "method_getLoopModeArchivableValue"},
    {"repeatTimes", "method_getLoopModeRepeatTime"},
    {"animationSpeed", "method_getAnimationSpeed"},
};

}  // namespace

id VXLottieAnimationView::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  url_ = nullptr;
  VXView::initWithJSONDictionary(jsonDictionary);
  const NSDictionary& json = *jsonDictionary;
  const RequiredJSONValue required(json, "The animation view " + uniqueId());
  ObjCClass* cls = staticClass();
  DescribedSetter::invoke(*this, cls, "method_setURL", cast<NSString>(json.objectForKey("url")));
  DescribedSetter::invoke(*this, cls, "method_setLoopModeArchivableValue",
                          NSString::stringWithUTF8String(required.text("loopMode")));
  // Applied after the loop mode. Setting the loop mode from text gives a count of 0, and setting a
  // count turns a non-repeating mode into repeat. So "loop" with "repeatTimes" 3 ends as repeat 3,
  // while the other order would end as loop.
  if (Ref<NSNumber> repeatTimes = JSONRead::number(json, "repeatTimes"))
    DescribedSetter::invoke(*this, cls, "method_setLoopModeRepeatTime", repeatTimes);
  DescribedSetter::invoke(*this, cls, "method_setAnimationSpeed",
                          required.numberOrBoolean("animationSpeed", "a number"));
  return self();
}

Ref<NSMutableDictionary> VXLottieAnimationView::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXView::jsonDictionary();
  for (const auto& [key, builder] : kLottieGetterKeys)
    if (id value = describedGetterValue(staticClass(), builder)) json->setObject(std::move(value), key);
  return json;
}
