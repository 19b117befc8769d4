/*
 * Builds and runs a for-each loop whose body is kept as a template of archived statement
 * dictionaries, not as live statements. The arguments hold the list, the element variable and the
 * index variable at fixed positions. Each run evaluates the list, then for each element sets the
 * loop variables and runs statements taken from the template, lending each one the enclosing
 * frame. When a pass needs fresh loop variables, they are replaced by value-less duplicates in
 * both the arguments and variablesArray_. elementPosition_ and indexPosition_ cache where those
 * variables stand in variablesArray_.
 */
#include "VXFCore/Models/Invocations/VXForInvocation.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgumentMaker.h"
#include "VXFCore/Models/Invocations/VXBodyTemplate.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

Ref<VXForInvocation> VXForInvocation::initWithInvocationObject(id invocationObject, id array,
                                                               Ref<VXVariable> elementVariable,
                                                               Ref<VXVariable> indexVariable,
                                                               Dictionaries archivedInvocationDictsArray,
                                                               Variables variablesArray) {
  // The dictionaries move into a template, and statements are made from it only when they are
  // asked for.
  body_ = std::make_shared<VXBodyTemplate>(std::move(archivedInvocationDictsArray));
  variablesArray_ = std::move(variablesArray);
  // npos means the position is not known yet, so the first refresh searches for it.
  elementPosition_ = indexPosition_ = npos;
  // Missing loop variables are replaced by new ones, so all three argument slots are always
  // filled.
  if (!elementVariable) elementVariable = VXVariable::variableWithClass(NSObject::staticClass());
  if (!indexVariable) indexVariable = VXVariable::variableWithClass(NSNumber::staticClass());
  VXInvocation::initWithInvocationObject(
      std::move(invocationObject), {std::move(array), std::move(elementVariable), std::move(indexVariable)}, nullptr);
  return selfRef();
}

Ref<VXForInvocation> VXForInvocation::forInvocation(id invocationObject, id array, Ref<VXVariable> elementVariable,
                                                    Ref<VXVariable> indexVariable,
                                                    Dictionaries archivedInvocationDictsArray,
                                                    Variables variablesArray) {
  return std::make_shared<VXForInvocation>()->initWithInvocationObject(
      std::move(invocationObject), std::move(array), std::move(elementVariable), std::move(indexVariable),
      std::move(archivedInvocationDictsArray), std::move(variablesArray));
}

const VXForInvocation::Dictionaries& VXForInvocation::archivedInvocationDictsArray() const {
  static const Dictionaries none;
  // A loop that was never initialised has no template and answers an empty list.
  return body_ ? body_->dictionaries() : none;
}

Ref<VXVariable> VXForInvocation::variableAt(size_t position, const char* what) const {
  auto variable = position < argumentsArray().size() ? cast<VXVariable>(argumentsArray()[position]) : nullptr;
  if (!variable)
    throw NSException("VXForInvocation", std::string("The ") + what + " of a for-each loop is not a variable");
  return variable;
}

Ref<VXVariable> VXForInvocation::elementVariable() const { return variableAt(ArgumentsIndex::element, "element"); }

Ref<VXVariable> VXForInvocation::indexVariable() const { return variableAt(ArgumentsIndex::index, "index"); }

void VXForInvocation::setVariablesArray(Variables variablesArray) {
  variablesArray_ = std::move(variablesArray);
  // New variables invalidate the cached positions, so the next refresh searches again.
  elementPosition_ = indexPosition_ = npos;
}

Ref<VXVariable> VXForInvocation::refreshed(const Ref<VXVariable>& variable, size_t& position) {
  // The duplicate starts without a value; invoke sets it on each pass.
  Ref<VXVariable> copy = variable->duplicateWithoutValue();
  // Only this loop changes its variables between passes, each time putting a
  // copy where the variable it copies stood: while that copy is still there,
  // the search would find the same place.
  if (position >= variablesArray_.size() || variablesArray_[position] != variable) {
    auto found = std::find_if(variablesArray_.begin(), variablesArray_.end(),
                              [&](const Ref<VXVariable>& candidate) { return variable->isEqual(candidate.get()); });
    // A variable that is not in variablesArray_ leaves the position at npos. The copy still goes
    // into the arguments but not into the list.
    position = found == variablesArray_.end() ? npos : static_cast<size_t>(found - variablesArray_.begin());
  }
  if (position != npos) variablesArray_[position] = copy;
  return copy;
}

