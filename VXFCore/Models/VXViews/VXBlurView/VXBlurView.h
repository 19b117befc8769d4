#pragma once
// A blurred background layer: the model of one UIVisualEffectView with the
// regular blur. It adds nothing to the view's archive or described
// methods; the archive cannot choose another blur.
//
// A blur view holds no subviews: inserting one (also by archive, where a
// blur view lists "subviews") stops with "You cannot insert subview at
// VXBlurView" (VXView::insertSubviewAt).
//
// Runtime: "VXBlurView".
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIVisualEffectView;

class VXBlurView;
extern template class VXTypedView<VXBlurView, UIVisualEffectView, VXView>;

class VXBlurView : public VXTypedView<VXBlurView, UIVisualEffectView, VXView> {
  VX_OBJECT(VXBlurView, VXView)
 public:
  VXBlurView() = default;  // not initialised yet: use an initialiser

  /// A UIVisualEffectView with a UIBlurEffect of style 4 (regular).
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;

  /// The UIKit view, which must be a UIVisualEffectView.
  Ref<UIVisualEffectView> visualEffectView() const { return typedUIView(); }

  static void declareRuntimeFace(objc::ClassDeclaration<VXBlurView>& d);
};
