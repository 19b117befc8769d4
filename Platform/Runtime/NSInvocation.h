#pragma once
// A message made into an object: target, selector, typed argument slots
// and the result. Argument indexes start at 2, after receiver and selector.
#include <string>
#include <vector>

#include "ObjCClass.h"

class NSInvocation : public NSObject {
  VX_OBJECT(NSInvocation, NSObject)
 public:
  NSInvocation() = default;
  static Ref<NSInvocation> invocationWithMethodSignature(const Ref<NSMethodSignature>& signature);

  const Ref<NSMethodSignature>& methodSignature() const { return signature_; }
  const id& target() const { return target_; }
  void setTarget(id target) { target_ = std::move(target); }
  const std::string& selector() const { return selector_; }
  void setSelector(std::string selector) { selector_ = std::move(selector); }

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
  Ref<NSMethodSignature> signature_;
  id target_;
  std::string selector_;
  std::vector<Slot> arguments_;
  Slot result_;
};
