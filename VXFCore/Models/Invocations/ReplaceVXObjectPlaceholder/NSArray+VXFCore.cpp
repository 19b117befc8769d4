/*
 * Implements the three list operations with one copy-and-replace helper. Each operation differs
 * only in the lambda that picks a replacement from the element's interpreter kind. Lists held in
 * the list match no case, so they stay as they are. Dictionaries are handed to
 * NSDictionaryVXFCore, which can call back here for the lists it holds. `declareRuntimeFace`
 * exposes the three operations under runtime selectors.
 */
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/InvocationRuntimeValues.h"
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"
#include "VXFCore/Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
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

/// A copy of the elements with each replaced by what `replacement` answers
/// for it (none keeps the element). The elements are copied first, so code
/// that a replacement runs cannot change what is being walked.
template <class Replacement> Ref<NSArray> updatedCopy(const NSArray& array, Replacement replacement) {
  // Copies the element references, not the elements. A replaced element is swapped in the copy
  // only.
  std::vector<id> elements = array.objects();
  // A nil answer means "keep", so a replacement can never make an element nil. Values that may be
  // absent go through `containerValue`, which turns nil into NSNull.
  for (id& element : elements)
    if (id value = replacement(element)) element = std::move(value);
  // The result is built mutable and is handed out as a list.
  return std::make_shared<NSMutableArray>(std::move(elements));
}

// An unchecked cast. It is valid only because each call site first checks the kind in a switch.
template <class T> const T& as(const id& value) { return static_cast<const T&>(*value); }

}  // namespace

Ref<NSArray> NSArrayVXFCore::updatedArrayByUpdatingFunctionParameterPlaceholders(
    const NSArray& array, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  // For example, `[p, 3, {k: q}]`, where `p` evaluates to 7 and `q` to nothing, becomes `[7, 3,
  // {k: NSNull}]`. Without `containerValue`, the nil for `q` would leave the parameter in place.
  return updatedCopy(array, [&](const id& element) -> id {
    switch (InvocationValueKinds::of(element.get())) {
      case Kind::functionParameter:
        return Replace::containerValue(
            parameters->evaluatedObjectForFunctionParameter(as<VXFunctionParameter>(element)));
      case Kind::invocation:
        // Runs the statement now, as a side effect of building the copy. Statements run in element
        // order.
        return Replace::evaluatedNestedInvocation(static_cast<VXInvocation&>(*element), parameters);
      case Kind::dictionary:
        return NSDictionaryVXFCore::updatedDictionaryByUpdatingFunctionParameterPlaceholders(as<NSDictionary>(element),
                                                                                             parameters);
      default: return nullptr;
    }
  });
}

Ref<NSArray> NSArrayVXFCore::updatedArrayByUnarchivingObjectPlaceholders(const NSArray& array) {
  return updatedCopy(array, [](const id& element) -> id {
    switch (InvocationValueKinds::of(element.get())) {
      case Kind::placeholder:
        // Only an archived placeholder is tried. A nil from `archivedObject` (no current
        // application, or an unknown id) keeps the placeholder.
        return as<VXObjectPlaceholder>(element).isArchived() ? Replace::archivedObject(as<VXObjectPlaceholder>(element))
                                                             : nullptr;
      case Kind::dictionary:
        return NSDictionaryVXFCore::updatedDictionaryByUnarchivingObjectPlaceholders(as<NSDictionary>(element));
      default: return nullptr;
    }
  });
}

Ref<NSArray> NSArrayVXFCore::updatedArrayByReplacingObjectPlaceholders(const NSArray& array,
                                                                       const ObjectUniqueIdIndexer& indexer) {
  return updatedCopy(array, [&](const id& element) -> id {
    switch (InvocationValueKinds::of(element.get())) {
      // A nil from the indexer keeps the placeholder, because nil means "keep" in `updatedCopy`.
      case Kind::placeholder: return indexer.actualObject(as<VXObjectPlaceholder>(element));
      case Kind::dictionary:
        return NSDictionaryVXFCore::updatedDictionaryByReplacingObjectPlaceholders(as<NSDictionary>(element), indexer);
      default: return nullptr;
    }
  });
}

// Only the parameters operation is wrapped in `objc::nonNull`, since it dereferences `parameters`
// when it meets a function parameter or a statement.
void NSArrayVXFCore::declareRuntimeFace(objc::ClassDeclaration<NSArray>& d) {
  d.method("updatedArrayByUpdatingFunctionParameterPlaceholdersWithEvaluatedParameters:",
           objc::nonNull<&updatedArrayByUpdatingFunctionParameterPlaceholders>);
  d.method("updatedArrayByUnarchivingObjectPlaceholders", &updatedArrayByUnarchivingObjectPlaceholders);
  d.method("updatedArrayByReplacingObjectPlaceholdersWithObjectUniqueIdIndexer:",
           &updatedArrayByReplacingObjectPlaceholders);
}
