#pragma once
// A block made at run time: a callable object with a signature.
#include <functional>
#include <span>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSBlock : public NSObject {
  VX_OBJECT(NSBlock, NSObject)
 public:
  using Body = std::function<Slot(std::span<const Slot> arguments)>;
  NSBlock() = default;
  /// `signature` holds the result and argument types (no receiver, no selector).
  NSBlock(Ref<NSMethodSignature> signature, Body body);

  /// A block from a typed C++ callable; the signature follows from its type.
  template <class F> static Ref<NSBlock> make(F function);

  const Ref<NSMethodSignature>& signature() const { return signature_; }
  /// Calls the block. The arguments must match the signature in number and
  /// type (NSInvalidArgumentException otherwise).
  Slot invokeWithArguments(std::span<const Slot> arguments) const;
  /// The message the block was first passed to, kept under failure
  /// injection only (FailureInjection.h); empty otherwise.
  const std::string& passedTo() const { return passedTo_; }
  void setPassedTo(std::string message) const { passedTo_ = std::move(message); }

  template <class... A> Slot operator()(A&&... arguments) const {
    Slot slots[] = {Slot(std::forward<A>(arguments))..., Slot()};
    return invokeWithArguments(std::span<const Slot>(slots, sizeof...(A)));
  }

 private:
  Ref<NSMethodSignature> signature_;
  Body body_;
  mutable std::string passedTo_;
};

template <class F> Ref<NSBlock> NSBlock::make(F function) {
  using namespace runtime_binding;
  using Traits = Callable<F>;
  using R = typename Traits::Result;
  using Args = typename Traits::Args;
  return std::make_shared<NSBlock>(Codes<Args>::template signature<R>(),
                                   [function](std::span<const Slot> args) -> Slot {
                                     return invokeWith<R>(function, args, static_cast<Args*>(nullptr),
                                                          std::make_index_sequence<std::tuple_size_v<Args>>());
                                   });
}
