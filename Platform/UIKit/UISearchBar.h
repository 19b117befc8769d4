#pragma once
// A search field in a bar, with an optional prompt above it and optional
// bookmark, cancel and results-list buttons. The text lives in the bar's own
// text field (searchTextField). The bar reports editing to its delegate
// (held weakly): see UITextEditing for the order. A person's typing is
// typeTextAsUser.
//
// Styles are the platform's raw values, kept unchecked.
#include <optional>
#include <string>

#include "Platform/UIKit/UITextEditing.h"
#include "Platform/UIKit/UITextField.h"

class UISearchBar : public UIView {
  VX_OBJECT(UISearchBar, UIView)
 public:
  UISearchBar();
  /// No texts, the default styles, translucent, no buttons; the platform's
  /// blue as its tint.
  void initWithFrame(const CGRect& frame) override;

  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }
  const Ref<UITextField>& searchTextField() const { return searchTextField_; }

  /// The field's text; none when it is empty.
  std::optional<std::string> text() const;
  void setText(std::optional<std::string> text) { searchTextField_->setText(std::move(text)); }
  /// The field's placeholder.
  const std::optional<std::string>& placeholder() const { return searchTextField_->placeholder(); }
  void setPlaceholder(std::optional<std::string> placeholder) {
    searchTextField_->setPlaceholder(std::move(placeholder));
  }
  const std::optional<std::string>& prompt() const { return prompt_; }
  void setPrompt(std::optional<std::string> prompt) { prompt_ = std::move(prompt); }

  NSInteger barStyle() const { return barStyle_; }
  void setBarStyle(NSInteger style) { barStyle_ = style; }
  NSUInteger searchBarStyle() const { return searchBarStyle_; }
  void setSearchBarStyle(NSUInteger style) { searchBarStyle_ = style; }
  const Ref<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(Ref<UIColor> color) { barTintColor_ = std::move(color); }
  /// Never none: setting none restores the platform's blue.
  const Ref<UIColor>& tintColor() const { return tintColor_; }
  void setTintColor(Ref<UIColor> color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }
  bool showsBookmarkButton() const { return showsBookmarkButton_; }
  void setShowsBookmarkButton(bool shows) { showsBookmarkButton_ = shows; }
  bool showsCancelButton() const { return showsCancelButton_; }
  void setShowsCancelButton(bool shows) { showsCancelButton_ = shows; }
  void setShowsCancelButtonAnimated(bool shows, bool animated) { (void)animated, showsCancelButton_ = shows; }
  bool showsSearchResultsButton() const { return showsSearchResultsButton_; }
  void setShowsSearchResultsButton(bool shows) { showsSearchResultsButton_ = shows; }
  bool isSearchResultsButtonSelected() const { return searchResultsButtonSelected_; }
  void setSearchResultsButtonSelected(bool selected) { searchResultsButtonSelected_ = selected; }

  bool isEditing() const { return editing_.isEditing(); }
  /// Starts editing unless the delegate refuses (searchBarShouldBeginEditing:);
  /// then searchBarTextDidBeginEditing:.
  bool becomeFirstResponder();
  /// Ends editing unless the delegate refuses (searchBarShouldEndEditing:);
  /// then searchBarTextDidEndEditing:.
  bool resignFirstResponder();
  /// The text a person edits (UITextEditing::typeKeys, pressBackspace).
  const UITextEditing::EditableText& editableText() const { return searchTextField_->editableText(); }
  /// A person's edit: editing begins, the delegate may refuse the change
  /// (searchBar:shouldChangeTextInRange:replacementText:); the text changes
  /// and the delegate hears searchBar:textDidChange:. Answers whether the
  /// text changed.
  bool editAsUser(const UITextEditing::Edit& edit);

  /// The bar's buttons a person can press.
  enum class Button { search, cancel, bookmark, resultsList };
  /// A person presses `button`: the delegate hears its clicked message
  /// (searchBarSearchButtonClicked:, ...). The search button is the
  /// keyboard's, so editing begins first; the others are pressed only
  /// while the bar shows them. Answers whether the button was there.
  bool pressButtonAsUser(Button button);

  static void declareRuntimeFace(objc::ClassDeclaration<UISearchBar>& d);

 private:
  WeakRef<NSObject> delegate_;
  Ref<UITextField> searchTextField_;
  std::optional<std::string> prompt_;
  NSInteger barStyle_ = 0;
  NSUInteger searchBarStyle_ = 0;
  Ref<UIColor> barTintColor_;
  Ref<UIColor> tintColor_;
  bool translucent_ = true;
  bool showsBookmarkButton_ = false;
  bool showsCancelButton_ = false;
  bool showsSearchResultsButton_ = false;
  bool searchResultsButtonSelected_ = false;
  UITextEditing::Session editing_;
};
