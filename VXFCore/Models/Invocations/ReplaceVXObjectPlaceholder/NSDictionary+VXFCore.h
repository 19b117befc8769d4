#pragma once
// Placeholder replacement inside a dictionary argument (see
// VXInvocationReplaceVXObjectPlaceholder). Each operation answers a new
// dictionary (mutable, handed out as a dictionary) with the same keys in the
// same order and some values replaced, and leaves the receiver unchanged. A
// dictionary descends into the dictionaries and the lists it holds (a list
// through the list operation of NSArrayVXFCore).
//
// - parameters: a function parameter becomes its value in the call; a
//   statement is run inside the call and becomes its result (none becomes
//   the null object).
// - unarchiving: an archived placeholder becomes a new object built from
//   the archive.
// - live objects: a placeholder, archived or not, becomes the live object
//   of its unique id.
//
// A placeholder that nothing resolves stays in the dictionary.
//
// Its selectors are listed under NSDictionary in docs/runtime-faces.md.
#include "Platform/Foundation/NSDictionary.h"

class ObjectUniqueIdIndexer;
class VXEvaluatedFunctionInvocationParameters;

struct NSDictionaryVXFCore {
  static Ref<NSDictionary> updatedDictionaryByUpdatingFunctionParameterPlaceholders(
      const NSDictionary& dictionary, const Ref<VXEvaluatedFunctionInvocationParameters>& parameters);
  static Ref<NSDictionary> updatedDictionaryByUnarchivingObjectPlaceholders(const NSDictionary& dictionary);
  static Ref<NSDictionary> updatedDictionaryByReplacingObjectPlaceholders(const NSDictionary& dictionary,
                                                                          const ObjectUniqueIdIndexer& indexer);

  static void declareRuntimeFace(objc::ClassDeclaration<NSDictionary>& d);
};
