#pragma once
// A message made into an object: target, selector, typed argument slots
// and the result. Argument indexes start at 2, after receiver and selector.
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

namespace objc {
class MethodLookupCache;
struct MethodLookup;
}  // namespace objc

class NSInvocation : public NSObject {
  VX_OBJECT(NSInvocation, NSObject)
 public:
  NSInvocation() {}
  ~NSInvocation() override;
  static Ref<NSInvocation> invocationWithMethodSignature(const Ref<NSMethodSignature>& signature);
  /// Readies the invocation for the message `selector` to `target`: the
  /// signature is that of the method the message reaches, the arguments and
  /// the result start as zero values, and invoke() calls that method without
  /// looking it up again. Answers false, changing nothing, when the target
  /// does not answer the selector (or there is no target).
  bool initWithTarget(const id& target, std::string_view selector);
  /// The same, the method found through `cache` (which serves this selector only).
  bool initWithTarget(const id& target, std::string_view selector, objc::MethodLookupCache& cache);

  const Ref<NSMethodSignature>& methodSignature() const { return *signature_; }
  const id& target() const { return target_; }
  void setTarget(id target);
  const std::string& selector() const { return *selector_; }
  void setSelector(std::string selector) {
    ownSelector_ = std::move(selector);
    selector_ = &ownSelector_;
    method_ = nullptr;
  }

  /// Sets argument `index` (2 or more). The slot's type must be the one the
  /// signature gives at that index (NSInvalidArgumentException otherwise).
  void setArgument(Slot value, size_t index);
  const Slot& getArgument(size_t index) const;
  /// The check setArgument makes of a value for argument `index` whose type
  /// is `wanted`: an object fits an object or block slot, anything else
  /// only a slot of its own type (NSInvalidArgumentException otherwise).
  static void checkArgumentType(const Slot& value, TypeCode wanted, size_t index);
  /// Objects in slots are always kept alive; present for the platform's API.
  void retainArguments() {}

  /// Sends the message to the target. With no target nothing is called and
  /// the result is the zero value of the return type. A selector the target
  /// does not answer, or a method whose signature differs from this one,
  /// throws NSInvalidArgumentException, and so does an invocation that has
  /// no signature.
  void invoke();
  void invokeWithTarget(id target);
  const Slot& getReturnValue() const { return result_; }

 private:
  /// The method a message to the target reaches: the one found last while
  /// it is still valid (same table owner and no method added anywhere
  /// since), else a new lookup. None when not answered.
  const MethodEntry* targetMethod();
  /// Readies the invocation for the method of `lookup`, found for the
  /// message to `target`.
  void readyFor(const id& target, const objc::MethodLookup& lookup);
  /// Argument slots and result as zero values of the signature's types.
  void makeSlots(const NSMethodSignature& signature);
  /// Drops the argument slots and what they hold.
  void dropSlots();

  // The signature and selector in use: those of the method entry when the
  // invocation was readied from a lookup (entries are never freed), else
  // the invocation's own.
  const Ref<NSMethodSignature>* signature_ = &ownSignature_;
  const std::string* selector_ = &ownSelector_;
  Ref<NSMethodSignature> ownSignature_;
  std::string ownSelector_;
  id target_;
  // The object whose method table a message to the target is looked up in
  // (objc::methodTableOwner), kept with the target; none without one.
  const NSObject* targetOwner_ = nullptr;
  // The argument slots: in place for up to `inlineArgumentCount` arguments,
  // only those in use constructed, else in `heapArguments_`.
  static constexpr size_t inlineArgumentCount = 4;
  union {
    Slot inlineArguments_[inlineArgumentCount];
  };
  std::vector<Slot> heapArguments_;
  Slot* arguments_ = inlineArguments_;
  size_t argumentCount_ = 0;
  Slot result_;
  // The last lookup: its method, the table owner it came from and the
  // method tables' generation then.
  const MethodEntry* method_ = nullptr;
  const NSObject* methodOwner_ = nullptr;
  uint64_t methodGeneration_ = 0;
};
