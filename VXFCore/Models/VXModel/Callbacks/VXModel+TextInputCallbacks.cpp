// The UITextFieldDelegate and UITextViewDelegate callbacks of a model.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXModel/Callbacks/VXFoundationCallback.h"
#include "VXFCore/Models/VXModel/Callbacks/VXModel+TextInputCallbacks.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"

namespace {

// This overload takes a ready interface, so callers can pass one that does not come from a
// selector lookup, such as the did-change interface.
VXFoundationCallbackCall fieldCall(const VXModel& model, const Ref<VXFunctionInterface>& interface,
                                   const Ref<UITextField>& textField, VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, interface, textField, VXTextField::staticClass(), std::move(values));
}

// The selector form for field callbacks that send nothing after the field.
VXFoundationCallbackCall fieldCall(const VXModel& model, std::string_view selector, const Ref<UITextField>& textField) {
  return fieldCall(model, VXTextFieldDelegateProtocol::functionInterface(selector), textField);
}

// Builds text view calls from the text view delegate protocol and VXTextView's class, with any
// extra values moved in.
VXFoundationCallbackCall viewCall(const VXModel& model, std::string_view selector, const Ref<UITextView>& textView,
                                  VXInvocation::Arguments values = {}) {
  return VXFoundationCallbackCall(model, VXTextViewDelegateProtocol::functionInterface(selector), textView,
                                  VXTextView::staticClass(), std::move(values));
}

/// The values of a change after the view's model: the range's location and
/// length as numbers, then the replacement.
VXInvocation::Arguments changeValues(NSRange range, const std::string& replacement) {
  // The unsigned location and length are cast to NSInteger and sent before the text. For example,
  // range {2, 3} with "ab" becomes (2, 3, "ab").
  return {VXFoundationCallbackIndex(static_cast<NSInteger>(range.location)),
          VXFoundationCallbackIndex(static_cast<NSInteger>(range.length)), NSString::stringWithUTF8String(replacement)};
}

// A null range is read as {0, 0}, which is an empty range at the start of the text.
NSRange rangeOf(const Ref<NSValue>& range) { return range ? range->rangeValue() : NSRange{0, 0}; }

}  // namespace

bool VXModelTextInputCallbacks::textFieldShouldBeginEditing(VXModel* model, const Ref<UITextField>& textField) {
  return fieldCall(*model, "textFieldShouldBeginEditing:", textField).invokeForStrictBool().value_or(true);
}

bool VXModelTextInputCallbacks::textFieldShouldEndEditing(VXModel* model, const Ref<UITextField>& textField) {
  return fieldCall(*model, "textFieldShouldEndEditing:", textField).invokeForStrictBool().value_or(true);
}

void VXModelTextInputCallbacks::textFieldDidBeginEditing(VXModel* model, const Ref<UITextField>& textField) {
  fieldCall(*model, "textFieldDidBeginEditing:", textField).invoke();
}

void VXModelTextInputCallbacks::textFieldDidEndEditing(VXModel* model, const Ref<UITextField>& textField) {
  fieldCall(*model, "textFieldDidEndEditing:", textField).invoke();
}

bool VXModelTextInputCallbacks::textFieldShouldClear(VXModel* model, const Ref<UITextField>& textField) {
  return fieldCall(*model, "textFieldShouldClear:", textField).invokeForStrictBool().value_or(true);
}

bool VXModelTextInputCallbacks::textFieldShouldReturn(VXModel* model, const Ref<UITextField>& textField) {
  return fieldCall(*model, "textFieldShouldReturn:", textField).invokeForStrictBool().value_or(true);
}

