/*
 * Implements the label's setters, measurement and placement. Setters that can change the text's
 * size go through textDidChange, which invalidates the intrinsic size and asks for a redraw, while
 * colour and alignment only ask for a redraw. Every size comes from measuredText, which asks the
 * font for the string's size at a wrap width and caps the height at the line limit. Drawing
 * records a vertically centred rectangle rather than painting anything.
 */
#include "Platform/UIKit/UILabel.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

constexpr CGFloat kDefaultFontSize = 17;

CGSize ceilSize(CGSize size) { return {std::ceil(size.width), std::ceil(size.height)}; }

}  // namespace

void UILabel::initWithFrame(const CGRect& frame) {
  UIView::initWithFrame(frame);
  font_ = UIFont::systemFontOfSize(kDefaultFontSize);
  textColor_ = UIColor::blackColor();
}

void UILabel::textDidChange() {
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UILabel::setText(std::optional<std::string> text) {
  text_ = std::move(text);
  textDidChange();
  didChangeValueForKey("text");
}

void UILabel::setFont(Ref<UIFont> font) {
  font_ = font ? std::move(font) : UIFont::systemFontOfSize(kDefaultFontSize);
  textDidChange();
}

void UILabel::setTextColor(Ref<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
  setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void UILabel::setNumberOfLines(NSInteger lines) {
  numberOfLines_ = lines;
  textDidChange();
}

CGSize UILabel::measuredText(CGFloat width, NSInteger lines) const {
  if (!text_ || text_->empty() || !font_) return CGSizeZero;
  CGSize size = font_->sizeOfString(*text_, width);
  // Only the height is capped: with 2 lines and a 20-point line height, a measured height of 70
  // becomes 40 while the width stays as measured.
  if (lines > 0) size.height = std::min(size.height, static_cast<CGFloat>(lines) * font_->lineHeight());
  return size;
}

CGSize UILabel::intrinsicContentSize() const { return ceilSize(measuredText(0, numberOfLines_)); }

CGSize UILabel::sizeThatFits(const CGSize& size) const {
  // A one-line label is measured unwrapped (width 0) whatever width is offered, so its result can
  // be wider than size.width; only multi-line labels wrap to it.
  return ceilSize(measuredText(numberOfLines_ == 1 ? 0 : size.width, numberOfLines_));
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, NSInteger numberOfLines) const {
  // A negative bounds width counts as 0, and the result's width is clamped to the bounds, so a
  // long one-line text gets the bounds' width.
  CGFloat width = std::max<CGFloat>(bounds.size.width, 0);
  CGSize size = measuredText(numberOfLines == 1 ? 0 : width, numberOfLines);
  return {bounds.origin, {std::min(size.width, width), size.height}};
}

void UILabel::drawTextInRect(const CGRect& rect) {
  CGRect textRect = textRectForBounds(rect, numberOfLines_);
  // Example: rect y 10, height 50, text height 20 gives y 10 + (50 - 20) / 2 = 25; a text taller
  // than rect gets a y above rect's top.
  textRect.origin.y = rect.origin.y + (rect.size.height - textRect.size.height) / 2;
  drawnTextRect_ = textRect;
}

void UILabel::declareRuntimeFace(objc::ClassDeclaration<UILabel>& d) {
  d.method("textRectForBounds:limitedToNumberOfLines:", &UILabel::textRectForBounds);
  d.method("drawTextInRect:", &UILabel::drawTextInRect);
  d.property("text", &UILabel::text, &UILabel::setText);
  d.property("font", &UILabel::font, &UILabel::setFont);
  d.property("textColor", &UILabel::textColor, &UILabel::setTextColor);
  d.property("textAlignment", &UILabel::textAlignment, &UILabel::setTextAlignment);
  d.property("numberOfLines", &UILabel::numberOfLines, &UILabel::setNumberOfLines);
}
