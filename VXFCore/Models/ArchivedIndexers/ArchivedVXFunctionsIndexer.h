#pragma once
// The application's user functions (VXFunction), kept as JSON under their
// unique ids. Unlike other archives it hands out one shared function per
// unique id until that function has run (its "hasBeenInvoked" answers true);
// the next lookup then builds a fresh copy, so each run of a function that
// has run before starts from its archived state.
#include <unordered_map>

#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class ArchivedVXFunctionsIndexer : public ArchivedGeneralObjectsIndexer {
  VX_OBJECT_NAMED(ArchivedVXFunctionsIndexer, ArchivedGeneralObjectsIndexer, "VXFCore.ArchivedVXFunctionsIndexer")
 public:
  ArchivedVXFunctionsIndexer() = default;

  id init() override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;

  /// Stores the function's text and drops its cached copy.
  virtual void setFunction(const Ref<VXObject>& function);
  /// The cached function while it has not run; otherwise a new one built
  /// from the text (and cached). None without a text. A text that is not of
  /// the class registered as "VXFunction" is a broken invariant.
  virtual Ref<VXObject> getFunctionWithKey(std::string_view key);
  /// Drops the cached copy and deletes the text.
  virtual void deleteFunction(const VXObject& function);

  /// Unique id to the function last handed out for it.
  const std::unordered_map<std::string, Ref<VXObject>>& cachedFunctions() const { return cachedFunctions_; }

  /// The set, get and delete messages.
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedVXFunctionsIndexer>& d);

 private:
  std::unordered_map<std::string, Ref<VXObject>> cachedFunctions_;
};
