/*
 * Resolves placeholders in a statement's receiver and arguments in place, in three steps run by
 * `replaceAll`. First, function parameters are replaced, when the statement carries evaluated
 * parent parameters. Second, archived placeholders are rebuilt from the current application's
 * archive. Third, placeholders become live objects through an indexer. Each argument list or
 * dictionary is replaced by the new copy the list or dictionary operation answers. A statement
 * held as an argument gets the parent's evaluated parameters and its own full `replaceAll` with
 * the same indexer. A statement held as the receiver only gets live-object replacement.
 */
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"

#include "Platform/Foundation/NSNull.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/InvocationRuntimeValues.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

using Kind = InvocationValueKinds::Kind;

namespace {

/// Whether the list at argument `index` is code that the called method runs
/// later (a list of statements, or a block's statements), not values.
bool holdsStatementsForLater(const VXInvocation& invocation, size_t index) {
  // Only method invocations carry argument descriptors. Any other statement answers false, so its
  // lists are treated as values.
  if (!invocation.isKindOfClass(VXMethodInvocation::staticClass())) return false;
  const auto& method = static_cast<const VXMethodInvocation&>(invocation).method();
  // An index past the described arguments counts as values, not statements.
  if (!method || index >= method->methodArgumentsArray().size()) return false;
  const VXMethodArgument& descriptor = *method->methodArgumentsArray()[index];
  // A list counts as statements when its element class is VXInvocation, or when its descriptor is
  // a block argument.
  return descriptor.arrayClass() == VXInvocation::staticClass() ||
         descriptor.isKindOfClass(VXBlockMethodArgument::staticClass());
}

// An unchecked cast, used only after a kind switch has confirmed the class.
template <class T> const T& valueAs(const id& value) { return static_cast<const T&>(*value); }

}  // namespace

// Answers nil when there is no current application. Otherwise it answers whatever the archived
// merged indexer holds for the unique id, nil included. Every caller treats nil as "leave the
// placeholder".
id VXInvocationReplaceVXObjectPlaceholder::archivedObject(const VXObjectPlaceholder& placeholder) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) return nullptr;
  return application->archivedMergedIndexer()->getVxObject(placeholder.uniqueId());
}

// The parameters are set before the statement runs, so its own function parameters resolve against
// this call. They stay set on the nested statement afterwards.
id VXInvocationReplaceVXObjectPlaceholder::evaluatedNestedInvocation(
    VXInvocation& invocation, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  invocation.setEvaluatedParentFunctionInvocationParameters(parameters);
  return containerValue(invocation.invokeAndGetReturnedObject());
}

// Turns nil into NSNull, so a list or dictionary never ends up with a nil value. A nil answer from
// a replacement lambda would otherwise mean "keep the old value".
id VXInvocationReplaceVXObjectPlaceholder::containerValue(id value) {
  return value ? std::move(value) : id(NSNull::null());
}

// Passes no indexer, so `replaceAll` chooses one from the statement or from `object`.
void VXInvocationReplaceVXObjectPlaceholder::
    unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
        VXInvocation& invocation, const id& object) {
  replaceAll(invocation, object, nullptr);
}

// `mayHoldPlaceholders` is asked again after each step that can change the receiver or the
// arguments.
void VXInvocationReplaceVXObjectPlaceholder::replaceAll(VXInvocation& invocation, const id& object,
                                                        const Ref<ObjectUniqueIdIndexer>* indexer) {
  // Each step ends early once nothing is left that a later step treats.
  if (!invocation.mayHoldPlaceholders()) return;
  if (Ref<VXEvaluatedFunctionInvocationParameters> parameters =
          invocation.evaluatedParentFunctionInvocationParameters()) {
    updateFunctionParameters(invocation, parameters);
    if (!invocation.mayHoldPlaceholders()) return;
  }
  unarchiveArchivedPlaceholders(invocation);
  if (!invocation.mayHoldPlaceholders()) return;
  // The indexer is chosen in this order: the one passed in (as for nested arguments), then the one
  // of the parent parameters, then the one belonging to `object`.
  Ref<ObjectUniqueIdIndexer> chosen;
  if (indexer) chosen = *indexer;
  else if (const auto& parameters = invocation.evaluatedParentFunctionInvocationParameters())
    chosen = parameters->objectUniqueIdIndexer();
  else chosen = VXEvaluatedFunctionInvocationParameters::objectUniqueIdIndexerOf(object);
  // With no indexer, only the first two steps take effect.
  if (!chosen) return;
  // The receiver is resolved before the arguments.
  replaceInvocationObjectPlaceholderIfNeeded(invocation, chosen);
  replaceArgumentsArrayObjectPlaceholdersIfNeeded(invocation, chosen);
}

// Here the receiver and the bare arguments are set to the evaluated object as it is, so nil is
// possible. Only values inside lists and dictionaries go through `containerValue`. Statements held
// directly as arguments are not run in this step.
void VXInvocationReplaceVXObjectPlaceholder::updateFunctionParameters(
    VXInvocation& invocation, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  if (InvocationValueKinds::of(invocation.invocationObject().get()) == Kind::functionParameter)
    invocation.setInvocationObject(
        parameters->evaluatedObjectForFunctionParameter(valueAs<VXFunctionParameter>(invocation.invocationObject())));
  // The size is read again on each pass. `setArgumentObject` replaces the argument at `i` in
  // place.
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (InvocationValueKinds::of(argument.get())) {
      case Kind::functionParameter:
        invocation.setArgumentObject(
            parameters->evaluatedObjectForFunctionParameter(valueAs<VXFunctionParameter>(argument)), i);
        break;
      case Kind::dictionary:
        invocation.setArgumentObject(NSDictionaryVXFCore::updatedDictionaryByUpdatingFunctionParameterPlaceholders(
                                         valueAs<NSDictionary>(argument), parameters),
                                     i);
        break;
      case Kind::list:
        // A list of statements for later is left untouched, so its statements are not run now with
        // these parameters. Dictionaries get no such check.
        if (!holdsStatementsForLater(invocation, i))
          invocation.setArgumentObject(NSArrayVXFCore::updatedArrayByUpdatingFunctionParameterPlaceholders(
                                           valueAs<NSArray>(argument), parameters),
                                       i);
        break;
      default: break;
    }
  }
}

