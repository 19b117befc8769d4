/*
 * Reads and writes the JSON envelope shared by every VXObject. It holds the unique id and the
 * optional display name, and on writing also the runtime class name.
 */
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXObject/VXObject.h"

id VXObject::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // A null dictionary, or one in which JSONRead::text finds no "uniqueId" text, ends in the fatal
  // error below.
  const std::string* uniqueId = jsonDictionary ? JSONRead::text(*jsonDictionary, "uniqueId") : nullptr;
  if (!uniqueId) fatalError(className() + " JSON without a \"uniqueId\" text");
  uniqueId_ = *uniqueId;
  // Without one the display name stays unset and reads as the empty text.
  if (const std::string* displayName = JSONRead::text(*jsonDictionary, "displayName")) setDisplayName(*displayName);
  return self();
}

Ref<NSMutableDictionary> VXObject::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  json->setObject(NSString::stringWithUTF8String(uniqueId()), "uniqueId");
  // An unset display name is left out, so it stays unset after a round trip.
  if (displayName_) json->setObject(NSString::stringWithUTF8String(*displayName_), "displayName");
  json->setObject(NSString::stringWithUTF8String(className()), "class");
  return json;
}
