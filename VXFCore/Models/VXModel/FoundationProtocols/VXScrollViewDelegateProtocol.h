#pragma once
// The foundation protocol of UIScrollViewDelegate: the selectors a model answers
// with user functions, and their interfaces (the table in VXScrollViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXScrollViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXScrollViewDelegateProtocol : public VXFoundationProtocol<VXScrollViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXScrollViewDelegateProtocol, VXFoundationProtocol<VXScrollViewDelegateProtocol>,
                  "VXFCore.VXScrollViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXScrollViewDelegateProtocol>& d);
};
