/*
 * Builds and edits user functions in code. Initialising resets the run flag, body, archived form
 * and variables before the interface part, then adds the return variable. Body edits go through
 * the statement list's editable vector, with bounds checked by requireIndex, which raises
 * NSRangeException. The return variable is found by its fixed unique id and is rebuilt whenever
 * the result descriptor is set. declareRuntimeFace exposes these methods and properties to the
 * runtime, with shorter selectors filling in defaults.
 */
#include "VXFCore/Models/Invocations/VXFunction.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// Raises NSRangeException unless index < limit.
void requireIndex(size_t index, size_t limit, const char* operation) {
  // `limit` is the count for reading, moving or replacing, and the count plus one for inserting,
  // so inserting at the end is allowed.
  if (index >= limit)
    throw NSException(NSException::RangeError, std::string("VXFunction ") + operation + ": index " +
                                                   std::to_string(index) + " beyond bounds [0 .. " +
                                                   std::to_string(limit) + ")");
}

}  // namespace

id VXFunction::initWithClass(ObjCClass* objectClass, std::string functionName,
                             std::optional<Arguments> functionArgumentsArray,
                             Ref<VXMethodArgument> returnFunctionArgument) {
  // Every field is reset, so a reinitialised object keeps nothing of an earlier body, variables or
  // archived form, and freshCopy answers none for it.
  hasBeenInvoked_ = false;
  body_ = VXStatementList();
  archivedForm_ = nullptr;
  variablesArray_.clear();
  VXFunctionInterface::initWithClass(objectClass, std::move(functionName), std::move(functionArgumentsArray),
                                     std::move(returnFunctionArgument));
  // This runs after the interface part because the return variable is typed from the descriptor
  // that part stores.
  if (this->returnFunctionArgument()) generateReturnVariable();
  return self();
}

Ref<VXFunction> VXFunction::functionWithClass(ObjCClass* objectClass, std::string functionName,
                                              std::optional<Arguments> functionArgumentsArray,
                                              Ref<VXMethodArgument> returnFunctionArgument) {
  auto function = std::make_shared<VXFunction>();
  function->initWithClass(objectClass, std::move(functionName), std::move(functionArgumentsArray),
                          std::move(returnFunctionArgument));
  return function;
}

void VXFunction::setReturnFunctionArgument(Ref<VXMethodArgument> returnFunctionArgument) {
  VXFunctionInterface::setReturnFunctionArgument(std::move(returnFunctionArgument));
  // The return variable follows the descriptor; its value is lost on every write.
  if (auto returnVariable = getReturnVariable()) removeVariable(*returnVariable);
  // Setting none leaves the function with no return variable at all.
  if (this->returnFunctionArgument()) generateReturnVariable();
}

