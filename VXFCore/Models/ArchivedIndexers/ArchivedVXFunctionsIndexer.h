#pragma once
// The application's user functions (VXFunction), kept as JSON under their
// unique ids. Unlike other archives it hands out one shared function per
// unique id until that function has run (its "hasBeenInvoked" answers true);
// the next lookup then builds a fresh copy, so each run of a function that
// has run before starts from its archived state. The copies are made from
// one function read from the text and never handed out
// (VXFunction::freshCopy): they share its argument descriptors and its body's
// template, so a function that calls itself costs each level its own
// variables and what that level runs, not a reading of the whole function.
#include <unordered_map>

#include "VXFCore/Models/ArchivedIndexers/ArchivedGeneralObjectsIndexer.h"

class VXFunction;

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
  /// A new function for the id; none without a text.
  Ref<VXObject> freshFunction(std::string_view key);

  std::unordered_map<std::string, Ref<VXObject>> cachedFunctions_;
  // Unique id to the function its copies are made from, with the text it
  // was read from (a new text reads it again).
  struct Pristine {
    Ref<NSDictionary> form;
    Ref<VXFunction> function;
  };
  std::unordered_map<std::string, Pristine> pristineFunctions_;
};
