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
//     d.method("getFrameX", &VXView::getFrameX).described("method_getFrameX", {}, A::notNullFloat());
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
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Models/Invocations/VXMethod.h"
#include "Models/Invocations/VXMethodArgument.h"
#include "Runtime/ClassDeclaration.h"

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

 private:
  ObjCClass* cls_;
  std::vector<std::shared_ptr<DescribedEntry>> entries_;
  bool withSuperclassEntries_ = false;
  bool offerEmpty_ = false;
};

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

   private:
    DescribedMethods& described_;
    std::string selector_;
  };

  template <class F> BoundMethod method(std::string selector, F function) {
    Base::method(selector, std::move(function));
    return BoundMethod(described_, std::move(selector));
  }
  /// A class method just bound, listed the same way.
  template <class F> BoundMethod classMethod(std::string selector, F function) {
    Base::classMethod(selector, std::move(function));
    return BoundMethod(described_, std::move(selector));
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

/// The entry a class's builder makes ("method_..." sent to the class).
Ref<VXMethod> describedMethod(ObjCClass* cls, std::string_view builder);
