/*
 * Implements VXScrollView's own members. The initialisers clear the delegate before the base view
 * setup. The delegate setter keeps a weak reference and hands the model to the UIScrollView. The
 * remaining methods wrap the indicator style and content offset in NSNumbers for the runtime
 * methods.
 */
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"

id VXScrollView::initWithFrame(const CGRect& frame) {
  // The delegate is cleared first, so an object that is initialised again does not keep a delegate
  // from before.
  scrollViewDelegate_.reset();
  return VXView::initWithFrame(frame);
}

id VXScrollView::initWithView(const Ref<UIView>& view) {
  scrollViewDelegate_.reset();
  return VXView::initWithView(view);
}

// Compiles the typed-view template for this class once, matching the extern template declaration
// in the header.
template class VXTypedView<VXScrollView, UIScrollView, VXView>;

void VXScrollView::setScrollViewDelegate(const Ref<VXModel>& delegate) {
  scrollViewDelegate_ = delegate;
  scrollView()->setDelegate(delegate);
}

std::vector<Ref<VXProtocol>> VXScrollView::expectedVXFoundationProtocols() const {
  return {VXScrollViewDelegateProtocol::protocol()};
}

void VXScrollView::setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setScrollViewDelegate(model); }

Ref<NSNumber> VXScrollView::getIndicatorStyleRawValue() const {
  return NSNumber::numberWithInteger(scrollView()->indicatorStyle());
}

void VXScrollView::setIndicatorStyleWith(const Ref<NSNumber>& style) {
  scrollView()->setIndicatorStyle(style ? style->integerValue() : 0);
}

void VXScrollView::setContentOffsetWithXYAnimated(const Ref<NSNumber>& x, const Ref<NSNumber>& y, bool animated) {
  // A null number counts as 0 on its axis: with x null and y holding 40, the view scrolls to (0,
  // 40).
  scrollView()->setContentOffsetAnimated({x ? x->doubleValue() : 0, y ? y->doubleValue() : 0}, animated);
}

Ref<NSNumber> VXScrollView::getContentOffsetX() const {
  return NSNumber::numberWithFloat(static_cast<float>(scrollView()->contentOffset().x));
}

Ref<NSNumber> VXScrollView::getContentOffsetY() const {
  return NSNumber::numberWithFloat(static_cast<float>(scrollView()->contentOffset().y));
}
