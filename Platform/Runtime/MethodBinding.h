// Binding of C++ callables as runtime methods. The type encoding is deduced
// from the C++ signature, so it can never disagree with the code; object
// arguments are checked against their declared class when the call is made.
//
// ObjCClass.h includes this file where the class is complete, and its
// method templates use it. Included first, this file brings ObjCClass.h in,
// whose inclusion of it reads the declarations below; the guard keeps them
// from being read twice, as #pragma once would keep them from being read
// there.
#include "Platform/Runtime/ObjCClass.h"
#ifndef PLATFORM_RUNTIME_METHOD_BINDING_H
#define PLATFORM_RUNTIME_METHOD_BINDING_H
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/Runtime/RuntimeIndex.h"

class NSBlock;
class NSString;

namespace runtime_binding {

// Conversions between std::string and text objects (defined with NSString).
id makeText(std::string utf8);
bool readText(const id& object, std::string& out);
/// The text of an immutable text object itself (none for any other object):
/// it lives as long as the object.
const std::string* immutableText(const id& object);
// Conversions between std::vector<id> and list objects (defined with NSArray).
id makeList(std::vector<id> objects);
bool readList(const id& object, std::vector<id>& out);
// Calls a block with argument slots (defined with NSBlock).
Slot callBlock(const Ref<NSBlock>& block, std::span<const Slot> arguments);

[[noreturn]] void wrongArgumentClass(size_t index, const std::string& wanted, const id& actual);
[[noreturn]] void wrongListElementClass(size_t index, const std::string& wanted, const id& element);
/// A raw value that names no case of an enum crossing the runtime: the
/// broken invariant of unwrapping an absent value.
[[noreturn]] void noEnumCase();
/// None where `selector` needs an object: an NSInvalidArgumentException
/// "<selector> needs an object, not nil".
[[noreturn]] void missingArgument(std::string_view selector);
/// An object that is not a class where a class is expected: an
/// NSInvalidArgumentException "a class object is expected, not <object>".
[[noreturn]] void notAClass(const id& object);
/// A negative position: an NSRangeException "index <index> is negative".
[[noreturn]] void negativeIndex(NSInteger index);
/// The class of a list result (NSArray).
ObjCClass* listClass();

template <class T> constexpr TypeCode scalarCode() {
  if constexpr (std::is_same_v<T, bool>) return TypeCode::Bool;
  else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>) return TypeCode::Char;
  else if constexpr (std::is_same_v<T, unsigned char>) return TypeCode::UChar;
  else if constexpr (std::is_same_v<T, short>) return TypeCode::Short;
  else if constexpr (std::is_same_v<T, unsigned short>) return TypeCode::UShort;
  else if constexpr (std::is_same_v<T, int>) return TypeCode::Int;
  else if constexpr (std::is_same_v<T, unsigned int>) return TypeCode::UInt;
  else if constexpr (std::is_same_v<T, long>) return TypeCode::Long;
  else if constexpr (std::is_same_v<T, unsigned long>) return TypeCode::ULong;
  else if constexpr (std::is_same_v<T, long long>) return TypeCode::LongLong;
  else if constexpr (std::is_same_v<T, unsigned long long>) return TypeCode::ULongLong;
  else if constexpr (std::is_same_v<T, float>) return TypeCode::Float;
  else if constexpr (std::is_same_v<T, double>) return TypeCode::Double;
  else static_assert(sizeof(T) == 0, "type has no runtime encoding");
}

/// Whether T names its own runtime class (VX_OBJECT). Then an object whose
/// runtime class is T's class or inherits from it is a T in C++ as well, and
/// a walk up the class chain answers what a dynamic_cast would, without
/// comparing type names across libraries.
template <class T, class = void> struct HasOwnRuntimeClass : std::false_type {};
template <class T>
struct HasOwnRuntimeClass<T, std::enable_if_t<std::is_same_v<decltype(std::declval<const T&>().selfRef()), Ref<T>>>>
    : std::true_type {};

