#include "Platform/UIKit/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

bool UIScrollView::showsRect(const CGRect& rect) const {
  const CGRect visible = bounds();
  if (visible.size.width <= 0 || visible.size.height <= 0) return false;
  // Along each axis, the length of the rectangle in the bounds (negative
  // when they are apart): as much as fits. A rectangle without length
  // shows where it lies within them.
  const auto shows = [](CGFloat origin, CGFloat length, CGFloat offset, CGFloat extent) {
    const CGFloat inside = std::min(origin + length, offset + extent) - std::max(origin, offset);
    return inside >= std::min(length, extent);
  };
  return shows(rect.origin.x, rect.size.width, visible.origin.x, visible.size.width) &&
         shows(rect.origin.y, rect.size.height, visible.origin.y, visible.size.height);
}

CGFloat UIScrollView::placedOffset(CGFloat origin, CGFloat length, CGFloat offset, CGFloat extent,
                                   Placement placement) {
  switch (placement) {
    case Placement::kept: return offset;
    case Placement::start: return origin;
    case Placement::center: return origin + length / 2 - extent / 2;
    case Placement::end: return origin + length - extent;
    case Placement::nearest: break;
  }
  // The offsets that show as much as fits run from the one that puts the
  // rectangle's start at the bounds' start to the one that puts its end at
  // their end (the other way round when it is the longer): the nearest of
  // them moves the content least, and is where it stands when it shows so.
  const CGFloat startAtStart = origin, endAtEnd = origin + length - extent;
  return std::clamp(offset, std::min(startAtStart, endAtEnd), std::max(startAtStart, endAtEnd));
}

void UIScrollView::scrollToShow(const std::function<CGRect()>& frame, Placement horizontal, Placement vertical,
                                NSInteger passes) {
  const auto target = [&] {
    const CGRect rect = frame();
    const CGSize extent = bounds().size;
    const CGPoint offset = contentOffset();
    return clampedOffset({placedOffset(rect.origin.x, rect.size.width, offset.x, extent.width, horizontal),
                          placedOffset(rect.origin.y, rect.size.height, offset.y, extent.height, vertical)});
  };
  // While the scroll lasts, content that sizes itself in view places the
  // rectangle again as it moves it (placeAgain), so the content around it
  // stays in view; a scroll begun meanwhile places its own until it ends.
  struct Placing {
    std::function<CGPoint()>& placing;
    std::function<CGPoint()> before;
    ~Placing() { placing = std::move(before); }
  } placing{placing_, std::exchange(placing_, target)};
  FirstFailure failure;
  failure.run([&] { contentOffsetDidChange(); });
  // Each pass that leaves the rectangle elsewhere has moved it, or the
  // content's end, by content that sized itself in view; where nothing
  // moves, the next pass finds the offset where it stands.
  for (NSInteger pass = 0; pass < passes; ++pass) {
    const CGPoint offset = target();
    if (offset == contentOffset()) break;
    failure.run([&] { setContentOffset(offset); });
  }
  failure.rethrow();
}

void UIScrollView::placeAgain() {
  if (placing_) setContentOffset(placing_());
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
