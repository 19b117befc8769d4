#pragma once
// The progress overlay for user functions: shown over a view model's view
// and hidden from it, animated or not.
#include "Platform/UIKit/ProgressOverlay.h"

template <class T> class VXClassDeclaration;
class VXView;

struct ProgressOverlayVXFPlugins {
  /// A new overlay over the view's UIKit view.
  static void showInVxView(Ref<VXView> view, bool animated);
  /// Hides one overlay shown over the view's UIKit view.
  static void hideFromVxView(Ref<VXView> view, bool animated);

  static void declareRuntimeFace(VXClassDeclaration<ProgressOverlay>& d);
};
