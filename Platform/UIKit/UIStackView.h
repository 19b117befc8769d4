#pragma once
// A view that lays out its arranged subviews in a row (horizontal axis) or
// a column (vertical axis) with constraints of its own, which the layout
// engine solves with every other constraint of the tree.
//
// The stack holds these constraints (rebuilt whenever the arrangement or a
// setting changes), for the axis's leading/trailing edges and the cross
// axis's top/bottom edges (swapped for a vertical stack):
// - along the axis, the first view starts at the stack's start and the
//   views follow in order, by distribution:
//   - fill: each next one `spacing` after the one before, and the last
//     ends at the stack's end; the views keep their own lengths (intrinsic
//     sizes, or their own constraints) as far as their priorities let them;
//   - fill equally: as fill, every view with the first one's length;
//   - fill proportionally: as fill, each view's length the stack's length
//     less the spacing, shared in proportion to the views' intrinsic
//     lengths (as fill while a shown view has no intrinsic length);
//   - equal spacing: the views keep their own lengths and the space left
//     is shared equally between them, never less than `spacing`;
//   - equal centering: the views keep their own lengths and their centres
//     stand equally far apart, the first view at the start and the last at
//     the end, never closer than `spacing` edge to edge;
//   in the last two the gaps and centres follow the views' lengths (their
//   intrinsic lengths, else their solved ones) at each layout (a view whose intrinsic size changes lays the stack out
//   again), the last view is kept inside the stack, and a stack whose
//   length nothing else decides hugs its views;
// - across it, by alignment: fill pins both edges; leading (and first
//   baseline) pins the start and keeps the end inside; trailing (and last
//   baseline) the reverse; center centres the view and keeps it inside.
//
// Raw values are the platform's and are kept unchecked: axis 0 horizontal,
// 1 vertical; alignment 0 fill, 1 leading/top, 2 first baseline, 3 center,
// 4 trailing/bottom, 5 last baseline; distribution 0 fill, 1 fill equally,
// 2 fill proportionally, 3 equal spacing, 4 equal centering (a value the
// platform does not name lays out as fill). A hidden view is left out of
// the arrangement when the constraints are next rebuilt. Spacing is kept
// at full precision.
#include <vector>

#include "Platform/UIKit/UIView.h"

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

  /// Places the views of the equal-spacing and equal-centering
  /// distributions by their solved lengths, and refreshes the shares of a
  /// proportional fill.
  void layoutSubviews() override;

  static void declareRuntimeFace(objc::ClassDeclaration<UIStackView>& d);

 private:
  void rebuildArrangement();
  /// The shown views' shares of a proportional fill; empty when a view
  /// has no intrinsic length along the axis.
  std::vector<CGFloat> proportionalShares() const;

  std::vector<Ref<UIView>> arranged_;
  std::vector<Ref<NSLayoutConstraint>> arrangementConstraints_;
  /// The views laid out, and the constraints whose constants layoutSubviews
  /// sets: one per view after the first (the gap before it, or its centre).
  std::vector<Ref<UIView>> shown_;
  std::vector<Ref<NSLayoutConstraint>> placements_;
  std::vector<CGFloat> shares_;
  NSInteger axis_ = 0;
  NSInteger alignment_ = 0;
  NSInteger distribution_ = 0;
  CGFloat spacing_ = 0;
};
