#include "Models/VXViews/VXBlurView/VXBlurView.h"

#include "Runtime/ClassDeclaration.h"
#include "UIKit/UIVisualEffectView.h"

Ref<UIView> VXBlurView::emptyUIViewWithFrame(const CGRect& frame) const {
  auto view = UIVisualEffectView::viewWithEffect(UIBlurEffect::effectWithStyle(UIBlurEffectStyleRegular));
  view->setFrame(frame);
  return view;
}

Ref<UIView> VXBlurView::view() const { return visualEffectView(); }

Ref<UIVisualEffectView> VXBlurView::visualEffectView() const { return typedView<UIVisualEffectView>(); }

void VXBlurView::declareRuntimeFace(objc::ClassDeclaration<VXBlurView>& d) {
  // The same view as VXView's "view", answered with its class.
  d.method("view", &VXBlurView::visualEffectView);
}
