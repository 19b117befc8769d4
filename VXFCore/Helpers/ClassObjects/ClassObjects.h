#pragma once
// Class objects crossing the runtime as plain objects.
#include "Platform/Runtime/ObjCClass.h"

namespace ClassObjects {

/// The class as an object, or none.
inline id classObject(ObjCClass* cls) { return cls ? cls->self() : nullptr; }

/// The class an argument holds; none stays none, any other object is an
/// NSInvalidArgumentException.
inline ObjCClass* classArgument(const id& value) {
  if (!value) return nullptr;
  auto cls = dynamic_cast<ObjCClass*>(value.get());
  if (!cls) runtime_binding::notAClass(value);
  return cls;
}

}  // namespace ClassObjects
