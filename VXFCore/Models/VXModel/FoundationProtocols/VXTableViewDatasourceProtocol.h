#pragma once
// The foundation protocol of UITableViewDataSource: the selectors a model answers
// with user functions, and their interfaces (the table in VXTableViewDatasourceProtocol.cpp).
// Runtime: "VXFCore.VXTableViewDatasourceProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXTableViewDatasourceProtocol : public VXFoundationProtocol<VXTableViewDatasourceProtocol> {
  VX_OBJECT_NAMED(VXTableViewDatasourceProtocol, VXFoundationProtocol<VXTableViewDatasourceProtocol>,
                  "VXFCore.VXTableViewDatasourceProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXTableViewDatasourceProtocol>& d);
};
