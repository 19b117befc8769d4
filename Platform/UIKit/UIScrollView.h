#pragma once
// A view whose bounds move over a larger content: the bounds origin is the
// content offset. It keeps the platform's scrolling settings and reports
// scrolling to its delegate (held weakly) by the UIScrollViewDelegate
// messages, each sent only when the delegate answers it.
//
// Nothing moves by itself: the content moves when the app sets the offset
// (scrollViewDidScroll: follows) or when a person drags, taps the status bar
// or pulls the refresh control; the host does those with dragTo,
// scrollToTopAsUser and pullToRefreshAsUser, which send the delegate
// messages in the platform's order. Without an animation, every movement
// ends within the call.
//
// The content size is the app's, or, once constraints tie views inside to
// the scroll view's far edges, what the layout engine solves for it (see
// LayoutEngine.h); a drag holds the offset within it and the insets.
//
// Lists scroll to a row or item with scrollToShow: content that sizes
// itself as it comes into view (cells that size themselves) moves the
// row and the content's end, so the row is placed again, within the
// content, until it stays.
#include <functional>

#include "Platform/UIKit/UIView.h"

class UIRefreshControl;

/// The platform's indicator styles (raw values).
enum UIScrollViewIndicatorStyle : NSInteger {
  UIScrollViewIndicatorStyleDefault = 0,
  UIScrollViewIndicatorStyleBlack = 1,
  UIScrollViewIndicatorStyleWhite = 2,
};

class UIScrollView : public UIView {
  VX_OBJECT(UIScrollView, UIView)
 public:
  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  CGSize contentSize() const { return contentSize_; }
  void setContentSize(const CGSize& size) { contentSize_ = size; }
  /// Whether constraints between the scroll view's edges and the views
  /// inside it give the content size (true); a list that sizes its own
  /// content answers false, and such constraints meet its frame.
  virtual bool sizesContentByConstraints() const { return true; }
  UIEdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(const UIEdgeInsets& insets) { contentInset_ = insets; }
  CGPoint contentOffset() const { return bounds().origin; }
  /// Moves the content (no clamping, as on the platform); the delegate hears
  /// scrollViewDidScroll: when the offset changed.
  void setContentOffset(const CGPoint& offset);
  /// The same; an animated move ends at once.
  void setContentOffsetAnimated(const CGPoint& offset, bool animated);
  /// The largest offset that keeps the content (with its insets) in view.
  CGPoint maximumContentOffset() const;
  /// The smallest: the top and left insets.
  CGPoint minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }
  /// Whether as much of the rectangle (in the content) shows in the bounds
  /// as they can hold: all of it, or, along an axis where it is longer
  /// than the bounds, the bounds full of it. Empty bounds show nothing.
  bool showsRect(const CGRect& rect) const;

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool isDirectionalLockEnabled() const { return directionalLockEnabled_; }
  void setDirectionalLockEnabled(bool enabled) { directionalLockEnabled_ = enabled; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }
  /// Any raw value is kept, as on the platform.
  NSInteger indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(NSInteger style) { indicatorStyle_ = style; }
  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }

  /// Shown above the content; it joins the scroll view's subviews, the one
  /// it replaces leaves them.
  const Ref<UIRefreshControl>& refreshControl() const { return refreshControl_; }
  void setRefreshControl(const Ref<UIRefreshControl>& control);

  // A person's gestures ------------------------------------------------------

  /// A drag that leaves the content at `offset`, held within the content:
  /// scrollViewWillBeginDragging:, scrollViewDidScroll:,
  /// scrollViewDidEndDragging:willDecelerate:, and, when paging settles the
  /// content on a page, scrollViewWillBeginDecelerating:, scrollViewDidScroll:
  /// and scrollViewDidEndDecelerating:. False, and nothing happens, while
  /// scrolling is off.
  bool dragTo(const CGPoint& offset);
  /// A tap on the status bar: when scrollsToTop holds and the delegate
  /// agrees (scrollViewShouldScrollToTop:; one that fails to answer
  /// agrees), the content goes to the top and the delegate hears
  /// scrollViewDidScrollToTop:. Answers whether it moved.
  bool scrollToTopAsUser();
  /// Pulling the content down past its top: a refresh control that is not
  /// refreshing begins to and sends its value-changed actions. Answers
  /// whether a refresh began.
  bool pullToRefreshAsUser();

  static void declareRuntimeFace(objc::ClassDeclaration<UIScrollView>& d);

 protected:
  /// Where a scroll to a rectangle puts it along one axis: `kept` leaves
  /// the offset, `nearest` moves only as far as needed to show as much of
  /// it as fits (none when it shows so already), `start`, `center` and
  /// `end` put that edge or its middle at the bounds' own.
  enum class Placement { kept, nearest, start, center, end };

  /// After the offset (or the size) changed; subclasses place their content.
  virtual void contentOffsetDidChange() {}
  /// Moves the content so that the rectangle `frame` answers (in the
  /// content) shows at the placements, held within the content. The
  /// content that comes into view may size itself (cells that size
  /// themselves), moving the rectangle and the content's end: the
  /// rectangle is placed again where it went until it stays, at most
  /// `passes` times. The content in view is placed first where the offset
  /// stands. The app's code that fails as the content shows stops no pass;
  /// the first failure goes on after.
  void scrollToShow(const std::function<CGRect()>& frame, Placement horizontal, Placement vertical, NSInteger passes);
  /// While scrollToShow places a rectangle, moves the content to where the
  /// rectangle goes now; elsewhere nothing. Subclasses call it as their
  /// content sizes itself in view, so that what shows around the
  /// rectangle stays in view as it moves.
  void placeAgain();
  /// Before a gesture reads the content size; subclasses that size their
  /// content lazily size it here.
  virtual void prepareContent() {}
  /// Sends `selector` with the scroll view when the delegate answers it.
  void tellDelegate(std::string_view selector);

 private:
  /// The offset along one axis that shows `length` from `origin` at the
  /// placement, for bounds `extent` long now at `offset`.
  static CGFloat placedOffset(CGFloat origin, CGFloat length, CGFloat offset, CGFloat extent, Placement placement);
  /// The page offset nearest to `offset` (pages are the bounds' size).
  CGPoint pagedOffset(const CGPoint& offset) const;
  CGPoint clampedOffset(const CGPoint& offset) const;
  /// The offset that shows the rectangle of the scroll under way
  /// (scrollToShow); none between scrolls.
  std::function<CGPoint()> placing_;

  WeakRef<NSObject> delegate_;
  CGSize contentSize_{};
  UIEdgeInsets contentInset_{};
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool directionalLockEnabled_ = false;
  bool scrollsToTop_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsHorizontalScrollIndicator_ = true;
  bool showsVerticalScrollIndicator_ = true;
  NSInteger indicatorStyle_ = UIScrollViewIndicatorStyleDefault;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  Ref<UIRefreshControl> refreshControl_;
};
