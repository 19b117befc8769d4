#pragma once
// A reference that always holds an object: made from a Ref that holds one
// (none is the broken invariant of unwrapping nothing) and read as that
// Ref. What a success holds when it stands for an object, so that whoever
// reads the success need not ask again whether there is one.
//
// It has no moved-from state: moving it copies the reference.
#include <utility>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"

template <class T> class NonNullRef {
 public:
  explicit NonNullRef(Ref<T> object) : object_(std::move(object)) {
    if (!object_) fatalError(kFoundNilWhileUnwrapping);
  }
  NonNullRef(const NonNullRef&) = default;
  NonNullRef& operator=(const NonNullRef&) = default;
  ~NonNullRef() = default;

  const Ref<T>& ref() const { return object_; }
  operator const Ref<T>&() const { return object_; }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return object_.get(); }
  T& operator*() const { return *object_; }

 private:
  Ref<T> object_;
};