/// The object as a T, or none when it is not one.
template <class T> T* objectAs(NSObject* object) {
  if constexpr (HasOwnRuntimeClass<T>::value)
    return object && object->objcClass()->isSubclassOfClass(T::staticClass()) ? static_cast<T*>(object) : nullptr;
  else return dynamic_cast<T*>(object);
}

template <class E, class = void> struct IsRuntimeEnum : std::false_type {};
template <class E> struct IsRuntimeEnum<E, std::void_t<decltype(objc::RuntimeEnum<E>::fromRaw(NSInteger()))>>
    : std::true_type {};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<std::shared_ptr<T>> : std::true_type {
  using Pointee = T;
};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {
  using Value = T;
};
template <class T> struct IsRefList : std::false_type {};
template <class T> struct IsRefList<std::vector<std::shared_ptr<T>>> : std::true_type {
  using Element = T;
};
template <class T> struct IsOptionalList {
  using List = void;
};
template <class T> struct IsOptionalList<std::optional<std::vector<std::shared_ptr<T>>>> {
  using List = std::vector<std::shared_ptr<T>>;
};
template <class T> struct IsFunction : std::false_type {};
template <class R, class... A> struct IsFunction<std::function<R(A...)>> : std::true_type {};

/// How one C++ type crosses a slot. Scalars cross as themselves; texts,
/// optional texts and optional scalars as objects (none for an absent
/// value); lists of objects as NSArray, each element checked; enums that
/// opted in (objc::RuntimeEnum) as their raw NSInteger.
template <class T, class = void> struct ArgTraits {
  static constexpr TypeCode code = scalarCode<T>();
  static T from(const Slot& slot, size_t) { return slot.as<T>(); }
  static Slot to(T value) { return Slot(value); }
};

/// The drawing structures cross as themselves.
template <class T, TypeCode Code> struct StructureTraits {
  static constexpr TypeCode code = Code;
  static T from(const Slot& slot, size_t) { return slot.as<T>(); }
  static Slot to(const T& value) { return Slot(value); }
};
template <> struct ArgTraits<CGPoint> : StructureTraits<CGPoint, TypeCode::Point> {};
template <> struct ArgTraits<CGSize> : StructureTraits<CGSize, TypeCode::Size> {};
template <> struct ArgTraits<CGRect> : StructureTraits<CGRect, TypeCode::Rect> {};
template <> struct ArgTraits<NSRange> : StructureTraits<NSRange, TypeCode::Range> {};
template <> struct ArgTraits<CLLocationCoordinate2D>
    : StructureTraits<CLLocationCoordinate2D, TypeCode::LocationCoordinate> {};

template <> struct ArgTraits<std::string> {
  static constexpr TypeCode code = TypeCode::Object;
  static std::string from(const Slot& slot, size_t index) {
    std::string text;
    if (slot.objectValue() && !readText(slot.objectValue(), text))
      wrongArgumentClass(index, "NSString", slot.objectValue());
    return text;
  }
  static Slot to(std::string value) { return Slot(makeText(std::move(value))); }
};

/// A text parameter taken by constant reference: the text of the argument
/// itself when that cannot change (an immutable text object, which the
/// argument slot keeps alive for the call), else a copy; no text reads as "".
class LentText {
 public:
  LentText(const Slot& slot, size_t index) {
    const id& object = slot.objectValue();
    if (!object) return;
    if (const std::string* text = immutableText(object)) {
      text_ = text;
    } else {
      if (!readText(object, copy_)) wrongArgumentClass(index, "NSString", object);
    }
  }
  LentText(const LentText&) = delete;
  LentText& operator=(const LentText&) = delete;
  operator const std::string&() const { return *text_; }

