// An object's queue of calls that wait until it is set up. While a
// statement (VXInvocation) on the object itself waits, a stand-in takes the
// object's place in it (see queuedSelf); the queue reads and sets the
// statement's object, so it is defined here, with the statements, above the
// archived objects.
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXObject/VXObject.h"

namespace {

/// Stands, while a call on an object waits in that object's own queue, for
/// the object itself. Held there, the object would keep alive the queue that
/// keeps it alive: an object read but never set up (its screen refused
/// later in the description, or a view read on its own) would never go.
const id& queuedSelf() {
  static const id stand = std::make_shared<NSObject>();
  return stand;
}

}  // namespace

void VXObject::addAfterSetupInvocation(const id& invocation) {
  if (!afterSetupInvocations_) afterSetupInvocations_ = std::make_shared<NSMutableArray>();
  if (auto call = cast<VXInvocation>(invocation); call && call->invocationObject().get() == this)
    call->setInvocationObject(queuedSelf());
  afterSetupInvocations_->addObject(invocation);
}

void VXObject::invokeAfterSetupInvocations() {
  if (!afterSetupInvocations_) return;
  // Run the queue as it stands now; whatever is queued meanwhile is dropped.
  std::vector<id> queued = afterSetupInvocations_->objects();
  for (const id& invocation : queued) {
    if (auto call = cast<VXInvocation>(invocation); call && call->invocationObject() == queuedSelf())
      call->setInvocationObject(self());
    objc::msgSend(invocation, "invoke");
  }
  afterSetupInvocations_ = nullptr;
}