void VXForInvocation::refreshLoopVariables() {
  Ref<VXVariable> element = refreshed(elementVariable(), elementPosition_);
  Ref<VXVariable> index = refreshed(indexVariable(), indexPosition_);
  // Once the arguments hold the copies, elementVariable() and indexVariable() answer the copies
  // from then on.
  setArgumentObject(std::move(element), ArgumentsIndex::element);
  setArgumentObject(std::move(index), ArgumentsIndex::index);
}

Ref<NSArray> VXForInvocation::evaluatedArray() {
  // An invocation list is run with the loop's frame, and a variable is read once for its value.
  id value = argumentsArray()[ArgumentsIndex::list];
  if (auto invocation = cast<VXInvocation>(value)) {
    invocation->setEvaluatedParentFunctionInvocationParameters(evaluatedParentFunctionInvocationParameters());
    value = invocation->invokeAndGetReturnedObject();
  }
  if (auto variable = cast<VXVariable>(value)) value = variable->value();
  auto list = cast<NSArray>(value);
  // None or NSNull gives an empty loop with no log entry, while any other non-list is logged.
  // Either way invoke runs no pass.
  if (!list && value && value != NSNull::null())
    VXFLog::log()->error("A for-each loop runs over " + value->description() + ", which is not a list: no pass runs");
  return list;
}

std::vector<Ref<VXInvocation>> VXForInvocation::invocationsArray() const {
  return invocationsOf(archivedInvocationDictsArray(), variablesArray_);
}

namespace {

/// The statements a loop runs in one or more passes. Some may be the body
/// template's own, run in place: they keep nothing of the loop once they
/// are handed back.
struct LoopPassStatements {
  std::vector<Ref<VXInvocation>> statements;

  void handBack() {
    for (const Ref<VXInvocation>& statement : statements) {
      statement->setEvaluatedParentFunctionInvocationParameters(nullptr);
      statement->setReturnedObject(nullptr);
    }
    statements.clear();
  }
  ~LoopPassStatements() { handBack(); }

  /// Whether a statement takes the variable as its object or an argument.
  /// For statements that run in place that is all they read.
  bool read(const VXVariable& variable) const {
    for (const Ref<VXInvocation>& statement : statements) {
      if (statement->invocationObject().get() == &variable) return true;
      for (const id& argument : statement->argumentsArray())
        if (argument.get() == &variable) return true;
    }
    return false;
  }
};

}  // namespace

