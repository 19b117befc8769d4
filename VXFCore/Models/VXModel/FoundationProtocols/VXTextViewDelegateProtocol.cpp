/*
 * Declares the text-view delegate callbacks a model answers with user functions, with VXTextView
 * as the view's class.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"

#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"

namespace {

using C = VXFoundationCallback;
using A = C::Argument;

// The argument list of every row except the change row.
const std::vector<A> kTextView = {{A::ViewModel, "text view"}};

// The change row passes the replaced range as rangeLocation and rangeLength integers, then the
// replacement text, and returns a Boolean like the two should-rows. The begin and end rows name no
// result.
const std::vector<C> kTextViewDelegateCallbacks = {
    {"textViewDidBeginEditing:", "textViewDidBeginEditing:", kTextView},
    {"textViewDidEndEditing:", "textViewDidEndEditing:", kTextView},
    {"textViewShouldBeginEditing:", "textViewShouldBeginEditing:", kTextView, C::Result::Boolean},
    {"textViewShouldEndEditing:", "textViewShouldEndEditing:", kTextView, C::Result::Boolean},
    {"textView:shouldChangeTextInRange:replacementText:",
     "textView:shouldChangeTextInRangeLocation:andRangeLentgh:replacementString:",
     {{A::ViewModel, "text view"},
      {A::Integer, "rangeLocation"},
      {A::Integer, "rangeLength"},
      {A::Text, "replacementString"}},
     C::Result::Boolean},
};

}  // namespace

std::span<const VXFoundationCallback> VXTextViewDelegateProtocol::callbacks() { return kTextViewDelegateCallbacks; }

ObjCClass* VXTextViewDelegateProtocol::viewModelClass() { return VXTextView::staticClass(); }

void VXTextViewDelegateProtocol::declareRuntimeFace(objc::ClassDeclaration<VXTextViewDelegateProtocol>& d) {
  declareFoundationFace(d);
}
