/*
 * Reads and writes the JSON form of the data-request start action, which adds one required text,
 * "handleDataRequestHelperUniqueId", to the envelope that EventAction reads and writes.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventActionHandleDataRequestHelperStart.h"

id EventActionHandleDataRequestHelperStart::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  const std::string* uniqueId =
      jsonDictionary ? JSONRead::text(*jsonDictionary, "handleDataRequestHelperUniqueId") : nullptr;
  if (!uniqueId) fatalError(className() + " JSON without a \"handleDataRequestHelperUniqueId\" text");
  // The identifier is stored before the envelope is read; a null dictionary, or a missing or
  // non-text value, stops at the fatal error instead.
  handleDataRequestHelperUniqueId_ = *uniqueId;
  return EventAction::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> EventActionHandleDataRequestHelperStart::jsonDictionary() const {
  Ref<NSMutableDictionary> json = EventAction::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(handleDataRequestHelperUniqueId_), "handleDataRequestHelperUniqueId");
  return json;
}
