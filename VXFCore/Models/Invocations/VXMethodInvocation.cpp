#include "Models/Invocations/VXMethodInvocation.h"

#include "Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodInvocationPerformer.h"
#include "Runtime/Errors.h"

Ref<VXMethodInvocation> VXMethodInvocation::initWithObject(id object, Ref<VXMethod> method, Arguments argumentsArray,
                                                           Ref<VXVariable> returnValueVariable) {
  method_ = nullptr;
  initWithInvocationObject(std::move(object), std::move(argumentsArray), std::move(returnValueVariable));
  setMethod(std::move(method));
  return selfRef();
}

Ref<VXMethodInvocation> VXMethodInvocation::initWithObjectAndArgument(id object, Ref<VXMethod> method, id argument,
                                                                      Ref<VXVariable> returnValueVariable) {
  Arguments arguments;
  if (argument) arguments.push_back(std::move(argument));
  return initWithObject(std::move(object), std::move(method), std::move(arguments), std::move(returnValueVariable));
}

Ref<VXMethodInvocation> VXMethodInvocation::methodInvocationWithObject(id object, Ref<VXMethod> method,
                                                                       Arguments argumentsArray,
                                                                       Ref<VXVariable> returnValueVariable) {
  return std::make_shared<VXMethodInvocation>()->initWithObject(
      std::move(object), std::move(method), std::move(argumentsArray), std::move(returnValueVariable));
}

Ref<VXMethodInvocation> VXMethodInvocation::methodInvocationWithObjectAndArgument(id object, Ref<VXMethod> method,
                                                                                  id argument,
                                                                                  Ref<VXVariable> returnValueVariable) {
  return std::make_shared<VXMethodInvocation>()->initWithObjectAndArgument(
      std::move(object), std::move(method), std::move(argument), std::move(returnValueVariable));
}

void VXMethodInvocation::setMethod(Ref<VXMethod> method) {
  if (!method) fatalError("VXMethodInvocation cannot call no method");
  const VXMethod::Arguments& newArguments = method->methodArgumentsArray();
  updateArguments(newArguments, method_ ? method_->methodArgumentsArray() : newArguments);
  method_ = std::move(method);
}

void VXMethodInvocation::invoke() {
  if (mayHoldPlaceholders())
    VXInvocationReplaceVXObjectPlaceholder::
        unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
            *this, id(invocationObject()));
  setReturnedObject(VXMethodInvocationPerformer::performOnce(*this));
}

VXInvocation::MethodInvocations VXMethodInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  for (const id& argument : argumentsArray())
    if (auto invocation = dynamic_cast<VXInvocation*>(argument.get())) {
      MethodInvocations found = invocation->nestedMethodInvocations(searchedFunctions);
      result.insert(result.end(), found.begin(), found.end());
    }
  result.push_back(selfRef());
  return result;
}
