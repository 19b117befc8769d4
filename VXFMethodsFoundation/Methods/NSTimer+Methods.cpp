/*
 * Runs a user function's block once after a delay, using a non-repeating scheduled timer, and
 * lists that one class method for the runtime.
 */
#include "VXFMethodsFoundation/Methods/NSTimer+Methods.h"

#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXModel/VXModel.h"

void NSTimerVXFMethodsFoundation::executeAfterDelayInSeconds(Ref<NSNumber> seconds, std::function<void()> block) {
  // A null block schedules nothing, and a missing number counts as a delay of 0.
  if (!block) return;
  NSTimer::scheduledTimerWithTimeInterval(
      seconds ? seconds->doubleValue() : 0, false, [block = std::move(block)](const Ref<NSTimer>&) {
        // The NativePlace lives until the block returns, so it covers exactly the block's run.
        const FailureInjection::NativePlace place("a timer's delay passed: the block");
        block();
      });
}

void NSTimerVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<NSTimer>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  auto invocations = VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "Block"), false, "invocations");
  d.classMethod("executeAfterDelayInSeconds:block:", &NSTimerVXFMethodsFoundation::executeAfterDelayInSeconds)
      .described("method_executeAfterDelayInSeconds", {A::notNullNSNumberClass("seconds"), invocations});
}
