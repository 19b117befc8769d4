#include "Models/Invocations/ReplaceVXObjectPlaceholder/VXInvocation+ReplaceVXObjectPlaceholder.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "Foundation/NSNull.h"
#include "Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSArray+VXFCore.h"
#include "Models/Invocations/ReplaceVXObjectPlaceholder/NSDictionary+VXFCore.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXEvaluatedFunctionInvocationParameters.h"
#include "Models/Invocations/VXFunctionParameter.h"
#include "Models/Invocations/VXInvocation.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodInvocation.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXObject/VXObjectPlaceholder.h"

using Kind = VXInvocationReplaceVXObjectPlaceholder::ValueKind;

namespace {

/// Whether the list at argument `index` is code that the called method runs
/// later (a list of statements, or a block's statements), not values.
bool holdsStatementsForLater(const VXInvocation& invocation, size_t index) {
  if (!invocation.isKindOfClass(VXMethodInvocation::staticClass())) return false;
  const auto& method = static_cast<const VXMethodInvocation&>(invocation).method();
  if (!method || index >= method->methodArgumentsArray().size()) return false;
  const VXMethodArgument& descriptor = *method->methodArgumentsArray()[index];
  return descriptor.arrayClass() == VXInvocation::staticClass() ||
         descriptor.isKindOfClass(VXBlockMethodArgument::staticClass());
}

template <class T> const T& as(const id& value) { return static_cast<const T&>(*value); }

}  // namespace

namespace {

/// The kind of the instances of a class: the first of the five classes met
/// walking up from it. Kept out of line: the memo below is the hot path.
[[gnu::noinline]] Kind kindOfClass(const ObjCClass* cls) {
  static const struct {
    const ObjCClass* functionParameter = VXFunctionParameter::staticClass();
    const ObjCClass* placeholder = VXObjectPlaceholder::staticClass();
    const ObjCClass* invocation = VXInvocation::staticClass();
    const ObjCClass* list = NSArray::staticClass();
    const ObjCClass* dictionary = NSDictionary::staticClass();
  } classes;
  for (; cls; cls = cls->superclass()) {
    if (cls == classes.functionParameter) return Kind::functionParameter;
    if (cls == classes.placeholder) return Kind::placeholder;
    if (cls == classes.invocation) return Kind::invocation;
    if (cls == classes.list) return Kind::list;
    if (cls == classes.dictionary) return Kind::dictionary;
  }
  return Kind::other;
}

/// The kinds of the classes met lately, so that most values skip the walk.
/// Class objects are never freed and never change superclass, so an entry
/// cannot go stale. Each entry is one word, the class's address with the
/// kind in its low bits (free, as class objects are aligned), so threads
/// that share the memo never read half an entry; two classes that share a
/// place simply take turns.
class KindMemo {
 public:
  Kind kindOf(const ObjCClass* cls) {
    auto address = reinterpret_cast<uintptr_t>(cls);
    std::atomic<uintptr_t>& entry = entries_[place(address)];
    uintptr_t word = entry.load(std::memory_order_relaxed);
    if ((word & ~kindMask) == address) return static_cast<Kind>(word & kindMask);
    Kind kind = kindOfClass(cls);
    entry.store(address | static_cast<uintptr_t>(kind), std::memory_order_relaxed);
    return kind;
  }

 private:
  static constexpr uintptr_t kindMask = 7;
  static_assert(alignof(ObjCClass) > kindMask, "the kind must fit below a class object's address");
  static_assert(static_cast<uintptr_t>(Kind::dictionary) <= kindMask, "every kind must fit in the mask");
  static constexpr unsigned placeBits = 6;
  /// Spreads the addresses, which share their low and high bits, over the places.
  static size_t place(uintptr_t address) {
    return static_cast<size_t>((static_cast<uint64_t>(address) * 0x9E3779B97F4A7C15ull) >> (64 - placeBits));
  }
  // An empty entry (0) matches no class object.
  std::array<std::atomic<uintptr_t>, size_t{1} << placeBits> entries_{};
};

}  // namespace

VXInvocationReplaceVXObjectPlaceholder::ValueKind VXInvocationReplaceVXObjectPlaceholder::kindOf(
    const NSObject* value) {
  if (!value) return Kind::other;
  static KindMemo memo;
  return memo.kindOf(value->objcClass());
}

id VXInvocationReplaceVXObjectPlaceholder::archivedObject(const VXObjectPlaceholder& placeholder) {
  Ref<VXApplication> application = VXApplication::current();
  if (!application) return nullptr;
  return application->archivedMergedIndexer()->getVxObject(placeholder.uniqueId());
}

id VXInvocationReplaceVXObjectPlaceholder::evaluatedNestedInvocation(
    VXInvocation& invocation, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  invocation.setEvaluatedParentFunctionInvocationParameters(parameters);
  return containerValue(invocation.invokeAndGetReturnedObject());
}

id VXInvocationReplaceVXObjectPlaceholder::containerValue(id value) {
  return value ? std::move(value) : id(NSNull::null());
}

void VXInvocationReplaceVXObjectPlaceholder::
    unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
        VXInvocation& invocation, const id& object) {
  replaceAll(invocation, object, nullptr);
}

