/*
 * A single-line text field built on UIControl. Its style setters fall back to defaults, and its
 * keyboard settings are checked against the platform's ranges. User actions (begin, end, edit,
 * return, clear) run the shared UITextEditing::Session and then send control events and the
 * did-change notification. Each action collects delegate and action errors in a local FirstFailure
 * and rethrows the first one only after its own state changes and events are done.
 */
#include "Platform/UIKit/UITextField.h"

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKitReports.h"

namespace {
constexpr CGFloat kTextFieldDefaultFontSize = 17;
// The order follows the Selectors fields: should-begin, did-begin, should-end, did-end,
// should-change.
constexpr UITextEditing::Selectors kTextFieldSelectors = {
    "textFieldShouldBeginEditing:", "textFieldDidBeginEditing:", "textFieldShouldEndEditing:",
    "textFieldDidEndEditing:", "textField:shouldChangeCharactersInRange:replacementString:"};

/// Whether `value` lies in 0...last; else reported as ignored by `selector`.
bool isCase(NSInteger value, NSInteger last, const char* selector) {
  // For example, setKeyboardType: with 12 against a last case of 11 is reported, and the old value
  // is kept.
  if (value >= 0 && value <= last) return true;
  UIKitReports::ignored(std::string(selector) + " ignores " + std::to_string(value) + ", which is none of 0..." +
                        std::to_string(last));
  return false;
}

}  // namespace

// The Session holds these selectors by reference, so they are kept in a namespace-scope constant
// rather than a temporary.
UITextField::UITextField() : editing_(kTextFieldSelectors) {}

void UITextField::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  textColor_ = UIColor::blackColor();
  font_ = UIFont::systemFontOfSize(kTextFieldDefaultFontSize);
}

void UITextField::setTextColor(Ref<UIColor> color) { textColor_ = color ? std::move(color) : UIColor::blackColor(); }

void UITextField::setFont(Ref<UIFont> font) {
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(kTextFieldDefaultFontSize);
}

void UITextField::setPlaceholder(std::optional<std::string> placeholder) {
  // Both forms stay in step: a plain placeholder also becomes an unstyled attributed one, and none
  // clears both.
  attributedPlaceholder_ = placeholder ? NSAttributedString::withString(*placeholder) : nullptr;
  placeholder_ = std::move(placeholder);
}

void UITextField::setAttributedPlaceholder(Ref<NSAttributedString> placeholder) {
  placeholder_ = placeholder ? std::optional<std::string>(placeholder->string()) : std::nullopt;
  attributedPlaceholder_ = std::move(placeholder);
}

void UITextField::setReturnKeyType(NSInteger type) {
  if (isCase(type, 11, "setReturnKeyType:")) returnKeyType_ = type;
}

void UITextField::setAutocapitalizationType(NSInteger type) {
  if (isCase(type, 3, "setAutocapitalizationType:")) autocapitalizationType_ = type;
}

void UITextField::setKeyboardType(NSInteger type) {
  if (isCase(type, 11, "setKeyboardType:")) keyboardType_ = type;
}

void UITextField::setBorderStyle(NSInteger style) {
  // The last valid case is the rounded rect, 3, and only that style also changes the background,
  // to white.
  if (!isCase(style, UITextBorderStyleRoundedRect, "setBorderStyle:")) return;
  borderStyle_ = style;
  if (style == UITextBorderStyleRoundedRect) setBackgroundColor(UIColor::whiteColor());
}

// What the delegate's and the actions' code raises is passed on once the
// field's own work (its state, its text, the actions and notification that
// follow) is done.

bool UITextField::becomeFirstResponder() {
  FirstFailure failure;
  // Editing-did-begin is sent only when editing began on this call, while the return value reads
  // the state, so a field that was already editing answers true.
  if (editing_.begin(delegate(), self(), failure))
    failure.run([&] { sendActionsForControlEvents(UIControlEventEditingDidBegin); });
  failure.rethrow();
  return editing_.isEditing();
}

