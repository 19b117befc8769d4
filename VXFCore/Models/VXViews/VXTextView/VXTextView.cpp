/*
 * Implements the text view model over its UITextView: the weak delegate, the editable and
 * selectable flags, alignment, content insets, and the value and description answers. The two
 * flags are stored in the model and kept consistent by storeEditable and storeSelectable. Each
 * setter then pushes its own flag to the view only while the application runs. Alignment, insets
 * and text go straight to or from the view.
 */
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewTextValue.h"

namespace {

constexpr size_t kTextViewDescriptionLength = 40;

// A missing number counts as 0. A present one goes through floatValue, so 0.1 arrives as its
// single-precision value widened to double.
double inset(const Ref<NSNumber>& number) { return number ? number->floatValue() : 0.0; }

}  // namespace

// Both setters are called because storeEditable raises only the stored selectable flag, never the
// view's. Selectable goes first so the view receives its own selectable flag too.
void VXTextView::setUpFlags() {
  setIsSelectable(true);
  setIsEditable(true);
}

id VXTextView::initWithFrame(const CGRect& frame) {
  textViewDelegate_.reset();
  VXView::initWithFrame(frame);
  setUpFlags();
  return self();
}

template class VXTypedView<VXTextView, UITextView, VXView>;

void VXTextView::setTextViewDelegate(const Ref<VXModel>& model) {
  textViewDelegate_ = model;
  textView()->setDelegate(model);
}

// Keeps the rule that an editable view is selectable: storing editable true while selectable is
// false also stores selectable true.
void VXTextView::storeEditable(bool editable) {
  isEditable_ = editable;
  if (editable && !isSelectable_) isSelectable_ = true;
}

// The mirror rule: storing unselectable also stores uneditable, so "editable but not selectable"
// is never kept.
void VXTextView::storeSelectable(bool selectable) {
  isSelectable_ = selectable;
  if (!selectable && isEditable_) isEditable_ = false;
}

void VXTextView::setIsEditable(bool editable) {
  storeEditable(editable);
  // Example: outside a running application, setIsEditable(true) stores true, but the view is set
  // to false.
  textView()->setEditable(editable && isCurrentApplicationRunning());
}

void VXTextView::setIsSelectable(bool selectable) {
  storeSelectable(selectable);
  textView()->setSelectable(selectable && isCurrentApplicationRunning());
}

VXTextAlignment VXTextView::textAlignment() const {
  return VXTextAlignmentFromNSTextAlignment(textView()->textAlignment());
}

void VXTextView::setTextAlignment(VXTextAlignment alignment) {
  textView()->setTextAlignment(nsTextAlignment(alignment));
}

void VXTextView::setContentInsetWithTopLeftBottomRight(const Ref<NSNumber>& top, const Ref<NSNumber>& left,
                                                       const Ref<NSNumber>& bottom, const Ref<NSNumber>& right) {
  // The four insets are passed in the order top, left, bottom, right.
  textView()->setContentInset({inset(top), inset(left), inset(bottom), inset(right)});
}

bool VXTextView::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::isSupportedClass(cls);
}

id VXTextView::getCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::valueForClass(textView()->text(), cls);
}

std::optional<std::string> VXTextView::getCurrentValueDescription() const {
  return VXViewCurrentValueDescription::describe(textView()->text(), kTextViewDescriptionLength);
}

std::vector<Ref<VXProtocol>> VXTextView::expectedVXFoundationProtocols() const {
  return {VXTextViewDelegateProtocol::protocol()};
}
