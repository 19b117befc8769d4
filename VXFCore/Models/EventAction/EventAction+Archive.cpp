/*
 * Archive entry points for actions. The base reads and writes only the VXObject envelope.
 * unarchiveEventAction picks the concrete kind from "class", creates it through the runtime, and
 * lets that kind's initialiser read the whole dictionary.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventAction.h"

id EventAction::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> EventAction::jsonDictionary() const { return VXObject::jsonDictionary(); }

Ref<EventAction> EventAction::unarchiveEventAction(const Ref<NSDictionary>& jsonDictionary) {
  // The kinds, in the order their names are compared.
  static constexpr std::string_view kindNames[] = {"EventActionMethodInvocation", "EventActionFunctionInvocation",
                                                   "EventActionHandleDataRequestHelperStart", "EventActionSeguePerform",
                                                   "EventActionUpdateVXVariableValue"};
  // A missing dictionary, or a "class" that is absent or not text, gives no name and goes straight
  // to the fatal error.
  const std::string* className = jsonDictionary ? JSONRead::text(*jsonDictionary, "class") : nullptr;
  if (className) {
    for (std::string_view kindName : kindNames) {
      if (*className != kindName) continue;
      ObjCClass* kind = objc::classNamed(kindName);
      auto action = kind ? cast<EventAction>(kind->createInstance()) : nullptr;
      // If the kind's class is not registered, or its instance is not an EventAction, the search
      // stops and ends in the fatal error.
      if (!action) break;
      return cast<EventAction>(action->initWithJSONDictionary(jsonDictionary));
    }
  }
  // The message shows the raw "class" value, whatever its type, or "(none)".
  id value = jsonDictionary ? jsonDictionary->objectForKey("class") : nullptr;
  fatalError("Cannot unarchive EventAction with class: " + (value ? value->description() : std::string("(none)")));
}
