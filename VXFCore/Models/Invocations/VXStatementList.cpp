/*
 * Holds a body's statements either as a stored vector or as a shared body template plus the
 * variables to make them against. read builds the templated form. statements() makes the
 * template's statements once and caches them. edit() turns a templated list into a stored one.
 * run() goes through forEachToRun, which takes a stored list's statements from a copy of the
 * vector and a templated list's from a fresh handout of the template.
 */
#include "VXFCore/Models/Invocations/VXStatementList.h"

#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"

VXStatementList::VXStatementList(Invocations statements) : statements_(std::move(statements)) {}

VXStatementList VXStatementList::read(Dictionaries dictionaries, const Variables& variables,
                                      std::optional<VXBodyTemplate::Origin> origin) {
  VXStatementList list;
  // The list keeps its own copy of the variables as well, because statements(), withVariables and
  // each run pass variables_ to the template.
  list.body_ = std::make_shared<VXBodyTemplate>(std::move(dictionaries), variables, std::move(origin));
  list.variables_ = variables;
  return list;
}

void VXStatementList::prepare() const {
  if (body_) body_->prepare();
}

size_t VXStatementList::size() const {
  // A templated list counts the template's dictionaries, so asking its size makes no statement.
  if (body_) return body_->dictionaries().size();
  return statements_ ? statements_->size() : 0;
}

const VXStatementList::Invocations& VXStatementList::statements() const {
  // Made once and cached in the mutable member, also for a templated list. A list with neither a
  // template nor statements gives an empty vector.
  if (!statements_) statements_ = body_ ? body_->statementsFor(variables_, freshLoopBodies_) : Invocations{};
  return *statements_;
}

VXStatementList::Invocations& VXStatementList::edit() {
  // The statements are cached before the template and variables are dropped. After that
  // isTemplated is false and run uses the stored statements.
  statements();
  body_ = nullptr;
  variables_.clear();
  return *statements_;
}

VXStatementList VXStatementList::withVariables(Variables variables, bool freshLoopBodies) const {
  VXStatementList list;
  list.body_ = body_;
  list.variables_ = std::move(variables);
  list.freshLoopBodies_ = freshLoopBodies;
  return list;
}

VXStatementList VXStatementList::freshCopy() const {
  // A templated copy shares the template and copies no statement.
  if (body_) return withVariables(variables_, freshLoopBodies_);
  Invocations copies;
  copies.reserve(statements().size());
  for (const Ref<VXInvocation>& statement : statements())
    copies.push_back(VXBlockMethodArgumentMaker::freshCopy(statement));
  return VXStatementList(std::move(copies));
}

template <class Each> void VXStatementList::forEachToRun(Each&& each) const {
  if (!body_) {
    // The loop runs over a copy of the vector, so a statement that edits or replaces this list
    // does not change the loop. Such a statement is passed with made false.
    const Invocations statements = statements_ ? *statements_ : Invocations{};
    for (const Ref<VXInvocation>& statement : statements) each(statement, false);
    return;
  }
  // Kept for the run: a statement may replace the list holding them.
  const std::shared_ptr<VXBodyTemplate> body = body_;
  const Variables variables = variables_;
  // Each statement is taken from the handout by index as the loop reaches it, and is passed with
  // made true.
  const VXBodyTemplate::Handout handout = body->handout(variables, freshLoopBodies_);
  for (size_t i = 0; i < handout.size(); ++i) each(handout.statement(i), true);
}

void VXStatementList::run(const Ref<VXEvaluatedFunctionInvocationParameters>& frame, bool storedLetGo) const {
  forEachToRun([&](const Ref<VXInvocation>& statement, bool made) {
    // Whatever the statement did.
    struct LetsGo {
      VXInvocation& statement;
      bool frame, result;
      ~LetsGo() {
        if (frame) statement.setEvaluatedParentFunctionInvocationParameters(nullptr);
        if (result) statement.setReturnedObject(nullptr);
      }
    } letsGo{*statement, made || storedLetGo, made};
    FailureInjection::statementStarts();
    statement->setEvaluatedParentFunctionInvocationParameters(frame);
    statement->invoke();
  });
}
