/*
 * Bridges the label model and its UILabelCustom. The horizontal alignment converts between
 * VXTextAlignment and NSTextAlignment, and the vertical alignment passes through unchanged. The
 * value-reading methods hand the view's text to VXViewTextValue and VXViewCurrentValueDescription.
 */
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"

#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewTextValue.h"

// Explicit instantiation matching the header's extern template.
template class VXTypedView<VXLabel, UILabelCustom, VXView, VXEmptyUIView::typed>;

VXTextAlignment VXLabel::textAlignment() const {
  // A view alignment outside 0...4 is fatal in the conversion.
  return VXTextAlignmentFromNSTextAlignment(labelView()->textAlignment());
}

void VXLabel::setTextAlignment(VXTextAlignment alignment) { labelView()->setTextAlignment(nsTextAlignment(alignment)); }

VXVerticalTextAlignment VXLabel::verticalTextAlignment() const { return labelView()->verticalTextAlignment(); }

void VXLabel::setVerticalTextAlignment(VXVerticalTextAlignment alignment) {
  labelView()->setVerticalTextAlignment(alignment);
}

bool VXLabel::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  return VXViewTextValue::isSupportedClass(cls);
}

id VXLabel::getCurrentValueForClass(const ObjCClass* cls) const {
  // No text is read as the empty text before conversion.
  return VXViewTextValue::valueForClass(labelView()->text().value_or(""), cls);
}

std::optional<std::string> VXLabel::getCurrentValueDescription() const {
  // The optional text is passed as it is, so a label without text has no description.
  return VXViewCurrentValueDescription::describe(labelView()->text());
}