 private:
  std::string copy_;
  const std::string* text_ = &copy_;
};
struct LentTextArgument {};
template <> struct ArgTraits<LentTextArgument> {
  static constexpr TypeCode code = TypeCode::Object;
  static LentText from(const Slot& slot, size_t index) { return {slot, index}; }
};

/// A text argument taken as a view; the text lives until the call ends.
template <> struct ArgTraits<std::string_view> {
  static constexpr TypeCode code = TypeCode::Object;
  static std::string from(const Slot& slot, size_t index) { return ArgTraits<std::string>::from(slot, index); }
  static Slot to(std::string_view value) { return Slot(makeText(std::string(value))); }
};

/// An enum that opted in (objc::RuntimeEnum) crosses as its raw value; a
/// raw value its check refuses is refused as the enum says (the broken
/// invariant of unwrapping nothing unless it names its own refusal).
template <class E> struct ArgTraits<E, std::enable_if_t<IsRuntimeEnum<E>::value>> {
  using Raw = typename objc::RuntimeEnum<E>::Raw;
  static constexpr TypeCode code = scalarCode<Raw>();
  static E from(const Slot& slot, size_t) {
    Raw raw = slot.as<Raw>();
    std::optional<E> value = objc::RuntimeEnum<E>::fromRaw(raw);
    if (!value) [[unlikely]] {
      if constexpr (requires { objc::RuntimeEnum<E>::refuse(raw); }) objc::RuntimeEnum<E>::refuse(raw);
      noEnumCase();
    }
    return *value;
  }
  static Slot to(E value) { return Slot(static_cast<Raw>(value)); }
};

/// A position: NSInteger at the boundary, refused when negative.
template <> struct ArgTraits<objc::Index> {
  static constexpr TypeCode code = TypeCode::LongLong;
  static objc::Index from(const Slot& slot, size_t) {
    NSInteger index = slot.as<NSInteger>();
    if (index < 0) [[unlikely]]
      negativeIndex(index);
    return objc::Index(static_cast<size_t>(index));
  }
  static Slot to(objc::Index value) { return Slot(static_cast<NSInteger>(value.value)); }
};

/// A class object: none stays none; any other object is refused.
template <> struct ArgTraits<ObjCClass*> {
  static constexpr TypeCode code = TypeCode::Object;
  static ObjCClass* from(const Slot& slot, size_t) {
    const id& object = slot.objectValue();
    if (!object) return nullptr;
    ObjCClass* cls = objectAs<ObjCClass>(object.get());
    if (!cls) [[unlikely]]
      notAClass(object);
    return cls;
  }
  static Slot to(ObjCClass* cls) { return Slot::object(TypeCode::Object, cls ? cls->self() : id()); }
};
template <> struct ArgTraits<const ObjCClass*> {
  static constexpr TypeCode code = TypeCode::Object;
  static const ObjCClass* from(const Slot& slot, size_t index) { return ArgTraits<ObjCClass*>::from(slot, index); }
  static Slot to(const ObjCClass* cls) { return ArgTraits<ObjCClass*>::to(const_cast<ObjCClass*>(cls)); }
};

/// An object argument that cannot be none, of class T: what a parameter
/// `T&` (or `const T&`) of a runtime class takes, and what objc::nonNull
/// makes of a `Ref<T>` parameter. It keeps the object alive for the call.
template <class T> struct NonNull {
  Ref<T> object;
  operator T&() const { return *object; }
  operator const Ref<T>&() const { return object; }
};
template <class T> struct ArgTraits<NonNull<T>> {
  static constexpr TypeCode code = TypeCode::Object;
  static NonNull<T> from(const Slot& slot, size_t index, std::string_view selector) {
    if (!slot.objectValue()) [[unlikely]]
      missingArgument(selector);
    return NonNull<T>{ArgTraits<Ref<T>>::from(slot, index)};
  }
  static Slot to(const NonNull<T>& value) { return ArgTraits<Ref<T>>::to(value.object); }
};

