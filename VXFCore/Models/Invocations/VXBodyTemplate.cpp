/*
 * Keeps a body of statements read from JSON dictionaries and hands out statements for a given list
 * of variables. Reading parses each dictionary once against the variables, makes a trial copy to
 * learn whether the statement can be copied, and marks those that may be handed out as they are;
 * results are stored only after every dictionary is read. A Handout compares the asked variables
 * with the read ones: when they fit, it answers the kept statement or a BodyCopier copy with the
 * differing variables swapped; when they do not, it parses the dictionary again. BodyCopier walks
 * statements, values and containers recursively and sets failed on anything it cannot copy.
 */
#include "VXFCore/Models/Invocations/VXBodyTemplate.h"

#include <algorithm>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/VXConditionalInvocation.h"
#include "VXFCore/Models/Invocations/VXForInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXIfInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/Invocations/VXStatementList.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// One copy of a statement; `failed` once it meets what it cannot copy.
struct BodyCopier {
  using Kind = InvocationValueKinds::Kind;
  using Variables = VXBodyTemplate::Variables;

  // Pairs of read variable and variable to use, looked up linearly by pointer.
  const VXBodyTemplate::Substitutions& substitutions;
  // When set, the variables a return variable must be among; null skips that check.
  const Variables* known;
  // Handed to statement lists and loops, which decide from it how their bodies are made.
  bool freshLoopBodies;
  // Once set it stays set; copied then answers null.
  bool failed = false;

  Ref<VXVariable> variable(const Ref<VXVariable>& variable) const {
    // The first pair whose source is this very variable wins; a variable without a pair is shared
    // unchanged.
    for (const auto& [from, to] : substitutions)
      if (from == variable.get()) return to;
    return variable;
  }

  Ref<VXVariable> returnVariable(const Ref<VXVariable>& returned) {
    // A reading makes a return variable of its own for an id that names none
    // of the function's variables.
    if (returned && known && std::find(known->begin(), known->end(), returned) == known->end()) failed = true;
    // The variable is still substituted after a failure so the walk can go on; only the flag
    // matters to the caller.
    return variable(returned);
  }

  id value(const id& value) {
    // Numbers, null, function parameters and placeholders are shared as they are.
    switch (InvocationValueKinds::of(value)) {
      case Kind::invocation: return statement(static_cast<const VXInvocation&>(*value));
      case Kind::variable: return variable(std::static_pointer_cast<VXVariable>(value));
      case Kind::list: return list(value);
      case Kind::dictionary: return dictionary(value);
      case Kind::number:
      case Kind::null:
      case Kind::functionParameter:
      case Kind::placeholder: return value;
      case Kind::other: break;
    }
    // No value is kept without failing the copy.
    if (!value) return value;
    ObjCClass* cls = value->objcClass();
    // Of the remaining values only strings, classes, colours and fonts are shared; the match is
    // exact, so a subclass of NSString fails the copy.
    if (cls != NSString::staticClass() && cls != ObjCClass::staticClass() && cls != UIColor::staticClass() &&
        cls != UIFont::staticClass())
      failed = true;
    return value;
  }

  id list(const id& value) {
    ObjCClass* cls = value->objcClass();
    const bool isMutable = cls == NSMutableArray::staticClass();
    // Only the exact list classes are walked; a subclass fails the copy and is returned untouched.
    if (!isMutable && cls != NSArray::staticClass()) {
      failed = true;
      return value;
    }
    const auto& source = static_cast<const NSArray&>(*value);
    std::vector<id> elements;
    elements.reserve(source.count());
    bool changed = false;
    for (const id& element : source) {
      elements.push_back(this->value(element));
      changed = changed || elements.back() != element;
    }
    // A reading makes every mutable list anew.
    if (isMutable) return std::make_shared<NSMutableArray>(std::move(elements));
    // An immutable list without changed elements is shared, keeping its identity.
    return changed ? NSArray::arrayWithObjects(std::move(elements)) : value;
  }

  id dictionary(const id& value) {
    ObjCClass* cls = value->objcClass();
    const bool isMutable = cls == NSMutableDictionary::staticClass();
    if (!isMutable && cls != NSDictionary::staticClass()) {
      failed = true;
      return value;
    }
    const auto& source = static_cast<const NSDictionary&>(*value);
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(source.count());
    bool changed = false;
    for (const NSDictionary::Entry& entry : source) {
      entries.push_back({entry.key, this->value(entry.value)});
      changed = changed || entries.back().value != entry.value;
    }
    // As with lists, a mutable dictionary is always made anew and an immutable one is shared
    // unless an entry changed.
    if (isMutable) return std::make_shared<NSMutableDictionary>(std::move(entries));
    return changed ? std::make_shared<NSDictionary>(std::move(entries)) : value;
  }

