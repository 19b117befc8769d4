#pragma once
// An object argument that a runtime message cannot do without.
#include <string>

#include "Platform/Runtime/ObjCClass.h"

/// The object a message needs; none is an NSInvalidArgumentException naming
/// the selector, the same refusal as a bound parameter `T&` or one bound
/// through objc::nonNull.
template <class T> T& requiredArgument(const Ref<T>& object, const char* selector) {
  if (!object) runtime_binding::missingArgument(selector);
  return *object;
}
