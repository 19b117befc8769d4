#pragma once
// The UIKit label of every label model: a label that places its text at the
// top, in the middle or at the bottom of its bounds (a plain label always
// centres it). A new label places it at the top. Runtime name
// "VXFCore.UILabelCustom".
#include "Platform/UIKit/UILabel.h"
#include "VXFCore/Models/VXViews/UILabelCustom/VXVerticalTextAlignment.h"

class UILabelCustom : public UILabel {
  VX_OBJECT_NAMED(UILabelCustom, UILabel, "VXFCore.UILabelCustom")
 public:
  /// A label for the frame, placing its text at the top.
  void initWithFrame(const CGRect& frame) override;

  VXVerticalTextAlignment verticalTextAlignment() const { return verticalTextAlignment_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UILabelCustom>& d);
  /// Stores the alignment and asks for a redraw, also when it is unchanged.
  void setVerticalTextAlignment(VXVerticalTextAlignment alignment);

  /// The base class's rectangle with its top edge moved by the alignment
  /// (the base's own y is not used), each value rounded up to a whole point.
  CGRect textRectForBounds(const CGRect& bounds, NSInteger numberOfLines) const override;
  /// Draws the text into its aligned rectangle inside `rect`.
  void drawTextInRect(const CGRect& rect) override;

 private:
  VXVerticalTextAlignment verticalTextAlignment_ = VXVerticalTextAlignment::top;
};

/// Registers UILabelCustom with the runtime. Idempotent.
