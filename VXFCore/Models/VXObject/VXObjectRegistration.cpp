/*
 * Registers VXObject and VXObjectPlaceholder with the runtime exactly once. It declares the JSON
 * protocols, makes JSONDictCodable inherit the encodable and decodable ones and gives VXObject
 * that protocol. It then binds each runtime selector to a lambda that forwards to the C++ member.
 * The underscore-prefixed selectors reach the stored optional unique id and display name, whose
 * missing values cross as nil through the two text helpers. Class registration comes last, after
 * the methods are added.
 */
#include "Foundation/NSString.h"
#include "Models/VXObject/VXObject.h"
#include "Models/VXObject/VXObjectPlaceholder.h"
#include "Runtime/ObjCRuntime.h"

namespace {

// An absent text becomes nil, and a present one, even an empty one, becomes an NSString.
Ref<NSString> optionalText(const std::optional<std::string>& text) {
  return text ? NSString::stringWithUTF8String(*text) : nullptr;
}

// The inverse: nil becomes no value, so a nil setter argument clears the stored field.
std::optional<std::string> fromOptionalText(const Ref<NSString>& text) {
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

}  // namespace

void registerVXObjectClasses() {
  // A function-local static runs its initialiser on the first call only, and C++ makes that first
  // run thread-safe, so later calls do nothing.
  static const bool done = [] {
    ObjCClass* cls = VXObject::staticClass();
    objc::protocol("JSONDictEncodable");
    objc::protocol("JSONDictDecodable");
    ObjCProtocol* codable = objc::protocol("JSONDictCodable");
    codable->addInheritedProtocol(objc::protocol("JSONDictEncodable"));
    codable->addInheritedProtocol(objc::protocol("JSONDictDecodable"));
    cls->addProtocol(codable);
    cls->addInstanceMethod("init", +[](VXObject* self) { return self->init(); });
    cls->addInstanceMethod("initWithJSONDictionary:", +[](VXObject* self, Ref<NSDictionary> json) {
      return self->initWithJSONDictionary(json);
    });
    cls->addInstanceMethod("JSONDictionary", +[](VXObject* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
    cls->addInstanceMethod("uniqueId", +[](VXObject* self) { return self->uniqueId(); });
    cls->addInstanceMethod("displayName", +[](VXObject* self) { return self->displayName(); });
    cls->addInstanceMethod("setDisplayName:", +[](VXObject* self, std::string name) { self->setDisplayName(name); });
    // The plain uniqueId and displayName selectors answer the accessors' values, while these
    // underscore selectors expose the stored optionals themselves.
    cls->addInstanceMethod("_uniqueId", +[](VXObject* self) { return optionalText(self->storedUniqueId()); });
    cls->addInstanceMethod("set_uniqueId:", +[](VXObject* self, Ref<NSString> text) {
      self->setStoredUniqueId(fromOptionalText(text));
    });
    cls->addInstanceMethod("_displayName", +[](VXObject* self) { return optionalText(self->storedDisplayName()); });
    cls->addInstanceMethod("set_displayName:", +[](VXObject* self, Ref<NSString> text) {
      self->setStoredDisplayName(fromOptionalText(text));
    });
    cls->addInstanceMethod("_afterSetupInvocationsArray",
                           +[](VXObject* self) -> Ref<NSArray> { return self->afterSetupInvocationsArray(); });
    cls->addInstanceMethod("set_afterSetupInvocationsArray:", +[](VXObject* self, id list) {
      // Anything but a list reads as no queue.
      self->setAfterSetupInvocationsArray(cast<NSMutableArray>(list));
    });
    cls->addInstanceMethod("addAfterSetupInvocation:", +[](VXObject* self, id invocation) {
      self->addAfterSetupInvocation(invocation);
    });
    cls->addInstanceMethod("invokeAfterSetupInvocations", +[](VXObject* self) { self->invokeAfterSetupInvocations(); });

    ObjCClass* placeholder = VXObjectPlaceholder::staticClass();
    placeholder->addInstanceMethod("initWithUniqueId:andIsArchived:",
                                   +[](VXObjectPlaceholder* self, std::string uniqueId, bool isArchived) {
                                     return self->initWithUniqueId(uniqueId, isArchived);
                                   });
    placeholder->addInstanceMethod("isArchived", +[](VXObjectPlaceholder* self) { return self->isArchived(); });
    objc::registerClasses<VXObject, VXObjectPlaceholder>();
    return true;
  }();
  (void)done;
}
