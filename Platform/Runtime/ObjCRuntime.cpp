/*
 * Keeps the class and protocol registries behind one reader-writer lock, and sends messages.
 * msgSend finds the method with lookUpMethod, which takes the class-method table for a class
 * object and the instance table otherwise, then checks the slots with argumentMismatch and calls
 * the implementation inside a failure-injection scope. MethodLookupCache lets a call site skip the
 * lookup through a sequence lock: find uses the held answer only while the count is even and
 * unchanged, and tryKeep claims the writer's role with a single compare-exchange, so no thread
 * blocks.
 */
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/FailureInjection.h"

#include <map>
#include <shared_mutex>

namespace objc {
namespace {

struct Registry {
  std::shared_mutex mutex;
  // std::less<> lets find take a string_view without building a std::string.
  std::map<std::string, ObjCClass*, std::less<>> classes;
  std::map<std::string, ObjCProtocol*, std::less<>> protocols;
};

Registry& registry() {
  // Never deleted, so registrations and lookups stay valid while statics are destroyed.
  static auto* const instance = new Registry();  // lives for the whole run
  return *instance;
}

}  // namespace

void registerClass(ObjCClass* cls) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  // emplace leaves an existing entry alone, so a second class registered under the same name does
  // not replace the first.
  r.classes.emplace(cls->name(), cls);
}

ObjCClass* classNamed(std::string_view name) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.classes.find(name);
  return it == r.classes.end() ? nullptr : it->second;
}

std::vector<ObjCClass*> registeredClasses() {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  std::vector<ObjCClass*> all;
  all.reserve(r.classes.size());
  for (auto& [name, cls] : r.classes) all.push_back(cls);
  return all;
}

// fatalError on each missing name, so the first unregistered name in the list stops the check.
void requireRegisteredClasses(std::string_view library, std::span<const std::string_view> names) {
  for (std::string_view name : names)
    if (!classNamed(name))
      fatalError(std::string(library) + " looks up the class \"" + std::string(name) + "\", which is not registered");
}

ObjCProtocol* protocol(std::string_view name) {
  Registry& r = registry();
  // Exclusive even for the lookup, so two threads asking for the same new name cannot both make a
  // protocol.
  std::unique_lock lock(r.mutex);
  auto it = r.protocols.find(name);
  if (it != r.protocols.end()) return it->second;
  // Owns every protocol made here, keeping the raw pointers in the map valid for the whole run.
  static auto* const owned = new std::vector<Ref<ObjCProtocol>>();
  owned->push_back(std::make_shared<ObjCProtocol>(std::string(name)));
  return r.protocols.emplace(std::string(name), owned->back().get()).first->second;
}

ObjCProtocol* protocolNamed(std::string_view name) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  auto it = r.protocols.find(name);
  return it == r.protocols.end() ? nullptr : it->second;
}

const MethodEntry* lookUpMethod(const NSObject& target, std::string_view selector) {
  // Class objects are exactly of the class "Class"; no cast needed on this hot path.
  if (target.objcClass() == ObjCClass::staticClass())
    return static_cast<const ObjCClass&>(target).classMethod(selector);
  return target.objcClass()->instanceMethod(selector);
}

MethodLookup MethodLookupCache::find(const NSObject& target, std::string_view selector) {
  const NSObject* owner = methodTableOwner(target);
  uint64_t generation = ObjCClass::methodTablesGeneration();
  uint64_t sequence = sequence_.load(std::memory_order_acquire);
  // An odd count means a writer is midway, so the held fields are skipped and the method is looked
  // up directly.
  if (!(sequence & 1)) {
    const NSObject* heldOwner = owner_.load(std::memory_order_relaxed);
    uint64_t heldGeneration = generation_.load(std::memory_order_relaxed);
    const MethodEntry* heldMethod = method_.load(std::memory_order_relaxed);
    // Orders the field loads before the second read of the count, so an unchanged count proves no
    // write happened in between.
    std::atomic_thread_fence(std::memory_order_acquire);
    // Once any method is added anywhere, the generation differs and the held answer is ignored,
    // even for the same owner.
    if (sequence_.load(std::memory_order_relaxed) == sequence && heldOwner == owner && heldGeneration == generation)
      return {heldMethod, owner, generation};
  }
  // The generation was read before this lookup, so a method added during it leaves this answer
  // marked with the older generation, and the next find looks up again.
  MethodLookup lookup{lookUpMethod(target, selector), owner, generation};
  tryKeep(sequence, lookup);
  return lookup;
}

