#pragma once
// A message made into an object: target, selector, typed argument slots
// and the result. Argument indexes start at 2, after receiver and selector.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ObjCClass.h"

namespace objc {
class MethodLookupCache;
}

class NSInvocation : public NSObject {
  VX_OBJECT(NSInvocation, NSObject)
 public:
  NSInvocation() = default;
  static Ref<NSInvocation> invocationWithMethodSignature(const Ref<NSMethodSignature>& signature);
  /// Readies the invocation for the message `selector` to `target`: the
  /// signature is that of the method the message reaches, the arguments and
  /// the result start as zero values, and invoke() calls that method without
  /// looking it up again. Answers false, changing nothing, when the target
  /// does not answer the selector (or there is no target).
  bool initWithTarget(const id& target, std::string_view selector);
  /// The same, the method found through `cache` (which serves this selector only).
  bool initWithTarget(const id& target, std::string_view selector, objc::MethodLookupCache& cache);

  const Ref<NSMethodSignature>& methodSignature() const { return signature_; }
  const id& target() const { return target_; }
  void setTarget(id target) { target_ = std::move(target); }
  const std::string& selector() const { return selector_; }
  void setSelector(std::string selector) {
    selector_ = std::move(selector);
    method_ = nullptr;
  }

  /// Sets argument `index` (2 or more). The slot's type must be the one the
  /// signature gives at that index (NSInvalidArgumentException otherwise).
  void setArgument(Slot value, size_t index);
  const Slot& getArgument(size_t index) const;
  /// Objects in slots are always kept alive; present for the platform's API.
  void retainArguments() {}

  /// Sends the message to the target. With no target nothing is called and
  /// the result is the zero value of the return type. A selector the target
  /// does not answer, or a method whose signature differs from this one,
  /// throws NSInvalidArgumentException.
  void invoke();
  void invokeWithTarget(id target);
  const Slot& getReturnValue() const { return result_; }

 private:
  /// The method a message to the target reaches: the one found last while
  /// it is still valid (same class, or same class object, and no method
  /// added anywhere since), else a new lookup. None when not answered.
  const MethodEntry* targetMethod();
  /// Readies the invocation for `method`, found for the message `selector`
  /// to `target` when the method tables had `generation`.
  void readyFor(const id& target, std::string_view selector, const MethodEntry* method, uint64_t generation);
  void zeroSlots();

  Ref<NSMethodSignature> signature_;
  id target_;
  std::string selector_;
  // The argument slots: inside the invocation for up to
  // `inlineArgumentCount` arguments, else in `heapArguments_`.
  static constexpr size_t inlineArgumentCount = 4;
  std::array<Slot, inlineArgumentCount> inlineArguments_;
  std::vector<Slot> heapArguments_;
  std::span<Slot> arguments_;
  Slot result_;
  // The last lookup: its method, the object whose table it came from (the
  // target's class, or the target itself for a class object) and the
  // method tables' generation then.
  const MethodEntry* method_ = nullptr;
  const NSObject* methodOwner_ = nullptr;
  uint64_t methodGeneration_ = 0;
};
