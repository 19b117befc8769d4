/*
 * A UILabel subclass that moves its text vertically within its bounds. textRectForBounds computes
 * the aligned rectangle and drawTextInRect draws into it, so the two always agree. The setter
 * stores the alignment and asks for a redraw.
 */
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"

#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"

void UILabelCustom::initWithFrame(const CGRect& frame) {
  verticalTextAlignment_ = VXVerticalTextAlignment::top;
  UILabel::initWithFrame(frame);
}

void UILabelCustom::setVerticalTextAlignment(VXVerticalTextAlignment alignment) {
  verticalTextAlignment_ = alignment;
  setNeedsDisplay();
}

CGRect UILabelCustom::textRectForBounds(const CGRect& bounds, NSInteger numberOfLines) const {
  CGRect rect = UILabel::textRectForBounds(bounds, numberOfLines);
  CGFloat y = bounds.origin.y;
  switch (verticalTextAlignment_) {
    case VXVerticalTextAlignment::top: break;
    // Example: bounds 100 high with text 30 high give a y offset of 35 for middle and 70 for
    // bottom.
    case VXVerticalTextAlignment::middle: y += (bounds.size.height - rect.size.height) * 0.5; break;
    case VXVerticalTextAlignment::bottom: y += bounds.size.height - rect.size.height; break;
  }
  // Each value is rounded up to a whole point, so y 35.5 becomes 36 and a width of 80.2 becomes
  // 81.
  return CGRectMake(std::ceil(rect.origin.x), std::ceil(y), std::ceil(rect.size.width), std::ceil(rect.size.height));
}

void UILabelCustom::drawTextInRect(const CGRect& rect) {
  UILabel::drawTextInRect(textRectForBounds(rect, numberOfLines()));
}

void UILabelCustom::declareRuntimeFace(objc::ClassDeclaration<UILabelCustom>& d) {
  // The runtime face reads no archives and exposes only the alignment property.
  d.readsNoArchives();
  d.property("verticalTextAlignment", &UILabelCustom::verticalTextAlignment, &UILabelCustom::setVerticalTextAlignment);
}
