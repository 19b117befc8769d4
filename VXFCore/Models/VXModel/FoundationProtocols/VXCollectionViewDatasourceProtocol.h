#pragma once
// The foundation protocol of UICollectionViewDataSource: the selectors a model answers
// with user functions, and their interfaces (the table in VXCollectionViewDatasourceProtocol.cpp).
// Runtime: "VXFCore.VXCollectionViewDatasourceProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXCollectionViewDatasourceProtocol : public VXFoundationProtocol<VXCollectionViewDatasourceProtocol> {
  VX_OBJECT_NAMED(VXCollectionViewDatasourceProtocol, VXFoundationProtocol<VXCollectionViewDatasourceProtocol>,
                  "VXFCore.VXCollectionViewDatasourceProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXCollectionViewDatasourceProtocol>& d);
};