bool UITextField::resignFirstResponder() {
  FirstFailure failure;
  if (editing_.end(delegate(), self(), failure))
    failure.run([&] { sendActionsForControlEvents(UIControlEventEditingDidEnd); });
  failure.rethrow();
  return !editing_.isEditing();
}

bool UITextField::editAsUser(const UITextEditing::Edit& edit) {
  FirstFailure failure;
  const bool wasEditing = editing_.isEditing();
  const bool mayChange = editing_.mayEdit(delegate(), self(), edit, failure);
  // mayEdit can begin editing itself. Comparing against the earlier state catches that, so
  // editing-did-begin is sent once, before the change.
  if (!wasEditing && editing_.isEditing())
    failure.run([&] { sendActionsForControlEvents(UIControlEventEditingDidBegin); });
  // A refused change still leaves editing begun.
  if (mayChange) {
    text_.apply(edit);
    textChanged(failure);
  }
  failure.rethrow();
  return mayChange;
}

bool UITextField::pressReturnAsUser() {
  // A failed answer takes the default, as a delegate without one does.
  FirstFailure failure;
  bool returns = true;
  failure.run([&] {
    const FailureInjection::NativePlace place("a text field's return key: the delegate's should-return");
    // The value stays true if the delegate call throws, so editing-did-end-on-exit is still sent.
    returns = UITextEditing::delegateAllows(delegate(), "textFieldShouldReturn:", self());
  });
  if (returns) failure.run([&] { sendActionsForControlEvents(UIControlEventEditingDidEndOnExit); });
  failure.rethrow();
  return returns;
}

bool UITextField::pressClearAsUser() {
  FirstFailure failure;
  bool clears = true;
  failure.run([&] {
    const FailureInjection::NativePlace place("a text field's clear button: the delegate's should-clear");
    clears = UITextEditing::delegateAllows(delegate(), "textFieldShouldClear:", self());
  });
  // Clearing an empty field sends no events or notification, but the delegate was still asked and
  // its answer is returned.
  if (clears && !text_.empty()) {
    text_.set({});
    textChanged(failure);
  }
  failure.rethrow();
  return clears;
}

void UITextField::textChanged(FirstFailure& failure) {
  // Two separate runs, so a failing action does not stop the notification from being posted.
  failure.run([&] { sendActionsForControlEvents(UIControlEventEditingChanged); });
  failure.run([&] {
    NSNotificationCenter::defaultCenter()->postNotificationName("UITextFieldTextDidChangeNotification", self());
  });
}

void UITextField::declareRuntimeFace(objc::ClassDeclaration<UITextField>& d) {
  using F = UITextField;
  d.property("delegate", &F::delegate, &F::setDelegate);
  d.property("text", &F::text, &F::setText);
  d.property("textColor", &F::textColor, &F::setTextColor);
  d.property("font", &F::font, &F::setFont);
  d.method("textAlignment", &F::textAlignment);
  d.method("setTextAlignment:", &F::setTextAlignment);
  d.property("placeholder", &F::placeholder, &F::setPlaceholder);
  d.property("attributedPlaceholder", &F::attributedPlaceholder, &F::setAttributedPlaceholder);
  d.property("borderStyle", &F::borderStyle, &F::setBorderStyle);
  d.property("returnKeyType", &F::returnKeyType, &F::setReturnKeyType);
  d.property("autocapitalizationType", &F::autocapitalizationType, &F::setAutocapitalizationType);
  d.property("keyboardType", &F::keyboardType, &F::setKeyboardType);
  d.property("secureTextEntry", &F::isSecureTextEntry, &F::setSecureTextEntry);
  // The getter is also registered under its is-prefixed name. isEditing is read-only and changes
  // only through the responder calls.
  d.method("isSecureTextEntry", &F::isSecureTextEntry);
  d.method("isEditing", &F::isEditing);
  d.method("becomeFirstResponder", &F::becomeFirstResponder);
  d.method("resignFirstResponder", &F::resignFirstResponder);
}
