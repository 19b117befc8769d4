#pragma once
// An object argument that a runtime message cannot do without.
#include <string>

#include "Runtime/Errors.h"
#include "Runtime/Ref.h"

/// The object a message needs; none is an NSInvalidArgumentException naming
/// the selector.
template <class T> const T& requiredArgument(const Ref<T>& object, const char* selector) {
  if (!object) throw NSException(NSException::InvalidArgument, std::string(selector) + " needs an object, not nil");
  return *object;
}
