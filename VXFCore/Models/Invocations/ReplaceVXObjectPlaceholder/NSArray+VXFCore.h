#pragma once
// Placeholder replacement inside a list argument (see
// VXInvocationReplaceVXObjectPlaceholder). Each operation answers a new list
// (mutable, handed out as a list) with some elements replaced and leaves the
// receiver unchanged. A list descends into the dictionaries it holds, never
// into the lists it holds.
//
// - parameters: a function parameter becomes its value in the call; a
//   statement is run inside the call and becomes its result (none becomes
//   the null object); a dictionary gets the dictionary operation.
// - unarchiving: an archived placeholder becomes a new object built from
//   the archive; a dictionary gets the dictionary operation.
// - live objects: a placeholder, archived or not, becomes the live object
//   of its unique id; a dictionary gets the dictionary operation.
//
// A placeholder that nothing resolves stays in the list. Statements in one
// list run in index order, each to its end before the next element is read.
//
// Its selectors are listed under NSArray in docs/runtime-faces.md.
#include "Platform/Foundation/NSArray.h"

class ObjectUniqueIdIndexer;
class VXEvaluatedFunctionInvocationParameters;

struct NSArrayVXFCore {
  static Ref<NSArray> updatedArrayByUpdatingFunctionParameterPlaceholders(
      const NSArray& array, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters);
  static Ref<NSArray> updatedArrayByUnarchivingObjectPlaceholders(const NSArray& array);
  static Ref<NSArray> updatedArrayByReplacingObjectPlaceholders(const NSArray& array,
                                                                const ObjectUniqueIdIndexer& indexer);

  static void declareRuntimeFace(objc::ClassDeclaration<NSArray>& d);
};
