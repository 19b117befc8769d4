/*
 * Runs a method invocation on an object it holds only weakly, binding the living object for the
 * length of each run and unbinding it afterwards.
 */
#include "Models/Invocations/VXWeakObjectMethodInvocation.h"

#include "Models/Invocations/VXMethod.h"

Ref<VXWeakObjectMethodInvocation> VXWeakObjectMethodInvocation::invocationWithWeakObjectAndArgument(
    const id& object, Ref<VXMethod> method, id argument) {
  auto invocation = std::make_shared<VXWeakObjectMethodInvocation>();
  // Initialised with no object, so nothing holds the object strongly between runs.
  invocation->initWithObjectAndArgument(nullptr, std::move(method), std::move(argument));
  invocation->weakObject_ = object;
  return invocation;
}

void VXWeakObjectMethodInvocation::invoke() {
  id object = weakObject_.lock();
  // Once the object is gone, nothing runs and no object is set.
  if (!object) return;
  // The object is held while the run lasts, and let go however it ends.
  struct LetGo {
    VXWeakObjectMethodInvocation& invocation;
    ~LetGo() { invocation.setInvocationObject(nullptr); }
  } letGo{*this};
  setInvocationObject(std::move(object));
  VXMethodInvocation::invoke();
}
