/*
 * Implements the statement that calls a user function. An invocation holds either a function
 * object or, when made from a unique id, only that id; in the second case it fetches the function
 * from the current application's functions archive until a run keeps one. setFunction is where a
 * function gets stored: it fits the arguments to the function's descriptors and drops the pending
 * id. A run goes from invoke into run, which swaps in a fresh archived copy when the held function
 * has already run, marks it, resolves placeholders, builds one frame and runs the body; invoke
 * then reads the function's return variable.
 */
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"

#include <algorithm>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXEventRun.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// The function the current application's archive hands out for the id: its
/// cached copy while that has not run, else a new one.
Ref<VXFunction> archivedFunction(const std::string& uniqueId) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application)
    throw NSException("VXFunctionInvocation", "No current application to take the user function " + uniqueId + " from");
  // A key the indexer does not hold, or an object the cast does not accept as a VXFunction, leaves
  // null here and raises the exception below.
  auto function = cast<VXFunction>(application->archivedFunctionsIndexer()->getFunctionWithKey(uniqueId));
  if (!function) throw NSException("VXFunctionInvocation", "No user function with unique id " + uniqueId);
  return function;
}

}  // namespace

Ref<VXFunctionInvocation> VXFunctionInvocation::initWithObject(id object, Ref<VXFunction> function,
                                                               Arguments argumentsArray,
                                                               Ref<VXVariable> returnValueVariable) {
  // Both are cleared before setFunction, so it sees no current function and fits the arguments to
  // the new function's descriptors alone, not from a function or id left by an earlier
  // initialisation.
  function_ = nullptr;
  pendingFunctionUniqueId_.reset();
  // The base part stores the arguments first because setFunction reads and re-maps them.
  initWithInvocationObject(std::move(object), std::move(argumentsArray), std::move(returnValueVariable));
  setFunction(std::move(function));
  return selfRef();
}

Ref<VXFunctionInvocation> VXFunctionInvocation::initWithObjectAndArgument(id object, Ref<VXFunction> function,
                                                                          id argument,
                                                                          Ref<VXVariable> returnValueVariable) {
  Arguments arguments;
  // A null argument gives an empty list rather than a list holding null.
  if (argument) arguments.push_back(std::move(argument));
  return initWithObject(std::move(object), std::move(function), std::move(arguments), std::move(returnValueVariable));
}

Ref<VXFunctionInvocation> VXFunctionInvocation::initWithObject(id object, std::string functionUniqueId,
                                                               Arguments argumentsArray,
                                                               Ref<VXVariable> returnValueVariable) {
  // No function is stored and the arguments stay as given; they are fitted only when the first run
  // looks the function up and passes it to setFunction.
  function_ = nullptr;
  initWithInvocationObject(std::move(object), std::move(argumentsArray), std::move(returnValueVariable));
  pendingFunctionUniqueId_ = std::move(functionUniqueId);
  return selfRef();
}

Ref<VXFunctionInvocation> VXFunctionInvocation::functionInvocationWithObject(id object, Ref<VXFunction> function,
                                                                             Arguments argumentsArray,
                                                                             Ref<VXVariable> returnValueVariable) {
  return std::make_shared<VXFunctionInvocation>()->initWithObject(
      std::move(object), std::move(function), std::move(argumentsArray), std::move(returnValueVariable));
}

Ref<VXFunctionInvocation> VXFunctionInvocation::functionInvocationWithObjectAndArgument(
    id object, Ref<VXFunction> function, id argument, Ref<VXVariable> returnValueVariable) {
  return std::make_shared<VXFunctionInvocation>()->initWithObjectAndArgument(
      std::move(object), std::move(function), std::move(argument), std::move(returnValueVariable));
}

Ref<VXFunction> VXFunctionInvocation::function() {
  return pendingFunctionUniqueId_ ? archivedFunction(*pendingFunctionUniqueId_) : function_;
}

void VXFunctionInvocation::setFunction(Ref<VXFunction> function) {
  if (!function) fatalError("VXFunctionInvocation cannot call no function");
  // There are three cases. With no current function, the new descriptors serve as both old and
  // new. When a replacement shares the very same descriptor list (compared by address) and there
  // are as many arguments as descriptors, the re-map is skipped. In every other case the arguments
  // are mapped from the old function's descriptors to the new ones.
  const VXFunction::Arguments& newArguments = function->functionArgumentsArray();
  // A fresh copy shares its descriptors with the function it replaces: the
  // arguments fit them already.
  if (!function_ || &function_->functionArgumentsArray() != &newArguments ||
      argumentsArray().size() != newArguments.size())
    updateArguments(newArguments, function_ ? function_->functionArgumentsArray() : newArguments);
  function_ = std::move(function);
  pendingFunctionUniqueId_.reset();
}

const std::string& VXFunctionInvocation::functionUniqueId() const {
  // Needs either a pending id or a stored function; an invocation made by the default constructor
  // and never initialised has neither.
  return pendingFunctionUniqueId_ ? *pendingFunctionUniqueId_ : function_->uniqueId();
}

Ref<VXFunctionInvocation> VXFunctionInvocation::copyWith(id object, Arguments argumentsArray,
                                                         Ref<VXVariable> returnValueVariable) const {
  auto copy = std::make_shared<VXFunctionInvocation>();
  // A copy of a pending call stays pending, so copying never looks the function up.
  if (pendingFunctionUniqueId_)
    return copy->initWithObject(std::move(object), *pendingFunctionUniqueId_, std::move(argumentsArray),
                                std::move(returnValueVariable));
  // The copy shares the function object; because the copy holds no function yet, setFunction fits
  // its new arguments with that function's own descriptors.
  return copy->initWithObject(std::move(object), function_, std::move(argumentsArray), std::move(returnValueVariable));
}

