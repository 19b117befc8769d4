/*
 * Implements the if statement, which holds branches and an optional else VXStatementList. A run
 * hands the if's own frame to each branch before trying it and stops at the first branch that
 * runs. The copy, search and runtime face all go through the same two fields.
 */
#include "VXFCore/Models/Invocations/VXIfInvocation.h"

#include "Platform/Runtime/ClassDeclaration.h"

Ref<VXIfInvocation> VXIfInvocation::initWithInvocationObject(id invocationObject, Branches conditionalInvocationsArray,
                                                             std::optional<Invocations> elseInvocationsArray) {
  // Fields are stored before the base part is initialised; the base part gets the object with no
  // arguments and no return variable.
  conditionalInvocationsArray_ = std::move(conditionalInvocationsArray);
  elseStatements_.reset();
  // The plain statement list is turned into a VXStatementList; none keeps the else part absent.
  if (elseInvocationsArray) elseStatements_.emplace(std::move(*elseInvocationsArray));
  VXInvocation::initWithInvocationObject(std::move(invocationObject), {}, nullptr);
  return selfRef();
}

Ref<VXIfInvocation> VXIfInvocation::ifInvocation(id invocationObject, Branches conditionalInvocationsArray,
                                                 std::optional<Invocations> elseInvocationsArray) {
  return std::make_shared<VXIfInvocation>()->initWithInvocationObject(
      std::move(invocationObject), std::move(conditionalInvocationsArray), std::move(elseInvocationsArray));
}

Ref<VXIfInvocation> VXIfInvocation::ifInvocation(id invocationObject, Branches conditionalInvocationsArray,
                                                 std::optional<VXStatementList> elseStatements) {
  // Made with no else part first, then given the statement list directly, so archived else
  // statements stay templated instead of being turned into invocations.
  Ref<VXIfInvocation> choice = ifInvocation(std::move(invocationObject), std::move(conditionalInvocationsArray));
  choice->elseStatements_ = std::move(elseStatements);
  return choice;
}

std::optional<VXIfInvocation::Invocations> VXIfInvocation::elseInvocationsArray() const {
  // A read from an archived list gives its statements through statements().
  if (!elseStatements_) return std::nullopt;
  return elseStatements_->statements();
}

void VXIfInvocation::invoke() {
  const Ref<VXEvaluatedFunctionInvocationParameters>& frame = evaluatedParentFunctionInvocationParameters();
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) {
    // The frame is set before the branch runs and stays set on it afterwards.
    branch->setEvaluatedParentFunctionInvocationParameters(frame);
    // Answers true when the branch's condition held and its statements ran. For example, with
    // three branches where the second holds, the first's condition runs, the second runs, and
    // neither the third nor the else part runs.
    if (branch->invoke()) return;
  }
  // Reached only when no branch ran; else statements get the same frame.
  if (elseStatements_) elseStatements_->run(frame);
}

VXInvocation::MethodInvocations VXIfInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) {
    MethodInvocations found = branch->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  if (elseStatements_)
    for (const Ref<VXInvocation>& statement : elseStatements_->statements()) {
      MethodInvocations found = statement->nestedMethodInvocations(searchedFunctions);
      result.insert(result.end(), found.begin(), found.end());
    }
  return result;
}

Ref<VXIfInvocation> VXIfInvocation::copy() const {
  Branches branches;
  branches.reserve(conditionalInvocationsArray_.size());
  // Each branch is copied, but the object is shared with this if.
  for (const Ref<VXConditionalInvocation>& branch : conditionalInvocationsArray_) branches.push_back(branch->copy());
  std::optional<VXStatementList> elseStatements;
  // freshCopy gives the copy its own else statements, so running the copy leaves these untouched.
  if (elseStatements_) elseStatements = elseStatements_->freshCopy();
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
