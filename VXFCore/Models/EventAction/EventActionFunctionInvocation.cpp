/*
 * Builds and fires the action that runs an archived user function. The function is never held:
 * each time parameters are made or the action fires, it is looked up by its unique id in the
 * current application's functions indexer. Each function argument becomes one required parameter
 * keyed by its name. Firing collects the parameters' current values in that order and invokes the
 * function on the firing model. A missing application or function gives no parameters and a
 * skipped firing, and each case is logged.
 */
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"

#include <cstdio>

#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/EventAction/EventActionParameter.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "logging/Log.h"

namespace {

/// The function from the current application's functions archive, or none.
Ref<VXFunction> archivedFunction(const std::string& functionUniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // With no current application there is no archive, so the answer is null, the same as for an
  // unknown id; a found entry that is not a VXFunction also casts to null.
  return application ? cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(functionUniqueId))
                     : nullptr;
}

}  // namespace

Ref<EventActionFunctionInvocation> EventActionFunctionInvocation::initWithVxFunction(
    const Ref<VXFunction>& vxFunction) {
  if (!vxFunction) fatalError("EventActionFunctionInvocation needs a VXFunction");
  resetArguments();
  functionUniqueId_ = vxFunction->uniqueId();
  VXObject::init();
  // Example: a function named Total gives the display name "Call Total function".
  setDisplayName("Call " + vxFunction->functionName() + " function");
  return selfRef();
}

Ref<EventActionFunctionInvocation> EventActionFunctionInvocation::actionWithVxFunction(
    const Ref<VXFunction>& vxFunction) {
  return std::make_shared<EventActionFunctionInvocation>()->initWithVxFunction(vxFunction);
}

EventActionFunctionInvocation::Parameters EventActionFunctionInvocation::makeArguments() const {
  Parameters parameters;
  if (Ref<VXFunction> function = archivedFunction(functionUniqueId_)) {
    for (const auto& argument : function->functionArgumentsArray()) {
      // An argument without a name is keyed and shown by the empty text.
      std::string name = argument->name().value_or("");
      parameters.push_back(EventActionParameter::parameter(
          EventActionParameter::StaticText{name}, SelectParameterTypeDTO::withMethodArg(argument), name, false, true));
    }
  } else {
    VXFLog::log()->error("EventActionFunctionInvocation cannot find function " + functionUniqueId_);
  }
  return parameters;
}

bool EventActionFunctionInvocation::isFullyImplemented() const { return argumentsAreFullyImplemented(); }

void EventActionFunctionInvocation::fireEventAction(const Ref<VXModel>& model,
                                                    const std::optional<ExtraFireValues>& extraProperties) {
  Ref<VXFunction> function = archivedFunction(functionUniqueId_);
  if (!function) {
    // The action does nothing, and says so where the person running the
    // app sees it.
    const std::string missing = "EventActionFunctionInvocation cannot find function " + functionUniqueId_;
    VXFLog::log()->error(missing);
    std::fprintf(stderr, "%s: the event action %s does nothing\n", missing.c_str(), uniqueId().c_str());
    return;
  }
  VXInvocation::Arguments values;
  for (const auto& parameter : arguments()) {
    id value = parameter->getCurrentValue(model, extraProperties);
    // A parameter with no value still fills its slot with NSNull, so the values stay aligned with
    // the function's arguments by position.
    values.push_back(value ? value : id(NSNull::null()));
  }
  // A new invocation object is built on each firing and invoked at once.
  VXFunctionInvocation::functionInvocationWithObject(model, function, std::move(values))->invoke();
}

void EventActionFunctionInvocation::declareRuntimeFace(objc::ClassDeclaration<EventActionFunctionInvocation>& d) {
  d.withholds("init");
}
