#pragma once
// A class as a runtime value: name, superclass, factory, instance and class
// method tables and adopted protocols. Class objects live for the whole run.
#include <atomic>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Runtime/NSMethodSignature.h"
#include "Platform/Runtime/NSObject.h"
#include "Platform/Runtime/Slot.h"

/// A method's implementation: receiver (the class object for class
/// methods) and the argument slots, already checked against the signature.
using MethodImp = std::function<Slot(NSObject* receiver, std::span<const Slot> arguments)>;

struct MethodEntry {
  std::string selector;
  Ref<NSMethodSignature> signature;
  MethodImp imp;
  /// The runtime class of an object result, when the binding knows it (a
  /// bound `Ref<T>` result); none otherwise. Lets a caller follow a chain of
  /// properties through the method tables without an instance.
  ObjCClass* (*resultClass)() = nullptr;
  /// The declaration that added the method (the class's own or a
  /// category's, see ObjCClass::addDeclaration), set by the class when the
  /// method is added; none for one added outside any. A declaration is code
  /// of the library that declares it, so the method can be traced to that
  /// library.
  void (*declaration)() = nullptr;

  /// An entry without an implementation withholds its selector: the class
  /// and its subclasses do not answer it, although a superclass does (see
  /// ObjCClass::withholdInstanceSelector).
  bool withholds() const { return !imp; }
};

class ObjCClass : public NSObject {
  // Class objects are themselves objects of the class "Class".
  VX_OBJECT_NAMED(ObjCClass, NSObject, "Class")
 public:
  using Factory = id (*)();
  ObjCClass(std::string name, ObjCClass* superclass, Factory factory);

  /// The class object of C++ class T (made once, never freed).
  template <class T> static ObjCClass* classFor(const char* runtimeName);

  const std::string& name() const { return name_; }
  ObjCClass* superclass() const { return superclass_; }
  /// Whether this class is `other` or inherits from it.
  bool isSubclassOfClass(const ObjCClass* other) const {
    for (const ObjCClass* cls = this; cls; cls = cls->superclass_)
      if (cls == other) return true;
    return false;
  }

  /// A new, uninitialised instance; none for a class without a factory.
  id createInstance() const;
  bool canCreateInstances() const { return factory_ != nullptr; }

  /// A declaration of the class's face (its own, or a category's from
  /// another library): a function that adds the class's methods and
  /// protocols. It is kept, not run: the class's declarations run, in the
  /// order they were added and after its superclass's, the first time
  /// anything reads or changes its method tables or protocols (from any
  /// thread, once). One added after that runs at once; one added twice runs
  /// once.
  using Declaration = void (*)();
  void addDeclaration(Declaration declaration);
  /// Runs the declarations of this class and its superclasses that have not
  /// run yet. Every reader and writer of the tables below calls it first;
  /// once they have run it is one load.
  void declareFace() const {
    if (!faceDeclared_.load(std::memory_order_acquire)) [[unlikely]]
      declarePendingFace();
  }

  /// Method lookup through the superclass chain; none when not found or
  /// when the nearest class that names the selector withholds it.
  const MethodEntry* instanceMethod(std::string_view selector) const;
  const MethodEntry* classMethod(std::string_view selector) const;
  bool instancesRespondToSelector(std::string_view selector) const { return instanceMethod(selector); }
  /// Whether the nearest class of the chain that names the selector
  /// withholds it: the class answers it no more, although a superclass
  /// does (or would).
  bool withholdsInstanceSelector(std::string_view selector) const;
  /// Selectors of this class only (not inherited), in registration order;
  /// those it withholds are listed apart.
  std::vector<std::string> ownInstanceSelectors() const;
  std::vector<std::string> ownClassSelectors() const;
  std::vector<std::string> ownWithheldInstanceSelectors() const;
  /// Whether the method instances answer `selector` with is only a stop (a
  /// fatal error): the nearest class of the chain that marks the selector
  /// as one, or names it in its table, says.
  bool instanceSelectorStops(std::string_view selector) const;

