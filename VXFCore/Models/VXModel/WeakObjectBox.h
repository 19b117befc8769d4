#pragma once
// A weak reference to one object, as a value: reading it gives the object
// while it is alive and none afterwards.
#include "Platform/Runtime/Ref.h"

template <class T> class WeakObjectBox {
 public:
  WeakObjectBox() = default;
  explicit WeakObjectBox(const Ref<T>& object) : weakObject_(object) {}

  Ref<T> weakObject() const { return weakObject_.lock(); }

 private:
  WeakRef<T> weakObject_;
};
