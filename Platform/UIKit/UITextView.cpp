/*
 * Implements the text view on top of the scroll view. It holds the text, colour, font, alignment
 * and the editable and selectable flags. Becoming and resigning first responder and a person's
 * edits go through a UITextEditing::Session built with the text-view delegate selectors. Each of
 * these calls gathers delegate failures in a FirstFailure, finishes its own steps and then
 * rethrows the first failure. declareRuntimeFace exposes the properties and selectors to the
 * runtime.
 */
#include "Platform/UIKit/UITextView.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr CGFloat kTextViewDefaultFontSize = 12;
// The Session is given these five selector names, so its begin, end and may-edit steps ask a
// text-view delegate.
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

// A null colour falls back to black, so the getter stays non-null once set.
void UITextView::setTextColor(Ref<UIColor> color) { textColor_ = color ? std::move(color) : UIColor::blackColor(); }

void UITextView::setFont(Ref<UIFont> font) {
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(kTextViewDefaultFontSize);
}

bool UITextView::becomeFirstResponder() {
  FirstFailure failure;
  // An uneditable view never begins. It still answers the session's current state, so an
  // uneditable view that is already editing answers true.
  if (editable_) editing_.begin(delegate(), self(), failure);
  failure.rethrow();
  return editing_.isEditing();
}

bool UITextView::resignFirstResponder() {
  FirstFailure failure;
  editing_.end(delegate(), self(), failure);
  failure.rethrow();
  return !editing_.isEditing();
}

bool UITextView::editAsUser(const UITextEditing::Edit& edit) {
  // What the delegate's code raises is passed on once the change is made
  // and told.
  FirstFailure failure;
  // The && short-circuits, so an uneditable view never asks its delegate.
  const bool mayChange = editable_ && editing_.mayEdit(delegate(), self(), edit, failure);
  if (mayChange) {
    text_.apply(edit);
    // Each notice runs in its own run call, so a failing delegate does not stop the notification
    // from being posted.
    failure.run([&] { UITextEditing::tellDelegate(delegate(), "textViewDidChange:", self()); });
    failure.run([&] {
      NSNotificationCenter::defaultCenter()->postNotificationName("UITextViewTextDidChangeNotification", self());
    });
  }
  // A failure raised by mayEdit is also rethrown here, even when the change was refused.
  failure.rethrow();
  return mayChange;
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