  VXInvocation::Arguments arguments(const VXInvocation& statement) {
    VXInvocation::Arguments arguments;
    arguments.reserve(statement.argumentsArray().size());
    for (const id& argument : statement.argumentsArray()) arguments.push_back(value(argument));
    return arguments;
  }

  std::vector<Ref<VXInvocation>> statements(const std::vector<Ref<VXInvocation>>& statements) {
    std::vector<Ref<VXInvocation>> copies;
    copies.reserve(statements.size());
    // Each statement is copied with the same copier, so a failure in any of them fails the whole
    // copy.
    for (const Ref<VXInvocation>& statement : statements) copies.push_back(this->statement(*statement));
    return copies;
  }

  VXStatementList list(const VXStatementList& list) {
    Variables variables;
    variables.reserve(list.variables().size());
    for (const Ref<VXVariable>& each : list.variables()) variables.push_back(variable(each));
    // Only the variables are substituted here; the list's own withVariables builds the result.
    return list.withVariables(std::move(variables), freshLoopBodies);
  }

  Ref<VXInvocation> statement(const VXInvocation& statement) {
    ObjCClass* cls = statement.objcClass();
    if (cls == VXMethodInvocation::staticClass()) {
      const auto& call = static_cast<const VXMethodInvocation&>(statement);
      // Object, arguments and return variable go through the copier; copyWith builds the new
      // statement of the same class.
      return call.copyWith(value(call.invocationObject()), arguments(call), returnVariable(call.returnValueVariable()));
    }
    if (cls == VXFunctionInvocation::staticClass()) {
      const auto& call = static_cast<const VXFunctionInvocation&>(statement);
      return call.copyWith(value(call.invocationObject()), arguments(call), returnVariable(call.returnValueVariable()));
    }
    if (cls == VXIfInvocation::staticClass()) {
      // A templated list is left to its template; a stored one is copied.
      const auto& choice = static_cast<const VXIfInvocation&>(statement);
      const auto copiedList = [&](const VXStatementList& list) {
        return list.isTemplated() ? this->list(list) : VXStatementList(statements(list.statements()));
      };
      VXIfInvocation::Branches branches;
      branches.reserve(choice.branches().size());
      for (const Ref<VXConditionalInvocation>& branch : choice.branches())
        branches.push_back(std::make_shared<VXConditionalInvocation>()->initWithConditionInvocationAndStatements(
            this->statement(*branch->conditionInvocation()), copiedList(branch->successStatements())));
      std::optional<VXStatementList> elseStatements;
      // An absent else part stays absent.
      if (choice.elseStatements()) elseStatements = copiedList(*choice.elseStatements());
      return VXIfInvocation::ifInvocation(value(choice.invocationObject()), std::move(branches),
                                          std::move(elseStatements));
    }
    if (cls == VXForInvocation::staticClass()) {
      const auto& loop = static_cast<const VXForInvocation&>(statement);
      Variables variables;
      variables.reserve(loop.variablesArray().size());
      for (const Ref<VXVariable>& each : loop.variablesArray()) variables.push_back(variable(each));
      const auto& arguments = loop.argumentsArray();
      // Only the list argument goes through value; element, index and body variables are
      // substituted one by one.
      return loop.copyWith(value(loop.invocationObject()), value(arguments[VXForInvocation::ArgumentsIndex::list]),
                           variable(loop.elementVariable()), variable(loop.indexVariable()), std::move(variables),
                           !freshLoopBodies);
    }
    // Any other statement class fails the copy.
    failed = true;
    return nullptr;
  }
};

}  // namespace

Ref<VXInvocation> VXBodyTemplate::copied(const VXInvocation& statement, const Substitutions& substitutions,
                                         const Variables* known, bool freshLoopBodies) {
  // A new copier per call, so failed starts false.
  BodyCopier copier{substitutions, known, freshLoopBodies};
  Ref<VXInvocation> copy = copier.statement(statement);
  // One failure anywhere in the tree makes the answer null, never a partial copy.
  return copier.failed ? nullptr : copy;
}

bool VXBodyTemplate::fits(const Variables& variables) const {
  // Counts must match and each position must hold the same object or one with the same stored
  // unique id; e.g. read [a, b] fits [a, b2] when b2 stores b's id.
  if (variables.size() != variables_.size()) return false;
  for (size_t i = 0; i < variables.size(); ++i)
    if (variables[i] != variables_[i] && variables[i]->storedUniqueId() != variables_[i]->storedUniqueId())
      return false;
  return true;
}

