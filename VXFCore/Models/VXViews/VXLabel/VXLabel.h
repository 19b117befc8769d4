#pragma once
// The model of one read-only text label. Its UIKit view is a UILabelCustom,
// which can place the text at the top, in the middle or at the bottom of its
// bounds. Text, colour, font, number of lines and both alignments live in
// the UIKit view; the model keeps none of them.
//
// Parameters bound to a label read its text as a text or a number
// (VXViewGetValueProtocol); user functions reach it through twelve described
// methods (VXLabel+Methods.cpp).
//
// Runtime: "VXLabel", adopting "VXViewGetValueProtocol" and
// "VXViewCurrentValueDescription"; besides those of VXView, the selectors
// textAlignment / setTextAlignment:, verticalTextAlignment /
// setVerticalTextAlignment:, isSupportingGetCurrentValueForClass:,
// getCurrentValueForClass:, getCurrentValueDescription, availableMethods and
// the "method_..." builders.
#include <vector>

#include "Models/VXViews/UILabelCustom/VXVerticalTextAlignment.h"
#include "Models/VXViews/VXLabel/VXTextAlignment.h"
#include "Models/VXViews/VXView/VXView.h"

class UILabelCustom;

class VXLabel : public VXView {
  VX_OBJECT(VXLabel, VXView)
 public:
  VXLabel() = default;  // not initialised yet: use an initialiser

  /// The view keys, then "text", "textColor", "font", "numberOfLines",
  /// "textAlingment" and "verticalTextAlignment" (middle when absent). A
  /// required key that is missing or of another form, and an alignment
  /// outside its cases, are broken invariants naming the label and the key.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys, then the six label keys read back through the
  /// described getters ("text" only when there is a text).
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A new UILabelCustom for the frame, text at the top.
  Ref<UIView> emptyUIViewWithFrame(const CGRect& frame) const override;
  /// The UIKit view, which must be a UILabelCustom.
  Ref<UIView> view() const override;
  Ref<UILabelCustom> labelView() const;

  VXTextAlignment textAlignment() const;
  void setTextAlignment(VXTextAlignment alignment);
  VXVerticalTextAlignment verticalTextAlignment() const;
  /// Stores the alignment in the view, which redraws.
  void setVerticalTextAlignment(VXVerticalTextAlignment alignment);

  // VXViewGetValueProtocol: exactly NSString, NSNumber and IntNumber (by
  // identity, not subclasses).
  bool isSupportingGetCurrentValueForClass(const ObjCClass* cls) const;
  /// The text (no text: the empty text); for NSNumber the whole text read as
  /// a double, for IntNumber as a 64-bit decimal integer (given back as a
  /// plain number); none when it does not read so, or for another class.
  id getCurrentValueForClass(const ObjCClass* cls) const;
  /// The text without spaces and tabs at its ends; none when that is empty.
  std::optional<std::string> getCurrentValueDescription() const;

  // Runtime face (VXLabel+Methods.cpp) -----------------------------------------

  /// The label's selectors and its described methods: VXView's entries,
  /// then the twelve label entries.
  static void declareRuntimeFace(VXClassDeclaration<VXLabel>& d);
};