/// An optional text, scalar or enum: an object (an enum as its raw value),
/// none when absent.
template <class T> struct ArgTraits<std::optional<T>, std::enable_if_t<!IsRefList<T>::value>> {
  static constexpr TypeCode code = TypeCode::Object;
  static std::optional<T> from(const Slot& slot, size_t index) {
    if (!slot.objectValue()) return std::nullopt;
    if constexpr (std::is_same_v<T, std::string>) {
      return ArgTraits<std::string>::from(slot, index);
    } else if constexpr (IsRuntimeEnum<T>::value) {
      return ArgTraits<T>::from(Slot::unboxed(ArgTraits<T>::code, slot.objectValue()), index);
    } else {
      static_assert(std::is_arithmetic_v<T>, "an optional crosses the runtime as text or a number");
      return Slot::unboxed(scalarCode<T>(), slot.objectValue()).template as<T>();
    }
  }
  static Slot to(const std::optional<T>& value) {
    if (!value) return Slot(nullptr);
    if constexpr (std::is_same_v<T, std::string>) return ArgTraits<std::string>::to(*value);
    else if constexpr (IsRuntimeEnum<T>::value) return Slot(ArgTraits<T>::to(*value).boxed());
    else return Slot(Slot(*value).boxed());
  }
};

/// A list of objects of one class, as NSArray; none reads as an empty list.
/// A list handed out holds NSNull where an element is missing.
template <class T> struct ArgTraits<std::vector<std::shared_ptr<T>>> {
  static constexpr TypeCode code = TypeCode::Object;
  static std::vector<std::shared_ptr<T>> from(const Slot& slot, size_t index) {
    std::vector<std::shared_ptr<T>> elements;
    std::vector<id> objects;
    if (!slot.objectValue()) return elements;
    if (!readList(slot.objectValue(), objects)) wrongArgumentClass(index, "NSArray", slot.objectValue());
    elements.reserve(objects.size());
    for (id& object : objects) {
      if constexpr (std::is_same_v<T, NSObject>) {
        elements.push_back(std::move(object));
      } else {
        T* typed = object ? objectAs<std::remove_cv_t<T>>(object.get()) : nullptr;
        if (!typed) wrongListElementClass(index, T::staticClass()->name(), object);
        elements.push_back(std::shared_ptr<T>(std::move(object), typed));
      }
    }
    return elements;
  }
  static Slot to(const std::vector<std::shared_ptr<T>>& value) {
    return Slot(makeList(std::vector<id>(value.begin(), value.end())));
  }
};

/// A list of texts, as an NSArray of text objects; none reads as an empty
/// list, an element that is not a text is refused.
template <> struct ArgTraits<std::vector<std::string>> {
  static constexpr TypeCode code = TypeCode::Object;
  static std::vector<std::string> from(const Slot& slot, size_t index) {
    std::vector<std::string> texts;
    std::vector<id> objects;
    if (!slot.objectValue()) return texts;
    if (!readList(slot.objectValue(), objects)) wrongArgumentClass(index, "NSArray", slot.objectValue());
    texts.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
      if (!objects[i] || !readText(objects[i], texts[i])) wrongListElementClass(index, "NSString", objects[i]);
    return texts;
  }
  static Slot to(const std::vector<std::string>& value) {
    std::vector<id> objects;
    objects.reserve(value.size());
    for (const std::string& text : value) objects.push_back(makeText(text));
    return Slot(makeList(std::move(objects)));
  }
};

/// An optional list: none when absent.
template <class T> struct ArgTraits<std::optional<std::vector<std::shared_ptr<T>>>> {
  using List = std::vector<std::shared_ptr<T>>;
  static constexpr TypeCode code = TypeCode::Object;
  static std::optional<List> from(const Slot& slot, size_t index) {
    if (!slot.objectValue()) return std::nullopt;
    return ArgTraits<List>::from(slot, index);
  }
  static Slot to(const std::optional<List>& value) { return value ? ArgTraits<List>::to(*value) : Slot(nullptr); }
};

