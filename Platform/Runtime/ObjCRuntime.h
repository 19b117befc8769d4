#pragma once
// The runtime's registries: classes and protocols by name, and message
// sending by selector text.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/ObjCProtocol.h"

namespace objc {

/// Makes a class findable by its runtime name. Registering twice is harmless.
void registerClass(ObjCClass* cls);
template <class... T> void registerClasses() { (registerClass(T::staticClass()), ...); }
/// The registered class of that exact runtime name, or none.
ObjCClass* classNamed(std::string_view name);
std::vector<ObjCClass*> registeredClasses();
/// Checks, once a library has registered itself, that every class it finds
/// by runtime name is registered: a name that no class has stops the start
/// with a broken invariant naming the library and the name.
void requireRegisteredClasses(std::string_view library, std::span<const std::string_view> names);

/// The protocol of that name, made and registered on first use.
ObjCProtocol* protocol(std::string_view name);
/// The protocol of that name if one was made, or none.
ObjCProtocol* protocolNamed(std::string_view name);

/// The method a message to `target` reaches: a class method when the target
/// is a class object, an instance method otherwise.
const MethodEntry* lookUpMethod(const NSObject& target, std::string_view selector);
/// The object whose method table a message to `target` is looked up in: the
/// class object itself for a class object, else the target's class.
inline const NSObject* methodTableOwner(const NSObject& target) {
  ObjCClass* cls = target.objcClass();
  return cls == ObjCClass::staticClass() ? &target : cls;
}

/// A method lookup with what its answer depends on: the object whose table
/// it was made in (see methodTableOwner) and the method tables' generation
/// read before it was made.
struct MethodLookup {
  const MethodEntry* method = nullptr;  // none: the message is not answered
  const NSObject* owner = nullptr;
  uint64_t generation = 0;
};

/// Remembers, for one selector, the method its last message reached, the
/// table that method came from and the method tables' generation then. A
/// message to a target with the same table, no method having been added or
/// replaced anywhere since, reaches the same method without a new lookup.
/// Method tables and their entries are never freed, so a table cannot be
/// mistaken for another. Safe to share between threads: a hit takes no
/// lock; a copy starts empty.
class MethodLookupCache {
 public:
  MethodLookupCache() = default;
  MethodLookupCache(const MethodLookupCache&) {}
  MethodLookupCache& operator=(const MethodLookupCache&) {
    forget();
    return *this;
  }

  /// lookUpMethod(target, selector), served from the cache when it holds the
  /// answer. Every use of one cache must pass the same selector.
  const MethodEntry* lookUp(const NSObject& target, std::string_view selector) { return find(target, selector).method; }
  /// The same, with the table and generation the answer holds for.
  MethodLookup find(const NSObject& target, std::string_view selector);
  /// Drops what the cache holds, as before a change of selector.
  void forget();

 private:
  /// Keeps an answer unless another thread writes meanwhile (or wrote since
  /// `sequence` was read); answers whether it was kept.
  bool tryKeep(uint64_t sequence, const MethodLookup& lookup);

  // A sequence lock: the count is odd while one thread writes the fields
  // below. A reader takes them only when the count was even and the same
  // before and after it read them, and otherwise looks up by itself, so
  // nobody ever waits. The fields are atomics, read and written relaxed,
  // ordered by the fences around them.
  std::atomic<uint64_t> sequence_{0};
  std::atomic<const NSObject*> owner_{nullptr};  // none: nothing held
  std::atomic<uint64_t> generation_{0};
  std::atomic<const MethodEntry*> method_{nullptr};
};

/// Sends a message with argument slots. The slots must match the method's
/// signature in number and type; no target gives the zero result of none.
/// An unknown selector or mismatched arguments throw NSInvalidArgumentException.
Slot msgSend(const id& target, std::string_view selector, std::span<const Slot> arguments = {});

/// Typed message send: `objc::send<R>(target, "sel:", args...)`.
template <class R = id, class... A> R send(const id& target, std::string_view selector, A&&... arguments) {
  Slot slots[] = {runtime_binding::ArgTraits<std::decay_t<A>>::to(std::forward<A>(arguments))..., Slot()};
  Slot result = msgSend(target, selector, std::span<const Slot>(slots, sizeof...(A)));
  if constexpr (std::is_void_v<R>) return;
  else if constexpr (std::is_same_v<R, id>) return result.boxed();
  else return runtime_binding::ArgTraits<R>::from(result, 0);
}

/// Checks argument slots against a signature; throws NSInvalidArgumentException
/// naming `what` when the number or a type differs.
void checkArguments(const NSMethodSignature& signature, std::span<const Slot> arguments, std::string_view what);
/// How argument slots differ from a signature ("expected 2 arguments, got 1",
/// "argument 2 has type d, expected i"), or none when they fit. Lets a
/// caller build the name of the method only for the failure.
std::optional<std::string> argumentMismatch(const NSMethodSignature& signature, std::span<const Slot> arguments);

}  // namespace objc
