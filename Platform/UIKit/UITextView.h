#pragma once
// A multi-line, scrolling text. It reports editing to its delegate (the
// scroll view's delegate, held weakly) and by the
// UITextViewTextDidChangeNotification: see UITextEditing for the order. A
// person's typing is typeTextAsUser, which an uneditable view refuses.
#include <optional>
#include <string>

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITextEditing.h"

class UIFont;

class UITextView : public UIScrollView {
  VX_OBJECT(UITextView, UIScrollView)
 public:
  UITextView();
  /// The empty text, black in the 12-point system font, natural alignment,
  /// editable and selectable.
  void initWithFrame(const CGRect& frame) override;

  /// The empty text when there is none.
  const std::string& text() const { return text_.utf8(); }
  void setText(std::optional<std::string> text) { text_.set(std::move(text).value_or("")); }
  /// Setting none restores black.
  const Ref<UIColor>& textColor() const { return textColor_; }
  void setTextColor(Ref<UIColor> color);
  /// Setting none restores the 12-point system font.
  const Ref<UIFont>& font() const { return font_; }
  void setFont(Ref<UIFont> font);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }

  bool isEditing() const { return editing_.isEditing(); }
  /// Starts editing (an editable view only) unless the delegate refuses
  /// (textViewShouldBeginEditing:); then textViewDidBeginEditing:.
  bool becomeFirstResponder();
  /// Ends editing unless the delegate refuses (textViewShouldEndEditing:);
  /// then textViewDidEndEditing:.
  bool resignFirstResponder();
  /// The text a person edits (UITextEditing::typeKeys, pressBackspace).
  const UITextEditing::EditableText& editableText() const { return text_; }
  /// A person's edit (an editable view only): editing begins, the delegate
  /// may refuse the change (textView:shouldChangeTextInRange:
  /// replacementText:); the text changes, the delegate hears
  /// textViewDidChange: and the did-change notification is posted. Answers
  /// whether the text changed.
  bool editAsUser(const UITextEditing::Edit& edit);

  static void declareRuntimeFace(objc::ClassDeclaration<UITextView>& d);

 private:
  UITextEditing::EditableText text_;
  Ref<UIColor> textColor_;
  Ref<UIFont> font_;
  NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
  bool editable_ = true;
  bool selectable_ = true;
  UITextEditing::Session editing_;
};
