/*
 * Keeps the argument parameters of actions that run something with inputs. arguments() makes them
 * once through the subclass's makeArguments and caches them, and the archive helpers bind or write
 * their bindings under "arguments".
 */
#include "VXFCore/Models/EventAction/EventActionWithArguments.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"

id EventActionWithArguments::init() { fatalError("init() is not available on " + className()); }

const EventActionWithArguments::Parameters& EventActionWithArguments::arguments() const {
  // The optional is engaged even for an empty list, so makeArguments runs once until
  // resetArguments.
  if (!arguments_) arguments_ = makeArguments();
  return *arguments_;
}

bool EventActionWithArguments::argumentsAreFullyImplemented() const {
  // With no arguments this returns true.
  for (const auto& parameter : arguments())
    if (!parameter->isFullyImplemented()) return false;
  return true;
}

void EventActionWithArguments::bindArguments(const NSDictionary& json) const {
  // Without a bindings dictionary the parameters keep whatever binding they had.
  if (auto bindings = EventActionParameter::bindingsDictionary(json, "arguments"))
    EventActionParameter::bind(arguments(), *bindings);
}

void EventActionWithArguments::writeArguments(NSMutableDictionary& json) const {
  // A null result means no parameter is bound, and the key is left out.
  if (auto bindings = EventActionParameter::bindingsJSON(arguments())) json.setObject(bindings, "arguments");
}