bool MethodLookupCache::tryKeep(uint64_t sequence, const MethodLookup& lookup) {
  // Fails when the count was odd or has moved: for example, read 4 while another thread kept its
  // answer (now 6), the exchange fails and nothing is written.
  if ((sequence & 1) || !sequence_.compare_exchange_strong(sequence, sequence + 1, std::memory_order_relaxed))
    return false;
  // No field written below is seen by a reader that could miss the odd count.
  std::atomic_thread_fence(std::memory_order_release);
  owner_.store(lookup.owner, std::memory_order_relaxed);
  generation_.store(lookup.generation, std::memory_order_relaxed);
  method_.store(lookup.method, std::memory_order_relaxed);
  // Even again, which publishes the three fields to readers that acquire this count.
  sequence_.store(sequence + 2, std::memory_order_release);
  return true;
}

void MethodLookupCache::forget() {
  // A writer holds the count odd for three stores only.
  while (!tryKeep(sequence_.load(std::memory_order_relaxed), MethodLookup{})) {}
}

std::optional<std::string> argumentMismatch(const NSMethodSignature& signature, std::span<const Slot> arguments) {
  const auto& types = signature.argumentTypes();
  if (arguments.size() != types.size())
    return "expected " + std::to_string(types.size()) + " arguments, got " + std::to_string(arguments.size());
  for (size_t i = 0; i < types.size(); ++i) {
    TypeCode given = arguments[i].type();
    // An object slot may carry a block object and a block slot may be none.
    bool objectLike = (types[i] == TypeCode::Object || types[i] == TypeCode::Block) && arguments[i].isObject();
    // Otherwise the types must match exactly; the first slot is reported as argument 2.
    if (given != types[i] && !objectLike)
      return "argument " + std::to_string(i + 2) + " has type " + std::string(encodingText(given)) + ", expected " +
             std::string(encodingText(types[i]));
  }
  return std::nullopt;
}

void checkArguments(const NSMethodSignature& signature, std::span<const Slot> arguments, std::string_view what) {
  if (auto mismatch = argumentMismatch(signature, arguments))
    throw NSException(NSException::InvalidArgument, std::string(what) + ": " + *mismatch);
}

static std::string methodName(const NSObject& target, std::string_view selector) {
  // A full dynamic_cast is used here, unlike lookUpMethod's class check, because this is reached
  // only when building an error message.
  bool isClass = dynamic_cast<const ObjCClass*>(&target) != nullptr;
  std::string name = isClass ? static_cast<const ObjCClass&>(target).name() : target.className();
  return std::string(isClass ? "+[" : "-[") + name + " " + std::string(selector) + "]";
}

Slot msgSend(const id& target, std::string_view selector, std::span<const Slot> arguments) {
  // A null target gets an empty Slot, with no lookup.
  if (!target) return Slot();
  const MethodEntry* entry = lookUpMethod(*target, selector);
  if (!entry)
    throw NSException(NSException::InvalidArgument,
                      methodName(*target, selector) + ": unrecognized selector sent to " +
                          (dynamic_cast<const ObjCClass*>(target.get()) ? "class" : "instance"));
  if (auto mismatch = argumentMismatch(*entry->signature, arguments))
    throw NSException(NSException::InvalidArgument, methodName(*target, selector) + ": " + *mismatch);
  // The scope stays open for the whole call to the implementation.
  const FailureInjection::PlaceScope place(target.get(), entry->selector, arguments);
  return entry->imp(target.get(), arguments);
}

}  // namespace objc
