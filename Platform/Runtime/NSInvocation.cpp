/*
 * Turns a message into an object that is filled in and sent later. initWithTarget looks the method
 * up once, and readyFor points the signature and selector at that method's entry and rebuilds
 * zero-valued slots. setArgument checks index and type before storing. invoke reuses the
 * remembered method while the table owner and the tables' generation are unchanged, looks up again
 * otherwise, checks the arguments against the method really reached, and calls its imp.
 */
#include "Platform/Runtime/NSInvocation.h"

#include <memory>

#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"

// The helpers of the message path are defined inline here, where alone
// they are used, so that they cost no call.

inline void NSInvocation::dropSlots() {
  // With no slots nothing was constructed, so there is nothing to destroy.
  if (argumentCount_ == 0) return;
  // The in-place slots sit in a union and were built with placement new, so only the first
  // argumentCount_ are destroyed by hand; the vector's slots go with clear().
  if (arguments_ == inlineArguments_) std::destroy_n(inlineArguments_, argumentCount_);
  else heapArguments_.clear();
  // makeSlots fills the in-place array without setting arguments_, so it relies on this reset.
  arguments_ = inlineArguments_;
  argumentCount_ = 0;
}

// Precondition: no slots are constructed, as after dropSlots or in a fresh invocation, else
// placement new builds over live slots. For example, three argument types fit in place and six go
// to the vector.
inline void NSInvocation::makeSlots(const NSMethodSignature& signature) {
  const auto& types = signature.argumentTypes();
  if (types.size() <= inlineArgumentCount) {
    for (size_t i = 0; i < types.size(); ++i)
      ::new (static_cast<void*>(&inlineArguments_[i])) Slot(Slot::zero(types[i]));
  } else {
    heapArguments_.reserve(types.size());
    for (TypeCode type : types) heapArguments_.push_back(Slot::zero(type));
    arguments_ = heapArguments_.data();
  }
  argumentCount_ = types.size();
  result_ = Slot::zero(signature.returnType());
}

inline void NSInvocation::readyFor(const id& target, const objc::MethodLookup& lookup) {
  method_ = lookup.method;
  methodOwner_ = lookup.owner;
  methodGeneration_ = lookup.generation;
  target_ = target;
  // Giving the target the method's owner lets the first targetMethod() keep the method just found.
  targetOwner_ = lookup.owner;
  selector_ = &lookup.method->selector;
  signature_ = &lookup.method->signature;
  // The old slots must go before makeSlots, which reconstructs in place from the new signature.
  dropSlots();
  makeSlots(**signature_);
}

inline const MethodEntry* NSInvocation::targetMethod() {
  uint64_t generation = ObjCClass::methodTablesGeneration();
  // A lookup that found nothing leaves method_ null, so the next call looks up again.
  if (!method_ || targetOwner_ != methodOwner_ || generation != methodGeneration_) {
    method_ = objc::lookUpMethod(*target_, *selector_);
    methodOwner_ = targetOwner_;
    methodGeneration_ = generation;
  }
  return method_;
}

NSInvocation::~NSInvocation() { dropSlots(); }

Ref<NSInvocation> NSInvocation::invocationWithMethodSignature(const Ref<NSMethodSignature>& signature) {
  if (!signature)
    throw NSException(NSException::InvalidArgument,
                      "+[NSInvocation invocationWithMethodSignature:]: method signature argument cannot be nil");
  auto invocation = std::make_shared<NSInvocation>();
  invocation->ownSignature_ = signature;
  invocation->makeSlots(*signature);
  return invocation;
}

bool NSInvocation::initWithTarget(const id& target, std::string_view selector) {
  if (!target) return false;
  // Read first: should a method be added meanwhile, invoke() looks up again.
  objc::MethodLookup lookup{nullptr, objc::methodTableOwner(*target), ObjCClass::methodTablesGeneration()};
  lookup.method = objc::lookUpMethod(*target, selector);
  if (!lookup.method) return false;
  readyFor(target, lookup);
  return true;
}

