/*
 * Reads and writes the JSON form of the function-invocation action: the required
 * "functionUniqueId" text, the envelope that EventAction reads and writes, and the argument
 * bindings.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"

id EventActionFunctionInvocation::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  resetArguments();
  const std::string* functionUniqueId = jsonDictionary ? JSONRead::text(*jsonDictionary, "functionUniqueId") : nullptr;
  if (!functionUniqueId) fatalError(className() + " JSON without a \"functionUniqueId\" text");
  functionUniqueId_ = *functionUniqueId;
  EventAction::initWithJSONDictionary(jsonDictionary);
  // A null dictionary never reaches this line, because it has no identifier and stops at the fatal
  // error above.
  bindArguments(*jsonDictionary);
  return self();
}

Ref<NSMutableDictionary> EventActionFunctionInvocation::jsonDictionary() const {
  Ref<NSMutableDictionary> json = EventAction::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(functionUniqueId_), "functionUniqueId");
  writeArguments(*json);
  return json;
}
