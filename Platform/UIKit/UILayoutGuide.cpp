/*
 * Computes a layout guide's rectangle on demand from its owning view, held weakly: the kind picks
 * the view's safe-area insets or its layout margins, and once the view is gone the insets and the
 * frame are zero.
 */
#include "Platform/UIKit/UILayoutGuide.h"

#include "Platform/UIKit/UIView.h"

UILayoutGuide::UILayoutGuide(Kind kind, const Ref<UIView>& owningView)
    : kind_(kind),
      owningView_(owningView),
      identifier_(kind == Kind::SafeArea ? "UIViewSafeAreaLayoutGuide" : "UIViewLayoutMarginsGuide") {}

UIEdgeInsets UILayoutGuide::insets() const {
  auto view = owningView();
  if (!view) return UIEdgeInsetsZero;
  return kind_ == Kind::SafeArea ? view->safeAreaInsets() : view->layoutMargins();
}

CGRect UILayoutGuide::layoutFrame() const {
  auto view = owningView();
  return view ? UIEdgeInsetsInsetRect(view->bounds(), insets()) : CGRectZero;
}

std::string UILayoutGuide::description() const {
  auto view = owningView();
  return "<UILayoutGuide: " + identifier_ + (view ? " of " + view->description() : std::string()) + ">";
}
