#pragma once
// The foundation protocol of UITextFieldDelegate: the selectors a model
// answers with user functions, and their interfaces (the table in
// VXTextFieldDelegateProtocol.cpp). Every edit of a text field reaches its
// model's change callback, with or without functions, so that the
// did-change function ("textFieldDidChange:newText:", which no selector
// names) hears every edit. The return function's interface runs on a text
// field, not on a model.
// Runtime: "VXFCore.VXTextFieldDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXTextFieldDelegateProtocol : public VXFoundationProtocol<VXTextFieldDelegateProtocol> {
  VX_OBJECT_NAMED(VXTextFieldDelegateProtocol, VXFoundationProtocol<VXTextFieldDelegateProtocol>,
                  "VXFCore.VXTextFieldDelegateProtocol")
 public:
  static constexpr const char* shouldChangeSelector = "textField:shouldChangeCharactersInRange:replacementString:";

  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();
  /// The table's interface; "textFieldShouldReturn:" with the object class VXTextField.
  static Ref<VXFunctionInterface> interfaceOf(const VXFoundationCallback& callback);
  /// True for the change selector only.
  static bool shouldAlwaysRespond(std::string_view selector);
  /// "textFieldDidChange:newText:" with the text field and the new text.
  static Ref<VXFunctionInterface> textFieldDidChangeFunctionInterface();

  /// The table's interfaces, then the did-change interface.
  std::optional<FunctionInterfaces> allOptionalFunctionInterfacesSet() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXTextFieldDelegateProtocol>& d);
};