template <class T> struct ArgTraits<T, std::enable_if_t<IsRef<T>::value>> {
  using Pointee = typename IsRef<T>::Pointee;
  static constexpr TypeCode code = std::is_same_v<Pointee, NSBlock> ? TypeCode::Block : TypeCode::Object;
  static T from(const Slot& slot, size_t index) {
    const id& object = slot.objectValue();
    if constexpr (std::is_same_v<Pointee, NSObject>) {
      return object;
    } else {
      if (!object) return nullptr;
      Pointee* typed = objectAs<std::remove_cv_t<Pointee>>(object.get());
      if (!typed) wrongArgumentClass(index, Pointee::staticClass()->name(), object);
      return T(object, typed);  // shares the ownership of `object`
    }
  }
  static Slot to(const T& value) { return Slot::object(code, value); }
  static Slot to(T&& value) { return Slot::object(code, std::move(value)); }
};

template <class T> struct ArgTraits<T, std::enable_if_t<IsFunction<T>::value>> {
  static constexpr TypeCode code = TypeCode::Block;
  static T from(const Slot& slot, size_t index) { return fromBlock(slot, index, static_cast<T*>(nullptr)); }

 private:
  template <class R, class... A> static T fromBlock(const Slot& slot, size_t index, std::function<R(A...)>*) {
    auto block = ArgTraits<Ref<NSBlock>>::from(slot, index);
    if (!block) return nullptr;
    return [block](A... args) -> R {
      Slot slots[] = {ArgTraits<std::decay_t<A>>::to(args)..., Slot()};
      Slot result = callBlock(block, std::span<const Slot>(slots, sizeof...(A)));
      if constexpr (!std::is_void_v<R>) return ArgTraits<std::decay_t<R>>::from(result, 0);
    };
  }
};

/// The runtime class of a bound result of type T, when T is a reference to
/// a class with its own runtime class.
template <class T> constexpr auto resultClassOf() -> ObjCClass* (*)() {
  using D = std::decay_t<T>;
  if constexpr (IsRefList<D>::value || IsRefList<typename IsOptionalList<D>::List>::value ||
                std::is_same_v<D, std::vector<std::string>>) {
    return &listClass;
  } else if constexpr (IsRef<D>::value) {
    using Pointee = std::remove_cv_t<typename IsRef<D>::Pointee>;
    if constexpr (HasOwnRuntimeClass<Pointee>::value) return +[]() -> ObjCClass* { return Pointee::staticClass(); };
    else return nullptr;
  } else {
    return nullptr;
  }
}

/// The traits of a parameter of type A: its decayed type, except that a
/// reference to an object of a runtime class is a NonNull argument.
template <class A> struct ArgKey {
  using Type = std::decay_t<A>;
};
template <> struct ArgKey<const std::string&> {
  using Type = LentTextArgument;
};
template <class T>
  requires std::is_base_of_v<NSObject, std::remove_cv_t<T>>
struct ArgKey<T&> {
  using Type = NonNull<std::remove_cv_t<T>>;
};
template <class A> using ArgOf = ArgTraits<typename ArgKey<A>::Type>;

/// Reads argument `index` of a message `selector`.
template <class A> decltype(auto) readArgument(const Slot& slot, size_t index, std::string_view selector) {
  if constexpr (requires { ArgOf<A>::from(slot, index, selector); }) return ArgOf<A>::from(slot, index, selector);
  else return ArgOf<A>::from(slot, index);
}

template <class T> constexpr TypeCode resultCode() {
  if constexpr (std::is_void_v<T>) return TypeCode::Void;
  else return ArgTraits<std::decay_t<T>>::code;
}

