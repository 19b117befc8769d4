#include "ObjCClass.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSString.h"

namespace runtime_binding {

id makeText(std::string utf8) { return NSString::stringWithUTF8String(std::move(utf8)); }

bool readText(const id& object, std::string& out) {
  const NSString* text = objectAs<NSString>(object.get());
  if (!text) return false;
  out = text->UTF8String();
  return true;
}

id makeList(std::vector<id> objects) {
  // A list holds no none: a missing element travels as NSNull.
  for (id& object : objects)
    if (!object) [[unlikely]] object = NSNull::null();
  return NSArray::arrayWithObjects(std::move(objects));
}

ObjCClass* listClass() { return NSArray::staticClass(); }

bool readList(const id& object, std::vector<id>& out) {
  const NSArray* list = objectAs<NSArray>(object.get());
  if (!list) return false;
  out.assign(list->begin(), list->end());
  return true;
}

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
