#include "NSInvocation.h"

#include "ObjCRuntime.h"

Ref<NSInvocation> NSInvocation::invocationWithMethodSignature(const Ref<NSMethodSignature>& signature) {
  if (!signature) throw NSException(NSException::InvalidArgument, "+[NSInvocation invocationWithMethodSignature:]: method signature argument cannot be nil");
  auto invocation = std::make_shared<NSInvocation>();
  invocation->signature_ = signature;
  invocation->zeroSlots();
  return invocation;
}

bool NSInvocation::initWithTarget(const id& target, std::string_view selector) {
  if (!target) return false;
  uint64_t generation = ObjCClass::methodTablesGeneration();
  const MethodEntry* method = objc::lookUpMethod(*target, selector);
  if (!method) return false;
  readyFor(target, selector, method, generation);
  return true;
}

bool NSInvocation::initWithTarget(const id& target, std::string_view selector, objc::MethodLookupCache& cache) {
  if (!target) return false;
  // Read first: should a method be added meanwhile, invoke() looks up again.
  uint64_t generation = ObjCClass::methodTablesGeneration();
  const MethodEntry* method = cache.lookUp(*target, selector);
  if (!method) return false;
  readyFor(target, selector, method, generation);
  return true;
}

void NSInvocation::readyFor(const id& target, std::string_view selector, const MethodEntry* method,
                            uint64_t generation) {
  method_ = method;
  methodOwner_ = objc::methodTableOwner(*target);
  methodGeneration_ = generation;
  target_ = target;
  selector_ = selector;
  signature_ = method->signature;
  zeroSlots();
}

void NSInvocation::zeroSlots() {
  for (Slot& slot : arguments_) slot = Slot();  // drops what an earlier use held
  const auto& types = signature_->argumentTypes();
  if (types.size() <= inlineArgumentCount) {
    heapArguments_.clear();
    arguments_ = std::span<Slot>(inlineArguments_).first(types.size());
  } else {
    heapArguments_.resize(types.size());
    arguments_ = heapArguments_;
  }
  for (size_t i = 0; i < types.size(); ++i) arguments_[i] = Slot::zero(types[i]);
  result_ = Slot::zero(signature_->returnType());
}

const MethodEntry* NSInvocation::targetMethod() {
  const NSObject* owner = objc::methodTableOwner(*target_);
  uint64_t generation = ObjCClass::methodTablesGeneration();
  if (!method_ || owner != methodOwner_ || generation != methodGeneration_) {
    method_ = objc::lookUpMethod(*target_, selector_);
    methodOwner_ = owner;
    methodGeneration_ = generation;
  }
  return method_;
}

static void checkIndex(size_t index, size_t count) {
  if (index < 2 || index - 2 >= count)
    throw NSException(NSException::InvalidArgument,
                      "-[NSInvocation setArgument:atIndex:]: index (" + std::to_string(index) + ") out of bounds [2, " +
                          std::to_string(count + 1) + "]");
}

void NSInvocation::setArgument(Slot value, size_t index) {
  checkIndex(index, arguments_.size());
  TypeCode wanted = signature_->argumentTypes()[index - 2];
  bool objectLike = (wanted == TypeCode::Object || wanted == TypeCode::Block) && value.isObject();
  if (value.type() != wanted && !objectLike)
    throw NSException(NSException::InvalidArgument,
                      "-[NSInvocation setArgument:atIndex:]: argument " + std::to_string(index) + " has type " +
                          std::string(encodingText(value.type())) + ", expected " + std::string(encodingText(wanted)));
  arguments_[index - 2] = std::move(value);
}

const Slot& NSInvocation::getArgument(size_t index) const {
  checkIndex(index, arguments_.size());
  return arguments_[index - 2];
}

void NSInvocation::invoke() {
  result_ = Slot::zero(signature_->returnType());
  if (!target_) return;
  const MethodEntry* entry = targetMethod();
  if (!entry)
    throw NSException(NSException::InvalidArgument,
                      "-[" + target_->className() + " " + selector_ + "]: unrecognized selector sent to instance");
  // The slots were typed by this invocation's signature; they must also fit
  // the method that is really reached (they do when its signature is this one).
  if (entry->signature != signature_)
    if (auto mismatch = objc::argumentMismatch(*entry->signature, arguments_))
      throw NSException(NSException::InvalidArgument,
                        "-[" + target_->className() + " " + selector_ + "]: " + *mismatch);
  id keepAlive = target_;  // the method may replace this invocation's target
  result_ = entry->imp(keepAlive.get(), arguments_);
}

void NSInvocation::invokeWithTarget(id target) {
  target_ = std::move(target);
  invoke();
}