/// Return and argument types of any callable.
template <class F> struct Callable : Callable<decltype(&std::decay_t<F>::operator())> {
  static constexpr bool isMember = false;
};
template <class R, class... A> struct Callable<R (*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr bool isMember = false;
};
template <class R, class C, class... A> struct Callable<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  using Class = C;
  static constexpr bool isMember = true;
};
template <class R, class C, class... A> struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {};

/// One signature per distinct encoding (in each library): methods of the
/// same types share it, as signatures never change.
template <TypeCode R, TypeCode... A> [[gnu::visibility("hidden")]] const Ref<NSMethodSignature>& sharedSignature() {
  static const Ref<NSMethodSignature> signature = std::make_shared<NSMethodSignature>(R, std::vector<TypeCode>{A...});
  return signature;
}

template <class Tuple> struct Codes;
template <class... A> struct Codes<std::tuple<A...>> {
  /// The shared signature of a method with these arguments and result R.
  template <class R> static const Ref<NSMethodSignature>& signature() {
    return sharedSignature<resultCode<R>(), ArgOf<A>::code...>();
  }
};

template <class R, class Fn, class... A, size_t... I> Slot invokeWith(Fn&& fn, std::span<const Slot> args,
                                                                      std::tuple<A...>*, std::index_sequence<I...>,
                                                                      std::string_view selector = {}) {
  if constexpr (std::is_void_v<R>) {
    fn(readArgument<A>(args[I], I, selector)...);
    return Slot();
  } else {
    return ArgTraits<std::decay_t<R>>::to(fn(readArgument<A>(args[I], I, selector)...));
  }
}

/// Whether reading arguments of these types needs the selector.
template <class Tuple> struct NeedsSelector;
template <class... A> struct NeedsSelector<std::tuple<A...>> {
  static constexpr bool value = (requires(const Slot& slot) { ArgOf<A>::from(slot, 0, std::string_view()); } || ...);
};

/// Refuses a receiver that is not of the class a method was bound for; kept
/// out of the callers so that their checks stay small.
[[noreturn, gnu::cold, gnu::noinline]] inline void wrongReceiverClass(const NSObject* receiver,
                                                                      const std::string& selector,
                                                                      const ObjCClass* wanted) {
  throw NSException(NSException::InvalidArgument, "-[" + (receiver ? receiver->className() : std::string("nil")) + " " +
                                                      selector + "]: receiver is not a " + wanted->name());
}

template <class C> C* receiverAs(NSObject* receiver, const std::string& selector) {
  if constexpr (std::is_same_v<std::remove_cv_t<C>, NSObject>) {
    return receiver;
  } else {
    C* typed = objectAs<std::remove_cv_t<C>>(receiver);
    if (!typed) [[unlikely]]
      wrongReceiverClass(receiver, selector, std::remove_cv_t<C>::staticClass());
    return typed;
  }
}

template <class Tuple> struct DropFirst;
template <class H, class... T> struct DropFirst<std::tuple<H, T...>> {
  using Head = H;
  using Rest = std::tuple<T...>;
};

