/*
 * Ties classes to the runtime protocol and reads back their described methods. adopt attaches the
 * protocol and a class message "availableMethods" whose implementation runs the builder with the
 * asked class and wraps the list in an NSArray. availableMethods sends that message and keeps the
 * elements that cast to VXMethod. The protocol object is looked up by name once and reused.
 */
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

ObjCProtocol* AvailableMethodsProtocol::protocol() {
  // A function-local static is initialised on the first call only, so the name lookup runs once
  // however often conforms or adopt is used.
  static ObjCProtocol* const instance = objc::protocol("AvailableMethodsProtocol");
  return instance;
}

void AvailableMethodsProtocol::adopt(ObjCClass* cls, Builder builder) {
  cls->addProtocol(protocol());
  // The message takes no arguments and answers an object, here the NSArray built below.
  auto signature = std::make_shared<NSMethodSignature>(TypeCode::Object, std::vector<TypeCode>{});
  cls->addClassMethod(MethodEntry{"availableMethods", std::move(signature),
                                  [builder = std::move(builder)](NSObject* receiver, std::span<const Slot>) -> Slot {
                                    // A class message's receiver is the class that was asked.
                                    List methods = builder(static_cast<ObjCClass*>(receiver));
                                    return Slot(
                                        std::make_shared<NSArray>(std::vector<id>(methods.begin(), methods.end())));
                                  }});
}

bool AvailableMethodsProtocol::conforms(const ObjCClass* cls) { return cls && cls->conformsToProtocol(protocol()); }

AvailableMethodsProtocol::List AvailableMethodsProtocol::availableMethods(ObjCClass* cls) {
  auto array = objc::send<Ref<NSArray>>(cls->self(), "availableMethods");
  List methods;
  // A nil answer gives an empty list; elements that are not VXMethod are dropped without error.
  if (!array) return methods;
  methods.reserve(array->count());
  for (const auto& element : *array)
    if (auto method = cast<VXMethod>(element)) methods.push_back(std::move(method));
  return methods;
}