bool NSInvocation::initWithTarget(const id& target, std::string_view selector, objc::MethodLookupCache& cache) {
  if (!target) return false;
  objc::MethodLookup lookup = cache.find(*target, selector);
  if (!lookup.method) return false;
  readyFor(target, lookup);
  return true;
}

void NSInvocation::setTarget(id target) {
  target_ = std::move(target);
  // An owner that differs from methodOwner_ makes the next invoke look the method up again.
  targetOwner_ = target_ ? objc::methodTableOwner(*target_) : nullptr;
}

[[noreturn, gnu::cold]] static void indexOutOfBounds(size_t index, size_t count) {
  throw NSException(NSException::InvalidArgument, "-[NSInvocation setArgument:atIndex:]: index (" +
                                                      std::to_string(index) + ") out of bounds [2, " +
                                                      std::to_string(count + 1) + "]");
}

[[noreturn, gnu::cold]] static void wrongArgumentType(size_t index, TypeCode given, TypeCode wanted) {
  throw NSException(NSException::InvalidArgument,
                    "-[NSInvocation setArgument:atIndex:]: argument " + std::to_string(index) + " has type " +
                        std::string(encodingText(given)) + ", expected " + std::string(encodingText(wanted)));
}

void NSInvocation::checkArgumentType(const Slot& value, TypeCode wanted, size_t index) {
  // An object slot is accepted for both object and block arguments; every other type must match
  // exactly.
  bool objectLike = (wanted == TypeCode::Object || wanted == TypeCode::Block) && value.isObject();
  if (value.type() != wanted && !objectLike) wrongArgumentType(index, value.type(), wanted);
}

void NSInvocation::setArgument(Slot value, size_t index) {
  size_t position = index - 2;  // wraps round for an index below 2
  // The wrap turns any index below 2 into a huge position, so one comparison rejects indexes too
  // small and too large; with three arguments, index 5 gives position 3 and throws.
  if (position >= argumentCount_) indexOutOfBounds(index, argumentCount_);
  checkArgumentType(value, (*signature_)->argumentTypes()[position], index);
  arguments_[position] = std::move(value);
}

const Slot& NSInvocation::getArgument(size_t index) const {
  size_t position = index - 2;
  if (position >= argumentCount_) indexOutOfBounds(index, argumentCount_);
  // The reference stays valid until the slots are dropped, by a later initWithTarget or by
  // destruction.
  return arguments_[position];
}

void NSInvocation::invoke() {
  const Ref<NSMethodSignature>& signature = *signature_;
  if (!signature)
    throw NSException(NSException::InvalidArgument, "-[NSInvocation invoke]: the invocation has no method signature");
  // Reset before the target check, so a message with no target reports the zero value rather than
  // an earlier invoke's result.
  result_ = Slot::zero(signature->returnType());
  if (!target_) return;
  const MethodEntry* entry = targetMethod();
  if (!entry)
    throw NSException(NSException::InvalidArgument,
                      "-[" + target_->className() + " " + *selector_ + "]: unrecognized selector sent to instance");
  std::span<const Slot> arguments(arguments_, argumentCount_);
  // The slots were typed by this invocation's signature; they must also fit
  // the method that is really reached (they do when its signature is this one).
  if (entry->signature != signature)
    if (auto mismatch = objc::argumentMismatch(*entry->signature, arguments))
      throw NSException(NSException::InvalidArgument,
                        "-[" + target_->className() + " " + *selector_ + "]: " + *mismatch);
  id keepAlive = target_;  // the method may replace this invocation's target
  const FailureInjection::PlaceScope place(keepAlive.get(), entry->selector, arguments);
  result_ = entry->imp(keepAlive.get(), arguments);
}

void NSInvocation::invokeWithTarget(id target) {
  setTarget(std::move(target));
  invoke();
}
