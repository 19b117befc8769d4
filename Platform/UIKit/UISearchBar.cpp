/*
 * Gives the search bar its editing behaviour. The text lives in a child UITextField, and a
 * UITextEditing::Session built from the search-bar delegate selectors runs the begin, end and
 * change steps. becomeFirstResponder, resignFirstResponder and editAsUser each gather delegate
 * failures in a FirstFailure and rethrow them only after their own steps are done. Button presses
 * check the matching shows flag and then send the delegate that button's clicked selector.
 * declareRuntimeFace exposes the accessors to the runtime under the platform's selector names.
 */
#include "Platform/UIKit/UISearchBar.h"

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"

namespace {
// The selector names the shared editing session sends, so the same UITextEditing logic speaks the
// search bar's delegate protocol.
constexpr UITextEditing::Selectors kSelectors = {
    "searchBarShouldBeginEditing:", "searchBarTextDidBeginEditing:", "searchBarShouldEndEditing:",
    "searchBarTextDidEndEditing:", "searchBar:shouldChangeTextInRange:replacementText:"};
}  // namespace

// searchTextField_ stays null until initWithFrame runs, so the text accessors need initWithFrame
// first.
UISearchBar::UISearchBar() : editing_(kSelectors) {}

void UISearchBar::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  tintColor_ = UIColor::systemBlueColor();
  // The field is made from bounds(), which takes its value from the frame only once
  // UIView::initWithFrame above has run.
  searchTextField_ = UIView::viewWithFrame<UITextField>(bounds());
  addSubview(searchTextField_);
}

std::optional<std::string> UISearchBar::text() const {
  const std::string& text = searchTextField_->text();
  // An empty field answers nullopt, so after setText("") text() reads back as none rather than an
  // empty string.
  return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

void UISearchBar::setTintColor(Ref<UIColor> color) {
  // A null colour, as the runtime may pass, falls back to systemBlueColor, so tintColor() keeps a
  // colour.
  tintColor_ = color ? std::move(color) : UIColor::systemBlueColor();
}

bool UISearchBar::becomeFirstResponder() {
  FirstFailure failure;
  // The session may run delegate code. Any failure is held and rethrown only after begin has
  // returned.
  editing_.begin(delegate(), self(), failure);
  failure.rethrow();
  // The answer is the session's state after begin. A delegate that refuses should-begin leaves it
  // false.
  return editing_.isEditing();
}

bool UISearchBar::resignFirstResponder() {
  FirstFailure failure;
  editing_.end(delegate(), self(), failure);
  failure.rethrow();
  // A delegate refusing should-end leaves isEditing true, so this answers false.
  return !editing_.isEditing();
}

bool UISearchBar::editAsUser(const UITextEditing::Edit& edit) {
  // The weak delegate is locked once, so the should-change and did-change messages go to the same
  // object, or to none if it is gone.
  const id delegate = this->delegate();
  // What the delegate's code raises is passed on once the change is made
  // and told.
  FirstFailure failure;
  // A refusal leaves the field's text untouched and skips did-change; the method then answers
  // false.
  const bool mayChange = editing_.mayEdit(delegate, self(), edit, failure);
  if (mayChange) {
    searchTextField_->applyEdit(edit);
    // did-change goes only to a delegate that responds to it. It carries the field's text after
    // the edit, as an NSString.
    if (delegate && delegate->respondsToSelector("searchBar:textDidChange:"))
      failure.run([&] {
        const FailureInjection::NativePlace place("a search bar's edit by the user: the delegate's text-did-change");
        objc::send<void>(delegate, "searchBar:textDidChange:", self(),
                         id(NSString::stringWithUTF8String(searchTextField_->text())));
      });
  }
  // Rethrown after applyEdit, so a failing delegate still leaves the edit in the text field.
  failure.rethrow();
  return mayChange;
}

bool UISearchBar::pressButtonAsUser(Button button) {
  const char* clicked = nullptr;
  switch (button) {
    case Button::search:
      // The search button first tries to begin editing. It then reads isEditing rather than that
      // call's result, so editing that has already begun also passes.
      becomeFirstResponder();
      if (!isEditing()) return false;
      clicked = "searchBarSearchButtonClicked:";
      break;
    case Button::cancel:
      // A hidden button can't be pressed: the method answers false and the delegate hears nothing.
      if (!showsCancelButton_) return false;
      clicked = "searchBarCancelButtonClicked:";
      break;
    case Button::bookmark:
      if (!showsBookmarkButton_) return false;
      clicked = "searchBarBookmarkButtonClicked:";
      break;
    case Button::resultsList:
      if (!showsSearchResultsButton_) return false;
      clicked = "searchBarResultsListButtonClicked:";
      break;
  }
  const FailureInjection::NativePlace place("a search bar's button pressed: the delegate's button-clicked");
  // For every named Button value the switch either returns or sets clicked, so a selector is
  // always chosen by here.
  UITextEditing::tellDelegate(delegate(), clicked, self());
  return true;
}

void UISearchBar::declareRuntimeFace(objc::ClassDeclaration<UISearchBar>& d) {
  using B = UISearchBar;
  d.property("delegate", &B::delegate, &B::setDelegate);
  d.method("searchTextField", &B::searchTextField);
  d.property("text", &B::text, &B::setText);
  d.property("placeholder", &B::placeholder, &B::setPlaceholder);
  d.property("prompt", &B::prompt, &B::setPrompt);
  d.property("barStyle", &B::barStyle, &B::setBarStyle);
  d.property("searchBarStyle", &B::searchBarStyle, &B::setSearchBarStyle);
  d.property("barTintColor", &B::barTintColor, &B::setBarTintColor);
  d.property("tintColor", &B::tintColor, &B::setTintColor);
  d.property("translucent", &B::isTranslucent, &B::setTranslucent);
  // isTranslucent and isSearchResultsButtonSelected are registered both as property getters and as
  // plain methods, so both the property name and the is-prefixed name resolve.
  d.method("isTranslucent", &B::isTranslucent);
  d.property("showsBookmarkButton", &B::showsBookmarkButton, &B::setShowsBookmarkButton);
  d.property("showsCancelButton", &B::showsCancelButton, &B::setShowsCancelButton);
  // The animated flag is dropped, so this behaves like setShowsCancelButton.
  d.method("setShowsCancelButton:animated:", &B::setShowsCancelButtonAnimated);
  d.property("showsSearchResultsButton", &B::showsSearchResultsButton, &B::setShowsSearchResultsButton);
  d.property("searchResultsButtonSelected", &B::isSearchResultsButtonSelected, &B::setSearchResultsButtonSelected);
  d.method("isSearchResultsButtonSelected", &B::isSearchResultsButtonSelected);
  d.method("isEditing", &B::isEditing);
  d.method("becomeFirstResponder", &B::becomeFirstResponder);
  d.method("resignFirstResponder", &B::resignFirstResponder);
}
