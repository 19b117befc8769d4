/*
 * Out-of-line refusals for the binding templates. Each helper builds its message and throws an
 * NSException, except that an enum raw value with no case stops through fatalError. Keeping them
 * here keeps the inline checks in the templates small.
 */
#include "Platform/Runtime/ObjCClass.h"

namespace runtime_binding {

void noEnumCase() { fatalError(kFoundNilWhileUnwrapping); }

void missingArgument(std::string_view selector) {
  throw NSException(NSException::InvalidArgument, std::string(selector) + " needs an object, not nil");
}

void notAClass(const id& object) {
  throw NSException(NSException::InvalidArgument, "a class object is expected, not " + object->description());
}

void negativeIndex(NSInteger index) {
  throw NSException(NSException::RangeError, "index " + std::to_string(index) + " is negative");
}

// The reported position is index + 2, so argument 0 of a method is named argument 2. A missing
// element reads as "none".
void wrongListElementClass(size_t index, const std::string& wanted, const id& element) {
  throw NSException(NSException::InvalidArgument, "argument " + std::to_string(index + 2) + " must be a list of " +
                                                      wanted + ", not a list holding " +
                                                      (element ? "a " + element->className() : std::string("none")));
}

void wrongArgumentClass(size_t index, const std::string& wanted, const id& actual) {
  throw NSException(NSException::InvalidArgument, "argument " + std::to_string(index + 2) + " must be a " + wanted +
                                                      ", not a " + actual->className());
}

}  // namespace runtime_binding
