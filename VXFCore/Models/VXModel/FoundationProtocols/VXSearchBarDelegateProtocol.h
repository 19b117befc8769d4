#pragma once
// The foundation protocol of UISearchBarDelegate: the selectors a model
// answers with user functions, and their interfaces (the table in
// VXSearchBarDelegateProtocol.cpp).
// Runtime: "VXFCore.VXSearchBarDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXSearchBarDelegateProtocol : public VXFoundationProtocol<VXSearchBarDelegateProtocol> {
  VX_OBJECT_NAMED(VXSearchBarDelegateProtocol, VXFoundationProtocol<VXSearchBarDelegateProtocol>,
                  "VXFCore.VXSearchBarDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();

  static void declareRuntimeFace(objc::ClassDeclaration<VXSearchBarDelegateProtocol>& d);
};
