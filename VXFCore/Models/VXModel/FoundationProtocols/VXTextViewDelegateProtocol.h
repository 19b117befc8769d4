#pragma once
// The foundation protocol of UITextViewDelegate: the selectors a model
// answers with user functions, and their interfaces (the table in
// VXTextViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXTextViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXTextViewDelegateProtocol : public VXFoundationProtocol<VXTextViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXTextViewDelegateProtocol, VXFoundationProtocol<VXTextViewDelegateProtocol>,
                  "VXFCore.VXTextViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXTextViewDelegateProtocol>& d);
};
