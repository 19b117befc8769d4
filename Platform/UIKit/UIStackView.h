#pragma once
// A view that lays out its arranged subviews in a row (horizontal axis) or
// a column (vertical axis) with constraints of its own, which the layout
// engine solves with every other constraint of the tree.
//
// The stack holds these constraints (rebuilt whenever the arrangement or a
// setting changes), for the axis's leading/trailing edges and the cross
// axis's top/bottom edges (swapped for a vertical stack):
// - along the axis, the first view starts at the stack's start, each next
//   one `spacing` after the one before, and the last ends at the stack's
//   end; with fillEqually every view has the first one's length;
// - across it, by alignment: fill pins both edges; leading (and first
//   baseline) pins the start and keeps the end inside; trailing (and last
//   baseline) the reverse; center centres the view and keeps it inside.
// Fill, fillProportionally, equalSpacing and equalCentering all give the
// views their own lengths (intrinsic sizes, or their own constraints) with
// `spacing` between them: the stand-in has no spacer guides to spread the
// space out equally.
//
// Raw values are the platform's and are kept unchecked: axis 0 horizontal,
// 1 vertical; alignment 0 fill, 1 leading/top, 2 first baseline, 3 center,
// 4 trailing/bottom, 5 last baseline; distribution 0 fill, 1 fill equally,
// 2 fill proportionally, 3 equal spacing, 4 equal centering. A hidden view
// is left out of the arrangement when the constraints are next rebuilt.
#include <vector>

#include "UIKit/UIView.h"

class NSLayoutConstraint;

class UIStackView : public UIView {
  VX_OBJECT(UIStackView, UIView)
 public:
  /// In order; a view that left the stack's subviews is no longer arranged.
  const std::vector<Ref<UIView>>& arrangedSubviews() const { return arranged_; }
  /// Appends the view to the arranged subviews (and the subviews).
  void addArrangedSubview(const Ref<UIView>& view);
  /// Inserts at the index (clamped to 0...count); a view that is not yet a
  /// subview is added on top of the subviews. An arranged view moves.
  void insertArrangedSubviewAtIndex(const Ref<UIView>& view, NSInteger index);
  /// Stops arranging the view; it stays a subview.
  void removeArrangedSubview(const Ref<UIView>& view);

  NSInteger axis() const { return axis_; }
  void setAxis(NSInteger axis);
  NSInteger alignment() const { return alignment_; }
  void setAlignment(NSInteger alignment);
  NSInteger distribution() const { return distribution_; }
  void setDistribution(NSInteger distribution);
  CGFloat spacing() const { return spacing_; }
  /// A value that is not finite is ignored.
  void setSpacing(CGFloat spacing);

  static void declareRuntimeFace(objc::ClassDeclaration<UIStackView>& d);

 private:
  void rebuildArrangement();

  std::vector<Ref<UIView>> arranged_;
  std::vector<Ref<NSLayoutConstraint>> arrangementConstraints_;
  NSInteger axis_ = 0;
  NSInteger alignment_ = 0;
  NSInteger distribution_ = 0;
  CGFloat spacing_ = 0;
};
