/*
 * Lets user functions show and hide the progress overlay over a view model. Each helper unwraps
 * the VXView to its UIKit view and forwards the call to ProgressOverlay. Both are declared as
 * class methods taking a non-null view and an animated flag.
 */
#include "VXFPlugins/Methods/Media/ProgressOverlay+VXFPlugins.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

void ProgressOverlayVXFPlugins::showInVxView(Ref<VXView> view, bool animated) {
  // A null view does nothing instead of passing a null view on; hiding guards the same way.
  if (view) ProgressOverlay::show(view->view(), animated);
}

void ProgressOverlayVXFPlugins::hideFromVxView(Ref<VXView> view, bool animated) {
  if (view) ProgressOverlay::hide(view->view(), animated);
}

void ProgressOverlayVXFPlugins::declareRuntimeFace(VXClassDeclaration<ProgressOverlay>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  ObjCClass* view = VXView::staticClass();
  d.classMethod("showInVxView:animated:", &ProgressOverlayVXFPlugins::showInVxView)
      .described("method_showInVxView", {A::notNullClass(view, "Show In View"), A::notNullBool()});
  d.classMethod("hideFromVxView:animated:", &ProgressOverlayVXFPlugins::hideFromVxView)
      .described("method_hideFromVxView", {A::notNullClass(view, "Hide From View"), A::notNullBool()});
}
