// The texts and lists of the method bindings are Foundation's strings and
// arrays: their conversions are defined here, with them, so that the runtime
// below includes nothing of Foundation.
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCClass.h"

namespace runtime_binding {

id makeText(std::string utf8) { return NSString::stringWithUTF8String(std::move(utf8)); }

bool readText(const id& object, std::string& out) {
  const NSString* text = objectAs<NSString>(object.get());
  if (!text) return false;
  out = text->UTF8String();
  return true;
}

const std::string* immutableText(const id& object) {
  // A mutable text can change while a call reads it: it is copied instead.
  if (!object || object->objcClass() != NSString::staticClass()) return nullptr;
  return &static_cast<const NSString&>(*object).UTF8String();
}

id makeList(std::vector<id> objects) {
  // A list holds no none: a missing element travels as NSNull.
  for (id& object : objects)
    if (!object) [[unlikely]]
      object = NSNull::null();
  return NSArray::arrayWithObjects(std::move(objects));
}

ObjCClass* listClass() { return NSArray::staticClass(); }

bool readList(const id& object, std::vector<id>& out) {
  const NSArray* list = objectAs<NSArray>(object.get());
  if (!list) return false;
  out.assign(list->begin(), list->end());
  return true;
}

}  // namespace runtime_binding
