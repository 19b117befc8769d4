#pragma once
// The model of one single-line UITextField: text, colours, font,
// placeholder and its colour, alignment, border, keyboard settings and
// secure entry. The field is a plain view (no control events); its UIKit
// delegate is a model, held weakly (on a running screen, the screen), which
// answers the field's callbacks with user functions.
//
// The placeholder and its colour are kept by the model and shown together
// as an attributed placeholder. A secure field never shows its text in its
// description: only its placeholder, or dots.
//
// Runtime: "VXTextField", adopting "HasExpectedVXFoundationProtocolsProtocol",
// "VXViewGetValueProtocol" and "VXViewCurrentValueDescription"; its face is
// listed in docs/runtime-faces.md.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXViews/VXLabel/VXTextAlignment.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UITextField;
class VXProtocol;

class VXTextField;
extern template class VXTypedView<VXTextField, UITextField, VXView>;

class VXTextField : public VXTypedView<VXTextField, UITextField, VXView> {
  VX_OBJECT(VXTextField, VXView)
 public:
  VXTextField() = default;  // not initialised yet: use an initialiser

  /// No delegate, placeholder or placeholder colour; nothing is set on the view.
  id initWithFrame(const CGRect& frame) override;
  /// initWithView is refused with this broken invariant.
  static constexpr const char* kRefusedInitWithView = "VXFCore.VXTextField does not support init(view:)";
  /// The view keys, then "text", "textColor", "font", "returnKeyType",
  /// "autocapitalizationType", "keyboardType", "placeholder",
  /// "placeholderColor", "textAlingment", "borderStyle" (needed; the
  /// background colour stays as it was), "isSecureTextEntry" and
  /// "textFieldDelegate" (the live model of that id, once the screen is
  /// built). A value that cannot be used is skipped with a log line.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UITextField.
  Ref<UITextField> textFieldView() const { return typedUIView(); }

  Ref<VXModel> textFieldDelegate() const { return textFieldDelegate_.lock(); }
  /// Kept weakly; the view's delegate becomes the model (none: no delegate).
  void setTextFieldDelegate(const Ref<VXModel>& model);
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setTextFieldDelegate(model); }
  /// A new VXTextFieldDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;

  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder);
  const Ref<UIColor>& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(Ref<UIColor> color);
  /// With both a placeholder and a colour, the view shows the placeholder
  /// in the colour; otherwise the plain placeholder (or none).
  void updatePlaceholderAppearance();

  VXTextAlignment textAlignment() const;
  void setTextAlignment(VXTextAlignment alignment);
  NSInteger getKeyboardType() const;
  /// The view ignores a raw value that names no keyboard type (0...11).
  void setKeyboardType(NSInteger rawValue);

  // VXViewGetValueProtocol: exactly NSString, NSNumber, IntNumber and NSURL.
  bool isSupportingGetCurrentValueForClass(const ObjCClass* cls) const;
  /// The text as VXViewTextValue reads it; for NSURL the text parsed as a
  /// URL (none without text).
  id getCurrentValueForClass(const ObjCClass* cls) const;
  /// The trimmed text, else the trimmed placeholder, at most 40 characters;
  /// a secure field answers its placeholder, or dots when it has none.
  std::optional<std::string> getCurrentValueDescription() const;

  static void declareRuntimeFace(VXClassDeclaration<VXTextField>& d);

 private:
  void resetStoredProperties();

  WeakRef<VXModel> textFieldDelegate_;
  Ref<UIColor> placeholderColor_;
  std::optional<std::string> placeholder_;
};
