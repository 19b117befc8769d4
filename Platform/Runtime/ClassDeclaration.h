#pragma once
// What a class shows the runtime, declared once, in the class's own unit.
//
// A class (or a category: a struct that adds to a class it does not own)
// has one static function that takes a declaration and says, a line each,
// which methods, class methods, key-value coded properties and protocols it
// offers:
//
//   void UILabel::declareRuntimeFace(objc::ClassDeclaration<UILabel>& d) {
//     d.property("text", &UILabel::text, &UILabel::setText);
//     d.method("sizeThatFits:", &UILabel::sizeThatFits);
//   }
//
// Encodings follow from the C++ signatures (see MethodBinding.h), so a
// declaration cannot disagree with the code. A library registers itself
// with one flat list, objc::declareClasses<UIView, UILabel, ...>(), which
// makes each class findable by name at once and keeps its declaration, run
// with the declaration type its function takes (a library may extend
// ClassDeclaration with entries of its own) when the class is first asked
// about its methods or protocols. A class without a declaration function is
// only registered.
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace objc {

namespace declaration_detail {

/// A member function of a base of T that has no runtime class of its own
/// (an interface the class implements), called on a receiver checked to be
/// a T.
template <class T, class F> struct OnReceiver;
template <class T, class R, class B, class... A> struct OnReceiver<T, R (B::*)(A...)> {
  R (B::*function)(A...);
  R operator()(T* self, A... a) const { return (self->*function)(std::forward<A>(a)...); }
};
template <class T, class R, class B, class... A> struct OnReceiver<T, R (B::*)(A...) const> {
  R (B::*function)(A...) const;
  R operator()(const T* self, A... a) const { return (self->*function)(std::forward<A>(a)...); }
};

template <class T, class F> auto onReceiver(F function) {
  if constexpr (std::is_member_function_pointer_v<F>) {
    using B = typename runtime_binding::Callable<F>::Class;
    if constexpr (!std::is_base_of_v<NSObject, B> && std::is_base_of_v<B, T>) return OnReceiver<T, F>{function};
    else return function;
  } else {
    return function;
  }
}

}  // namespace declaration_detail

template <class T> class ClassDeclaration {
 public:
  using Class = T;
  explicit ClassDeclaration(ObjCClass* cls = T::staticClass()) : cls_(cls) {}
  ClassDeclaration(const ClassDeclaration&) = delete;
  ClassDeclaration& operator=(const ClassDeclaration&) = delete;

  ObjCClass* objcClass() const { return cls_; }

  /// An instance method: a member function of T (or of a base, an
  /// interface without a runtime class included), or a callable whose first
  /// parameter is the receiver (a pointer or a reference).
  template <class F> ClassDeclaration& method(std::string selector, F function) {
    cls_->addInstanceMethod(std::move(selector), declaration_detail::onReceiver<T>(std::move(function)));
    return *this;
  }
  /// A class method: a callable without a receiver.
  template <class F> ClassDeclaration& classMethod(std::string selector, F function) {
    cls_->addClassMethod(std::move(selector), std::move(function));
    return *this;
  }
  /// A read-only property "name".
  template <class G> ClassDeclaration& property(const std::string& name, G getter) {
    cls_->addProperty(name, declaration_detail::onReceiver<T>(std::move(getter)));
    return *this;
  }
  /// A property: "name" reads, "setName:" writes.
  template <class G, class S> ClassDeclaration& property(const std::string& name, G getter, S setter) {
    cls_->addProperty(name, declaration_detail::onReceiver<T>(std::move(getter)),
                      declaration_detail::onReceiver<T>(std::move(setter)));
    return *this;
  }
  /// Takes an inherited instance method off the class and its subclasses:
  /// `d.withholds("init")` for a class that cannot be made without
  /// arguments, so that the class answers no plain initialiser.
  ClassDeclaration& withholds(std::string selector) {
    cls_->withholdInstanceSelector(std::move(selector));
    return *this;
  }
  /// Marks a selector the class answers, itself or through a superclass,
  /// as only a stop: `d.stops("init")` for a class whose face shows a plain
  /// initialiser that ends the launch (ObjCClass::instanceSelectorStops), so
  /// that nothing makes an instance with it unasked.
  ClassDeclaration& stops(std::string selector) {
    cls_->markInstanceSelectorStops(std::move(selector));
    return *this;
  }
  /// "initWithCoder:", answered with none: nothing here reads interface
  /// archives, so an object asked to come from one does not come to be.
  ClassDeclaration& readsNoArchives() {
    return method(
        "initWithCoder:", +[](T*, id) -> id { return nullptr; });
  }
  /// Called once the class's declaration function has run; a declaration
  /// that extends this one completes its own entries here.
  void finish() {}

  /// Adopts the protocol (made on first use when given by name).
  ClassDeclaration& adopts(ObjCProtocol* adopted) {
    cls_->addProtocol(adopted);
    return *this;
  }
  ClassDeclaration& adopts(std::string_view protocolName) { return adopts(protocol(protocolName)); }

 private:
  ObjCClass* cls_;
};

namespace declaration_detail {

template <class T, class = void> struct HasDeclaration : std::false_type {};
template <class T> struct HasDeclaration<T, std::void_t<decltype(&T::declareRuntimeFace)>> : std::true_type {};

template <class F> struct FirstParameter;
template <class D> struct FirstParameter<void (*)(D&)> {
  using Declaration = D;
};

/// Whether T declares its own face: a category (not an object class)
/// always does; a class only when its declaration function is its own, not
/// one inherited from a superclass.
template <class T> constexpr bool declaresOwnFace() {
  if constexpr (!HasDeclaration<T>::value) {
    return false;
  } else {
    using Declaration = typename FirstParameter<decltype(&T::declareRuntimeFace)>::Declaration;
    return !std::is_base_of_v<NSObject, T> || std::is_same_v<typename Declaration::Class, T>;
  }
}

/// Runs T's declaration function on a declaration of the class it declares.
template <class T> [[gnu::visibility("hidden")]] void runDeclaration() {
  using Declaration = typename FirstParameter<decltype(&T::declareRuntimeFace)>::Declaration;
  Declaration declaration(Declaration::Class::staticClass());
  T::declareRuntimeFace(declaration);
  declaration.finish();
}

template <class T> void declare() {
  if constexpr (declaresOwnFace<T>()) {
    using Declaration = typename FirstParameter<decltype(&T::declareRuntimeFace)>::Declaration;
    ObjCClass* cls = Declaration::Class::staticClass();
    registerClass(cls);
    cls->addDeclaration(&runDeclaration<T>);
  } else {
    registerClass(T::staticClass());
  }
}

}  // namespace declaration_detail

/// Registers each class in order and keeps its declaration, which runs the
/// first time the class is asked about its face (see
/// ObjCClass::addDeclaration): a superclass's before its subclass's, a
/// class's declarations in the order they were registered. Each library
/// calls this once, from its idempotent registration function.
template <class... T> void declareClasses() { (declaration_detail::declare<T>(), ...); }

}  // namespace objc
