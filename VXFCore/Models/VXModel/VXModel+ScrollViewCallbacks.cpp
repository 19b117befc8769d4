// The UIScrollViewDelegate callbacks of a model.
#include "Foundation/NSNumber.h"
#include "Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXScrollView/VXScrollView.h"
#include "UIKit/UIScrollView.h"

namespace {

// Pairs the signature that the scroll-view delegate protocol gives the selector with the scroll
// view, the VXScrollView class and any extra values. Every callback in this file goes through it,
// so they differ only in selector and arguments.
VXFoundationCallbackCall scrollCall(const VXModel& model, std::string_view selector,
                                    const Ref<UIScrollView>& scrollView, VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXScrollViewDelegateProtocol::functionInterface(selector), scrollView,
                                  VXScrollView::staticClass(), std::move(values));
}

}  // namespace

void VXModel::scrollViewDidScroll(const Ref<UIScrollView>& scrollView) const {
  // Like the other callbacks here without a result, this only calls invoke, so any value the user
  // function returns is dropped.
  scrollCall(*this, "scrollViewDidScroll:", scrollView).invoke();
}

void VXModel::scrollViewWillBeginDragging(const Ref<UIScrollView>& scrollView) const {
  scrollCall(*this, "scrollViewWillBeginDragging:", scrollView).invoke();
}

void VXModel::scrollViewDidEndDraggingWillDecelerate(const Ref<UIScrollView>& scrollView, bool decelerate) const {
  // The deceleration flag is boxed as an NSNumber boolean and passed as the one value after the
  // scroll view.
  scrollCall(*this, "scrollViewDidEndDragging:willDecelerate:", scrollView, {NSNumber::numberWithBool(decelerate)})
      .invoke();
}

bool VXModel::scrollViewShouldScrollToTop(const Ref<UIScrollView>& scrollView) const {
  // Only a boolean or a number that is exactly 0 or 1 answers; any other
  // number, like no answer, keeps the default (true).
  return scrollCall(*this, "scrollViewShouldScrollToTop:", scrollView).invokeForStrictBool().value_or(true);
}

void VXModel::scrollViewDidScrollToTop(const Ref<UIScrollView>& scrollView) const {
  scrollCall(*this, "scrollViewDidScrollToTop:", scrollView).invoke();
}

void VXModel::scrollViewWillBeginDecelerating(const Ref<UIScrollView>& scrollView) const {
  scrollCall(*this, "scrollViewWillBeginDecelerating:", scrollView).invoke();
}

void VXModel::scrollViewDidEndDecelerating(const Ref<UIScrollView>& scrollView) const {
  scrollCall(*this, "scrollViewDidEndDecelerating:", scrollView).invoke();
}