bool VXBodyTemplate::runsInPlace(const VXInvocation& statement) {
  using Kind = InvocationValueKinds::Kind;
  // Only plain method invocations that cannot hold placeholders qualify; every other statement is
  // copied at each handout.
  if (statement.objcClass() != VXMethodInvocation::staticClass() || statement.mayHoldPlaceholders()) return false;
  const VXMethod& method = *static_cast<const VXMethodInvocation&>(statement).method();
  // Methods of the variable and invocation classes take those themselves.
  Kind methodKind = InvocationValueKinds::ofClass(method.objectClass());
  if (methodKind == Kind::variable || methodKind == Kind::invocation ||
      method.objectClass() == VXInvocation::staticClass())
    return false;
  // A block argument or a variable argument also rules out sharing the statement.
  for (const Ref<VXMethodArgument>& argument : method.methodArgumentsArray())
    if (argument->type() == VXMethodArgumentTypeBlock || argument->argumentClass() == VXVariable::staticClass())
      return false;
  return true;
}

void VXBodyTemplate::read(const Variables& variables) {
  // With an origin, reading runs inside the archive read context of its JSON and key; otherwise
  // directly.
  if (origin_) {
    ArchiveReadContext::readArchivedObject(*origin_->json, origin_->key, [&] { readEntries(variables); });
    return;
  }
  readEntries(variables);
}

void VXBodyTemplate::readEntries(const Variables& variables) {
  std::vector<Entry> entries;
  entries.reserve(dictionaries_.size());
  bool allInPlace = true;
  for (const Ref<NSDictionary>& dictionary : dictionaries_) {
    Ref<VXInvocation> statement = VXInvocation::invocationWithJSONDictionary(dictionary, variables);
    // The branch and else lists of an if are prepared right after parsing, before the trial copy.
    if (auto choice = cast<VXIfInvocation>(statement)) {
      for (const Ref<VXConditionalInvocation>& branch : choice->branches()) branch->successStatements().prepare();
      if (choice->elseStatements()) choice->elseStatements()->prepare();
    }
    // Trial copy with no substitutions and the read variables as the known set; a failure drops
    // the parsed statement, so handouts parse its dictionary each time.
    if (!copied(*statement, {}, &variables)) statement = nullptr;
    bool inPlace = statement && runsInPlace(*statement);
    // True only when every entry may be shared; an empty body leaves it true.
    allInPlace = allInPlace && inPlace;
    entries.push_back({dictionary, std::move(statement), inPlace});
  }
  // Kept only once the whole body has been read.
  variables_ = variables;
  entries_ = std::move(entries);
  allInPlace_ = allInPlace;
  read_ = true;
}

VXBodyTemplate::Handout::Handout(VXBodyTemplate& body, const Variables& variables, bool freshLoopBodies)
    : body_(&body), variables_(&variables), fits_(body.fits(variables)), freshLoopBodies_(freshLoopBodies) {
  // A body that does not fit gets no substitutions; its statements are then parsed anew.
  if (!fits_) return;
  for (size_t i = 0; i < variables.size(); ++i)
    if (variables[i] != body.variables_[i]) substitutions_.emplace_back(body.variables_[i].get(), variables[i]);
}

Ref<VXInvocation> VXBodyTemplate::Handout::statement(size_t index) const {
  // Parsed against the asked variables, not the read ones.
  if (!fits_) return VXInvocation::invocationWithJSONDictionary(body_->dictionaries_[index], *variables_);
  const Entry& entry = body_->entries_[index];
  // The read statement itself is answered only when it may be shared and no variable differs;
  // every such caller gets the same object.
  if (entry.inPlace && substitutions_.empty()) return entry.statement;
  if (entry.statement) return copied(*entry.statement, substitutions_, nullptr, freshLoopBodies_);
  // An entry whose trial copy failed is parsed from its dictionary at every handout.
  return VXInvocation::invocationWithJSONDictionary(entry.dictionary, *variables_);
}

void VXBodyTemplate::prepare() {
  // Only a primed, unread body reads here, against a copy of its primed variables, since reading
  // assigns variables_ while the argument is still in use.
  if (!read_ && primed_) read(Variables(variables_));
}

VXBodyTemplate::Handout VXBodyTemplate::handout(const Variables& variables, bool freshLoopBodies) {
  // The first handout of an unread body reads it: against the primed variables when primed, else
  // against the asked ones.
  if (!read_) read(primed_ ? Variables(variables_) : variables);
  return Handout(*this, variables, freshLoopBodies);
}

VXBodyTemplate::Invocations VXBodyTemplate::statementsFor(const Variables& variables, bool freshLoopBodies) {
  // One handout for all statements, so fit and substitutions are worked out once.
  const Handout pass = handout(variables, freshLoopBodies);
  Invocations statements;
  statements.reserve(pass.size());
  for (size_t i = 0; i < pass.size(); ++i) statements.push_back(pass.statement(i));
  return statements;
}
