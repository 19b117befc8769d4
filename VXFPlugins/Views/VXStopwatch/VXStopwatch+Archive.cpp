#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/JSON/RequiredJSONValue.h"
#include "Views/Shared/DescribedSetter.h"
#include "Views/VXStopwatch/VXStopwatch.h"

id VXStopwatch::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetOwnFields();
  VXLabel::initWithJSONDictionary(jsonDictionary);
  const RequiredJSONValue required(*jsonDictionary, "The stopwatch " + uniqueId());
  DescribedSetter::invoke(*this, staticClass(), "method_setStyle", NSString::stringWithUTF8String(required.text("style")));
  return self();
}

Ref<NSMutableDictionary> VXStopwatch::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXLabel::jsonDictionary();
  json->setObject(describedGetterValue(staticClass(), "method_getStyle"), "style");
  return json;
}