// The bindings' closures and their std::function handlers are made in the
// library that declares the class and used through the entry: hidden, they
// add no name to the library's exports (nor a look-up at its start).
template <class F> [[gnu::visibility("hidden")]] MethodEntry bindInstance(std::string selector, F function) {
  using Traits = Callable<F>;
  using R = typename Traits::Result;
  MethodEntry entry;
  if constexpr (Traits::isMember) {
    using C = typename Traits::Class;
    using Args = typename Traits::Args;
    entry.signature = Codes<Args>::template signature<R>();
    entry.resultClass = resultClassOf<R>();
    entry.imp = [function, selector](NSObject* receiver, std::span<const Slot> args) -> Slot {
      C* self = receiverAs<C>(receiver, selector);
      return invokeWith<R>(
          [&](auto&&... a) -> decltype(auto) { return (self->*function)(std::forward<decltype(a)>(a)...); }, args,
          static_cast<Args*>(nullptr), std::make_index_sequence<std::tuple_size_v<Args>>(), selector);
    };
  } else {
    using Split = DropFirst<typename Traits::Args>;
    using Receiver = typename Split::Head;
    static_assert(std::is_pointer_v<Receiver> || std::is_lvalue_reference_v<Receiver>,
                  "an instance method's first parameter is its receiver (a pointer or a reference)");
    using C = std::remove_reference_t<std::remove_pointer_t<Receiver>>;
    using Args = typename Split::Rest;
    entry.signature = Codes<Args>::template signature<R>();
    entry.resultClass = resultClassOf<R>();
    entry.imp = [function, selector](NSObject* receiver, std::span<const Slot> args) -> Slot {
      C* self = receiverAs<C>(receiver, selector);
      return invokeWith<R>(
          [&](auto&&... a) -> decltype(auto) {
            if constexpr (std::is_pointer_v<Receiver>) return function(self, std::forward<decltype(a)>(a)...);
            else return function(*self, std::forward<decltype(a)>(a)...);
          },
          args, static_cast<Args*>(nullptr), std::make_index_sequence<std::tuple_size_v<Args>>(), selector);
    };
  }
  entry.selector = std::move(selector);
  return entry;
}

template <class F> [[gnu::visibility("hidden")]] MethodEntry bindClass(std::string selector, F function) {
  using Traits = Callable<F>;
  static_assert(!Traits::isMember, "a class method is a plain callable");
  using R = typename Traits::Result;
  using Args = typename Traits::Args;
  MethodEntry entry;
  entry.signature = Codes<Args>::template signature<R>();
  entry.resultClass = resultClassOf<R>();
  if constexpr (NeedsSelector<Args>::value) {
    entry.imp = [function, selector](NSObject*, std::span<const Slot> args) -> Slot {
      return invokeWith<R>(function, args, static_cast<Args*>(nullptr),
                           std::make_index_sequence<std::tuple_size_v<Args>>(), selector);
    };
  } else {
    entry.imp = [function](NSObject*, std::span<const Slot> args) -> Slot {
      return invokeWith<R>(function, args, static_cast<Args*>(nullptr),
                           std::make_index_sequence<std::tuple_size_v<Args>>(), std::string_view());
    };
  }
  entry.selector = std::move(selector);
  return entry;
}

}  // namespace runtime_binding

namespace objc {

namespace binding_detail {
template <class A> struct Required {
  using Type = A;
};
template <class T> struct Required<Ref<T>> {
  using Type = runtime_binding::NonNull<T>;
};
template <class T> struct Required<const Ref<T>&> {
  using Type = runtime_binding::NonNull<T>;
};
template <class A> using RequiredT = typename Required<A>::Type;

template <auto F, class = decltype(F)> struct NonNullArguments;
template <auto F, class R, class C, class... A> struct NonNullArguments<F, R (C::*)(A...)> {
  R operator()(C* self, RequiredT<A>... a) const { return (self->*F)(std::forward<RequiredT<A>>(a)...); }
};
template <auto F, class R, class C, class... A> struct NonNullArguments<F, R (C::*)(A...) const> {
  R operator()(const C* self, RequiredT<A>... a) const { return (self->*F)(std::forward<RequiredT<A>>(a)...); }
};
template <auto F, class R, class... A> struct NonNullArguments<F, R (*)(A...)> {
  R operator()(RequiredT<A>... a) const { return F(std::forward<RequiredT<A>>(a)...); }
};
}  // namespace binding_detail

/// Binds F (a member function, or a function for a class method) with
/// every object parameter (`Ref<T>`) required: a none is refused with
/// "<selector> needs an object, not nil" before F runs.
///
///   d.property("request", &C::request, objc::nonNull<&C::setRequest>);
template <auto F> inline constexpr binding_detail::NonNullArguments<F> nonNull{};

}  // namespace objc

#endif  // PLATFORM_RUNTIME_METHOD_BINDING_H
