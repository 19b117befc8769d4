#pragma once
// The foundation protocol of UIPickerViewDelegate: the selectors a model answers
// with user functions, and their interfaces (the table in VXPickerViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXPickerViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXPickerViewDelegateProtocol : public VXFoundationProtocol<VXPickerViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXPickerViewDelegateProtocol, VXFoundationProtocol<VXPickerViewDelegateProtocol>,
                  "VXFCore.VXPickerViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXPickerViewDelegateProtocol>& d);
};
