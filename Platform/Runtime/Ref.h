#pragma once
// Ownership vocabulary of the object runtime: every runtime object is owned
// by a shared pointer and referred to weakly where it points back at an owner.
#include <memory>

#include "Platform/CoreFoundation/NSIntegerTypes.h"

class NSObject;

template <class T> using Ref = std::shared_ptr<T>;
template <class T> using WeakRef = std::weak_ptr<T>;

/// Any object, as the dynamic runtime passes it around.
using id = Ref<NSObject>;

/// Down-cast of an object; none when it is not of that class.
template <class T, class U> Ref<T> cast(const Ref<U>& object) { return std::dynamic_pointer_cast<T>(object); }
