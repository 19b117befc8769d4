/*
 * Builds the blur model's UIKit view and runtime face: the empty view is a regular-blur
 * UIVisualEffectView given the requested frame, and the face declares the typed view and the
 * empty-view factory.
 */
#include "VXFCore/Models/VXViews/VXBlurView/VXBlurView.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIVisualEffectView.h"

Ref<UIView> VXBlurView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto view = UIVisualEffectView::viewWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleRegular));
  view->setFrame(frame);
  return view;
}

template class VXTypedView<VXBlurView, UIVisualEffectView, VXView>;

void VXBlurView::declareRuntimeFace(objc::ClassDeclaration<VXBlurView>& d) {
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  declareEmptyUIView(d);
}
