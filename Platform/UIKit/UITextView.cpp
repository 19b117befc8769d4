#include "Platform/UIKit/UITextView.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr CGFloat kTextViewDefaultFontSize = 12;
constexpr UITextEditing::Selectors kTextViewSelectors = {
    "textViewShouldBeginEditing:", "textViewDidBeginEditing:", "textViewShouldEndEditing:", "textViewDidEndEditing:",
    "textView:shouldChangeTextInRange:replacementText:"};
}  // namespace

UITextView::UITextView() : editing_(kTextViewSelectors) {}

void UITextView::initWithFrame(const CGRect& frame) {
  UIScrollView::initWithFrame(frame);
  textColor_ = UIColor::blackColor();
  font_ = UIFont::systemFontOfSize(kTextViewDefaultFontSize);
}

void UITextView::setTextColor(Ref<UIColor> color) { textColor_ = color ? std::move(color) : UIColor::blackColor(); }

void UITextView::setFont(Ref<UIFont> font) {
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(kTextViewDefaultFontSize);
}

bool UITextView::becomeFirstResponder() {
  if (editable_) editing_.begin(delegate(), self());
  return editing_.isEditing();
}

bool UITextView::resignFirstResponder() {
  editing_.end(delegate(), self());
  return !editing_.isEditing();
}

bool UITextView::editAsUser(const UITextEditing::Edit& edit) {
  if (!editable_ || !editing_.mayEdit(delegate(), self(), edit)) return false;
  text_.apply(edit);
  UITextEditing::tellDelegate(delegate(), "textViewDidChange:", self());
  NSNotificationCenter::defaultCenter()->postNotificationName("UITextViewTextDidChangeNotification", self());
  return true;
}

void UITextView::declareRuntimeFace(objc::ClassDeclaration<UITextView>& d) {
  using V = UITextView;
  d.property("text", &V::text, &V::setText);
  d.property("textColor", &V::textColor, &V::setTextColor);
  d.property("font", &V::font, &V::setFont);
  d.method("textAlignment", &V::textAlignment);
  d.method("setTextAlignment:", &V::setTextAlignment);
  d.property("editable", &V::isEditable, &V::setEditable);
  d.method("isEditable", &V::isEditable);
  d.property("selectable", &V::isSelectable, &V::setSelectable);
  d.method("isSelectable", &V::isSelectable);
  d.method("isEditing", &V::isEditing);
  d.method("becomeFirstResponder", &V::becomeFirstResponder);
  d.method("resignFirstResponder", &V::resignFirstResponder);
}
