/*
 * Stores functions and hands each one out shared until it has run, then makes a new copy. Lookups
 * go first to cachedFunctions_, then to a copy of the pristine function read from the current
 * text, and last to a full build.
 */
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedIndexerMessages.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/VXObject/VXObject.h"

namespace {

bool hasBeenInvoked(const Ref<VXObject>& function) {
  // A function without "hasBeenInvoked" counts as never run, so once cached it is always handed
  // back.
  return function->respondsToSelector("hasBeenInvoked") && objc::send<bool>(function, "hasBeenInvoked");
}

}  // namespace

id ArchivedVXFunctionsIndexer::init() {
  // Both caches are cleared before the entries are replaced, so no function from the old entries
  // is handed out.
  cachedFunctions_.clear();
  pristineFunctions_.clear();
  return ArchivedGeneralObjectsIndexer::init();
}

id ArchivedVXFunctionsIndexer::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  cachedFunctions_.clear();
  pristineFunctions_.clear();
  return ArchivedGeneralObjectsIndexer::initWithJSONDictionary(jsonDictionary);
}

void ArchivedVXFunctionsIndexer::setFunction(const Ref<VXObject>& function) {
  // Both caches are dropped after the new text is stored, so the next lookup reads the new text.
  setObject(function);
  cachedFunctions_.erase(function->uniqueId());
  pristineFunctions_.erase(function->uniqueId());
}

Ref<VXObject> ArchivedVXFunctionsIndexer::getFunctionWithKey(std::string_view key) {
  std::string uniqueId(key);
  auto cached = cachedFunctions_.find(uniqueId);
  if (cached != cachedFunctions_.end() && !hasBeenInvoked(cached->second)) return cached->second;
  Ref<VXObject> function = freshFunction(key);
  if (function) cachedFunctions_.insert_or_assign(std::move(uniqueId), function);
  return function;
}

Ref<VXObject> ArchivedVXFunctionsIndexer::freshFunction(std::string_view key) {
  ObjCClass* functionClass = NSClassFromStringVexluneSafe(CoreClassNames::VXFunction);
  Ref<NSDictionary> form = archivedObjectJSONDictionary(key);
  if (!form) return nullptr;
  std::string uniqueId(key);
  auto pristine = pristineFunctions_.find(uniqueId);
  // The parsed dictionary is compared by reference: a new text gives a new dictionary, so the
  // pristine function is read again.
  if (pristine == pristineFunctions_.end() || pristine->second.form != form) {
    Ref<VXObject> read = buildObject(key, functionClass, true);
    // A class a library put in the function's place is read for every copy.
    if (!read || read->objcClass() != VXFunction::staticClass()) return read;
    pristine = pristineFunctions_.insert_or_assign(uniqueId, Pristine{form, cast<VXFunction>(read)}).first;
  }
  // When freshCopy answers none, the whole text is built again.
  if (Ref<VXFunction> copy = pristine->second.function->freshCopy()) return copy;
  return buildObject(key, functionClass, true);
}

void ArchivedVXFunctionsIndexer::deleteFunction(const VXObject& function) {
  // The caches are dropped before the text goes, so a later lookup finds neither.
  cachedFunctions_.erase(function.uniqueId());
  pristineFunctions_.erase(function.uniqueId());
  deleteObject(function);
}

void ArchivedVXFunctionsIndexer::declareRuntimeFace(objc::ClassDeclaration<ArchivedVXFunctionsIndexer>& d) {
  using A = ArchivedVXFunctionsIndexer;
  ArchivedIndexerMessages::declareTyped(d, "setFunction:", &A::setFunction,
                                        "getFunctionWithKey:", &A::getFunctionWithKey,
                                        "deleteFunction:", &A::deleteFunction);
}
