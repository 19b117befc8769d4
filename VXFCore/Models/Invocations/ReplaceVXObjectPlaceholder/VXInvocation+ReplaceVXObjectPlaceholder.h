#pragma once
// Replaces the placeholders of a statement by the values they stand for,
// just before it runs:
//
// - a function parameter (VXFunctionParameter) by the argument of the
//   running user-function call it names, or by that call's self object;
// - an archived-object placeholder by a new object built from the current
//   application's archive;
// - a live-object placeholder (and an archived one that the archive did not
//   resolve) by the object alive now under its unique id, found through an
//   index of live objects.
//
// A replacement has three steps: parameters (when the statement runs
// inside a user-function call), archive, live objects (when an index is
// found: the call's, else that of the object handed in). Only the
// statement's object and arguments change; lists and dictionaries among the
// arguments are replaced by new containers (see NSArrayVXFCore and
// NSDictionaryVXFCore), the old ones are never modified. Nested statements
// are changed in place. A second replacement finds nothing left to replace.
//
// A placeholder that nothing resolves while an index is at hand becomes no
// object as the statement's object (the call then has no receiver) and the
// null object as an argument; inside lists and dictionaries it stays.
//
// Its selectors are listed under VXInvocation in docs/runtime-faces.md.
#include "Platform/Runtime/ObjCClass.h"

class ObjectUniqueIdIndexer;
class VXEvaluatedFunctionInvocationParameters;
class VXInvocation;
class VXObjectPlaceholder;

struct VXInvocationReplaceVXObjectPlaceholder {
  /// The whole replacement. `object` (any value, or none) only serves to
  /// find an index of live objects when the statement runs outside a
  /// user-function call.
  static void unarchiveAllObjectPlaceholdersThatAreArchivedAndReplaceWithObjectUniqueIdIndexerOfObjectIfExists(
      VXInvocation& invocation, const id& object);
  /// The live-object step on the statement's object; a statement standing
  /// as the object gets the live-object step on its own object and arguments.
  static void replaceInvocationObjectPlaceholderIfNeeded(VXInvocation& invocation,
                                                         const Ref<ObjectUniqueIdIndexer>& indexer);
  /// The live-object step on the arguments; a statement among them gets the
  /// whole replacement, with this index.
  static void replaceArgumentsArrayObjectPlaceholdersIfNeeded(VXInvocation& invocation,
                                                              const Ref<ObjectUniqueIdIndexer>& indexer);

  /// A new object built from the current application's archive for the
  /// placeholder's unique id; none without an application or an archived
  /// object of that id.
  static id archivedObject(const VXObjectPlaceholder& placeholder);
  /// Runs a nested statement inside the call of `parameters` and answers its
  /// result; none becomes the null object, so that containers can hold it.
  static id evaluatedNestedInvocation(VXInvocation& invocation,
                                      const Ref<VXEvaluatedFunctionInvocationParameters>& parameters);
  /// A value for a container: none becomes the null object.
  static id containerValue(id value);

  static void declareRuntimeFace(objc::ClassDeclaration<VXInvocation>& d);

 private:
  static void replaceAll(VXInvocation& invocation, const id& object, const Ref<ObjectUniqueIdIndexer>* indexer);
  static void updateFunctionParameters(VXInvocation& invocation,
                                       const Ref<VXEvaluatedFunctionInvocationParameters>& parameters);
  static void unarchiveArchivedPlaceholders(VXInvocation& invocation);
};
