#pragma once
// A single-line text entry. It reports editing by control events
// (editing-did-begin, editing-changed, editing-did-end), the
// UITextFieldTextDidChangeNotification and its delegate (held weakly): see
// UITextEditing for the order. A person's typing is typeTextAsUser.
//
// The integers of the keyboard settings and the border style are the
// platform's raw values; one that names no case is ignored and reported
// (UIKitReports).
#include <optional>
#include <string>

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextEditing.h"

class NSAttributedString;
class UIFont;

/// Border styles, with the platform's raw values.
enum UITextBorderStyle : NSInteger {
  UITextBorderStyleNone = 0,
  UITextBorderStyleLine = 1,
  UITextBorderStyleBezel = 2,
  UITextBorderStyleRoundedRect = 3,
};

class UITextField : public UIControl {
  VX_OBJECT(UITextField, UIControl)
 public:
  UITextField();
  /// No text, black in the 17-point system font, natural alignment, no border.
  void initWithFrame(const CGRect& frame) override;

  id delegate() const { return delegate_.lock(); }
  void setDelegate(const id& delegate) { delegate_ = delegate; }

  /// The empty text when there is none.
  const std::string& text() const { return text_.utf8(); }
  /// None empties the field.
  void setText(std::optional<std::string> text) { text_.set(std::move(text).value_or("")); }
  /// Setting none restores black.
  const Ref<UIColor>& textColor() const { return textColor_; }
  void setTextColor(Ref<UIColor> color);
  /// Setting none restores the 17-point system font.
  const Ref<UIFont>& font() const { return font_; }
  void setFont(Ref<UIFont> font);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }

  /// The placeholder's text, plain or attributed.
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  /// Also replaces the attributed placeholder by the plain text.
  void setPlaceholder(std::optional<std::string> placeholder);
  const Ref<NSAttributedString>& attributedPlaceholder() const { return attributedPlaceholder_; }
  /// Also sets the placeholder's text.
  void setAttributedPlaceholder(Ref<NSAttributedString> placeholder);

  /// A rounded-rect border paints the field white, as on the platform.
  NSInteger borderStyle() const { return borderStyle_; }
  /// 0...3.
  void setBorderStyle(NSInteger style);
  NSInteger returnKeyType() const { return returnKeyType_; }
  /// 0...11.
  void setReturnKeyType(NSInteger type);
  NSInteger autocapitalizationType() const { return autocapitalizationType_; }
  /// 0...3.
  void setAutocapitalizationType(NSInteger type);
  NSInteger keyboardType() const { return keyboardType_; }
  /// 0...11.
  void setKeyboardType(NSInteger type);
  bool isSecureTextEntry() const { return secureTextEntry_; }
  void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }

  bool isEditing() const { return editing_.isEditing(); }
  /// Starts editing unless the delegate refuses (textFieldShouldBeginEditing:);
  /// then textFieldDidBeginEditing: and editing-did-begin. Answers whether
  /// the field edits now.
  bool becomeFirstResponder();
  /// Ends editing unless the delegate refuses (textFieldShouldEndEditing:);
  /// then textFieldDidEndEditing: and editing-did-end.
  bool resignFirstResponder();

  /// The text a person edits (UITextEditing::typeKeys, pressBackspace).
  const UITextEditing::EditableText& editableText() const { return text_; }
  /// A person's edit: editing begins, the delegate may refuse the change
  /// (textField:shouldChangeCharactersInRange:replacementString:); the text
  /// changes, editing-changed is sent and the did-change notification
  /// posted. Answers whether the text changed.
  bool editAsUser(const UITextEditing::Edit& edit);
  /// Makes the edit, asking no delegate and sending nothing (a search bar
  /// edits its field so).
  void applyEdit(const UITextEditing::Edit& edit) { text_.apply(edit); }
  /// A person presses the keyboard's return key: textFieldShouldReturn:,
  /// then, unless the delegate answers no, editing-did-end-on-exit.
  /// Answers whether the delegate let it.
  bool pressReturnAsUser();
  /// For a delegate asked whether a change may be made whose own work
  /// fails after it decided: the change is made or not as `allowed` says,
  /// then the failure goes on.
  void setAnswerOfFailedChange(bool allowed) { editing_.setAnswerOfFailedQuestion(allowed); }
  /// A person presses the clear button: textFieldShouldClear:, then,
  /// unless the delegate answers no, the text empties as a change (its
  /// editing-changed and notification). A delegate that fails to answer
  /// lets it clear. Answers whether it was cleared.
  bool pressClearAsUser();

  static void declareRuntimeFace(objc::ClassDeclaration<UITextField>& d);

 private:
  /// Editing-changed and the did-change notification; what their code
  /// raises is kept in `failure`.
  void textChanged(FirstFailure& failure);

  WeakRef<NSObject> delegate_;
  UITextEditing::EditableText text_;
  Ref<UIColor> textColor_;
  Ref<UIFont> font_;
  NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
  std::optional<std::string> placeholder_;
  Ref<NSAttributedString> attributedPlaceholder_;
  NSInteger borderStyle_ = UITextBorderStyleNone;
  NSInteger returnKeyType_ = 0;
  NSInteger autocapitalizationType_ = 2;  // sentences
  NSInteger keyboardType_ = 0;
  bool secureTextEntry_ = false;
  UITextEditing::Session editing_;
};
