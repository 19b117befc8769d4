/*
 * Wraps VXImageView's class method "availableMethods" so that a class conforming to the backend
 * protocol answers its usual list plus one entry, the described method it answers for
 * "method_setBackendImage". The wrapper keeps the previous implementation and calls it first. It
 * therefore has to run after the image view's own declaration has added "availableMethods".
 */
#include "VXFCore/Models/VXViews/VXImageView/VXImageViewBackendImageMethodProtocol.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"

void VXImageViewBackendImageMethodProtocol::declareRuntimeFace(objc::ClassDeclaration<VXImageView>&) {
  ObjCClass* const cls = VXImageView::staticClass();
  const MethodEntry* listed = cls->classMethod("availableMethods");
  // Without an existing list there is nothing to extend, so this is fatal.
  if (!listed) fatalError("VXImageView declares no described methods to append the backend's to");
  // The copy keeps the entry's name and signature; only its implementation is replaced.
  MethodEntry withBackend = *listed;
  // The previous implementation is captured by value, so it stays callable after the wrapped entry
  // is registered.
  withBackend.imp = [own = listed->imp](NSObject* receiver, std::span<const Slot> arguments) -> Slot {
    auto* asked = static_cast<ObjCClass*>(receiver);
    // Classes that do not adopt the protocol get the original list unchanged.
    if (!asked->conformsToProtocol(protocol())) return own(receiver, arguments);
    auto methods = cast<NSArray>(own(receiver, arguments).objectValue());
    // A missing or non-array answer becomes an empty list, so the result is then just the backend
    // entry.
    std::vector<id> entries = methods ? methods->objects() : std::vector<id>{};
    // Sent to the asked class itself, so that class's own answer supplies the entry.
    entries.push_back(objc::send<Ref<VXMethod>>(asked->self(), method_setBackendImage));
    return Slot(std::make_shared<NSArray>(std::move(entries)));
  };
  cls->addClassMethod(std::move(withBackend));
}
