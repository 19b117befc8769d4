#pragma once
// Root of every runtime object.
//
// Objects are made with std::make_shared (or a class's factory) and then
// initialised; an initialiser may call virtual methods and hand out
// shared_from_this(). Each class names itself to the runtime with
// VX_OBJECT(Self, Super) in its body, which gives it a class object.
#include <atomic>
#include <string>
#include <string_view>

#include "Platform/Runtime/Ref.h"

class ObjCClass;
class ObjCProtocol;
class NSMethodSignature;
namespace objc {
// What a class shows the runtime (ClassDeclaration.h).
template <class T> class ClassDeclaration;
}  // namespace objc

class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  using Superclass = void;
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject();

  static ObjCClass* staticClass() {
    ObjCClass* cls = classObject_.load(std::memory_order_acquire);
    return cls ? cls : makeClassObject();
  }
  /// The object's runtime class.
  virtual ObjCClass* objcClass() const;
  const std::string& className() const;

  bool isKindOfClass(const ObjCClass* cls) const;
  bool isMemberOfClass(const ObjCClass* cls) const;
  bool conformsToProtocol(const ObjCProtocol* protocol) const;
  /// Whether a message with this selector reaches a method. Models answer
  /// it from their data, so it is virtual.
  virtual bool respondsToSelector(std::string_view selector) const;
  Ref<NSMethodSignature> methodSignatureForSelector(std::string_view selector) const;

  virtual bool isEqual(const NSObject* other) const { return other == this; }
  bool isEqual(const id& other) const { return isEqual(other.get()); }
  virtual size_t hash() const { return reinterpret_cast<size_t>(this); }
  virtual std::string description() const;

  /// The messages every object answers.
  static void declareRuntimeFace(objc::ClassDeclaration<NSObject>& d);

  id self() { return shared_from_this(); }
  id self() const { return std::const_pointer_cast<NSObject>(shared_from_this()); }
  template <class T> Ref<T> selfAs() const { return std::dynamic_pointer_cast<T>(self()); }

  /// Sends a message that takes no argument; the result comes boxed.
  id performSelector(std::string_view selector);

  /// Key-value coding: a key reads through the method named like it and
  /// writes through "set<Key>:". An unknown key throws NSUnknownKeyException.
  id valueForKey(std::string_view key);
  void setValueForKey(const id& value, std::string_view key);
  /// Keys joined by "."; a step that yields none ends the path with none.
  id valueForKeyPath(std::string_view keyPath);

  /// Tells the observers of a key that its value changed. Setters of
  /// observable properties call it; setting through key-value coding does.
  void didChangeValueForKey(std::string_view key);

 private:
  friend class KeyValueObserving;
  // The class object, once made: a class object is read on every message,
  // so it is kept where one load finds it; making it is kept off that path.
  [[gnu::cold, gnu::noinline]] static ObjCClass* makeClassObject();
  static inline std::atomic<ObjCClass*> classObject_{nullptr};
  std::atomic<bool> observed_{false};
};

/// Identity and equality helpers usable with none.
bool isEqualObjects(const id& a, const id& b);

#define VX_OBJECT_NAMED(Self, Super, RuntimeName)                                                               \
 public:                                                                                                        \
  using Superclass = Super;                                                                                     \
  using Super::isEqual;                                                                                         \
  static ObjCClass* staticClass() {                                                                             \
    ObjCClass* cls = classObject_.load(std::memory_order_acquire);                                              \
    return cls ? cls : makeClassObject();                                                                       \
  }                                                                                                             \
  ObjCClass* objcClass() const override { return staticClass(); }                                               \
  Ref<Self> selfRef() const { return std::static_pointer_cast<Self>(self()); }                                  \
                                                                                                                \
 private:                                                                                                       \
  /* Each library has its own copy of this function (inline members are */                                      \
  /* not exported): the class object published first is the process's one. */                                   \
  [[gnu::cold, gnu::noinline]] static ObjCClass* makeClassObject() {                                            \
    ObjCClass* const made = ObjCClass::classFor<Self>(RuntimeName);                                             \
    ObjCClass* published = nullptr;                                                                             \
    return classObject_.compare_exchange_strong(published, made, std::memory_order_acq_rel) ? made : published; \
  }                                                                                                             \
  static inline std::atomic<ObjCClass*> classObject_{nullptr};                                                  \
                                                                                                                \
 public:

/// Declares a runtime class named like its C++ class.
#define VX_OBJECT(Self, Super) VX_OBJECT_NAMED(Self, Super, #Self)
