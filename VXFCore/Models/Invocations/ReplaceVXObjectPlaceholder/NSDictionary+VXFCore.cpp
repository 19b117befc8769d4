/*
 * Implements the three dictionary operations with one copy-and-replace helper over the entries;
 * only values are replaced and keys are never looked at. Unlike the list operations, each lambda
 * here also descends into nested dictionaries (by recursion) and into nested lists (through
 * NSArrayVXFCore). NSArrayVXFCore in turn calls back here for the dictionaries it holds. The depth
 * of the walk is the nesting depth of the value.
 */
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/InvocationRuntimeValues.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"
#include "VXFCore/Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"

using Replace = VXInvocationReplaceVXObjectPlaceholder;
using Kind = InvocationValueKinds::Kind;

namespace {

/// A copy of the entries with each value replaced by what `replacement`
/// answers for it (none keeps the value). The entries are copied first, so
/// code that a replacement runs cannot change what is being walked.
template <class Replacement> Ref<NSDictionary> updatedCopy(const NSDictionary& dictionary, Replacement replacement) {
  // `entries()` is copied with its order, so the result keeps the same keys in the same order.
  std::vector<NSDictionary::Entry> entries = dictionary.entries();
  for (NSDictionary::Entry& entry : entries)
    if (id value = replacement(entry.value)) entry.value = std::move(value);
  // Built mutable and handed out as a dictionary.
  return std::make_shared<NSMutableDictionary>(std::move(entries));
}

// An unchecked cast, used only after the switch has confirmed the kind.
template <class T> const T& itemAs(const id& value) { return static_cast<const T&>(*value); }

}  // namespace

Ref<NSDictionary> NSDictionaryVXFCore::updatedDictionaryByUpdatingFunctionParameterPlaceholders(
    const NSDictionary& dictionary, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  // Recurses into the same operation for dictionaries and hands lists to the list operation. A
  // statement inside a list inside a dictionary is therefore run too.
  return updatedCopy(dictionary, [&](const id& value) -> id {
    switch (InvocationValueKinds::of(value.get())) {
      case Kind::functionParameter:
        return Replace::containerValue(
            parameters->evaluatedObjectForFunctionParameter(itemAs<VXFunctionParameter>(value)));
      // Runs the statement with the call's parameters and stores its result, or NSNull if there is
      // none.
      case Kind::invocation: return Replace::evaluatedNestedInvocation(static_cast<VXInvocation&>(*value), parameters);
      case Kind::dictionary:
        // Each nested dictionary becomes a new copy even when nothing in it changes.
        return updatedDictionaryByUpdatingFunctionParameterPlaceholders(itemAs<NSDictionary>(value), parameters);
      case Kind::list:
        // A nested list only descends further into dictionaries, since the list operation skips
        // lists inside lists.
        return NSArrayVXFCore::updatedArrayByUpdatingFunctionParameterPlaceholders(itemAs<NSArray>(value), parameters);
      default: return nullptr;
    }
  });
}

Ref<NSDictionary> NSDictionaryVXFCore::updatedDictionaryByUnarchivingObjectPlaceholders(
    const NSDictionary& dictionary) {
  return updatedCopy(dictionary, [](const id& value) -> id {
    switch (InvocationValueKinds::of(value.get())) {
      case Kind::placeholder:
        // An archived placeholder the archive does not resolve answers nil and so stays. An
        // unarchived one stays for the live-object step.
        return itemAs<VXObjectPlaceholder>(value).isArchived()
                   ? Replace::archivedObject(itemAs<VXObjectPlaceholder>(value))
                   : nullptr;
      // The recursive call answers a new dictionary, which replaces the old value.
      case Kind::dictionary: return updatedDictionaryByUnarchivingObjectPlaceholders(itemAs<NSDictionary>(value));
      case Kind::list: return NSArrayVXFCore::updatedArrayByUnarchivingObjectPlaceholders(itemAs<NSArray>(value));
      default: return nullptr;
    }
  });
}

Ref<NSDictionary> NSDictionaryVXFCore::updatedDictionaryByReplacingObjectPlaceholders(
    const NSDictionary& dictionary, const ObjectUniqueIdIndexer& indexer) {
  return updatedCopy(dictionary, [&](const id& value) -> id {
    switch (InvocationValueKinds::of(value.get())) {
      // Archived or not, a placeholder is looked up by the indexer; a nil answer keeps it.
      case Kind::placeholder: return indexer.actualObject(itemAs<VXObjectPlaceholder>(value));
      case Kind::dictionary:
        return updatedDictionaryByReplacingObjectPlaceholders(itemAs<NSDictionary>(value), indexer);
      case Kind::list:
        return NSArrayVXFCore::updatedArrayByReplacingObjectPlaceholders(itemAs<NSArray>(value), indexer);
      default: return nullptr;
    }
  });
}

// Only the parameters operation is guarded by `objc::nonNull`, since it dereferences `parameters`.
void NSDictionaryVXFCore::declareRuntimeFace(objc::ClassDeclaration<NSDictionary>& d) {
  d.method("updatedDictionaryByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:",
           objc::nonNull<&updatedDictionaryByUpdatingFunctionParameterPlaceholders>);
  d.method("updatedDictionaryByUnarchivingObjectPlaceholders", &updatedDictionaryByUnarchivingObjectPlaceholders);
  d.method("updatedDictionaryByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:",
           &updatedDictionaryByReplacingObjectPlaceholders);
}
