#pragma once
// A dictionary that changes in place. Setting a key that is present
// replaces its value where it stands; new keys go at the end.
#include "Platform/Foundation/NSDictionary.h"

class NSMutableDictionary : public NSDictionary {
  VX_OBJECT(NSMutableDictionary, NSDictionary)
 public:
  NSMutableDictionary() = default;
  explicit NSMutableDictionary(std::vector<Entry> entries) : NSDictionary(std::move(entries)) {}
  NSMutableDictionary(StringKeys keys, std::vector<Entry> entries) : NSDictionary(keys, std::move(entries)) {}
  static Ref<NSMutableDictionary> dictionary() { return std::make_shared<NSMutableDictionary>(); }

  /// setObject:forKey:. None as object or key throws NSInvalidArgumentException.
  void setObject(id object, id key);
  /// The same with a string key; the key object is made only for a new key.
  void setObject(id object, std::string_view key);
  /// Removes the key and its value; an absent key changes nothing.
  void removeObjectForKey(const id& key);
  void removeObjectForKey(std::string_view key);
  void removeAllObjects() { removeAllEntries(); }

  /// The selectors that change a dictionary.
  static void declareRuntimeFace(objc::ClassDeclaration<NSMutableDictionary>& d);
};
