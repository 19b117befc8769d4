#include "ObjCClass.h"
#include "Foundation/NSString.h"

namespace runtime_binding {

id makeText(std::string utf8) { return NSString::stringWithUTF8String(std::move(utf8)); }

bool readText(const id& object, std::string& out) {
  const NSString* text = objectAs<NSString>(object.get());
  if (!text) return false;
  out = text->UTF8String();
  return true;
}

void wrongArgumentClass(size_t index, const std::string& wanted, const id& actual) {
  throw NSException(NSException::InvalidArgument, "argument " + std::to_string(index + 2) + " must be a " + wanted +
                                                      ", not a " + actual->className());
}

}  // namespace runtime_binding
