#pragma once
// The foundation protocol of a map's delegate: the map callbacks a model
// answers with user functions, and their interfaces (the table in
// VXMapViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXMapViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXMapViewDelegateProtocol : public VXFoundationProtocol<VXMapViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXMapViewDelegateProtocol, VXFoundationProtocol<VXMapViewDelegateProtocol>,
                  "VXFCore.VXMapViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXMapViewDelegateProtocol>& d);
};
