/*
 * Reads and writes the JSON form of a segue-performing action: the segue's unique id, the fields
 * of the base EventAction, and the bindings of the destination screen's parameters under
 * "destinationVcModelVars".
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/EventAction/EventActionSeguePerform.h"

id EventActionSeguePerform::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  // The parameter cache is cleared so that the parameters are rebuilt from the segue id read
  // below, not from an earlier one.
  destinationVcModelVars_.reset();
  const std::string* segueUniqueId = jsonDictionary ? JSONRead::text(*jsonDictionary, "segueUniqueId") : nullptr;
  // A null dictionary also ends here, so the lines below always have a dictionary.
  if (!segueUniqueId) fatalError(className() + " JSON without a \"segueUniqueId\" text");
  segueUniqueId_ = *segueUniqueId;
  EventAction::initWithJSONDictionary(jsonDictionary);
  // Binding comes after segueUniqueId_ is set, because destinationVcModelVars() builds the
  // parameters from that segue. An absent or malformed bindings object leaves every parameter
  // unbound.
  if (auto bindings = EventActionParameter::bindingsDictionary(*jsonDictionary, "destinationVcModelVars"))
    EventActionParameter::bind(destinationVcModelVars(), *bindings);
  return self();
}

Ref<NSMutableDictionary> EventActionSeguePerform::jsonDictionary() const {
  Ref<NSMutableDictionary> json = EventAction::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(segueUniqueId_), "segueUniqueId");
  // The key is written only when at least one parameter is bound.
  if (auto bindings = EventActionParameter::bindingsJSON(destinationVcModelVars()))
    json->setObject(bindings, "destinationVcModelVars");
  return json;
}
