#pragma once
// The UIKit view of a tappable view: a control whose direct subviews, when
// added while the current application runs, take no touches, so that a tap
// on them reaches the control. Views added while no application runs keep
// their setting, and nothing is restored later. Runtime name "UITappableView";
// it reads no interface archives ("initWithCoder:" answers none).
#include "Platform/UIKit/UIControl.h"

class UITappableView : public UIControl {
  VX_OBJECT(UITappableView, UIControl)
 public:
  void didAddSubview(const Ref<UIView>& subview) override;

  /// "initWithCoder:", which answers none.
  static void declareRuntimeFace(objc::ClassDeclaration<UITappableView>& d);
};
