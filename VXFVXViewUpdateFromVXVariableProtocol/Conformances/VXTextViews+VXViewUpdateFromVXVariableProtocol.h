#pragma once
// The conformances of the views that show one text: labels, text views,
// search bars and text fields. A value becomes the text given to the
// class's "method_setText" (none: the empty text; a number: its text; a
// text field also takes a URL, as its absolute string); any other value
// leaves the view unchanged. They support exactly NSString, NSNumber and
// IntNumber (a text field also NSURL), never a list. The search bar's is
// called directly.
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXSearchBar/VXSearchBar.h"
#include "VXFCore/Models/VXViews/VXTextField/VXTextField.h"
#include "VXFCore/Models/VXViews/VXTextView/VXTextView.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

template <class View, bool TakesURL, VXViewUpdateConformance::Reached Reach> struct VXTextViewUpdate {
  static void updateUsingValue(View& view, const id& value) {
    if (Ref<NSString> text = VXViewUpdateConformance::textOf(value, TakesURL))
      VXViewUpdateConformance::invokeDescribed(view.self(), View::staticClass(), "method_setText", {text});
  }
  static bool isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray) {
    if (isArray) return false;
    return VXViewUpdateConformance::isOneOf(
               cls, {NSString::staticClass(), NSNumber::staticClass(), IntNumber::staticClass()}) ||
           (TakesURL && cls == NSURL::staticClass());
  }
  static void declareRuntimeFace(objc::ClassDeclaration<View>& d) {
    VXViewUpdateConformance::declare<VXTextViewUpdate>(d, Reach);
  }
};

using VXLabelVXViewUpdateFromVXVariableProtocol =
    VXTextViewUpdate<VXLabel, false, VXViewUpdateConformance::Reached::byMessage>;
using VXTextViewVXViewUpdateFromVXVariableProtocol =
    VXTextViewUpdate<VXTextView, false, VXViewUpdateConformance::Reached::byMessage>;
using VXSearchBarVXViewUpdateFromVXVariableProtocol =
    VXTextViewUpdate<VXSearchBar, false, VXViewUpdateConformance::Reached::directly>;
using VXTextFieldVXViewUpdateFromVXVariableProtocol =
    VXTextViewUpdate<VXTextField, true, VXViewUpdateConformance::Reached::byMessage>;
