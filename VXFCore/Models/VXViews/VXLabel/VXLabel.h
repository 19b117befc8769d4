#pragma once
// The model of one read-only text label. Its UIKit view is a UILabelCustom,
// which can place the text at the top, in the middle or at the bottom of its
// bounds. Text, colour, font, number of lines and both alignments live in
// the UIKit view; the model keeps none of them.
//
// Parameters bound to a label read its text as a text or a number
// (VXViewGetValueProtocol); user functions reach it through described
// methods (VXLabel+Methods.cpp). A label can size itself to its text, as
// its pins say (VXLabel+TextAutoAdjust.cpp).
//
// Runtime: "VXLabel", adopting "VXViewGetValueProtocol" and
// "VXViewCurrentValueDescription"; its face is listed in
// docs/runtime-faces.md.
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Runtime/KeyValueObserving.h"
#include "VXFCore/Models/VXViews/UILabelCustom/VXVerticalTextAlignment.h"
#include "VXFCore/Models/VXViews/VXLabel/VXTextAlignment.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UILabelCustom;

class VXLabel;
extern template class VXTypedView<VXLabel, UILabelCustom, VXView, VXEmptyUIView::typed>;

class VXLabel : public VXTypedView<VXLabel, UILabelCustom, VXView, VXEmptyUIView::typed> {
  VX_OBJECT(VXLabel, VXView)
 public:
  VXLabel() = default;  // not initialised yet: use an initialiser

  /// The view keys, then "text", "textColor", "font", "numberOfLines",
  /// "textAlingment" and "verticalTextAlignment" (middle when absent); then
  /// the label starts following its text (addObserverForLabelTextProperty). A
  /// required key that is missing or of another form, and an alignment
  /// outside its cases, are broken invariants naming the label and the key.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The view keys, then the six label keys read back through the
  /// described getters ("text" only when there is a text).
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UILabelCustom.
  Ref<UILabelCustom> labelView() const { return typedUIView(); }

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

  // Sizing to the text (VXLabel+TextAutoAdjust.cpp) ------------------------
  //
  // Which dimensions follow the text is read from the pins: a label pinned
  // at its width, or at both left and right, keeps its width and its
  // height follows the text; one pinned at top and bottom, at four or more
  // attributes, or at its height with a fixed width keeps its size; any
  // other follows the text in both. While the application runs, a label
  // read from the archive follows each change of its text.

  enum class TextAutoAdjustMode : NSInteger {
    autoWidth = 0,   // width and height follow the unwrapped text
    autoHeight = 1,  // the width stays; the height follows the wrapped text
    fixedSize = 2,   // the frame does not follow the text
  };
  static std::optional<TextAutoAdjustMode> textAutoAdjustModeFromRawValue(NSInteger rawValue);
  /// "Auto Width", "Auto Height", "Fixed Size".
  static std::optional<std::string> displayableDescription(TextAutoAdjustMode mode);

  /// The mode the enabled pins make.
  TextAutoAdjustMode textAutoAdjustMode() const;
  /// Rewrites the pins for the mode, then fits the frame to the text and
  /// re-measures the pins' constants.
  void setTextAutoAdjustMode(TextAutoAdjustMode mode);
  /// Fits the frame to the text as the mode says, keeping the right edge
  /// (auto width, right pinned) or the bottom edge (auto height, bottom
  /// pinned) where it was, then re-measures the pins' constants.
  virtual void recalculateFrameBasedOnTextAutoAdjustMode();
  /// Moves to a less automatic mode where the frame no longer agrees with
  /// the text, then re-measures every enabled pin from the frames.
  void recalculateConstantsOfPinConstraints() override;
  /// A new width constant ends auto width, a new height constant any
  /// automatic mode. Only the six pin attributes are accepted.
  void updateConstantOfPinConstraint(VXLayoutAttribute attribute, CGFloat newValue) override;
  /// While the application runs, observes the view's text until the label
  /// goes (then the observation ends with it).
  void addObserverForLabelTextProperty();
  /// A text change: in a superview, laid out by its pins and not of fixed
  /// size, the label fits its frame and re-installs the constraints. The
  /// arguments are not read.
  void observeValueForKeyPath(const std::optional<std::string>& keyPath, const id& object, const id& change,
                              const id& context);

  // Runtime face (VXLabel+Methods.cpp) -----------------------------------------

  /// The label's selectors and its described methods: VXView's entries,
  /// then the label's own.
  static void declareRuntimeFace(VXClassDeclaration<VXLabel>& d);

 private:
  /// The width the text needs on one line, and its height at `width`.
  CGFloat textWidth() const;
  CGFloat textHeight(CGFloat width) const;

  std::unique_ptr<KeyValueObservation> textObservation_;
};
