// The UIScrollViewDelegate callbacks of a model.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIScrollView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+ScrollViewCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"

namespace {

// Builds the call that every scroll callback makes. It holds the protocol function for the
// selector, the scroll view, and VXScrollView's class, followed by any extra values, which are
// moved into the call.
VXFoundationCallbackCall scrollCall(const VXModel& model, std::string_view selector,
                                    const Ref<UIScrollView>& scrollView, VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXScrollViewDelegateProtocol::functionInterface(selector), scrollView,
                                  VXScrollView::staticClass(), std::move(values));
}

}  // namespace

void VXModelScrollViewCallbacks::scrollViewDidScroll(VXModel* model, const Ref<UIScrollView>& scrollView) {
  // Runs the model's function with only the view and drops any answer; the other void scroll
  // callbacks below follow the same pattern.
  scrollCall(*model, "scrollViewDidScroll:", scrollView).invoke();
}

void VXModelScrollViewCallbacks::scrollViewWillBeginDragging(VXModel* model, const Ref<UIScrollView>& scrollView) {
  scrollCall(*model, "scrollViewWillBeginDragging:", scrollView).invoke();
}

void VXModelScrollViewCallbacks::scrollViewDidEndDraggingWillDecelerate(VXModel* model,
                                                                        const Ref<UIScrollView>& scrollView,
                                                                        bool decelerate) {
  // The decelerate flag is the only extra value among the scroll callbacks. It is wrapped as an
  // NSNumber boolean so that it can travel in the call's value list after the view.
  scrollCall(*model, "scrollViewDidEndDragging:willDecelerate:", scrollView, {NSNumber::numberWithBool(decelerate)})
      .invoke();
}

// This is the only scroll callback whose answer reaches the caller; the others discard whatever
// the function returns.
bool VXModelScrollViewCallbacks::scrollViewShouldScrollToTop(VXModel* model, const Ref<UIScrollView>& scrollView) {
  // Only a boolean or a number that is exactly 0 or 1 answers; any other
  // number, like no answer, keeps the default (true).
  return scrollCall(*model, "scrollViewShouldScrollToTop:", scrollView).invokeForStrictBool().value_or(true);
}

void VXModelScrollViewCallbacks::scrollViewDidScrollToTop(VXModel* model, const Ref<UIScrollView>& scrollView) {
  scrollCall(*model, "scrollViewDidScrollToTop:", scrollView).invoke();
}

void VXModelScrollViewCallbacks::scrollViewWillBeginDecelerating(VXModel* model, const Ref<UIScrollView>& scrollView) {
  scrollCall(*model, "scrollViewWillBeginDecelerating:", scrollView).invoke();
}

void VXModelScrollViewCallbacks::scrollViewDidEndDecelerating(VXModel* model, const Ref<UIScrollView>& scrollView) {
  scrollCall(*model, "scrollViewDidEndDecelerating:", scrollView).invoke();
}

// Each selector string here must match the string its function passes to scrollCall. The first is
// the method that VXModel answers to, and the second picks the protocol function the model runs,
// so changing only one leaves them out of step.
void VXModelScrollViewCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelScrollViewCallbacks;
  d.method("scrollViewDidScroll:", &C::scrollViewDidScroll);
  d.method("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging);
  // The two-part selector is bound to the function that takes the extra bool, matching the one
  // value that function adds to its call.
  d.method("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDraggingWillDecelerate);
  d.method("scrollViewShouldScrollToTop:", &C::scrollViewShouldScrollToTop);
  d.method("scrollViewDidScrollToTop:", &C::scrollViewDidScrollToTop);
  d.method("scrollViewWillBeginDecelerating:", &C::scrollViewWillBeginDecelerating);
  d.method("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating);
}
