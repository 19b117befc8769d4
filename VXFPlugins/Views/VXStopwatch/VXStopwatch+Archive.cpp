/*
 * Reads and writes the stopwatch's archive: the label's keys plus "style", both ways through the
 * described style builders. The timer and count are not read back, so an unarchived stopwatch
 * starts stopped at 0 through resetOwnFields.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFPlugins/Views/Shared/DescribedSetter.h"
#include "VXFPlugins/Views/VXStopwatch/VXStopwatch.h"

id VXStopwatch::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetOwnFields();
  VXLabel::initWithJSONDictionary(jsonDictionary);
  const RequiredJSONValue required(*jsonDictionary, "The stopwatch " + uniqueId());
  DescribedSetter::invoke(*this, staticClass(), "method_setStyle",
                          NSString::stringWithUTF8String(required.text("style")));
  return self();
}

Ref<NSMutableDictionary> VXStopwatch::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXLabel::jsonDictionary();
  json->setObject(describedGetterValue(staticClass(), "method_getStyle"), "style");
  return json;
}
