/*
 * Gives the root class the methods every object answers by forwarding each one to its C++ member,
 * then registers the base runtime classes, all on the first call only.
 */
#include "NSInvocation.h"
#include "ObjCRuntime.h"

// Methods every object answers.
void registerRuntimeClasses() {
  // The static's initializer runs once, even under concurrent calls, so a later call adds nothing
  // a second time.
  static const bool done = [] {
    ObjCClass* root = NSObject::staticClass();
    root->addInstanceMethod("description", +[](NSObject* self) { return self->description(); });
    root->addInstanceMethod("hash", +[](NSObject* self) { return static_cast<NSUInteger>(self->hash()); });
    root->addInstanceMethod("isEqual:", +[](NSObject* self, id other) { return self->isEqual(other); });
    root->addInstanceMethod("respondsToSelector:",
                            +[](NSObject* self, std::string selector) { return self->respondsToSelector(selector); });
    root->addInstanceMethod("class", +[](NSObject* self) -> id { return self->objcClass()->self(); });
    root->addInstanceMethod("self", +[](NSObject* self) -> id { return self->self(); });
    objc::registerClasses<NSObject, NSBlock, NSInvocation>();
    objc::registerClass(NSMethodSignature::staticClass());
    return true;
  }();
  (void)done;
}
