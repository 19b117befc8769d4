/*
 * Declares the scroll-view delegate callbacks a model answers with user functions, with
 * VXScrollView as the view's class and the foundation face registered at runtime.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXScrollView/VXScrollView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// Most rows pass only the scroll view; the end of a drag also passes the willDecelerate flag.
const std::vector<A> kScrollView = {{A::ViewModel, "scroll view"}};

// Only scrollViewShouldScrollToTop: names a result, a Boolean that decides whether the scroll
// happens. The other rows take the struct's default.
const std::vector<C> kScrollViewDelegateCallbacks = {
    {"scrollViewDidScroll:", "scrollViewDidScroll:", kScrollView},
    {"scrollViewWillBeginDragging:", "scrollViewWillBeginDragging:", kScrollView},
    {"scrollViewDidEndDragging:willDecelerate:",
     "scrollViewDidEndDragging:willDecelerate:",
     {{A::ViewModel, "scroll view"}, {A::Boolean, "willDecelerate"}}},
    {"scrollViewShouldScrollToTop:", "scrollViewShouldScrollToTop:", kScrollView, C::Result::Boolean},
    {"scrollViewDidScrollToTop:", "scrollViewDidScrollToTop:", kScrollView},
    {"scrollViewWillBeginDecelerating:", "scrollViewWillBeginDecelerating:", kScrollView},
    {"scrollViewDidEndDecelerating:", "scrollViewDidEndDecelerating:", kScrollView},
};

}  // namespace

std::span<const VXFoundationCallback> VXScrollViewDelegateProtocol::callbacks() { return kScrollViewDelegateCallbacks; }

ObjCClass* VXScrollViewDelegateProtocol::viewModelClass() { return VXScrollView::staticClass(); }

void VXScrollViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXScrollViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
