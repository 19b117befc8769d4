/*
 * Keeps the spinner's style, colour and animating flag, and ties its visibility to that flag while
 * hidesWhenStopped is on. Each setter that touches either one updates the hidden state at once,
 * and a style change asks layout to measure again. The properties and methods are registered with
 * the runtime.
 */
#include "Platform/UIKit/UIActivityIndicatorView.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIColor.h"

void UIActivityIndicatorView::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  color_ = UIColor::grayColor();
  // With the defaults (hides, not animating) a new spinner starts hidden.
  setHidden(hidesWhenStopped_ && !animating_);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(NSInteger style) {
  style_ = style;
  // The intrinsic size depends on the style, so layout must ask for it again.
  invalidateIntrinsicContentSize();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While animating the view stays shown, whatever the flag.
  if (!animating_) setHidden(hides);
}

void UIActivityIndicatorView::startAnimating() {
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

CGSize UIActivityIndicatorView::intrinsicContentSize() const {
  // Large 101 and the old white-large 0 give 37 points; every other raw value, unknown ones
  // included, gives 20.
  const bool large = style_ == UIActivityIndicatorViewStyleLarge || style_ == UIActivityIndicatorViewStyleWhiteLarge;
  return large ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::declareRuntimeFace(objc::ClassDeclaration<UIActivityIndicatorView>& d) {
  using V = UIActivityIndicatorView;
  d.property("activityIndicatorViewStyle", &V::activityIndicatorViewStyle, &V::setActivityIndicatorViewStyle);
  d.property("hidesWhenStopped", &V::hidesWhenStopped, &V::setHidesWhenStopped);
  d.property("color", &V::color, &V::setColor);
  d.method("isAnimating", &V::isAnimating);
  d.method("startAnimating", &V::startAnimating);
  d.method("stopAnimating", &V::stopAnimating);
}
