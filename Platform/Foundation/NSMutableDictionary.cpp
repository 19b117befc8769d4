/*
 * Forwards each change to the NSDictionary base: setting goes through assign, which is given the
 * selector name for its errors, and removing looks up the entry's index and erases only when one
 * is found.
 */
#include "Platform/Foundation/NSMutableDictionary.h"

#include "Platform/Runtime/ClassDeclaration.h"

void NSMutableDictionary::setObject(id object, id key) {
  assign(std::move(key), std::move(object), "setObject:forKey:");
}

void NSMutableDictionary::setObject(id object, std::string_view key) {
  assign(key, std::move(object), "setObject:forKey:");
}

void NSMutableDictionary::removeObjectForKey(const id& key) {
  size_t index = indexOfKey(key);
  if (index != NotFound) removeEntryAt(index);
}

void NSMutableDictionary::removeObjectForKey(std::string_view key) {
  size_t index = indexOfKey(key);
  if (index != NotFound) removeEntryAt(index);
}

void NSMutableDictionary::declareRuntimeFace(objc::ClassDeclaration<NSMutableDictionary>& d) {
  using M = NSMutableDictionary;
  // The casts pick the id-keyed overload out of each overloaded pair; only those overloads are
  // registered as selectors.
  d.method("setObject:forKey:", static_cast<void (M::*)(id, id)>(&M::setObject));
  d.method("removeObjectForKey:", static_cast<void (M::*)(const id&)>(&M::removeObjectForKey));
  d.method("removeAllObjects", &NSMutableDictionary::removeAllObjects);
}
