#pragma once
// The model of one multi-line UITextView: text, colour, font, alignment,
// content insets and whether it is editable and selectable. The view is a
// plain view (no control events); its UIKit delegate is a model, held
// weakly (on a running screen, the screen).
//
// The editable and selectable flags are the model's: making the view
// editable makes it selectable, making it unselectable makes it
// uneditable. The UIKit view follows the flag being set only while the
// application runs; outside a running application it stays inert.
//
// Runtime: "VXTextView", adopting "HasExpectedVXFoundationProtocolsProtocol",
// "VXViewGetValueProtocol" and "VXViewCurrentValueDescription"; its face is
// listed in docs/runtime-faces.md.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXViews/VXLabel/VXTextAlignment.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class NSNumber;
class UITextView;
class VXProtocol;

class VXTextView;
extern template class VXTypedView<VXTextView, UITextView, VXView>;

class VXTextView : public VXTypedView<VXTextView, UITextView, VXView> {
  VX_OBJECT(VXTextView, VXView)
 public:
  VXTextView() = default;  // not initialised yet: use an initialiser

  /// No delegate; selectable, then editable.
  id initWithFrame(const CGRect& frame) override;
  /// initWithView is refused with this broken invariant.
  static constexpr const char* kRefusedInitWithView = "VXFCore.VXTextView does not support init(view:)";
  /// As initWithFrame, then "text", "textColor", "font", "textAlingment"
  /// (needed), "isEditable", "isSelectable" and "textViewDelegate" (the live
  /// model of that id, once the screen is built). A value that cannot be
  /// used is skipped with a log line.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UITextView.
  Ref<UITextView> textView() const { return typedUIView(); }

  Ref<VXModel> textViewDelegate() const { return textViewDelegate_.lock(); }
  /// Kept weakly; the view's delegate becomes the model (none: no delegate).
  void setTextViewDelegate(const Ref<VXModel>& model);
  void setAllFoundationProtocolsTo(const Ref<VXModel>& model) { setTextViewDelegate(model); }
  /// A new VXTextViewDelegateProtocol.
  std::vector<Ref<VXProtocol>> expectedVXFoundationProtocols() const;

  bool isEditable() const { return isEditable_; }
  /// Stores the flag (true also makes the view selectable), then the view
  /// becomes editable when it is true and the application runs.
  void setIsEditable(bool editable);
  bool isSelectable() const { return isSelectable_; }
  /// Stores the flag (false also makes the view uneditable), then the view
  /// becomes selectable when it is true and the application runs.
  void setIsSelectable(bool selectable);

  VXTextAlignment textAlignment() const;
  void setTextAlignment(VXTextAlignment alignment);
  /// Each inset in single precision (its floatValue), widened; none counts as 0.
  void setContentInsetWithTopLeftBottomRight(const Ref<NSNumber>& top, const Ref<NSNumber>& left,
                                             const Ref<NSNumber>& bottom, const Ref<NSNumber>& right);

  // VXViewGetValueProtocol: exactly NSString, NSNumber and IntNumber
  // (VXViewTextValue).
  bool isSupportingGetCurrentValueForClass(const ObjCClass* cls) const;
  id getCurrentValueForClass(const ObjCClass* cls) const;
  /// The trimmed text, at most 40 characters.
  std::optional<std::string> getCurrentValueDescription() const;

  static void declareRuntimeFace(VXClassDeclaration<VXTextView>& d);

 private:
  void setUpFlags();
  void storeEditable(bool editable);
  void storeSelectable(bool selectable);

  WeakRef<VXModel> textViewDelegate_;
  bool isEditable_ = true;
  bool isSelectable_ = true;
};
