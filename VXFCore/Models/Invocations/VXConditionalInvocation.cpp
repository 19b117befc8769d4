/*
 * Builds, runs, copies and publishes a conditional branch. Each initialiser ends in
 * initWithConditionInvocationAndStatements, which rejects a null condition and clears the frame.
 * invoke lends the branch's frame to the condition and tests its returned object with holds. Only
 * when the condition holds does it run the success statements with that same frame. A frame set
 * through setEvaluatedParentFunctionInvocationParameters before invoke is therefore what both the
 * condition and the statements see. declareRuntimeFace exposes these methods to the runtime under
 * their selector names.
 */
#include "VXFCore/Models/Invocations/VXConditionalInvocation.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/InvocationRuntimeValues.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// Whether a condition's returned object makes its branch hold.
bool holds(const id& result) {
  // A number decides by its truth value. A variable is looked into only once, so a variable whose
  // value is another variable fails.
  if (auto number = cast<NSNumber>(result)) return number->boolValue();
  if (auto variable = cast<VXVariable>(result))
    if (auto number = cast<NSNumber>(variable->value())) return number->boolValue();
  return false;
}

}  // namespace

Ref<VXConditionalInvocation> VXConditionalInvocation::initWithConditionInvocation(Ref<VXInvocation> conditionInvocation,
                                                                                  Invocations successInvocationsArray) {
  return initWithConditionInvocationAndStatements(std::move(conditionInvocation),
                                                  VXStatementList(std::move(successInvocationsArray)));
}

Ref<VXConditionalInvocation> VXConditionalInvocation::initWithConditionInvocationAndStatements(
    Ref<VXInvocation> conditionInvocation, VXStatementList successStatements) {
  // This check is the only guard: invoke and nestedMethodInvocations dereference
  // conditionInvocation_ without checking it.
  if (!conditionInvocation) fatalError("VXConditionalInvocation needs a condition");
  conditionInvocation_ = std::move(conditionInvocation);
  successStatements_ = std::move(successStatements);
  // Re-initialising drops any frame left from an earlier run, so a freshly initialised branch has
  // no frame until one is set.
  evaluatedParentFunctionInvocationParameters_ = nullptr;
  return selfRef();
}

Ref<VXConditionalInvocation> VXConditionalInvocation::conditionalInvocation(Ref<VXInvocation> conditionInvocation,
                                                                            Invocations successInvocationsArray) {
  return std::make_shared<VXConditionalInvocation>()->initWithConditionInvocation(std::move(conditionInvocation),
                                                                                  std::move(successInvocationsArray));
}

bool VXConditionalInvocation::invoke() {
  // The frame is handed to the condition on every run, because the setter can change it between
  // runs.
  conditionInvocation_->setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters_);
  // A false result returns before any statement runs, so none of their effects happen.
  if (!holds(conditionInvocation_->invokeAndGetReturnedObject())) return false;
  invokeSuccessInvocations();
  return true;
}

void VXConditionalInvocation::invokeSuccessInvocations() {
  // The statement list receives the frame as it stands, including a null one.
  successStatements_.run(evaluatedParentFunctionInvocationParameters_);
}

VXInvocation::MethodInvocations VXConditionalInvocation::nestedMethodInvocations(
    VXInvocation::SearchedFunctions& searchedFunctions) {
  // Results keep their order: the condition's finds come first, then each statement's in list
  // order. The same searchedFunctions is passed to every call, so what one search records is seen
  // by the next.
  VXInvocation::MethodInvocations result = conditionInvocation_->nestedMethodInvocations(searchedFunctions);
  for (const Ref<VXInvocation>& statement : successStatements_.statements()) {
    VXInvocation::MethodInvocations found = statement->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  return result;
}

Ref<VXConditionalInvocation> VXConditionalInvocation::copy() const {
  // The condition and the statements are copied fresh, but the frame object itself is shared with
  // the original.
  auto branch = std::make_shared<VXConditionalInvocation>()->initWithConditionInvocationAndStatements(
      VXBlockMethodArgumentMaker::freshCopy(conditionInvocation_), successStatements_.freshCopy());
  // The frame is set after initialising, because initialising clears it.
  branch->setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters_);
  return branch;
}

void VXConditionalInvocation::declareRuntimeFace(objc::ClassDeclaration<VXConditionalInvocation>& d) {
  using B = VXConditionalInvocation;
  using namespace InvocationRuntimeValues;
  d.method("conditionInvocation", &B::conditionInvocation);
  d.method("successInvocationsArray", &B::successInvocationsArray);
  d.property("evaluatedParentFunctionInvocationParameters", &B::evaluatedParentFunctionInvocationParameters,
             &B::setEvaluatedParentFunctionInvocationParameters);
  d.method("initWithConditionInvocation:andSuccessInvocationsArray:", &B::initWithConditionInvocation);
  d.method("initWithJSONDictionary:andVariablesArray:", &B::initWithJSONDictionary);
  d.method("JSONDictionary", &B::jsonDictionary);
  d.method("invoke", &B::invoke);
  d.method("invokeSuccessInvocations", &B::invokeSuccessInvocations);
  d.method(
      "nestedMethodInvocationsWithSearchedFunctions:", +[](B* self, Ref<NSMutableArray> searched) {
        return nestedWithSearched(searched, [self](VXInvocation::SearchedFunctions& functions) {
          return self->nestedMethodInvocations(functions);
        });
      });
}
