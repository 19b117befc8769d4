// The UITextFieldDelegate and UITextViewDelegate callbacks of a model.
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Foundation/NSValue.h"
#include "Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "Models/VXModel/VXFoundationCallback.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXViews/VXTextField/VXTextField.h"
#include "Models/VXViews/VXTextView/VXTextView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"

namespace {

// The general form takes a ready signature and extra values. The text-field change callbacks use
// it because their signatures are not looked up from a selector string here.
VXFoundationCallbackCall fieldCall(const VXModel& model, const Ref<VXFunctionInterface>& interface,
                                   const Ref<UITextField>& textField, VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, interface, textField, VXTextField::staticClass(), std::move(values));
}

// Selector form with no extra values, for the callbacks that pass only the text field.
VXFoundationCallbackCall fieldCall(const VXModel& model, std::string_view selector, const Ref<UITextField>& textField) {
  return fieldCall(model, VXTextFieldDelegateProtocol::functionInterface(selector), textField);
}

// Pairs the text-view delegate signature for the selector with the text view, the VXTextView class
// and any extra values.
VXFoundationCallbackCall viewCall(const VXModel& model, std::string_view selector, const Ref<UITextView>& textView,
                                  VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXTextViewDelegateProtocol::functionInterface(selector), textView,
                                  VXTextView::staticClass(), std::move(values));
}

/// The values of a change after the view's model: the range's location and
/// length as numbers, then the replacement.
VXInvocation::Arguments changeValues(NSRange range, const std::string& replacement) {
  // Each NSRange field is cast to a signed integer for the index values. Range {3, 2} with
  // replacement "ab" becomes 3, 2, "ab".
  return {VXFoundationCallbackIndex(static_cast<NSInteger>(range.location)),
          VXFoundationCallbackIndex(static_cast<NSInteger>(range.length)), NSString::stringWithUTF8String(replacement)};
}

// A missing range value reads as the empty range at location 0, so the change callbacks still get
// two numbers.
NSRange rangeOf(const Ref<NSValue>& range) { return range ? range->rangeValue() : NSRange{0, 0}; }

}  // namespace

bool VXModel::textFieldShouldBeginEditing(const Ref<UITextField>& textField) const {
  // The should-callbacks in this file default to true unless the user function gives a strict
  // boolean.
  return fieldCall(*this, "textFieldShouldBeginEditing:", textField).invokeForStrictBool().value_or(true);
}

bool VXModel::textFieldShouldEndEditing(const Ref<UITextField>& textField) const {
  return fieldCall(*this, "textFieldShouldEndEditing:", textField).invokeForStrictBool().value_or(true);
}

void VXModel::textFieldDidBeginEditing(const Ref<UITextField>& textField) const {
  fieldCall(*this, "textFieldDidBeginEditing:", textField).invoke();
}

void VXModel::textFieldDidEndEditing(const Ref<UITextField>& textField) const {
  fieldCall(*this, "textFieldDidEndEditing:", textField).invoke();
}

bool VXModel::textFieldShouldClear(const Ref<UITextField>& textField) const {
  return fieldCall(*this, "textFieldShouldClear:", textField).invokeForStrictBool().value_or(true);
}

bool VXModel::textFieldShouldReturn(const Ref<UITextField>& textField) const {
  return fieldCall(*this, "textFieldShouldReturn:", textField).invokeForStrictBool().value_or(true);
}

bool VXModel::textFieldShouldChangeCharactersInRangeReplacementString(const Ref<UITextField>& textField,
                                                                      const Ref<NSValue>& range,
                                                                      const std::string& replacement) const {
  // The range is read once and used both for the new text and for the change values.
  const NSRange replaced = rangeOf(range);
  // The did-change function hears every edit first, with the text the edit
  // would give, whatever the change function then answers.
  Ref<VXFunctionInterface> didChange = VXTextFieldDelegateProtocol::textFieldDidChangeFunctionInterface();
  // A null text field is skipped here because its text is read, but the change call below still
  // runs.
  if (isFunctionImplemented(didChange) && textField) {
    // Builds the text the edit would leave. With text "hello", range {1, 3} and replacement "a",
    // the function receives "hao".
    Ref<NSString> newText = NSString::stringWithUTF8String(textField->text())
                                ->stringByReplacingCharactersInRange(replaced, replacement);
    fieldCall(*this, didChange, textField, {newText}).invoke();
  }
  Ref<VXFunctionInterface> change =
      VXTextFieldDelegateProtocol::functionInterface(VXTextFieldDelegateProtocol::shouldChangeSelector);
  // The change function gets location, length and replacement, not the new text, and its answer
  // decides. A non-boolean or absent answer lets the edit through.
  return fieldCall(*this, change, textField, changeValues(replaced, replacement)).invokeForStrictBool().value_or(true);
}

bool VXModel::textViewShouldBeginEditing(const Ref<UITextView>& textView) const {
  return viewCall(*this, "textViewShouldBeginEditing:", textView).invokeForStrictBool().value_or(true);
}

bool VXModel::textViewShouldEndEditing(const Ref<UITextView>& textView) const {
  return viewCall(*this, "textViewShouldEndEditing:", textView).invokeForStrictBool().value_or(true);
}

void VXModel::textViewDidBeginEditing(const Ref<UITextView>& textView) const {
  viewCall(*this, "textViewDidBeginEditing:", textView).invoke();
}

void VXModel::textViewDidEndEditing(const Ref<UITextView>& textView) const {
  viewCall(*this, "textViewDidEndEditing:", textView).invoke();
}

bool VXModel::textViewShouldChangeTextInRangeReplacementText(const Ref<UITextView>& textView,
                                                             const Ref<NSValue>& range,
                                                             const std::string& replacement) const {
  // Text views have no did-change step here. Only the change function is asked, with the same
  // three values as for text fields.
  return viewCall(*this, "textView:shouldChangeTextInRange:replacementText:", textView,
                  changeValues(rangeOf(range), replacement))
      .invokeForStrictBool()
      .value_or(true);
}
