#pragma once
// Helpers that the application archives inside its own JSON dictionary
// rather than as archived objects (runtime protocol "ArchivableHelper"):
// they write themselves as a dictionary and replace their state from one.
// Runtime selectors: "JSONDictionary" and "updateWith:completionBlock:".
#include <functional>

#include "Platform/Runtime/Ref.h"

class NSDictionary;
class NSMutableDictionary;

class ArchivableHelper {
 public:
  virtual ~ArchivableHelper() = default;
  /// The helper's archived dictionary.
  virtual Ref<NSMutableDictionary> jsonDictionary() const = 0;
  /// Replaces the helper's state from an archived dictionary, then calls
  /// `completionBlock` once, on the calling thread, before returning.
  virtual void updateWith(const Ref<NSDictionary>& jsonDictionary, const std::function<void()>& completionBlock) = 0;
};