  /// Adds (or replaces) a method. Any library may add methods to any class
  /// when it registers itself: this is how categories work. The method
  /// tables and adopted protocols of all classes share one lock: changes
  /// take it alone, lookups together.
  void addInstanceMethod(MethodEntry entry);
  void addClassMethod(MethodEntry entry);
  /// Takes an inherited instance selector off this class and its
  /// subclasses (a subclass may answer it again with a method of its own):
  /// what a class whose instances cannot be made that way declares, so that
  /// whoever asks the class learns it before sending the message.
  void withholdInstanceSelector(std::string selector);
  /// Marks the method that instances of this class and its subclasses
  /// answer `selector` with (their own or inherited) as only a stop, until
  /// a subclass answers it with a method of its own: what a class whose
  /// face shows a plain initialiser it does not support declares, so that
  /// whoever means to make an instance with it learns it first.
  void markInstanceSelectorStops(std::string selector);
  /// Changes whenever a method is added to or replaced in any class. A
  /// lookup kept from before a change may be stale: its entry can still be
  /// read (entries are never freed, a replaced one included) but may no
  /// longer be the one a message reaches.
  static uint64_t methodTablesGeneration() { return methodTablesGeneration_.load(std::memory_order_acquire); }

  /// Binds a C++ callable as a method; the encoding follows from its
  /// signature. Instance methods take a member function pointer or a
  /// callable whose first parameter is a pointer to the receiver's class;
  /// class methods take any callable without a receiver.
  template <class F> void addInstanceMethod(std::string selector, F function);
  template <class F> void addClassMethod(std::string selector, F function);
  /// A key-value coded property: "name" reads, "setName:" writes.
  template <class G> void addProperty(const std::string& name, G getter);
  template <class G, class S> void addProperty(const std::string& name, G getter, S setter);

  void addProtocol(ObjCProtocol* protocol);
  /// Whether this class or a superclass adopts the protocol (or one that
  /// inherits from it).
  bool conformsToProtocol(const ObjCProtocol* protocol) const;

  /// What a value of this class is to the interpreter, kept here by the
  /// interpreter (which gives the numbers their meaning); 0 until it first
  /// asks about the class.
  uint8_t interpreterKind() const { return interpreterKind_.load(std::memory_order_relaxed); }
  void setInterpreterKind(uint8_t kind) const { interpreterKind_.store(kind, std::memory_order_relaxed); }

  // Class objects answer class messages.
  bool respondsToSelector(std::string_view selector) const override;
  std::string description() const override { return name_; }

 private:
  static ObjCClass* make(const char* name, ObjCClass* superclass, Factory factory);
  void declarePendingFace() const;
  struct Table {
    // Selector (the text of an entry, which never moves) to its place in
    // `current`.
    std::unordered_map<std::string_view, size_t> index;
    // Every entry ever added, never freed nor moved, so that a method found
    // before a change stays readable. Nothing is allocated before the first.
    std::forward_list<MethodEntry> entries;
    // The entries in use, in registration order; a replaced one in its place.
    std::vector<const MethodEntry*> current;
    const MethodEntry* find(std::string_view selector) const;
    void add(MethodEntry entry);
  };
  static inline std::atomic<uint64_t> methodTablesGeneration_{0};
  std::string name_;
  ObjCClass* superclass_;
  Factory factory_;
  Table instanceMethods_, classMethods_;
  std::vector<ObjCProtocol*> protocols_;
  std::vector<std::string> stoppingInstanceSelectors_;
  mutable std::atomic<uint8_t> interpreterKind_{0};
  // Set once every declaration of this class and its superclasses has run.
  mutable std::atomic<bool> faceDeclared_{false};
  // Guarded by the lock that serialises declarations (see ObjCClass.cpp):
  // the declarations added, how many of them have run, and whether this
  // class's are running now (on the thread holding that lock).
  std::vector<Declaration> declarations_;
  mutable size_t declarationsRun_ = 0;
  mutable bool declaring_ = false;
};

#include "Platform/Runtime/MethodBinding.h"

template <class T> ObjCClass* ObjCClass::classFor(const char* runtimeName) {
  ObjCClass* superclass = nullptr;
  if constexpr (!std::is_void_v<typename T::Superclass>) superclass = T::Superclass::staticClass();
  Factory factory = nullptr;
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    factory = []() -> id { return std::make_shared<T>(); };
  return make(runtimeName, superclass, factory);
}

template <class F> void ObjCClass::addInstanceMethod(std::string selector, F function) {
  addInstanceMethod(runtime_binding::bindInstance(std::move(selector), std::move(function)));
}

template <class F> void ObjCClass::addClassMethod(std::string selector, F function) {
  addClassMethod(runtime_binding::bindClass(std::move(selector), std::move(function)));
}

template <class G> void ObjCClass::addProperty(const std::string& name, G getter) { addInstanceMethod(name, getter); }

template <class G, class S> void ObjCClass::addProperty(const std::string& name, G getter, S setter) {
  addInstanceMethod(name, getter);
  std::string setterName = "set" + name + ":";
  if (!name.empty()) setterName[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  addInstanceMethod(std::move(setterName), setter);
}
