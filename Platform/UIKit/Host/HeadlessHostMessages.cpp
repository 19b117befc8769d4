/*
 * Sends messages to objects known only at run time, by selector or class name. responds, text and
 * isKindOfClassNamed answer false or none for a missing object. send converts boxed arguments to
 * the types the method's signature declares and boxes the answer.
 */
#include "Platform/UIKit/Host/HeadlessHostMessages.h"

#include <vector>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"

bool HeadlessHostMessages::responds(const id& object, std::string_view selector) {
  return object && object->respondsToSelector(selector);
}

id HeadlessHostMessages::send(const id& target, std::string_view selector, std::initializer_list<id> arguments) {
  std::vector<Slot> slots;
  if (auto signature = target ? target->methodSignatureForSelector(selector) : nullptr) {
    const auto& types = signature->argumentTypes();
    // A count that differs is refused by the message send itself.
    for (size_t i = 0; i < arguments.size(); ++i) {
      const id& argument = arguments.begin()[i];
      // An argument past the signature's types goes as the boxed object it is; the others are
      // unboxed to the declared type, such as a number for an integer parameter.
      slots.push_back(i < types.size() ? Slot::unboxed(types[i], argument) : Slot(argument));
    }
  }
  return objc::msgSend(target, selector, slots).boxed();
}

std::optional<std::string> HeadlessHostMessages::text(const id& object, std::string_view selector) {
  if (!responds(object, selector)) return std::nullopt;
  auto text = cast<NSString>(object->performSelector(selector));
  if (!text) return std::nullopt;
  return text->UTF8String();
}

bool HeadlessHostMessages::isKindOfClassNamed(const id& object, std::string_view className) {
  const ObjCClass* cls = objc::classNamed(className);
  return object && cls && object->isKindOfClass(cls);
}
