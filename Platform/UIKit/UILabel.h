#pragma once
// A view that shows a text in one font and colour. The text is measured with
// its font (FreeType metrics); nothing is rasterised: drawing records the
// rectangle the text was placed in, which is what the host and tests read.
//
// Placement: textRectForBounds:limitedToNumberOfLines: gives the rectangle
// the text needs inside the bounds (at the bounds' origin, no wider than the
// bounds, at most the line limit high); drawTextInRect: places that
// rectangle in the given one, centred vertically, as the platform's label does.
#include <optional>
#include <string>

#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIView.h"

/// Horizontal text alignment, with the platform's raw values.
enum NSTextAlignment : NSInteger {
  NSTextAlignmentLeft = 0,
  NSTextAlignmentCenter = 1,
  NSTextAlignmentRight = 2,
  NSTextAlignmentJustified = 3,
  NSTextAlignmentNatural = 4,
};
VX_RUNTIME_ENUM_OPEN(NSTextAlignment);

class UILabel : public UIView {
  VX_OBJECT(UILabel, UIView)
 public:
  /// No text, the 17-point system font, black, natural alignment, one line.
  void initWithFrame(const CGRect& frame) override;

  const std::optional<std::string>& text() const { return text_; }
  /// Key-value observers of "text" are told.
  void setText(std::optional<std::string> text);
  /// Setting none restores the 17-point system font.
  const Ref<UIFont>& font() const { return font_; }
  void setFont(Ref<UIFont> font);
  /// Setting none restores black.
  const Ref<UIColor>& textColor() const { return textColor_; }
  void setTextColor(Ref<UIColor> color);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  /// 0 means as many lines as the text needs.
  NSInteger numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(NSInteger lines);

  /// The whole text's size, rounded up to whole points (lines break only at
  /// line breaks); zero without text.
  CGSize intrinsicContentSize() const override;
  /// The text wrapped to the width of `size` (when the label takes more than
  /// one line), rounded up.
  CGSize sizeThatFits(const CGSize& size) const override;

  /// The rectangle the text needs inside `bounds` with at most `numberOfLines`
  /// lines (0: no limit): at the bounds' origin, wrapped to the bounds' width
  /// when more than one line is allowed, no wider than the bounds.
  virtual CGRect textRectForBounds(const CGRect& bounds, NSInteger numberOfLines) const;
  /// Places the text in `rect`: the text rectangle for `rect` and the label's
  /// line limit, centred vertically in `rect`.
  virtual void drawTextInRect(const CGRect& rect);
  /// Draws the text into the bounds.
  void drawRect(const CGRect& rect) override { drawTextInRect(rect); }
  /// Where the last drawing placed the text; none before the first.
  const std::optional<CGRect>& drawnTextRect() const { return drawnTextRect_; }

  /// The key-value coded properties.
  static void declareRuntimeFace(objc::ClassDeclaration<UILabel>& d);

 protected:
  bool defaultUserInteractionEnabled() const override { return false; }

 private:
  /// The text's size wrapped to `width` (0: unwrapped) with at most `lines`
  /// lines (0: no limit).
  CGSize measuredText(CGFloat width, NSInteger lines) const;
  void textDidChange();

  std::optional<std::string> text_;
  Ref<UIFont> font_;
  Ref<UIColor> textColor_;
  NSTextAlignment textAlignment_ = NSTextAlignmentNatural;
  NSInteger numberOfLines_ = 1;
  std::optional<CGRect> drawnTextRect_;
};