void VXForInvocation::invoke() {
  using Replacement = VXInvocationReplaceVXObjectPlaceholder;
  // Placeholders in the loop's own object and arguments are resolved before the list is evaluated.
  Replacement::unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
      *this, invocationObject());
  Ref<NSArray> list = evaluatedArray();
  if (!list) return;
  // The elements as they are now: the body may change the list.
  const std::vector<id> elements = list->objects();
  // Every statement of every pass receives this same frame.
  const Ref<VXEvaluatedFunctionInvocationParameters> parameters = evaluatedParentFunctionInvocationParameters();
  Ref<VXVariable> element, index;
  // Declared outside the loop so that its destructor hands the statements back both on return and
  // when an exception leaves invoke.
  LoopPassStatements pass;
  // Whether the index of the last pass is still to be set: a body that
  // keeps the loop's variables and never reads the index has it set once,
  // after the last pass, instead of a new number every pass.
  bool indexPending = false;
  for (size_t i = 0; i < elements.size(); ++i) {
    // A body that cannot hand the loop's variables on keeps them, and the
    // statements run against them (a run leaves those as they were), from
    // one pass to the next; any other gets fresh ones every pass.
    const bool fresh = i == 0 || !body_->keepsLoopVariables();
    if (fresh) {
      refreshLoopVariables();
      element = elementVariable();
      index = indexVariable();
    }
    element->setValue(elements[i]);
    // A fresh pass always sets the index. A kept pass sets it only when the body reads it.
    if (fresh || !indexPending) index->setValue(NSNumber::numberWithInteger(static_cast<NSInteger>(i)));
    if (fresh) {
      // The previous pass's statements are handed back, which clears their frame and result,
      // before new ones are taken.
      pass.handBack();
      pass.statements = body_->statementsFor(variablesArray_);
      // Whether the index can wait is decided once per fresh pass, from the statements just taken.
      indexPending = body_->keepsLoopVariables() && !pass.read(*index);
    }
    for (const Ref<VXInvocation>& statement : pass.statements) {
      FailureInjection::statementStarts();
      // The frame is set only when it differs, which skips the setter for statements kept from the
      // previous pass.
      if (statement->evaluatedParentFunctionInvocationParameters() != parameters)
        statement->setEvaluatedParentFunctionInvocationParameters(parameters);
      // Placeholder resolution runs on every pass, but only for statements that report they may
      // hold placeholders.
      if (statement->mayHoldPlaceholders())
        Replacement::unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
            *statement, invocationObject());
      statement->invoke();
    }
  }
  // Example with 3 elements and a body that keeps its variables and never reads the index: pass 0
  // is fresh, sets the index to 0 and makes indexPending true, passes 1 and 2 set only the
  // element, and the index becomes 2 here. With one element the index was already set to 0, so
  // this step is skipped.
  if (indexPending && elements.size() > 1)
    index->setValue(NSNumber::numberWithInteger(static_cast<NSInteger>(elements.size() - 1)));
}

VXInvocation::MethodInvocations VXForInvocation::nestedMethodInvocations(SearchedFunctions& searchedFunctions) {
  MethodInvocations result;
  // Only a list that is an invocation is searched. The body's statements are built anew from the
  // template for this search.
  if (auto list = cast<VXInvocation>(argumentsArray()[ArgumentsIndex::list]))
    result = list->nestedMethodInvocations(searchedFunctions);
  for (const Ref<VXInvocation>& statement : invocationsArray()) {
    MethodInvocations found = statement->nestedMethodInvocations(searchedFunctions);
    result.insert(result.end(), found.begin(), found.end());
  }
  return result;
}

Ref<VXForInvocation> VXForInvocation::copy() const {
  id list = argumentsArray()[ArgumentsIndex::list];
  // Only an invocation list is copied fresh; a literal list or a variable is shared with the
  // original.
  if (auto invocation = cast<VXInvocation>(list)) list = VXBlockMethodArgumentMaker::freshCopy(invocation);
  // The copy takes the current element and index variables, which may be duplicates left by an
  // earlier run.
  return copyWith(invocationObject(), std::move(list), elementVariable(), indexVariable(), variablesArray_);
}

Ref<VXForInvocation> VXForInvocation::copyWith(id invocationObject, id array, Ref<VXVariable> elementVariable,
                                               Ref<VXVariable> indexVariable, Variables variablesArray,
                                               bool sharesBody) const {
  Ref<VXForInvocation> loop = forInvocation(std::move(invocationObject), std::move(array), std::move(elementVariable),
                                            std::move(indexVariable), {}, std::move(variablesArray));
  // With sharesBody the copy reuses the same template object. Otherwise a new template is built
  // from the same dictionaries.
  loop->body_ = sharesBody ? body_ : std::make_shared<VXBodyTemplate>(body_->dictionaries());
  return loop;
}

void VXForInvocation::declareRuntimeFace(objc::ClassDeclaration<VXForInvocation>& d) {
  using F = VXForInvocation;
  d.withholds(initialiserSelector);  // made only through its own initialisers
  d.method(
      "initWithInvocationObject:andArray:andElementVariable:andIndexVariable:andArchivedInvocationDictsArray:"
      "andVariablesArray:",
      &F::initWithInvocationObject);
  d.method("invocationsArray", &F::invocationsArray);
  d.method(
      "copyWithZone:", +[](F* self, id) { return self->copy(); });
}
