/*
 * Declares the text-field delegate callbacks a model answers with user functions, plus a
 * did-change interface that no selector carries. interfaceOf moves the return callback's function
 * onto VXTextField, and shouldAlwaysRespond marks the change selector.
 * allOptionalFunctionInterfacesSet appends the did-change interface to the table's list, so it is
 * offered alongside the selector-backed interfaces.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

const std::vector<A> kTextField = {{A::ViewModel, "text field"}};

// The change row splits the replaced range into rangeLocation and rangeLength integers, then
// passes the replacement text. All of the should-rows return a Boolean.
const std::vector<C> kTextFieldDelegateCallbacks = {
    {"textFieldDidBeginEditing:", "textFieldDidBeginEditing:", kTextField},
    {"textFieldDidEndEditing:", "textFieldDidEndEditing:", kTextField},
    {"textFieldShouldBeginEditing:", "textFieldShouldBeginEditing:", kTextField, C::Result::Boolean},
    {"textFieldShouldEndEditing:", "textFieldShouldEndEditing:", kTextField, C::Result::Boolean},
    {VXTextFieldDelegateProtocol::shouldChangeSelector,
     "textField:shouldChangeCharactersInRangeLocation:andRangeLentgh:replacementString:",
     {{A::ViewModel, "text field"},
      {A::Integer, "rangeLocation"},
      {A::Integer, "rangeLength"},
      {A::Text, "replacementString"}},
     C::Result::Boolean},
    {"textFieldShouldClear:", "textFieldShouldClear:", kTextField, C::Result::Boolean},
    {"textFieldShouldReturn:", "textFieldShouldReturn:", kTextField, C::Result::Boolean},
};

// Kept out of the table, so no selector maps to it; only textFieldDidChangeFunctionInterface
// builds an interface from it.
const C kDidChange = {"", "textFieldDidChange:newText:", {{A::ViewModel, "text field"}, {A::Text, "newText"}}};

}  // namespace

std::span<const VXFoundationCallback> VXTextFieldDelegateProtocol::callbacks() { return kTextFieldDelegateCallbacks; }

ObjCClass* VXTextFieldDelegateProtocol::viewModelClass() { return VXTextField::staticClass(); }

Ref<VXFunctionInterface> VXTextFieldDelegateProtocol::interfaceOf(const VXFoundationCallback& callback) {
  Ref<VXFunctionInterface> interface = VXFoundationProtocolTable::interface(callback, viewModelClass());
  // Every other row keeps the table's interface unchanged.
  if (callback.selector != "textFieldShouldReturn:") return interface;
  // Keeps the same name, arguments and return argument; only the class becomes VXTextField.
  return VXFunctionInterface::interfaceWithClass(VXTextField::staticClass(), interface->functionName(),
                                                 interface->functionArgumentsArray(),
                                                 interface->returnFunctionArgument());
}

bool VXTextFieldDelegateProtocol::shouldAlwaysRespond(std::string_view selector) {
  return selector == shouldChangeSelector;
}

Ref<VXFunctionInterface> VXTextFieldDelegateProtocol::textFieldDidChangeFunctionInterface() {
  return VXFoundationProtocolTable::interface(kDidChange, viewModelClass());
}

std::optional<VXProtocol::FunctionInterfaces> VXTextFieldDelegateProtocol::allOptionalFunctionInterfacesSet() const {
  // Always returns a value: the base list, with the did-change interface last.
  FunctionInterfaces all = interfaces(false);
  all.push_back(textFieldDidChangeFunctionInterface());
  return all;
}

void VXTextFieldDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXTextFieldDelegateProtocol>& d) {
  declareFoundationFace(d);
  // Makes the did-change interface reachable as a class method of the runtime class.
  d.classMethod("textFieldDidChangeFunctionInterface",
                &VXTextFieldDelegateProtocol::textFieldDidChangeFunctionInterface);
}
