#pragma once
// The foundation protocol classes: one read-only VXProtocol per UIKit
// delegate or data-source protocol that a model answers, each holding the
// fixed table that maps a UIKit selector to the function interface a user
// function must match to answer it.
//
// A class derives from VXFoundationProtocol<Self> and gives its table
// (`callbacks()`, in the order selectors are compared) and the view model
// class of its first argument (`viewModelClass()`). Interfaces are built
// afresh on every lookup; nothing is cached. Both interface sets come from
// the table whatever the protocol was read from, and changing them is a
// programming error.
//
// VXFoundationProtocols is the model's search: the classes in their fixed
// order, first hit wins (the image picker's class is not searched).
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"

class VXMethodArgument;

/// One row of a table: the selector, the interface name, the arguments in
/// call order and the result.
struct VXFoundationCallback {
  /// An argument: the calling view's model (of the class's view model
  /// class), a collection view layout, an integer, a boolean, a text, a
  /// text that may be none or a URL, with its display name.
  struct Argument {
    enum Kind { ViewModel, Layout, Integer, Boolean, Text, NullableText, URL } kind;
    const char* name;
  };
  /// The result: none, a number object, a boolean, an integer, a
  /// floating-point number, a cell model, a size or a text.
  enum class Result { None, Number, Boolean, Integer, Float, Cell, Size, String };

  std::string_view selector;
  std::string_view functionName;
  std::vector<Argument> arguments;
  Result result = Result::None;
  bool required = false;
  /// The result's name; none leaves it unnamed.
  const char* resultName = "RETURN";
};

namespace VXFoundationProtocolTable {

/// The row's interface, object class VXModel; every argument non-nullable.
Ref<VXFunctionInterface> interface(const VXFoundationCallback& callback, ObjCClass* viewModelClass);
/// The stop of a change to a foundation protocol.
[[noreturn]] void refuseChange(bool isRemoval);

}  // namespace VXFoundationProtocolTable

template <class Self> class VXFoundationProtocol : public VXProtocol {
 public:
  /// The interface of one row: the table's (object class VXModel); a
  /// protocol whose functions take more or run on another class gives its own.
  static Ref<VXFunctionInterface> interfaceOf(const VXFoundationCallback& callback) {
    return VXFoundationProtocolTable::interface(callback, Self::viewModelClass());
  }
  /// The interface that answers the selector, or none.
  static Ref<VXFunctionInterface> functionInterface(std::string_view selector) {
    for (const VXFoundationCallback& callback : Self::callbacks())
      if (callback.selector == selector) return Self::interfaceOf(callback);
    return nullptr;
  }
  /// Whether a model must answer the selector even without a function.
  static bool shouldAlwaysRespond(std::string_view selector) {
    (void)selector;
    return false;
  }

  void setFunctionInterface(const Ref<VXFunctionInterface>&, bool) override {
    VXFoundationProtocolTable::refuseChange(false);
  }
  void remove(const Ref<VXFunctionInterface>&) override { VXFoundationProtocolTable::refuseChange(true); }
  std::optional<FunctionInterfaces> allOptionalFunctionInterfacesSet() const override { return interfaces(false); }
  std::optional<FunctionInterfaces> allRequiredFunctionInterfacesSet() const override { return interfaces(true); }

  /// The class messages "functionInterfaceFor:" and "shouldAlwaysRespondTo:"
  /// and the adoption of "VXFoundationProtocol".
  static void declareFoundationFace(objc::ClassDeclaration<Self>& d) {
    d.adopts("VXFoundationProtocol");
    d.classMethod("functionInterfaceFor:", &Self::functionInterface);
    d.classMethod("shouldAlwaysRespondTo:", &Self::shouldAlwaysRespond);
  }

  /// The interfaces of the required (or optional) rows, in order.
  static FunctionInterfaces interfaces(bool required) {
    FunctionInterfaces interfaces;
    for (const VXFoundationCallback& callback : Self::callbacks())
      if (callback.required == required) interfaces.push_back(Self::interfaceOf(callback));
    return interfaces;
  }

  static Ref<Self> protocol() {
    auto instance = std::make_shared<Self>();
    instance->init();
    return instance;
  }
};

namespace VXFoundationProtocols {

/// The interface the searched classes give the selector, in their order.
Ref<VXFunctionInterface> functionInterface(std::string_view selector);
/// Whether a searched class requires an answer to the selector.
bool shouldAlwaysRespond(std::string_view selector);
/// Lets models answer respondsToSelector: from the tables (VXModelHooks).
void install();

}  // namespace VXFoundationProtocols
