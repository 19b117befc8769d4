#pragma once
// What a value is to the interpreter, by its class: a statement to run, a
// variable to read, a function parameter or placeholder to replace, a list
// or dictionary to look into, a number, the null object, or anything else.
// The classes named here have disjoint class chains, so every class has
// exactly one kind: the first of them met walking up from it.
#include <array>
#include <atomic>
#include <cstdint>

#include "Runtime/ObjCClass.h"

struct InvocationValueKinds {
  enum class Kind : uint8_t {
    other,
    functionParameter,
    placeholder,
    invocation,
    list,
    dictionary,
    variable,
    number,
    null,
  };

  /// The kind of the instances of `cls` (none is `other`): one walk up its
  /// class chain the first time a class is met, remembered after.
  static Kind ofClass(const ObjCClass* cls) {
    auto address = reinterpret_cast<uintptr_t>(cls);
    uintptr_t word = memo_[place(address)].load(std::memory_order_relaxed);
    // An empty entry (0) matches only none, whose kind is `other` (0).
    if ((word >> kindBits) == address) return static_cast<Kind>(word & kindMask);
    return remember(cls);
  }
  /// The kind of the value's class (none is `other`).
  static Kind of(const NSObject* value) { return value ? ofClass(value->objcClass()) : Kind::other; }
  static Kind of(const id& value) { return of(value.get()); }

  /// Whether a value of this kind is, or may hold, something the placeholder
  /// replacement treats before a statement runs.
  static bool needsReplacement(Kind kind) {
    switch (kind) {
      case Kind::functionParameter:
      case Kind::placeholder:
      case Kind::invocation:
      case Kind::list:
      case Kind::dictionary: return true;
      default: return false;
    }
  }

 private:
  // The kinds of the classes met lately, so that most values skip the walk.
  // Class objects are never freed and never change superclass, so an entry
  // cannot go stale. Each entry is one word, the class's address shifted up
  // with the kind in the four bits below it (user-space addresses leave the
  // top bits free), so threads that share the memo never read half an
  // entry; two classes that share a place simply take turns.
  static constexpr unsigned kindBits = 4;
  static constexpr uintptr_t kindMask = (uintptr_t{1} << kindBits) - 1;
  static constexpr unsigned placeBits = 7;
  /// Spreads the addresses, which share their low and high bits, over the places.
  static size_t place(uintptr_t address) {
    return static_cast<size_t>((static_cast<uint64_t>(address) * 0x9E3779B97F4A7C15ull) >> (64 - placeBits));
  }
  /// Walks up the class chain and remembers the kind found.
  static Kind remember(const ObjCClass* cls);
  static inline std::array<std::atomic<uintptr_t>, size_t{1} << placeBits> memo_{};
};
