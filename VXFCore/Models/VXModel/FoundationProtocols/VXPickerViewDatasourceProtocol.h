#pragma once
// The foundation protocol of UIPickerViewDataSource: the selectors a model answers
// with user functions, and their interfaces (the table in VXPickerViewDatasourceProtocol.cpp).
// Runtime: "VXFCore.VXPickerViewDatasourceProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXPickerViewDatasourceProtocol : public VXFoundationProtocol<VXPickerViewDatasourceProtocol> {
  VX_OBJECT_NAMED(VXPickerViewDatasourceProtocol, VXFoundationProtocol<VXPickerViewDatasourceProtocol>,
                  "VXFCore.VXPickerViewDatasourceProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXPickerViewDatasourceProtocol>& d);
};