void VXInvocationReplaceVXObjectPlaceholder::unarchiveArchivedPlaceholders(VXInvocation& invocation) {
  // An archived placeholder that the archive does not resolve is left for the
  // live-object step.
  if (InvocationValueKinds::of(invocation.invocationObject().get()) == Kind::placeholder) {
    // The receiver is replaced only when the archive answers an object.
    const auto& placeholder = valueAs<VXObjectPlaceholder>(invocation.invocationObject());
    if (placeholder.isArchived())
      if (id object = archivedObject(placeholder)) invocation.setInvocationObject(std::move(object));
  }
  // An archived placeholder argument that the archive does not resolve stays as it is.
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (InvocationValueKinds::of(argument.get())) {
      case Kind::placeholder:
        if (valueAs<VXObjectPlaceholder>(argument).isArchived())
          if (id object = archivedObject(valueAs<VXObjectPlaceholder>(argument)))
            invocation.setArgumentObject(std::move(object), i);
        break;
      case Kind::dictionary:
        invocation.setArgumentObject(
            NSDictionaryVXFCore::updatedDictionaryByUnarchivingObjectPlaceholders(valueAs<NSDictionary>(argument)), i);
        break;
      case Kind::list:
        // Lists are unarchived even when they hold statements for later, since unarchiving runs no
        // statement.
        invocation.setArgumentObject(
            NSArrayVXFCore::updatedArrayByUnarchivingObjectPlaceholders(valueAs<NSArray>(argument)), i);
        break;
      default: break;
    }
  }
}

void VXInvocationReplaceVXObjectPlaceholder::replaceInvocationObjectPlaceholderIfNeeded(
    VXInvocation& invocation, const Ref<ObjectUniqueIdIndexer>& indexer) {
  // A statement in the receiver position takes the middle branch. Any other value stays as it is.
  const id& object = invocation.invocationObject();
  switch (InvocationValueKinds::of(object.get())) {
    case Kind::placeholder:
      // An object that is gone leaves the call without receiver.
      invocation.setInvocationObject(indexer->actualObject(valueAs<VXObjectPlaceholder>(object)));
      break;
    case Kind::invocation: {
      // The nested receiver statement gets the parent's parameters, then only the live-object
      // replacement. It gets no parameter or unarchiving step.
      auto nested = std::static_pointer_cast<VXInvocation>(object);
      nested->setEvaluatedParentFunctionInvocationParameters(invocation.evaluatedParentFunctionInvocationParameters());
      replaceInvocationObjectPlaceholderIfNeeded(*nested, indexer);
      replaceArgumentsArrayObjectPlaceholdersIfNeeded(*nested, indexer);
      break;
    }
    default: break;
  }
}

void VXInvocationReplaceVXObjectPlaceholder::replaceArgumentsArrayObjectPlaceholdersIfNeeded(
    VXInvocation& invocation, const Ref<ObjectUniqueIdIndexer>& indexer) {
  // Each branch that changes the argument writes it back at index `i`.
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (InvocationValueKinds::of(argument.get())) {
      case Kind::placeholder:
        // An argument whose object is gone becomes NSNull, unlike the receiver, which becomes nil.
        invocation.setArgumentObject(containerValue(indexer->actualObject(valueAs<VXObjectPlaceholder>(argument))), i);
        break;
      case Kind::invocation: {
        auto nested = std::static_pointer_cast<VXInvocation>(argument);
        nested->setEvaluatedParentFunctionInvocationParameters(
            invocation.evaluatedParentFunctionInvocationParameters());
        // Runs all three steps on the nested statement. Passing the indexer stops it from choosing
        // its own.
        replaceAll(*nested, nested->invocationObject(), &indexer);
        break;
      }
      case Kind::dictionary:
        invocation.setArgumentObject(NSDictionaryVXFCore::updatedDictionaryByReplacingObjectPlaceholders(
                                         valueAs<NSDictionary>(argument), *indexer),
                                     i);
        break;
      case Kind::list:
        invocation.setArgumentObject(
            NSArrayVXFCore::updatedArrayByReplacingObjectPlaceholders(valueAs<NSArray>(argument), *indexer), i);
        break;
      default: break;
    }
  }
}

// The two selectors that take an indexer are wrapped in `objc::nonNull`, since both dereference
// it. The first selector takes an object, which may be nil.
void VXInvocationReplaceVXObjectPlaceholder::declareRuntimeFace(objc::ClassDeclaration<VXInvocation>& d) {
  d.method("unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists:",
           &unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists);
  d.method("replaceInvocationObjectPlaceholderIfNeededWithObjectUniqueIdIndexer:",
           objc::nonNull<&replaceInvocationObjectPlaceholderIfNeeded>);
  d.method("replaceArgumentsArrayObjectPlaceholdersIfNeededWithObjectUniqueIdIndexer:",
           objc::nonNull<&replaceArgumentsArrayObjectPlaceholdersIfNeeded>);
}
