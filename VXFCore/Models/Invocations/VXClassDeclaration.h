#pragma once
// The runtime face of a core class, with its described methods: what the
// interpreter may call, listed in order by the class message
// "availableMethods" (AvailableMethodsProtocol).
//
// A described entry is declared on the line that binds its method, or on a
// line of its own when its selector goes to another object (a property
// chain such as "view" or "view.layer") or is bound elsewhere:
//
//   void VXView::declareRuntimeFace(VXClassDeclaration<VXView>& d) {
//     d.method("getFrameX", &VXView::getFrameX).listed("method_getFrameX");  // kinds from the signature
//     d.described("method_getAlpha", "alpha", {}, A::notNullFloat()).on("view");
//   }
//
// Each entry has a builder: the class message it names ("method_...")
// answers a new VXMethod for the class it is sent to, so an inherited list
// names the subclass that was asked (unless the entry is declared
// `forClass` a fixed class). The list sends the builders by
// selector in declaration order, so a subclass that declares a builder of
// the same name replaces that entry in place. Descriptors are written once
// and copied into every entry built.
//
// A class whose builders are not part of its runtime face declares
// `d.keepsBuildersOffRuntime()` before its entries: its builders are then
// no class messages (the class does not respond to them), and are reached
// only through "availableMethods" and `describedMethod` from C++, with the
// same rules (a subclass's builder of the same name, visible or not,
// replaces the entry).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"

/// One described entry being declared.
class DescribedEntry {
 public:
  /// The selector goes to the object at this property chain of the
  /// invocation's object ("view", "view.layer"), not to the object itself.
  DescribedEntry& on(std::string targetProperty);
  /// Text shown in place of the selector.
  DescribedEntry& displayed(std::string text);
  /// The builder answers the entry, but "availableMethods" does not list it.
  DescribedEntry& unlisted();
  /// The entry names this class whichever class is asked (an operation
  /// that belongs to the class that declares it, not to its subclasses).
  DescribedEntry& forClass(ObjCClass* cls);

  /// A new method of `cls` as declared.
  Ref<VXMethod> build(ObjCClass* cls) const;
  const std::string& builder() const { return builder_; }
  bool isListed() const { return listed_; }

  DescribedEntry(std::string builder, std::string selector, VXMethod::Arguments arguments,
                 Ref<VXMethodArgument> result);

 private:
  std::string builder_;
  std::optional<std::string> targetProperty_;
  std::string selector_;
  VXMethod::Arguments arguments_;
  Ref<VXMethodArgument> result_;
  std::optional<std::string> displayed_;
  ObjCClass* fixedClass_ = nullptr;
  bool listed_ = true;
};

/// The described entries of one class; the part of a declaration that does
/// not depend on the C++ class.
class DescribedMethods {
 public:
  explicit DescribedMethods(ObjCClass* cls) : cls_(cls) {}
  DescribedMethods(const DescribedMethods&) = delete;
  DescribedMethods& operator=(const DescribedMethods&) = delete;

  /// Makes the class answer "availableMethods" when it declared entries or
  /// asked for its superclass's.
  void finish();

  DescribedEntry& add(std::string builder, std::string selector, VXMethod::Arguments arguments,
                      Ref<VXMethodArgument> result);
  void listSuperclassEntriesFirst() { withSuperclassEntries_ = true; }
  void offerEvenWhenEmpty() { offerEmpty_ = true; }
  /// The builders added from now on are not class messages. Declared
  /// before the first entry (after one it is a broken invariant).
  void keepBuildersOffRuntime();

 private:
  ObjCClass* cls_;
  std::vector<std::shared_ptr<DescribedEntry>> entries_;
  bool withSuperclassEntries_ = false;
  bool offerEmpty_ = false;
  bool buildersOffRuntime_ = false;
};

namespace described_kinds {

template <class> constexpr bool noDeducedKind = false;
template <class T> struct IsNonNull : std::false_type {};
template <class T> struct IsNonNull<runtime_binding::NonNull<T>> : std::true_type {
  using Object = T;
};

/// The descriptor a C++ parameter or result type implies: scalars and
/// texts are not nil, an optional text may be, an object reference (T&)
/// is a T that is not nil, a Ref<T> a T that may be.
template <class A> Ref<VXMethodArgument> of() {
  using D = std::remove_cvref_t<A>;
  using Key = typename runtime_binding::ArgKey<A>::Type;
  if constexpr (std::is_same_v<D, bool>) {
    return VXMethodArgument::notNullBool();
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D> || std::is_same_v<D, objc::Index>) {
    return VXMethodArgument::notNullInt();
  } else if constexpr (std::is_floating_point_v<D>) {
    return VXMethodArgument::notNullFloat();
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return VXMethodArgument::notNullNSStringClass();
  } else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
    return VXMethodArgument::nullableNSStringClass();
  } else if constexpr (IsNonNull<Key>::value) {
    return VXMethodArgument::notNullClassMethodArgument(IsNonNull<Key>::Object::staticClass());
  } else if constexpr (runtime_binding::IsRef<D>::value) {
    using Object = std::remove_cv_t<typename runtime_binding::IsRef<D>::Pointee>;
    static_assert(runtime_binding::HasOwnRuntimeClass<Object>::value, "no runtime class to describe");
    return VXMethodArgument::nullableClassMethodArgument(Object::staticClass());
  } else {
    static_assert(noDeducedKind<A>, "no descriptor follows from this type: describe the entry explicitly");
  }
}

