/*
 * Sets up the spinner model. Both initialisers defer to VXView and then turn off hiding when
 * stopped, and styleFromArchive maps the old archive style constants onto the current ones.
 */
#include "VXFCore/Models/VXViews/VXActivityIndicatorView/VXActivityIndicatorView.h"

#include "Platform/UIKit/UIActivityIndicatorView.h"

id VXActivityIndicatorView::initWithFrame(const CGRect& frame) {
  VXView::initWithFrame(frame);
  activityIndicatorView()->setHidesWhenStopped(false);
  return self();
}

id VXActivityIndicatorView::initWithView(const Ref<UIView>& view) {
  VXView::initWithView(view);
  activityIndicatorView()->setHidesWhenStopped(false);
  return self();
}

// Instantiated here once, for the extern declaration in the header.
template class VXTypedView<VXActivityIndicatorView, UIActivityIndicatorView, VXView>;

NSInteger VXActivityIndicatorView::styleFromArchive(NSInteger style) {
  switch (style) {
    case UIActivityIndicatorViewStyleWhiteLarge: return UIActivityIndicatorViewStyleLarge;
    case UIActivityIndicatorViewStyleWhite:
    case UIActivityIndicatorViewStyleGray: return UIActivityIndicatorViewStyleMedium;
    default: return style;
  }
}
