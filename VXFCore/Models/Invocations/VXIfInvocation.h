#pragma once
// The interpreter's if / else-if / else statement: its branches are tried
// in order, the first whose condition holds runs its statements and ends
// the statement; when none holds, the else statements run. Conditions of
// later branches are not run once a branch is taken. Each branch and else
// statement runs with the if's frame, which stays set on them afterwards.
//
// The object plays no part in running; there are no arguments, no return
// variable and no returned object.
//
// Read from an archive, the branches' statements and the else statements are
// templated lists (VXStatementList): a run makes each statement only as it
// reaches it, so an if whose else part is wide costs a run what it runs.
//
// JSON form (VXInvocation+Archive.cpp, VXIfInvocation+Archive.cpp): the
// envelope, "conditionalInvocations" (each branch's form, also when there
// are none) and "elseInvocations" (only when there are else statements).
//
// Its face is listed in docs/runtime-faces.md.
#include <optional>
#include <vector>

#include "VXFCore/Models/Invocations/VXConditionalInvocation.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/Invocations/VXStatementList.h"

class VXIfInvocation : public VXInvocation {
  VX_OBJECT(VXIfInvocation, VXInvocation)
 public:
  using Branches = std::vector<Ref<VXConditionalInvocation>>;
  using Invocations = std::vector<Ref<VXInvocation>>;

  VXIfInvocation() = default;  // not initialised yet: use the initialiser or the factory

  /// The designated initialiser: stores the branches and the optional else
  /// list, then the base part with the object, no arguments and no return
  /// variable. Answers the receiver.
  virtual Ref<VXIfInvocation> initWithInvocationObject(id invocationObject, Branches conditionalInvocationsArray,
                                                       std::optional<Invocations> elseInvocationsArray);
  static Ref<VXIfInvocation> ifInvocation(id invocationObject, Branches conditionalInvocationsArray,
                                          std::optional<Invocations> elseInvocationsArray = std::nullopt);
  static Ref<VXIfInvocation> ifInvocation(id invocationObject, Branches conditionalInvocationsArray,
                                          std::optional<VXStatementList> elseStatements);
  /// Reads the if's own keys of a statement dictionary whose object has
  /// been read already.
  static Ref<VXIfInvocation> ifInvocationWithJSONDictionary(const NSDictionary& jsonDictionary, id invocationObject,
                                                            const Variables& variablesArray);

  const Branches& conditionalInvocationsArray() const { return conditionalInvocationsArray_; }
  const Branches& branches() const { return conditionalInvocationsArray_; }
  /// None and an empty list both mean that there is no else branch.
  std::optional<Invocations> elseInvocationsArray() const;
  const std::optional<VXStatementList>& elseStatements() const { return elseStatements_; }

  void invoke() override;
  /// What each branch finds, then what each else statement finds.
  MethodInvocations nestedMethodInvocations(SearchedFunctions& searchedFunctions) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// An if with copied branches and fresh copies of the else statements, so
  /// that a run of the copy leaves this one untouched.
  Ref<VXIfInvocation> copy() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXIfInvocation>& d);

 private:
  Branches conditionalInvocationsArray_;
  std::optional<VXStatementList> elseStatements_;
};
