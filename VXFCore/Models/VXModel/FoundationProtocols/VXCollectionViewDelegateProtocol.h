#pragma once
// The foundation protocol of UICollectionViewDelegate: the selectors a model answers
// with user functions, and their interfaces (the table in VXCollectionViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXCollectionViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXCollectionViewDelegateProtocol : public VXFoundationProtocol<VXCollectionViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXCollectionViewDelegateProtocol, VXFoundationProtocol<VXCollectionViewDelegateProtocol>,
                  "VXFCore.VXCollectionViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXCollectionViewDelegateProtocol>& d);
};
