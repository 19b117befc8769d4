#pragma once
// Creation through a function that yields the finished instance, so that an
// initialiser can answer an instance of a derived class: the object being
// initialised is dropped and the function's result is used in its place.
// Adopted (runtime protocol "InitWithBlock") by VXMethodArgument and VXInvocation.
#include <functional>

#include "Platform/Runtime/Ref.h"

template <class T> class InitWithBlock {
 public:
  static Ref<T> initWithBlock(const std::function<Ref<T>()>& block) { return block(); }
};