template <class Tuple> struct OfAll;
template <class... A> struct OfAll<std::tuple<A...>> {
  static VXMethod::Arguments arguments() { return {of<A>()...}; }
};

/// The argument and result descriptors of callable F bound as a method
/// (`withReceiver`: its first parameter is the receiver, unless F is a
/// member function).
template <class Parameters, bool dropReceiver> struct ArgumentsOf {
  using Type = Parameters;
};
template <class Parameters> struct ArgumentsOf<Parameters, true> {
  using Type = typename runtime_binding::DropFirst<Parameters>::Rest;
};
template <class F, bool withReceiver> struct Deduced {
  using Traits = runtime_binding::Callable<F>;
  using Args = typename ArgumentsOf<typename Traits::Args, withReceiver && !Traits::isMember>::Type;
  static VXMethod::Arguments arguments() { return OfAll<Args>::arguments(); }
  static Ref<VXMethodArgument> result() {
    if constexpr (std::is_void_v<typename Traits::Result>) return nullptr;
    else return of<typename Traits::Result>();
  }
};

}  // namespace described_kinds

template <class T> class VXClassDeclaration : public objc::ClassDeclaration<T> {
  using Base = objc::ClassDeclaration<T>;

 public:
  using A = VXMethodArgument;
  using Arguments = VXMethod::Arguments;

  explicit VXClassDeclaration(ObjCClass* cls = T::staticClass()) : Base(cls), described_(cls) {}

  /// A method just bound; `described` lists it too, as an entry whose
  /// selector goes to the object itself.
  class BoundMethod {
   public:
    BoundMethod(DescribedMethods& described, std::string selector)
        : described_(described), selector_(std::move(selector)) {}
    DescribedEntry& described(std::string builder, Arguments arguments = {}, Ref<A> result = nullptr) {
      return described_.add(std::move(builder), selector_, std::move(arguments), std::move(result));
    }

   protected:
    DescribedMethods& described_;
    std::string selector_;
  };
  /// A method just bound from callable F; `listed` lists it with the
  /// descriptors its C++ signature implies (see described_kinds::of), and
  /// optionally names its arguments ("" leaves one unnamed) and its result.
  template <class F, bool withReceiver> class DeducibleMethod : public BoundMethod {
   public:
    using BoundMethod::BoundMethod;
    DescribedEntry& listed(std::string builder, std::vector<std::string> argumentNames = {},
                           std::optional<std::string> resultName = std::nullopt) {
      using Kinds = described_kinds::Deduced<F, withReceiver>;
      Arguments arguments = Kinds::arguments();
      for (size_t i = 0; i < argumentNames.size() && i < arguments.size(); ++i)
        if (!argumentNames[i].empty()) arguments[i]->setName(std::move(argumentNames[i]));
      Ref<A> result = Kinds::result();
      if (result && resultName) result->setName(std::move(resultName));
      return this->described_.add(std::move(builder), this->selector_, std::move(arguments), std::move(result));
    }
  };

  template <class F> DeducibleMethod<F, true> method(std::string selector, F function) {
    Base::method(selector, function);
    return DeducibleMethod<F, true>(described_, std::move(selector));
  }
  /// A class method just bound, listed the same way.
  template <class F> DeducibleMethod<F, false> classMethod(std::string selector, F function) {
    Base::classMethod(selector, function);
    return DeducibleMethod<F, false>(described_, std::move(selector));
  }
  template <class G, class S> VXClassDeclaration& property(const std::string& name, G getter, S setter) {
    Base::property(name, std::move(getter), std::move(setter));
    return *this;
  }
  template <class G> VXClassDeclaration& property(const std::string& name, G getter) {
    Base::property(name, std::move(getter));
    return *this;
  }

  /// An entry whose selector is bound elsewhere (by a base class, the
  /// object at its property chain, or a library that adds it).
  DescribedEntry& described(std::string builder, std::string selector, Arguments arguments = {},
                            Ref<A> result = nullptr) {
    return described_.add(std::move(builder), std::move(selector), std::move(arguments), std::move(result));
  }
  /// The list starts with the superclass's entries (declared before).
  VXClassDeclaration& listsSuperclassEntriesFirst() {
    described_.listSuperclassEntriesFirst();
    return *this;
  }
  /// The class's builders are not class messages: they are reached only
  /// through "availableMethods" and `describedMethod`. Before any entry.
  VXClassDeclaration& keepsBuildersOffRuntime() {
    described_.keepBuildersOffRuntime();
    return *this;
  }
  /// Adopts AvailableMethodsProtocol with an empty list when no entry is
  /// declared.
  VXClassDeclaration& offersDescribedMethods() {
    described_.offerEvenWhenEmpty();
    return *this;
  }

  void finish() { described_.finish(); }

 private:
  DescribedMethods described_;
};

/// The entry a class's builder makes (the nearest builder of that name,
/// of the class or a superclass, visible or kept off the runtime, built for
/// `cls`). A class without such a builder is sent the name as a message,
/// which raises as any unknown selector.
Ref<VXMethod> describedMethod(ObjCClass* cls, std::string_view builder);
/// The same, or none when the class has no builder of that name.
Ref<VXMethod> describedMethodIfDeclared(ObjCClass* cls, std::string_view builder);
