#include "VXFCore/Models/Invocations/VXIfInvocation.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"

Ref<VXIfInvocation> VXIfInvocation::initWithInvocationObject(id invocationObject, Branches conditionalInvocationsArray,
                                                             std::optional<Invocations> elseInvocationsArray) {
  conditionalInvocationsArray_ = std::move(conditionalInvocationsArray);
  elseInvocationsArray_ = std::move(elseInvocationsArray);
  VXInvocation::initWithInvocationObject(std::move(invocationObject), {}, nullptr);
  return selfRef();
}

Ref<VXIfInvocation> VXIfInvocation::ifInvocation(id invocationObject, Branches conditionalInvocationsArray,
                                                 std::optional<Invocations> elseInvocationsArray) {
  return std::make_shared<VXIfInvocation>()->initWithInvocationObject(
      std::move(invocationObject), std::move(conditionalInvocationsArray), std::move(elseInvocationsArray));
}

void VXIfInvocation::invoke() {
  const Ref<VXEvaluatedFunctionInvocationParameters>& frame = evaluatedParentFunctionInvocationParameters();
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) {
    branch->setEvaluatedParentFunctionInvocationParameters(frame);
    if (branch->invoke()) return;
  }
  if (!elseInvocationsArray_) return;
  for (const Ref<VXInvocation>& statement : *elseInvocationsArray_) {
    FailureInjection::statementStarts();
    statement->setEvaluatedParentFunctionInvocationParameters(frame);
    statement->invoke();
  }
}

VXInvocation::MethodInvocations VXIfInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) {
    MethodInvocations found = branch->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  if (elseInvocationsArray_)
    for (const Ref<VXInvocation>& statement : *elseInvocationsArray_) {
      MethodInvocations found = statement->nestedMethodInvocations(searchedFunctions);
      result.insert(result.end(), found.begin(), found.end());
    }
  return result;
}

Ref<VXIfInvocation> VXIfInvocation::copy() const {
  Branches branches;
  branches.reserve(conditionalInvocationsArray_.size());
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) branches.push_back(branch->copy());
  std::optional<Invocations> elseStatements;
  if (elseInvocationsArray_) {
    elseStatements.emplace();
    elseStatements->reserve(elseInvocationsArray_->size());
    for (const Ref<VXInvocation>& statement : *elseInvocationsArray_)
      elseStatements->push_back(VXBlockMethodArgumentMaker::freshCopy(statement));
  }
  return ifInvocation(invocationObject(), std::move(branches), std::move(elseStatements));
}

void VXIfInvocation::declareRuntimeFace(objc::ClassDeclaration<VXIfInvocation>& d) {
  using F = VXIfInvocation;
  d.withholds(initialiserSelector);  // made only through its own initialisers
  d.method("conditionalInvocationsArray", &F::conditionalInvocationsArray);
  d.method("elseInvocationsArray", &F::elseInvocationsArray);
  d.method("initWithInvocationObject:andConditionalInvocationsArray:andElseInvocationsArray:",
           &F::initWithInvocationObject);
  d.method(
      "copyWithZone:", +[](F* self, id) { return self->copy(); });
}