bool VXInvocationReplaceVXObjectPlaceholder::holdsNothingToReplace(const VXInvocation& invocation) {
  if (kindOf(invocation.invocationObject().get()) != Kind::other) return false;
  for (const id& argument : invocation.argumentsArray())
    if (kindOf(argument.get()) != Kind::other) return false;
  return true;
}

void VXInvocationReplaceVXObjectPlaceholder::replaceAll(VXInvocation& invocation, const id& object,
                                                        const Ref<ObjectUniqueIdIndexer>* indexer) {
  if (holdsNothingToReplace(invocation)) return;
  if (Ref<VXEvaluatedFunctionInvocationParameters> parameters =
          invocation.evaluatedParentFunctionInvocationParameters())
    updateFunctionParameters(invocation, parameters);
  unarchiveArchivedPlaceholders(invocation);
  Ref<ObjectUniqueIdIndexer> chosen;
  if (indexer)
    chosen = *indexer;
  else if (const auto& parameters = invocation.evaluatedParentFunctionInvocationParameters())
    chosen = parameters->objectUniqueIdIndexer();
  else
    chosen = VXEvaluatedFunctionInvocationParameters::objectUniqueIdIndexerOf(object);
  if (!chosen) return;
  replaceInvocationObjectPlaceholderIfNeeded(invocation, chosen);
  replaceArgumentsArrayObjectPlaceholdersIfNeeded(invocation, chosen);
}

void VXInvocationReplaceVXObjectPlaceholder::updateFunctionParameters(
    VXInvocation& invocation, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters) {
  if (kindOf(invocation.invocationObject().get()) == Kind::functionParameter)
    invocation.setInvocationObject(
        parameters->evaluatedObjectForFunctionParameter(as<VXFunctionParameter>(invocation.invocationObject())));
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (kindOf(argument.get())) {
      case Kind::functionParameter:
        invocation.setArgumentObject(parameters->evaluatedObjectForFunctionParameter(as<VXFunctionParameter>(argument)),
                                     i);
        break;
      case Kind::dictionary:
        invocation.setArgumentObject(NSDictionaryVXFCore::updatedDictionaryByUpdatingFunctionParameterPlaceholders(
                                         as<NSDictionary>(argument), parameters),
                                     i);
        break;
      case Kind::list:
        if (!holdsStatementsForLater(invocation, i))
          invocation.setArgumentObject(
              NSArrayVXFCore::updatedArrayByUpdatingFunctionParameterPlaceholders(as<NSArray>(argument), parameters),
              i);
        break;
      default: break;
    }
  }
}

void VXInvocationReplaceVXObjectPlaceholder::unarchiveArchivedPlaceholders(VXInvocation& invocation) {
  // An archived placeholder that the archive does not resolve is left for the
  // live-object step.
  if (kindOf(invocation.invocationObject().get()) == Kind::placeholder) {
    const auto& placeholder = as<VXObjectPlaceholder>(invocation.invocationObject());
    if (placeholder.isArchived())
      if (id object = archivedObject(placeholder)) invocation.setInvocationObject(std::move(object));
  }
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (kindOf(argument.get())) {
      case Kind::placeholder:
        if (as<VXObjectPlaceholder>(argument).isArchived())
          if (id object = archivedObject(as<VXObjectPlaceholder>(argument)))
            invocation.setArgumentObject(std::move(object), i);
        break;
      case Kind::dictionary:
        invocation.setArgumentObject(
            NSDictionaryVXFCore::updatedDictionaryByUnarchivingObjectPlaceholders(as<NSDictionary>(argument)), i);
        break;
      case Kind::list:
        invocation.setArgumentObject(NSArrayVXFCore::updatedArrayByUnarchivingObjectPlaceholders(as<NSArray>(argument)),
                                     i);
        break;
      default: break;
    }
  }
}

void VXInvocationReplaceVXObjectPlaceholder::replaceInvocationObjectPlaceholderIfNeeded(
    VXInvocation& invocation, const Ref<ObjectUniqueIdIndexer>& indexer) {
  const id& object = invocation.invocationObject();
  switch (kindOf(object.get())) {
    case Kind::placeholder:
      // An object that is gone leaves the call without receiver.
      invocation.setInvocationObject(indexer->actualObject(as<VXObjectPlaceholder>(object)));
      break;
    case Kind::invocation: {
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
  for (size_t i = 0; i < invocation.argumentsArray().size(); ++i) {
    const id& argument = invocation.argumentsArray()[i];
    switch (kindOf(argument.get())) {
      case Kind::placeholder:
        invocation.setArgumentObject(containerValue(indexer->actualObject(as<VXObjectPlaceholder>(argument))), i);
        break;
      case Kind::invocation: {
        auto nested = std::static_pointer_cast<VXInvocation>(argument);
        nested->setEvaluatedParentFunctionInvocationParameters(
            invocation.evaluatedParentFunctionInvocationParameters());
        replaceAll(*nested, nested->invocationObject(), &indexer);
        break;
      }
      case Kind::dictionary:
        invocation.setArgumentObject(
            NSDictionaryVXFCore::updatedDictionaryByReplacingObjectPlaceholders(as<NSDictionary>(argument), *indexer),
            i);
        break;
      case Kind::list:
        invocation.setArgumentObject(
            NSArrayVXFCore::updatedArrayByReplacingObjectPlaceholders(as<NSArray>(argument), *indexer), i);
        break;
      default: break;
    }
  }
}
