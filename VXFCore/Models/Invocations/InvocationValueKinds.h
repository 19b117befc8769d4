#pragma once
// What a value is to the interpreter, by its class: a statement to run, a
// variable to read, a function parameter or placeholder to replace, a list
// or dictionary to look into, a number, the null object, or anything else.
// The classes named here have disjoint class chains, so every class has
// exactly one kind: the first of them met walking up from it.
#include <cstdint>

#include "Platform/Runtime/ObjCClass.h"

struct InvocationValueKinds {
  /// Numbered from 1: a class keeps 0 until it is first asked about.
  enum class Kind : uint8_t {
    other = 1,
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
  /// class chain the first time the class is asked about, kept by the class
  /// object after (class objects are never freed and never change
  /// superclass, so the answer cannot go stale).
  static Kind ofClass(const ObjCClass* cls) {
    if (!cls) return Kind::other;
    if (uint8_t known = cls->interpreterKind()) return static_cast<Kind>(known);
    return remember(*cls);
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
  /// Walks up the class chain and keeps the kind found in the class object.
  static Kind remember(const ObjCClass& cls);
};
