#pragma once
// The runtime messages of the typed archives: each stores, looks up and
// deletes objects of its kind. Storing and deleting take the object, which
// must be given (none is a broken invariant naming the selector); a lookup
// takes the key text.
#include <string>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace ArchivedIndexerMessages {

/// The object an archive message needs; none is a broken invariant.
template <class T> const Ref<T>& required(const Ref<T>& object, const char* selector) {
  if (!object) fatalError(std::string(selector) + " needs an object");
  return object;
}

/// Declares the set, get and delete messages of a typed archive.
template <class Archive, class T, class Getter>
void declareTyped(objc::ClassDeclaration<Archive>& d, const char* set, void (Archive::*setter)(const Ref<T>&),
                  const char* get, Getter getter, const char* del, void (Archive::*deleter)(const T&)) {
  d.method(set, [setter, set](Archive* self, Ref<T> object) { (self->*setter)(required(object, set)); });
  d.method(get, getter);
  d.method(del, [deleter, del](Archive* self, Ref<T> object) { (self->*deleter)(*required(object, del)); });
}

}  // namespace ArchivedIndexerMessages
