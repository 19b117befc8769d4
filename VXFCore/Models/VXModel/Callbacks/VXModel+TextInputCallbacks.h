#pragma once
// A category of VXModel: the text field and text view callbacks:
// the view's model first, then for a change the range's location and
// length as numbers and the replacement. A should-callback answers its
// function's boolean (a boolean, or a number that is exactly 0 or 1);
// true without a function and for any other answer.
#include <string>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"

class NSValue;
class UITextField;
class UITextView;
class VXModel;
template <class T> class VXClassDeclaration;

struct VXModelTextInputCallbacks {
  static bool textFieldShouldBeginEditing(VXModel* model, const Ref<UITextField>& textField);
  static bool textFieldShouldEndEditing(VXModel* model, const Ref<UITextField>& textField);
  static void textFieldDidBeginEditing(VXModel* model, const Ref<UITextField>& textField);
  static void textFieldDidEndEditing(VXModel* model, const Ref<UITextField>& textField);
  static bool textFieldShouldClear(VXModel* model, const Ref<UITextField>& textField);
  static bool textFieldShouldReturn(VXModel* model, const Ref<UITextField>& textField);
  /// First runs "textFieldDidChange:newText:", when the model has it, with
  /// the field's text as the edit would leave it (the range in UTF-16 code
  /// units); then answers as a should-callback, even when that function
  /// failed: the field is given the answer
  /// (UITextField::setAnswerOfFailedChange), then the failure goes on.
  static bool textFieldShouldChangeCharactersInRangeReplacementString(VXModel* model, const Ref<UITextField>& textField,
                                                                      const Ref<NSValue>& range,
                                                                      const std::string& replacement);
  static bool textViewShouldBeginEditing(VXModel* model, const Ref<UITextView>& textView);
  static bool textViewShouldEndEditing(VXModel* model, const Ref<UITextView>& textView);
  static void textViewDidBeginEditing(VXModel* model, const Ref<UITextView>& textView);
  static void textViewDidEndEditing(VXModel* model, const Ref<UITextView>& textView);
  static bool textViewShouldChangeTextInRangeReplacementText(VXModel* model, const Ref<UITextView>& textView,
                                                             const Ref<NSValue>& range, const std::string& replacement);

  /// The selectors, bound to the functions above, on VXModel.
  static void declareRuntimeFace(VXClassDeclaration<VXModel>& d);
};
