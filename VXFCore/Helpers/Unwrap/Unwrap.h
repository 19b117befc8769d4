#pragma once
// The platform's reports of a forced unwrap of nothing and of a forced cast
// that failed, with which code stops on a value that must exist.
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"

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

/// Stops with the report of a forced cast of a value of type `type` to
/// `target`; `key` names where the value was found, when it came from a key:
/// "Could not cast value of type 'NSString' under "alpha" to 'NSNumber'".
[[noreturn]] inline void castFailure(std::string_view type, std::string_view target, std::string_view key = {}) {
  std::string message = "Could not cast value of type '" + std::string(type) + "'";
  if (!key.empty()) message += " under \"" + std::string(key) + "\"";
  fatalError(message + " to '" + std::string(target) + "'");
}
