#pragma once
// One branch of an if: a condition (an invocation run for its returned
// object) and the statements that run when the condition holds. Only an if
// holds branches; a branch is not itself a statement.
//
// The condition holds when it returns a number whose truth value is true,
// or a variable whose value is such a number; anything else (none, text,
// lists, other objects) fails.
//
// JSON form: {"conditionInvocation": {"foundationObjectDict": the
// condition's dictionary}, "successInvocationsArray": [statements]}.
//
// Its face is listed in docs/runtime-faces.md.
#include <vector>

#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/Invocations/VXStatementList.h"

class VXConditionalInvocation : public NSObject {
  VX_OBJECT(VXConditionalInvocation, NSObject)
 public:
  using Invocations = std::vector<Ref<VXInvocation>>;

  VXConditionalInvocation() = default;  // not initialised yet: use an initialiser or a factory

  /// Stores the condition (which must not be none) and the statements; no
  /// frame. Answers the receiver.
  virtual Ref<VXConditionalInvocation> initWithConditionInvocation(Ref<VXInvocation> conditionInvocation,
                                                                   Invocations successInvocationsArray);
  /// The same with the statements as a list (a templated one read from an
  /// archive: see VXStatementList).
  Ref<VXConditionalInvocation> initWithConditionInvocationAndStatements(Ref<VXInvocation> conditionInvocation,
                                                                        VXStatementList successStatements);
  /// Reads the JSON form against the enclosing function's variables. A
  /// branch without a condition dictionary is a broken invariant.
  virtual Ref<VXConditionalInvocation> initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                              const VXInvocation::Variables& variablesArray);
  static Ref<VXConditionalInvocation> conditionalInvocation(Ref<VXInvocation> conditionInvocation,
                                                            Invocations successInvocationsArray);
  virtual Ref<NSMutableDictionary> jsonDictionary() const;

  const Ref<VXInvocation>& conditionInvocation() const { return conditionInvocation_; }
  const Invocations& successInvocationsArray() const { return successStatements_.statements(); }
  const VXStatementList& successStatements() const { return successStatements_; }
  const Ref<VXEvaluatedFunctionInvocationParameters>& evaluatedParentFunctionInvocationParameters() const {
    return evaluatedParentFunctionInvocationParameters_;
  }
  void setEvaluatedParentFunctionInvocationParameters(Ref<VXEvaluatedFunctionInvocationParameters> parameters) {
    evaluatedParentFunctionInvocationParameters_ = std::move(parameters);
  }

  /// Runs the condition with the branch's frame; when it holds, runs the
  /// statements and answers true. Otherwise runs nothing more and answers
  /// false.
  virtual bool invoke();
  /// Runs the statements in order, each with the branch's frame.
  virtual void invokeSuccessInvocations();
  /// What the condition finds, then what each statement finds.
  virtual VXInvocation::MethodInvocations nestedMethodInvocations(VXInvocation::SearchedFunctions& searchedFunctions);

  /// A branch with fresh copies of the condition and the statements (see
  /// VXBlockMethodArgumentMaker::freshCopy) and the same frame.
  Ref<VXConditionalInvocation> copy() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXConditionalInvocation>& d);

 private:
  Ref<VXInvocation> conditionInvocation_;
  VXStatementList successStatements_;
  Ref<VXEvaluatedFunctionInvocationParameters> evaluatedParentFunctionInvocationParameters_;
};
