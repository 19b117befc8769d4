/*
 * Makes, copies and runs statements that call one described method on an object. Every initialiser
 * ends in initWithObject, which stores the base part and then sets the method through setMethod,
 * so the arguments are re-mapped to the method's descriptors. invoke first resolves placeholders,
 * then tries an unboxed number operation, and otherwise runs one VXMethodInvocationPerformer over
 * this statement. The runtime face maps each selector form onto these initialisers and factories,
 * filling in empty arguments or no return variable where a form leaves them out.
 */
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocationPerformer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

Ref<VXMethodInvocation> VXMethodInvocation::initWithObject(id object, Ref<VXMethod> method, Arguments argumentsArray,
                                                           Ref<VXVariable> returnValueVariable) {
  // Clearing the method first makes setMethod re-map against the new method's own descriptors,
  // even when an initialised statement is initialised again.
  method_ = nullptr;
  // The arguments must already be stored here, because setMethod re-maps the stored values.
  initWithInvocationObject(std::move(object), std::move(argumentsArray), std::move(returnValueVariable));
  setMethod(std::move(method));
  return selfRef();
}

Ref<VXMethodInvocation> VXMethodInvocation::initWithObjectAndArgument(id object, Ref<VXMethod> method, id argument,
                                                                      Ref<VXVariable> returnValueVariable) {
  Arguments arguments;
  // A null argument gives an empty list, and setMethod then gives every descriptor its default.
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
  // The old descriptors are read before method_ is replaced, so the values are re-mapped from the
  // method they were made for. With no current method, the new descriptors serve as both sides.
  updateArguments(newArguments, method_ ? method_->methodArgumentsArray() : newArguments);
  method_ = std::move(method);
}

Ref<VXMethodInvocation> VXMethodInvocation::copyWith(id object, Arguments argumentsArray,
                                                     Ref<VXVariable> returnValueVariable) const {
  auto copy = std::make_shared<VXMethodInvocation>();
  // Assigning the field directly skips setMethod, so the given arguments are not re-mapped. The
  // caller must pass one per descriptor.
  copy->method_ = method_;
  copy->initWithInvocationObject(std::move(object), std::move(argumentsArray), std::move(returnValueVariable));
  return copy;
}

void VXMethodInvocation::invoke() {
  // The invocation object is passed as a separate id taken before the replacement runs, so the
  // replacement can change the statement's object without changing what it is matched against.
  if (mayHoldPlaceholders())
    VXInvocationReplaceVXObjectPlaceholder::
        unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
            *this, id(invocationObject()));
  // An empty UnboxedNumber means the method has no value operation or an operand did not fit. The
  // call then goes through the performer, which boxes its result. performOnValues sets the return
  // variable itself.
  if (UnboxedNumber number = VXMethodInvocationPerformer::performOnValues(*this)) setReturnedNumber(number);
  else setReturnedObject(VXMethodInvocationPerformer::performOnce(*this));
}

VXInvocation::MethodInvocations VXMethodInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  // The search is depth-first in argument order. Arguments (A, B) give A's nested invocations,
  // then B's, then this one last.
  for (const id& argument : argumentsArray())
    if (auto invocation = dynamic_cast<VXInvocation*>(argument.get())) {
      MethodInvocations found = invocation->nestedMethodInvocations(searchedFunctions);
      result.insert(result.end(), found.begin(), found.end());
    }
  result.push_back(selfRef());
  return result;
}

void VXMethodInvocation::declareRuntimeFace(objc::ClassDeclaration<VXMethodInvocation>& d) {
  using M = VXMethodInvocation;
  // The plain initialiser is hidden, so a runtime-made instance always receives a method through
  // one of the forms below.
  d.withholds(initialiserSelector);  // made only through its own initialisers
  d.property("method", &M::method, &M::setMethod);
  // The shorter forms leave the arguments and the return variable out.
  d.method(
      "initWithObject:andMethod:",
      +[](M* self, id object, Ref<VXMethod> method) { return self->initWithObject(object, method); });
  d.method(
      "initWithObject:andMethod:andArgument:", +[](M* self, id object, Ref<VXMethod> method, id argument) {
        return self->initWithObjectAndArgument(object, method, argument);
      });
  d.method("initWithObject:andMethod:andArgument:andReturnValueVariable:", &M::initWithObjectAndArgument);
  d.method(
      "initWithObject:andMethod:andArgumentsArray:",
      +[](M* self, id object, Ref<VXMethod> method, Arguments arguments) {
        return self->initWithObject(object, method, std::move(arguments));
      });
  d.method(
      "initWithObject:andMethod:andReturnValueVariable:",
      +[](M* self, id object, Ref<VXMethod> method, Ref<VXVariable> variable) {
        // An empty argument list here still ends with one default per descriptor, because
        // setMethod fills them in.
        return self->initWithObject(object, method, {}, variable);
      });
  d.method("initWithObject:andMethod:andArgumentsArray:andReturnValueVariable:", &M::initWithObject);

  d.classMethod(
      "methodInvocationWithObject:andMethod:",
      +[](id object, Ref<VXMethod> method) { return methodInvocationWithObject(object, method); });
  d.classMethod(
      "methodInvocationWithObject:andMethod:andArgument:", +[](id object, Ref<VXMethod> method, id argument) {
        return methodInvocationWithObjectAndArgument(object, method, argument);
      });
  d.classMethod("methodInvocationWithObject:andMethod:andArgument:andReturnValueVariable:",
                &M::methodInvocationWithObjectAndArgument);
  d.classMethod(
      "methodInvocationWithObject:andMethod:andArgumentsArray:",
      +[](id object, Ref<VXMethod> method, Arguments arguments) {
        return methodInvocationWithObject(object, method, std::move(arguments));
      });
  d.classMethod(
      "methodInvocationWithObject:andMethod:andReturnValueVariable:",
      +[](id object, Ref<VXMethod> method, Ref<VXVariable> variable) {
        return methodInvocationWithObject(object, method, {}, variable);
      });
  d.classMethod("methodInvocationWithObject:andMethod:andArgumentsArray:andReturnValueVariable:",
                &M::methodInvocationWithObject);
}
