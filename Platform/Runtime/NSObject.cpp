/*
 * Gives every runtime object its class queries, answered through objcClass(), and its
 * message-based services. performSelector and key-value coding find a method entry with
 * objc::lookUpMethod and call its imp inside a FailureInjection place scope. Key-value observing
 * is reached only for objects whose observed_ flag is set.
 */
#include "Platform/Runtime/NSObject.h"

#include <cstdio>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/KeyValueObserving.h"
#include "Platform/Runtime/ObjCRuntime.h"

NSObject::~NSObject() {
  if (observed_.load(std::memory_order_acquire)) KeyValueObserving::objectWillGo(*this);
}

ObjCClass* NSObject::makeClassObject() {
  // As a function-local static, classFor runs once even when several threads ask first; the store
  // then lets staticClass() find it with one load.
  static ObjCClass* const cls = ObjCClass::classFor<NSObject>("NSObject");
  classObject_.store(cls, std::memory_order_release);
  return cls;
}

ObjCClass* NSObject::objcClass() const { return staticClass(); }

const std::string& NSObject::className() const { return objcClass()->name(); }

bool NSObject::isKindOfClass(const ObjCClass* cls) const { return objcClass()->isSubclassOfClass(cls); }

bool NSObject::isMemberOfClass(const ObjCClass* cls) const { return objcClass() == cls; }

bool NSObject::conformsToProtocol(const ObjCProtocol* protocol) const {
  return objcClass()->conformsToProtocol(protocol);
}

bool NSObject::respondsToSelector(std::string_view selector) const {
  // instanceMethod answers none for a withheld entry, so a withheld selector answers false here.
  return objcClass()->instanceMethod(selector) != nullptr;
}

Ref<NSMethodSignature> NSObject::methodSignatureForSelector(std::string_view selector) const {
  const MethodEntry* entry = objc::lookUpMethod(*this, selector);
  return entry ? entry->signature : nullptr;
}

std::string NSObject::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<" + className() + ": " + address + ">";
}

void NSObject::declareRuntimeFace(objc::ClassDeclaration<NSObject>& d) {
  d.method("description", &NSObject::description);
  d.method(
      "hash", +[](NSObject* self) { return static_cast<NSUInteger>(self->hash()); });
  // The cast picks the id overload out of the two isEqual members.
  d.method("isEqual:", static_cast<bool (NSObject::*)(const id&) const>(&NSObject::isEqual));
  d.method("respondsToSelector:", &NSObject::respondsToSelector);
  d.method("class", &NSObject::objcClass);
  d.method(
      "self", +[](NSObject* self) -> id { return self->self(); });
}

id NSObject::performSelector(std::string_view selector) { return objc::msgSend(self(), selector).boxed(); }

id NSObject::valueForKey(std::string_view key) {
  const MethodEntry* getter = objc::lookUpMethod(*this, key);
  // A getter must take no argument and return a value; a method of the key's name that does
  // otherwise counts as an unknown key.
  if (!getter || !getter->signature->argumentTypes().empty() || getter->signature->returnType() == TypeCode::Void)
    throw NSException(NSException::UnknownKey,
                      "[" + description() +
                          " valueForUndefinedKey:]: this class is not key value coding-compliant for the key " +
                          std::string(key) + ".");
  const FailureInjection::PlaceScope place(this, getter->selector, {});
  return getter->imp(this, {}).boxed();
}

void NSObject::setValueForKey(const id& value, std::string_view key) {
  std::string setter = "set" + std::string(key) + ":";
  // The key's first letter is upper-cased in place: "title" gives "setTitle:", and an empty key
  // leaves "set:".
  if (!key.empty()) setter[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  const MethodEntry* entry = objc::lookUpMethod(*this, setter);
  if (!entry || entry->signature->argumentTypes().size() != 1)
    throw NSException(NSException::UnknownKey,
                      "[" + description() +
                          " setValue:forUndefinedKey:]: this class is not key value coding-compliant for the key " +
                          std::string(key) + ".");
  // The boxed value is unboxed to the setter's single argument type.
  Slot argument = Slot::unboxed(entry->signature->argumentTypes()[0], value);
  const FailureInjection::PlaceScope place(this, entry->selector, std::span<const Slot>(&argument, 1));
  entry->imp(this, std::span<const Slot>(&argument, 1));
  // Observers are told only after the setter has run.
  didChangeValueForKey(key);
}

id NSObject::valueForKeyPath(std::string_view keyPath) {
  id current = self();
  while (current) {
    // For "a.b" the first pass reads "a" and drops "a.", and the second reads "b" and stops at
    // npos.
    size_t dot = keyPath.find('.');
    current = current->valueForKey(keyPath.substr(0, dot));
    if (dot == std::string_view::npos) break;
    keyPath.remove_prefix(dot + 1);
  }
  return current;
}

void NSObject::didChangeValueForKey(std::string_view key) {
  if (observed_.load(std::memory_order_acquire)) KeyValueObserving::notify(*this, key);
}

bool isEqualObjects(const id& a, const id& b) {
  // The same pointer, two nones included, is equal; exactly one none is not.
  if (a == b) return true;
  if (!a || !b) return false;
  return a->isEqual(b.get());
}
