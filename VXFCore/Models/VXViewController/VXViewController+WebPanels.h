#pragma once
// The web page panels of a screen: VXViewController adopts "WKUIDelegate"
// and answers a page's JavaScript alert and confirm panels by presenting a
// native action sheet on the screen's UIKit controller (see
// VXViewController+WebPanels.cpp).
#include "Platform/Runtime/NSObject.h"

class VXViewController;

/// Adds the two panel messages and the protocol to VXViewController.
struct VXViewControllerWebPanels {
  static void declareRuntimeFace(objc::ClassDeclaration<VXViewController>& d);
};
