#pragma once
// The foundation protocol of a web view's navigation delegate: the
// selectors a model answers with user functions, and their interfaces (the
// table in VXWebViewDelegateProtocol.cpp). A model always answers the
// finished navigation and the link decision, whether or not it has
// functions for them.
// Runtime: "VXFCore.VXWebViewDelegateProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXWebViewDelegateProtocol : public VXFoundationProtocol<VXWebViewDelegateProtocol> {
  VX_OBJECT_NAMED(VXWebViewDelegateProtocol, VXFoundationProtocol<VXWebViewDelegateProtocol>,
                  "VXFCore.VXWebViewDelegateProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();
  /// True for the finished navigation and the link decision.
  static bool shouldAlwaysRespond(std::string_view selector);
  /// The link decision's interface: "webview:handleOpenOfUrl:".
  static Ref<VXFunctionInterface> handleOpenLinkFunctionInterface();

  static void declareRuntimeFace(objc::ClassDeclaration<VXWebViewDelegateProtocol>& d);
};
