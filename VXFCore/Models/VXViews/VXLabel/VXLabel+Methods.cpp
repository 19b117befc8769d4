/*
 * Declares the label's runtime face. It covers the typed "view" and empty-view entries, the two
 * alignment properties that take raw integers, the protocol adoptions, and the selectors used for
 * reading values and following the text. It also lists the described methods that user functions
 * can call. Getters and setters of values the UIKit view already holds are marked on(kView). The
 * two alignments, which the label model converts from raw numbers, are not.
 */
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewGetValueFace.h"
#include "logging/Log.h"

void VXLabel::declareRuntimeFace(VXClassDeclaration<VXLabel>& d) {
  using L = VXLabel;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  declareEmptyUIView(d);
  // Integers from user functions arrive unchecked: one outside the cases
  // changes nothing.
  d.property(
      "textAlignment", +[](L* self) { return static_cast<NSInteger>(self->textAlignment()); },
      +[](L* self, NSInteger raw) {
        // An out-of-range raw value is logged by VXTextAlignmentFromUserRawValue and ignored, so a
        // value of 7 leaves the alignment as it was.
        if (auto alignment = VXTextAlignmentFromUserRawValue(raw)) self->setTextAlignment(*alignment);
      });
  d.property(
      "verticalTextAlignment", +[](L* self) { return static_cast<NSInteger>(self->verticalTextAlignment()); },
      +[](L* self, NSInteger raw) {
        // The return leaves the setter before the log line; setVerticalTextAlignment itself
        // returns nothing.
        if (auto alignment = VXVerticalTextAlignmentFromRawValue(raw))
          return self->setVerticalTextAlignment(*alignment);
        // For example, 3 is logged here and the vertical alignment stays unchanged.
        VXFLog::log()->error("setVerticalTextAlignment: ignores " + std::to_string(raw) +
                             ", which is no vertical text alignment");
      });
  // Parameters bound to the label read it through this protocol, which is answered by
  // isSupportingGetCurrentValueForClass and getCurrentValueForClass.
  adoptVXViewGetValueProtocol(d);
  d.adopts(VXViewCurrentValueDescription::protocol());
  d.method("getCurrentValueDescription", &L::getCurrentValueDescription);
  // Exposed as selectors so the runtime can send them by name; observeValueForKeyPath is
  // registered under the full key-value observing selector.
  d.method("recalculateFrameBasedOnTextAutoAdjustMode", &L::recalculateFrameBasedOnTextAutoAdjustMode);
  d.method("addObserverForLabelTextProperty", &L::addObserverForLabelTextProperty);
  d.method("observeValueForKeyPath:ofObject:change:context:", &L::observeValueForKeyPath);

  // The described methods: the view's, then the label's.
  constexpr const char* kView = "view";
  // VXView's described entries come before the label's in the listed order.
  d.listsSuperclassEntriesFirst();
  d.described("method_getText", "text", {}, A::nullableNSStringClass()).on(kView);
  d.described("method_getTextColor", "textColor", {}, A::nullableClassMethodArgument(UIColor::staticClass())).on(kView);
  d.described("method_getFont", "font", {}, A::nullableClassMethodArgument(UIFont::staticClass())).on(kView);
  // The described name keeps the archive's spelling "Alingment", while the selector is the
  // textAlignment property declared above.
  d.described("method_getTextAlingment", "textAlignment", {}, A::notNullInt());
  d.described("method_getNumberOfLines", "numberOfLines", {}, A::notNullInt()).on(kView);
  d.described("method_getVerticalTextAlignment", "verticalTextAlignment", {}, A::notNullInt());
  d.described("method_setText", "setText:", {A::nullableNSStringClass()}).on(kView);
  d.described("method_setTextColor", "setTextColor:", {A::nullableClassMethodArgument(UIColor::staticClass())})
      .on(kView);
  d.described("method_setFont", "setFont:", {A::nullableClassMethodArgument(UIFont::staticClass())}).on(kView);
  // The selector is the setter of the textAlignment property above, so an out-of-range number is
  // logged and ignored there.
  d.described("method_setTextAlingment", "setTextAlignment:", {A::notNullInt()});
  d.described("method_setNumberOfLines", "setNumberOfLines:", {A::notNullInt()}).on(kView);
  d.described("method_setVerticalTextAlignment", "setVerticalTextAlignment:", {A::notNullInt()});
}