VXInvocation::MethodInvocations VXFunction::nestedMethodInvocations() {
  // One searched set serves the whole body, so a user function called by several statements is
  // searched only once.
  VXInvocation::SearchedFunctions searchedFunctions;
  VXInvocation::MethodInvocations result;
  for (const auto& invocation : invocationsArray()) {
    VXInvocation::MethodInvocations found = invocation->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  return result;
}

void VXFunction::addInvocation(Ref<VXInvocation> invocation) { body_.edit().push_back(std::move(invocation)); }

void VXFunction::insertInvocation(Ref<VXInvocation> invocation, objc::Index index) {
  Invocations& statements = body_.edit();
  // With 3 statements the limit is 4: index 3 appends and index 4 raises.
  requireIndex(index, statements.size() + 1, "insertInvocation:atIndex:");
  statements.insert(statements.begin() + static_cast<std::ptrdiff_t>(index), std::move(invocation));
}

void VXFunction::moveInvocation(objc::Index fromIndex, objc::Index toIndex) {
  Invocations& statements = body_.edit();
  requireIndex(fromIndex, statements.size(), "moveInvocationFromIndex:toIndex:");
  requireIndex(toIndex, statements.size(), "moveInvocationFromIndex:toIndex:");
  // Example: [A, B, C] moved from 0 to 2: A is taken out, leaving [B, C], then inserted at 2,
  // giving [B, C, A]. toIndex was checked against the full count, so it is at most the shortened
  // count and the insert stays in range.
  Ref<VXInvocation> moved = std::move(statements[fromIndex]);
  statements.erase(statements.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  statements.insert(statements.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(moved));
}

void VXFunction::removeInvocation(objc::Index index) {
  Invocations& statements = body_.edit();
  requireIndex(index, statements.size(), "removeInvocationAtIndex:");
  statements.erase(statements.begin() + static_cast<std::ptrdiff_t>(index));
}

// Replaces the list with a new empty one rather than clearing the current one.
void VXFunction::removeAllInvocations() { body_ = VXStatementList(); }

void VXFunction::replaceInvocation(objc::Index index, Ref<VXInvocation> invocation) {
  Invocations& statements = body_.edit();
  requireIndex(index, statements.size(), "replaceInvocationAtIndex:withInvocation:");
  statements[index] = std::move(invocation);
}

void VXFunction::addVariable(Ref<VXVariable> variable) { variablesArray_.push_back(std::move(variable)); }

Ref<VXVariable> VXFunction::generateNewVariable(ObjCClass* variableClass) {
  Ref<VXVariable> variable = VXVariable::variableWithClass(variableClass);
  addVariable(variable);
  return variable;
}

void VXFunction::removeVariable(const VXVariable& variable) {
  auto found = std::find_if(variablesArray_.begin(), variablesArray_.end(),
                            [&](const Ref<VXVariable>& candidate) { return variable.isEqual(candidate.get()); });
  // Only the first match is removed; a variable that is not found leaves the list unchanged.
  if (found != variablesArray_.end()) variablesArray_.erase(found);
}

Ref<VXVariable> VXFunction::getReturnVariable() const {
  // Matching is by stored unique id, so a change of display name does not hide the return
  // variable.
  for (const auto& variable : variablesArray())
    if (variable->storedUniqueId() == ReturnVariableUniqueId) return variable;
  return nullptr;
}

Ref<VXVariable> VXFunction::generateReturnVariable() {
  // Reads returnFunctionArgument(), so the descriptor must already be set when this is called.
  Ref<VXVariable> variable = VXVariable::variableWithVxMethodArgument(returnFunctionArgument());
  variable->setStoredUniqueId(ReturnVariableUniqueId);
  variable->setDisplayName(ReturnVariableDisplayName);
  addVariable(variable);
  return variable;
}

void VXFunction::declareRuntimeFace(objc::ClassDeclaration<VXFunction>& d) {
  using F = VXFunction;
  using Name = std::string;
  using Result = Ref<VXMethodArgument>;
  d.property("hasBeenInvoked", &F::hasBeenInvoked, &F::setHasBeenInvoked);
  d.property("invocationsArray", &F::invocationsArray, &F::setInvocationsArray);
  d.property("variablesArray", &F::variablesArray, &F::setVariablesArray);
  // The shorter forms leave out the arguments or the result.
  d.method(
      "initWith:andName:andFunctionArgumentsArray:",
      +[](F* self, ObjCClass* cls, Name name, std::optional<Arguments> arguments) {
        return self->initWithClass(cls, std::move(name), std::move(arguments));
      });
  d.method(
      "initWith:andName:andReturnFunctionArgument:", +[](F* self, ObjCClass* cls, Name name, Result result) {
        return self->initWithClass(cls, std::move(name), std::nullopt, std::move(result));
      });
  d.classMethod(
      "functionWithClass:andName:", +[](ObjCClass* cls, Name name) { return functionWithClass(cls, std::move(name)); });
  d.classMethod(
      "functionWithClass:andName:andReturnFunctionArgument:", +[](ObjCClass* cls, Name name, Result result) {
        return functionWithClass(cls, std::move(name), std::nullopt, std::move(result));
      });
  d.classMethod(
      "functionWithClass:andName:andFunctionArgumentsArray:",
      +[](ObjCClass* cls, Name name, std::optional<Arguments> arguments) {
        return functionWithClass(cls, std::move(name), std::move(arguments));
      });
  // The full selector binds the static factory directly; the lambdas above pass std::nullopt or
  // leave the result out to use its defaults.
  d.classMethod("functionWithClass:andName:andFunctionArgumentsArray:andReturnFunctionArgument:",
                &F::functionWithClass);
  d.method("nestedMethodInvocations", &F::nestedMethodInvocations);
  d.method("addInvocation:", &F::addInvocation);
  d.method("insertInvocation:atIndex:", &F::insertInvocation);
  d.method("moveInvocationFromIndex:toIndex:", &F::moveInvocation);
  d.method("removeInvocationAtIndex:", &F::removeInvocation);
  d.method("removeAllInvocations", &F::removeAllInvocations);
  d.method("replaceInvocationAtIndex:withInvocation:", &F::replaceInvocation);
  d.method("addVariable:", &F::addVariable);
  d.method("generateNewVariableWithClass:", &F::generateNewVariable);
  // None is no variable of the function: nothing to remove.
  d.method(
      "removeVariable:", +[](F* self, Ref<VXVariable> variable) {
        if (variable) self->removeVariable(*variable);
      });
  d.method("getReturnVariable", &F::getReturnVariable);
}
