/*
 * A block runs its body with argument slots, first checking them against its signature when it has
 * one. callBlock is how bound std::function arguments reach it.
 */
#include "Platform/Runtime/NSBlock.h"

#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"

NSBlock::NSBlock(Ref<NSMethodSignature> signature, Body body)
    : signature_(std::move(signature)), body_(std::move(body)) {}

Slot NSBlock::invokeWithArguments(std::span<const Slot> arguments) const {
  if (!body_) throw NSException(NSException::InvalidArgument, "block has no body");
  if (signature_) objc::checkArguments(*signature_, arguments, "block");
  // The scope marks the body's run as a block place for failure injection.
  const FailureInjection::PlaceScope place(FailureInjection::Place::Kind::block, passedTo_);
  return body_(arguments);
}

Slot runtime_binding::callBlock(const Ref<NSBlock>& block, std::span<const Slot> arguments) {
  return block->invokeWithArguments(arguments);
}
