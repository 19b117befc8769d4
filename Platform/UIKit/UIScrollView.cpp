#include "Platform/UIKit/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIRefreshControl.h"

void UIScrollView::setContentOffset(const CGPoint& offset) {
  if (offset == contentOffset()) return;
  setBounds({offset, bounds().size});
  // The delegate hears of the scroll whatever the content's update does.
  FirstFailure::then(
      [&] { contentOffsetDidChange(); },
      [&] {
        const FailureInjection::NativePlace place("a scroll view's offset changed: the delegate's did-scroll");
        tellDelegate("scrollViewDidScroll:");
      });
}

void UIScrollView::setContentOffsetAnimated(const CGPoint& offset, bool animated) {
  (void)animated;
  setContentOffset(offset);
}

CGPoint UIScrollView::maximumContentOffset() const {
  const CGSize size = bounds().size;
  const CGPoint minimum = minimumContentOffset();
  return {std::max(minimum.x, contentSize_.width + contentInset_.right - size.width),
          std::max(minimum.y, contentSize_.height + contentInset_.bottom - size.height)};
}

CGPoint UIScrollView::clampedOffset(const CGPoint& offset) const {
  const CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
  return {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

CGPoint UIScrollView::pagedOffset(const CGPoint& offset) const {
  const CGSize page = bounds().size;
  const auto snap = [](CGFloat value, CGFloat length) {
    return length > 0 ? std::round(value / length) * length : value;
  };
  return clampedOffset({snap(offset.x, page.width), snap(offset.y, page.height)});
}

void UIScrollView::setRefreshControl(const Ref<UIRefreshControl>& control) {
  if (refreshControl_ == control) return;
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = control;
  if (!control) return;
  control->setFrame(CGRectMake(0, -control->frame().size.height, bounds().size.width, control->frame().size.height));
  addSubview(control);
}

void UIScrollView::tellDelegate(std::string_view selector) {
  id delegate = this->delegate();
  if (delegate && delegate->respondsToSelector(selector)) objc::send<void>(delegate, selector, selfRef());
}

bool UIScrollView::dragTo(const CGPoint& offset) {
  if (!scrollEnabled_) return false;
  prepareContent();
  const CGPoint target = clampedOffset(offset);
  // The drag is made and ends whatever the delegate's code does; then the
  // first failure goes on.
  FirstFailure failure;
  tracking_ = dragging_ = true;
  failure.run([&] {
    const FailureInjection::NativePlace place("a scroll view dragged by the user: the delegate's will-begin-dragging");
    tellDelegate("scrollViewWillBeginDragging:");
  });
  failure.run([&] { setContentOffset(target); });
  const CGPoint settled = pagingEnabled_ ? pagedOffset(target) : target;
  const bool decelerate = settled != target;
  tracking_ = dragging_ = false;
  id delegate = this->delegate();
  if (delegate && delegate->respondsToSelector("scrollViewDidEndDragging:willDecelerate:"))
    failure.run([&] {
      const FailureInjection::NativePlace place("a scroll view dragged by the user: the delegate's did-end-dragging");
      objc::send<void>(delegate, "scrollViewDidEndDragging:willDecelerate:", selfRef(), decelerate);
    });
  if (decelerate) {
    decelerating_ = true;
    failure.run([&] {
      const FailureInjection::NativePlace place(
          "a scroll view dragged by the user: the delegate's will-begin-decelerating");
      tellDelegate("scrollViewWillBeginDecelerating:");
    });
    failure.run([&] { setContentOffset(settled); });
    decelerating_ = false;
    failure.run([&] {
      const FailureInjection::NativePlace place(
          "a scroll view dragged by the user: the delegate's did-end-decelerating");
      tellDelegate("scrollViewDidEndDecelerating:");
    });
  }
  failure.rethrow();
  return true;
}

bool UIScrollView::scrollToTopAsUser() {
  if (!scrollsToTop_) return false;
  prepareContent();
  // A delegate that fails to answer takes the default answer: the scroll
  // to the top is made and told, then the first failure goes on.
  FirstFailure failure;
  bool scrolls = true;
  id delegate = this->delegate();
  if (delegate && delegate->respondsToSelector("scrollViewShouldScrollToTop:"))
    failure.run([&] {
      const FailureInjection::NativePlace place(
          "a scroll view's scroll to top by the user: the delegate's should-scroll");
      scrolls = objc::send<bool>(delegate, "scrollViewShouldScrollToTop:", selfRef());
    });
  if (!scrolls) return false;
  failure.run([&] { setContentOffset({contentOffset().x, minimumContentOffset().y}); });
  failure.run([&] {
    const FailureInjection::NativePlace place(
        "a scroll view's scroll to top by the user: the delegate's did-scroll-to-top");
    tellDelegate("scrollViewDidScrollToTop:");
  });
  failure.rethrow();
  return true;
}

bool UIScrollView::pullToRefreshAsUser() { return refreshControl_ && refreshControl_->pullAsUser(); }

void UIScrollView::declareRuntimeFace(objc::ClassDeclaration<UIScrollView>& d) {
  using S = UIScrollView;
  d.property("delegate", &S::delegate, &S::setDelegate);
  d.property("scrollEnabled", &S::isScrollEnabled, &S::setScrollEnabled);
  d.method("isScrollEnabled", &S::isScrollEnabled);
  d.property("pagingEnabled", &S::isPagingEnabled, &S::setPagingEnabled);
  d.method("isPagingEnabled", &S::isPagingEnabled);
  d.property("directionalLockEnabled", &S::isDirectionalLockEnabled, &S::setDirectionalLockEnabled);
  d.method("isDirectionalLockEnabled", &S::isDirectionalLockEnabled);
  d.property("scrollsToTop", &S::scrollsToTop, &S::setScrollsToTop);
  d.property("bounces", &S::bounces, &S::setBounces);
  d.property("alwaysBounceVertical", &S::alwaysBounceVertical, &S::setAlwaysBounceVertical);
  d.property("alwaysBounceHorizontal", &S::alwaysBounceHorizontal, &S::setAlwaysBounceHorizontal);
  d.property("showsHorizontalScrollIndicator", &S::showsHorizontalScrollIndicator,
             &S::setShowsHorizontalScrollIndicator);
  d.property("showsVerticalScrollIndicator", &S::showsVerticalScrollIndicator, &S::setShowsVerticalScrollIndicator);
  d.property("indicatorStyle", &S::indicatorStyle, &S::setIndicatorStyle);
  d.method("isTracking", &S::isTracking);
  d.method("isDragging", &S::isDragging);
  d.method("isDecelerating", &S::isDecelerating);
  d.property("refreshControl", &S::refreshControl, &S::setRefreshControl);
}