bool VXModelTextInputCallbacks::textFieldShouldChangeCharactersInRangeReplacementString(
    VXModel* model, const Ref<UITextField>& textField, const Ref<NSValue>& range, const std::string& replacement) {
  // The range is resolved once, so the did-change text and the change function both see the same
  // range.
  const NSRange replaced = rangeOf(range);
  // The did-change function hears every edit first, with the text the edit
  // would give, whatever the change function then answers. The change
  // function's answer alone decides, even when the did-change function
  // failed: the field is given the answer, then the first failure goes on.
  FirstFailure failure;
  Ref<VXFunctionInterface> didChange = VXTextFieldDelegateProtocol::textFieldDidChangeFunctionInterface();
  // This runs only when the model implements did-change and the field exists, because the new text
  // is read from the field.
  if (model->isFunctionImplemented(didChange) && textField)
    failure.run([&] {
      // The would-be text is the current text with the range replaced. For example, "hello" with
      // range {1, 3} and "a" gives "hao".
      Ref<NSString> newText =
          NSString::stringWithUTF8String(textField->text())->stringByReplacingCharactersInRange(replaced, replacement);
      fieldCall(*model, didChange, textField, {newText}).invoke();
    });
  Ref<VXFunctionInterface> change =
      VXTextFieldDelegateProtocol::functionInterface(VXTextFieldDelegateProtocol::shouldChangeSelector);
  // Starting at true means a change function that fails or is missing leaves the edit allowed.
  bool allowed = true;
  failure.run([&] {
    allowed =
        fieldCall(*model, change, textField, changeValues(replaced, replacement)).invokeForStrictBool().value_or(true);
  });
  // The field is told the answer only after a failure, and only when there is a field to tell,
  // before the failure is thrown again.
  if (failure.failed() && textField) textField->setAnswerOfFailedChange(allowed);
  failure.rethrow();
  return allowed;
}

bool VXModelTextInputCallbacks::textViewShouldBeginEditing(VXModel* model, const Ref<UITextView>& textView) {
  return viewCall(*model, "textViewShouldBeginEditing:", textView).invokeForStrictBool().value_or(true);
}

bool VXModelTextInputCallbacks::textViewShouldEndEditing(VXModel* model, const Ref<UITextView>& textView) {
  return viewCall(*model, "textViewShouldEndEditing:", textView).invokeForStrictBool().value_or(true);
}

void VXModelTextInputCallbacks::textViewDidBeginEditing(VXModel* model, const Ref<UITextView>& textView) {
  viewCall(*model, "textViewDidBeginEditing:", textView).invoke();
}

void VXModelTextInputCallbacks::textViewDidEndEditing(VXModel* model, const Ref<UITextView>& textView) {
  viewCall(*model, "textViewDidEndEditing:", textView).invoke();
}

bool VXModelTextInputCallbacks::textViewShouldChangeTextInRangeReplacementText(VXModel* model,
                                                                               const Ref<UITextView>& textView,
                                                                               const Ref<NSValue>& range,
                                                                               const std::string& replacement) {
  // Text views get no did-change call and no failure handling; the answer is strict with a default
  // of true, as for the fields.
  return viewCall(*model, "textView:shouldChangeTextInRange:replacementText:", textView,
                  changeValues(rangeOf(range), replacement))
      .invokeForStrictBool()
      .value_or(true);
}

// Field and text view selectors share one declaration, and each string must match the one its
// function looks up.
void VXModelTextInputCallbacks::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using C = VXModelTextInputCallbacks;
  d.method("textFieldShouldBeginEditing:", &C::textFieldShouldBeginEditing);
  d.method("textFieldShouldEndEditing:", &C::textFieldShouldEndEditing);
  d.method("textFieldDidBeginEditing:", &C::textFieldDidBeginEditing);
  d.method("textFieldDidEndEditing:", &C::textFieldDidEndEditing);
  d.method("textFieldShouldClear:", &C::textFieldShouldClear);
  d.method("textFieldShouldReturn:", &C::textFieldShouldReturn);
  // The selector's three parts line up with the range and replacement parameters, which become
  // three values through changeValues.
  d.method("textField:shouldChangeCharactersInRange:replacementString:",
           &C::textFieldShouldChangeCharactersInRangeReplacementString);
  d.method("textViewShouldBeginEditing:", &C::textViewShouldBeginEditing);
  d.method("textViewShouldEndEditing:", &C::textViewShouldEndEditing);
  d.method("textViewDidBeginEditing:", &C::textViewDidBeginEditing);
  d.method("textViewDidEndEditing:", &C::textViewDidEndEditing);
  d.method("textView:shouldChangeTextInRange:replacementText:", &C::textViewShouldChangeTextInRangeReplacementText);
}
