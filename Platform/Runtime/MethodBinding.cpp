#include "ObjCClass.h"

namespace runtime_binding {

void noEnumCase() { fatalError(kFoundNilWhileUnwrapping); }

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
