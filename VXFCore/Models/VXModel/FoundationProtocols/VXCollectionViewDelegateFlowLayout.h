#pragma once
// The foundation protocol of UICollectionViewDelegateFlowLayout: the selectors a model answers
// with user functions, and their interfaces (the table in VXCollectionViewDelegateFlowLayout.cpp).
// Runtime: "VXFCore.VXCollectionViewDelegateFlowLayout".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXCollectionViewDelegateFlowLayout : public VXFoundationProtocol<VXCollectionViewDelegateFlowLayout> {
  VX_OBJECT_NAMED(VXCollectionViewDelegateFlowLayout, VXFoundationProtocol<VXCollectionViewDelegateFlowLayout>,
                  "VXFCore.VXCollectionViewDelegateFlowLayout")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXCollectionViewDelegateFlowLayout>& d);
};
