#pragma once
// The foundation protocol of UITableViewDelegate: the selectors a model answers
// with user functions, and their interfaces (the table in VXTableViewDelegateProtocol.cpp).
// Runtime: "VXFCore.VXTableViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXTableViewDelegateProtocol : public VXFoundationProtocol<VXTableViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXTableViewDelegateProtocol, VXFoundationProtocol<VXTableViewDelegateProtocol>,
                  "VXFCore.VXTableViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXTableViewDelegateProtocol>& d);
};
