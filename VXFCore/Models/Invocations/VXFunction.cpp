#include "VXFunction.h"

#include "Helpers/ClassObjects/ClassObjects.h"
#include "Models/Invocations/InvocationRuntimeValues.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/ClassDeclaration.h"

namespace {

/// Raises NSRangeException unless index < limit.
void requireIndex(size_t index, size_t limit, const char* operation) {
  if (index >= limit)
    throw NSException(NSException::RangeError, std::string("VXFunction ") + operation + ": index " +
                                                   std::to_string(index) + " beyond bounds [0 .. " +
                                                   std::to_string(limit) + ")");
}

}  // namespace

id VXFunction::initWithClass(ObjCClass* objectClass, std::string functionName,
                             std::optional<Arguments> functionArgumentsArray,
                             Ref<VXMethodArgument> returnFunctionArgument) {
  hasBeenInvoked_ = false;
  invocationsArray_.clear();
  variablesArray_.clear();
  VXFunctionInterface::initWithClass(objectClass, std::move(functionName), std::move(functionArgumentsArray),
                                     std::move(returnFunctionArgument));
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
  if (this->returnFunctionArgument()) generateReturnVariable();
}

VXInvocation::MethodInvocations VXFunction::nestedMethodInvocations() {
  VXInvocation::SearchedFunctions searchedFunctions;
  VXInvocation::MethodInvocations result;
  for (const auto& invocation : invocationsArray()) {
    VXInvocation::MethodInvocations found = invocation->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  return result;
}

void VXFunction::addInvocation(Ref<VXInvocation> invocation) { invocationsArray_.push_back(std::move(invocation)); }

void VXFunction::insertInvocation(Ref<VXInvocation> invocation, size_t index) {
  requireIndex(index, invocationsArray_.size() + 1, "insertInvocation:atIndex:");
  invocationsArray_.insert(invocationsArray_.begin() + static_cast<std::ptrdiff_t>(index), std::move(invocation));
}

void VXFunction::moveInvocation(size_t fromIndex, size_t toIndex) {
  requireIndex(fromIndex, invocationsArray_.size(), "moveInvocationFromIndex:toIndex:");
  requireIndex(toIndex, invocationsArray_.size(), "moveInvocationFromIndex:toIndex:");
  Ref<VXInvocation> moved = std::move(invocationsArray_[fromIndex]);
  invocationsArray_.erase(invocationsArray_.begin() + static_cast<std::ptrdiff_t>(fromIndex));
  invocationsArray_.insert(invocationsArray_.begin() + static_cast<std::ptrdiff_t>(toIndex), std::move(moved));
}

void VXFunction::removeInvocation(size_t index) {
  requireIndex(index, invocationsArray_.size(), "removeInvocationAtIndex:");
  invocationsArray_.erase(invocationsArray_.begin() + static_cast<std::ptrdiff_t>(index));
}

void VXFunction::removeAllInvocations() { invocationsArray_.clear(); }

void VXFunction::replaceInvocation(size_t index, Ref<VXInvocation> invocation) {
  requireIndex(index, invocationsArray_.size(), "replaceInvocationAtIndex:withInvocation:");
  invocationsArray_[index] = std::move(invocation);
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
  if (found != variablesArray_.end()) variablesArray_.erase(found);
}

Ref<VXVariable> VXFunction::getReturnVariable() const {
  for (const auto& variable : variablesArray())
    if (variable->storedUniqueId() == ReturnVariableUniqueId) return variable;
  return nullptr;
}

Ref<VXVariable> VXFunction::generateReturnVariable() {
  Ref<VXVariable> variable = VXVariable::variableWithVxMethodArgument(returnFunctionArgument());
  variable->setStoredUniqueId(ReturnVariableUniqueId);
  variable->setDisplayName(ReturnVariableDisplayName);
  addVariable(variable);
  return variable;
}

void VXFunction::declareRuntimeFace(objc::ClassDeclaration<VXFunction>& d) {
  using F = VXFunction;
  using ClassObjects::classArgument;
  using InvocationRuntimeValues::listWithNulls;
  using InvocationRuntimeValues::nonNegativeIndex;
  d.property("hasBeenInvoked", &F::hasBeenInvoked, &F::setHasBeenInvoked);
  d.property("invocationsArray", +[](F* self) { return listWithNulls(self->invocationsArray()); },
             &F::setInvocationsArray);
  d.property("variablesArray", +[](F* self) { return listWithNulls(self->variablesArray()); }, &F::setVariablesArray);
  d.method("initWith:andName:andFunctionArgumentsArray:",
           +[](F* self, id cls, std::string name, std::optional<Arguments> arguments) {
             return self->initWithClass(classArgument(cls), std::move(name), std::move(arguments));
           });
  d.method("initWith:andName:andReturnFunctionArgument:",
           +[](F* self, id cls, std::string name, Ref<VXMethodArgument> result) {
             return self->initWithClass(classArgument(cls), std::move(name), std::nullopt, std::move(result));
           });
  d.classMethod("functionWithClass:andName:", +[](id cls, std::string name) {
    return functionWithClass(classArgument(cls), std::move(name));
  });
  d.classMethod("functionWithClass:andName:andReturnFunctionArgument:",
                +[](id cls, std::string name, Ref<VXMethodArgument> result) {
                  return functionWithClass(classArgument(cls), std::move(name), std::nullopt, std::move(result));
                });
  d.classMethod("functionWithClass:andName:andFunctionArgumentsArray:",
                +[](id cls, std::string name, std::optional<Arguments> arguments) {
                  return functionWithClass(classArgument(cls), std::move(name), std::move(arguments));
                });
  d.classMethod("functionWithClass:andName:andFunctionArgumentsArray:andReturnFunctionArgument:",
                +[](id cls, std::string name, std::optional<Arguments> arguments, Ref<VXMethodArgument> result) {
                  return functionWithClass(classArgument(cls), std::move(name), std::move(arguments), std::move(result));
                });
  d.method("nestedMethodInvocations", +[](F* self) { return listWithNulls(self->nestedMethodInvocations()); });
  d.method("addInvocation:", &F::addInvocation);
  d.method("insertInvocation:atIndex:", +[](F* self, Ref<VXInvocation> invocation, NSInteger index) {
    self->insertInvocation(std::move(invocation), nonNegativeIndex(index));
  });
  d.method("moveInvocationFromIndex:toIndex:", +[](F* self, NSInteger from, NSInteger to) {
    self->moveInvocation(nonNegativeIndex(from), nonNegativeIndex(to));
  });
  d.method("removeInvocationAtIndex:",
           +[](F* self, NSInteger index) { self->removeInvocation(nonNegativeIndex(index)); });
  d.method("removeAllInvocations", &F::removeAllInvocations);
  d.method("replaceInvocationAtIndex:withInvocation:", +[](F* self, NSInteger index, Ref<VXInvocation> invocation) {
    self->replaceInvocation(nonNegativeIndex(index), std::move(invocation));
  });
  d.method("addVariable:", &F::addVariable);
  d.method("generateNewVariableWithClass:",
           +[](F* self, id cls) { return self->generateNewVariable(classArgument(cls)); });
  // None is no variable of the function: nothing to remove.
  d.method("removeVariable:", +[](F* self, Ref<VXVariable> variable) {
    if (variable) self->removeVariable(*variable);
  });
  d.method("getReturnVariable", &F::getReturnVariable);
}