void VXFunctionInvocation::invoke() {
  // A failure passes on: it stops the whole run this call belongs to.
  Ref<VXFunction> running;
  {
    // The part and the call depth live only inside this block, so both end before the returned
    // value is read and stored.
    VXEventRun::Part part(functionUniqueId());
    VXCallDepth depth([this] { return "the user function " + functionUniqueId(); });
    run(running);
    // Reached only when run returns normally; an exception leaves the block without it.
    part.finished();
  }
  Ref<VXVariable> returnVariable = running->getReturnVariable();
  setReturnedObject(returnVariable ? returnVariable->value() : nullptr);
  if (const Ref<VXVariable>& variable = returnValueVariable()) variable->setValue(returnedObject());
}

void VXFunctionInvocation::run(Ref<VXFunction>& running) {
  // A function object serves one run; a run after it takes a fresh copy,
  // which the archive guarantees has not run.
  if (pendingFunctionUniqueId_) setFunction(archivedFunction(*pendingFunctionUniqueId_));
  if (function_->hasBeenInvoked()) setFunction(archivedFunction(function_->uniqueId()));
  running = function_;
  // Marked before the body runs, so a call from inside the body that holds this same function
  // object takes a fresh copy instead of running it again at once.
  running->setHasBeenInvoked(true);

  // Placeholders in this invocation and its object are replaced before the frame is made from this
  // invocation.
  VXInvocationReplaceVXObjectPlaceholder::
      unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
          *this, invocationObject());
  auto frame = std::make_shared<VXEvaluatedFunctionInvocationParameters>();
  frame->initWithFunctionInvocation(*this);

  // Each statement of an archived body is made as the run reaches it. A
  // statement lets go of the frame whatever it did: a frame kept by a failed
  // statement of a function its own object holds would keep both.
  running->body().run(frame, true);
}

// Invocations given as arguments are always searched; the function's own statements are searched
// only the first time its unique id appears in searchedFunctions. For example, with a function A
// whose body calls A, A is added; the inner call then finds A listed and searches only its
// arguments, which ends the recursion.
VXInvocation::MethodInvocations VXFunctionInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  auto append = [&](VXInvocation& invocation) {
    MethodInvocations found = invocation.nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  };
  for (const id& argument : argumentsArray())
    if (auto invocation = cast<VXInvocation>(argument)) append(*invocation);
  std::string uniqueId = functionUniqueId();
  if (std::find(searchedFunctions.begin(), searchedFunctions.end(), uniqueId) == searchedFunctions.end()) {
    searchedFunctions.push_back(std::move(uniqueId));
    // For a pending id, function() looks the function up in the archive here and can raise its
    // exception.
    for (const Ref<VXInvocation>& statement : function()->invocationsArray()) append(*statement);
  }
  return result;
}

void VXFunctionInvocation::declareRuntimeFace(objc::ClassDeclaration<VXFunctionInvocation>& d) {
  using F = VXFunctionInvocation;
  d.withholds(initialiserSelector);  // made only through its own initialisers
  using WithFunction = Ref<F> (F::*)(id, Ref<VXFunction>, Arguments, Ref<VXVariable>);
  using WithUniqueId = Ref<F> (F::*)(id, std::string, Arguments, Ref<VXVariable>);
  d.property("function", &F::function, &F::setFunction);
  d.method("functionUniqueId", &F::functionUniqueId);
  // The explicit member-pointer type chooses the function-object overload of initWithObject; the
  // unique-id overload is chosen the same way below.
  d.method<WithFunction>("initWithObject:andFunction:andArgumentsArray:andReturnValueVariable:", &F::initWithObject);
  d.method("initWithObject:andFunction:andArgument:andReturnValueVariable:", &F::initWithObjectAndArgument);
  d.method<WithUniqueId>("initWithObject:andFunctionUniqueId:andArgumentsArray:andReturnValueVariable:",
                         &F::initWithObject);
  // The shorter constructors leave the arguments and the return variable out.
  d.classMethod(
      "functionInvocationWithObject:andFunction:", +[](id object, Ref<VXFunction> function) {
        return functionInvocationWithObject(std::move(object), std::move(function));
      });
  d.classMethod(
      "functionInvocationWithObject:andFunction:andArgumentsArray:",
      +[](id object, Ref<VXFunction> function, Arguments arguments) {
        return functionInvocationWithObject(std::move(object), std::move(function), std::move(arguments));
      });
  d.classMethod(
      "functionInvocationWithObject:andFunction:andReturnValueVariable:",
      +[](id object, Ref<VXFunction> function, Ref<VXVariable> variable) {
        return functionInvocationWithObject(std::move(object), std::move(function), {}, std::move(variable));
      });
  d.classMethod("functionInvocationWithObject:andFunction:andArgumentsArray:andReturnValueVariable:",
                &F::functionInvocationWithObject);
  d.classMethod(
      "functionInvocationWithObject:andFunction:andArgument:", +[](id object, Ref<VXFunction> function, id argument) {
        return functionInvocationWithObjectAndArgument(std::move(object), std::move(function), std::move(argument));
      });
  d.classMethod("functionInvocationWithObject:andFunction:andArgument:andReturnValueVariable:",
                &F::functionInvocationWithObjectAndArgument);
}
