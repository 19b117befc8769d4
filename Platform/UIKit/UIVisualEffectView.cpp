/*
 * Exposes a blur effect's style and an effect view's effect, read and write, to the runtime, and
 * builds an effect view: a zero frame first, then the given effect stored as is.
 */
#include "Platform/UIKit/UIVisualEffectView.h"

#include "Platform/Runtime/ClassDeclaration.h"

void UIBlurEffect::declareRuntimeFace(objc::ClassDeclaration<UIBlurEffect>& d) {
  d.method("style", &UIBlurEffect::style);
}

Ref<UIVisualEffectView> UIVisualEffectView::viewWithEffect(Ref<UIVisualEffect> effect) {
  auto view = UIView::viewWithFrame<UIVisualEffectView>(CGRectZero);
  view->setEffect(std::move(effect));
  return view;
}

void UIVisualEffectView::declareRuntimeFace(objc::ClassDeclaration<UIVisualEffectView>& d) {
  d.property("effect", &UIVisualEffectView::effect, &UIVisualEffectView::setEffect);
}
