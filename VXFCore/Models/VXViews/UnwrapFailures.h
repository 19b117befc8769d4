#pragma once
// The messages with which the view code stops on a value that must exist.
#include <string>

#include "Runtime/Errors.h"
#include "Runtime/Ref.h"

inline constexpr const char* kFoundNilWhileUnwrapping = "Unexpectedly found nil while unwrapping an Optional value";
inline constexpr const char* kFoundNilWhileImplicitlyUnwrapping =
    "Unexpectedly found nil while implicitly unwrapping an Optional value";

/// The value, or a broken invariant with `message` when there is none.
template <class T> decltype(auto) unwrap(T&& optional, const char* message = kFoundNilWhileUnwrapping) {
  if (!optional) fatalError(message);
  return *std::forward<T>(optional);
}

/// The object, or a broken invariant with `message` when there is none.
template <class T> Ref<T> unwrap(Ref<T> object, const char* message = kFoundNilWhileUnwrapping) {
  if (!object) fatalError(message);
  return object;
}
