/*
 * Arranges a stack's subviews by generating layout constraints rather than setting frames. Each
 * change to the arranged list, axis, alignment, distribution or spacing calls rebuildArrangement.
 * That call drops the previous constraints, keeps only arranged views whose superview is still the
 * stack, leaves hidden ones out, and ties the shown views together along the axis by distribution
 * and across it by alignment. For equal spacing and equal centering, layoutSubviews then computes
 * gap or centre constants from the bounds and the views' lengths. It asks for layout again until
 * they stop moving. For fill proportionally it rebuilds when the intrinsic shares change.
 */
#include "Platform/UIKit/UIStackView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/NSLayoutConstraint.h"

namespace {

// Alignment raw values. The two baseline values are laid out like leading and trailing; no
// baseline attribute is used.
enum : NSInteger { kFill = 0, kLeading = 1, kFirstBaseline = 2, kCenter = 3, kTrailing = 4, kLastBaseline = 5 };
// Distribution raw values. 0 is plain fill and takes the default path in rebuildArrangement, which
// adds no length constraints.
enum : NSInteger { kFillEqually = 1, kFillProportionally = 2, kEqualSpacing = 3, kEqualCentering = 4 };

/// Keeps the last view of a spread-out stack at the stack's end while
/// nothing else decides the stack's length.
constexpr UILayoutPriority kHugViews = 1;
/// The centres of equal centering give way to the minimum spacing and to
/// the views' own lengths (below the default hugging): the views keep their
/// lengths and the centres move closer.
constexpr UILayoutPriority kCentres = 200;

CGFloat lengthAlong(const CGSize& size, bool vertical) { return vertical ? size.height : size.width; }

/// The attributes of one axis: start, end, length, centre.
struct AxisAttributes {
  NSLayoutAttribute start, end, length, centre;
};
constexpr AxisAttributes kHorizontal{NSLayoutAttributeLeft, NSLayoutAttributeRight, NSLayoutAttributeWidth,
                                     NSLayoutAttributeCenterX};
constexpr AxisAttributes kVertical{NSLayoutAttributeTop, NSLayoutAttributeBottom, NSLayoutAttributeHeight,
                                   NSLayoutAttributeCenterY};

}  // namespace

void UIStackView::addArrangedSubview(const Ref<UIView>& view) {
  insertArrangedSubviewAtIndex(view, static_cast<NSInteger>(arranged_.size()));
}

void UIStackView::insertArrangedSubviewAtIndex(const Ref<UIView>& view, NSInteger index) {
  if (!view) return;
  // Erasing first turns a re-add into a move: adding B at index 0 to [A, B, C] gives [B, A, C].
  // The index is clamped against the shortened list.
  std::erase(arranged_, view);
  index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(arranged_.size()));
  arranged_.insert(arranged_.begin() + index, view);
  // addSubview runs only for a view that is not yet a child, so an existing subview keeps its
  // place in the view hierarchy.
  if (view->superview().get() != this) addSubview(view);
  // The stack places the view with its own constraints, so autoresizing-mask constraints are
  // turned off.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  rebuildArrangement();
}

void UIStackView::removeArrangedSubview(const Ref<UIView>& view) {
  // The stack rebuilds only if the view was arranged. The view stays a subview of the stack.
  if (std::erase(arranged_, view)) rebuildArrangement();
}

void UIStackView::setAxis(NSInteger axis) {
  axis_ = axis;
  rebuildArrangement();
}

void UIStackView::setAlignment(NSInteger alignment) {
  alignment_ = alignment;
  rebuildArrangement();
}

void UIStackView::setDistribution(NSInteger distribution) {
  distribution_ = distribution;
  rebuildArrangement();
}

void UIStackView::setSpacing(CGFloat spacing) {
  // A non-finite spacing (NaN or infinity) is ignored, and the old value and constraints are kept.
  if (!std::isfinite(spacing)) return;
  spacing_ = spacing;
  rebuildArrangement();
}

// Each shown view's intrinsic length is divided by their sum: lengths 30 and 90 give 0.25 and
// 0.75. A negative, NaN or infinite length, or a total that is not positive, answers empty.
// rebuildArrangement then adds no length constraints.
std::vector<CGFloat> UIStackView::proportionalShares() const {
  const bool vertical = axis_ == UILayoutConstraintAxisVertical;
  std::vector<CGFloat> shares;
  CGFloat total = 0;
  for (const Ref<UIView>& view : shown_) {
    const CGFloat length = lengthAlong(view->intrinsicContentSize(), vertical);
    if (!(length >= 0) || !std::isfinite(length)) return {};
    shares.push_back(length);
    total += length;
  }
  if (!(total > 0)) return {};
  for (CGFloat& share : shares) share /= total;
  return shares;
}

void UIStackView::rebuildArrangement() {
  // The previous build is removed before any new constraint is made, so rebuilds never pile up.
  // The moved-from vector is cleared, since its contents after the move are unspecified.
  removeConstraints(std::move(arrangementConstraints_));
  arrangementConstraints_.clear();
  placements_.clear();
  shares_.clear();
  shown_.clear();
  // Views that now have another superview drop out of the arrangement.
  std::erase_if(arranged_, [this](const Ref<UIView>& view) { return view->superview().get() != this; });
  std::copy_if(arranged_.begin(), arranged_.end(), std::back_inserter(shown_),
               [](const Ref<UIView>& view) { return !view->isHidden(); });
  // With no shown views, the stack carries no arrangement constraints and no placements.
  if (shown_.empty()) return;
  const std::vector<Ref<UIView>>& shown = shown_;

  const bool vertical = axis_ == UILayoutConstraintAxisVertical;
  const AxisAttributes& along = vertical ? kVertical : kHorizontal;
  const AxisAttributes& across = vertical ? kHorizontal : kVertical;
  const id stack = self();
  // Every constraint made here goes into arrangementConstraints_, to be installed at the end and
  // removed at the next rebuild. The defaults are constant 0, multiplier 1 and required priority.
  auto relate = [&](const id& a, NSLayoutAttribute attributeA, NSLayoutRelation relation, const id& b,
                    NSLayoutAttribute attributeB, CGFloat constant = 0, CGFloat multiplier = 1,
                    UILayoutPriority priority = UILayoutPriorityRequired) {
    auto constraint =
        NSLayoutConstraint::constraintWithItem(a, attributeA, relation, b, attributeB, multiplier, constant);
    constraint->setPriority(priority);
    arrangementConstraints_.push_back(constraint);
    return constraint;
  };

  const size_t count = shown.size();
  // A spread needs at least two views to have a gap. A single view is pinned like plain fill.
  const bool spread = (distribution_ == kEqualSpacing || distribution_ == kEqualCentering) && count > 1;
  if (distribution_ == kFillProportionally && count > 1) shares_ = proportionalShares();
  // The total gap length over count-1 gaps: 3 views at spacing 8 give 16.
  const CGFloat spacings = spacing_ * static_cast<CGFloat>(count - 1);

  relate(shown.front(), along.start, NSLayoutRelationEqual, stack, along.start);
  for (size_t i = 1; i < count; ++i) {
    if (distribution_ == kEqualCentering && spread) {
      // Equal centering: views keep at least spacing_ apart, and each centre sits at a constant
      // from the stack's start, which starts at 0 and is set in layoutSubviews.
      relate(shown[i], along.start, NSLayoutRelationGreaterThanOrEqual, shown[i - 1], along.end, spacing_);
      placements_.push_back(relate(shown[i], along.centre, NSLayoutRelationEqual, stack, along.start, 0, 1, kCentres));
      continue;
    }
    // The gap starts at spacing_. For equal spacing it is kept in placements_ so that
    // layoutSubviews can widen it.
    auto gap = relate(shown[i], along.start, NSLayoutRelationEqual, shown[i - 1], along.end, spacing_);
    if (spread) placements_.push_back(gap);
    if (distribution_ == kFillEqually)
      relate(shown[i], along.length, NSLayoutRelationEqual, shown.front(), along.length);
    else if (!shares_.empty())
      relate(shown[i], along.length, NSLayoutRelationEqual, stack, along.length, -spacings * shares_[i], shares_[i]);
  }
  if (spread) {
    // The required ≤ keeps the last view inside the stack. The priority-1 equal below only weakly
    // pulls it to the end.
    relate(shown.back(), along.end, NSLayoutRelationLessThanOrEqual, stack, along.end);
    relate(shown.back(), along.end, NSLayoutRelationEqual, stack, along.end, 0, 1, kHugViews);
  } else {
    // The last view ends exactly at the stack's end, so the views between them take up the whole
    // length.
    relate(shown.back(), along.end, NSLayoutRelationEqual, stack, along.end);
  }

  for (const Ref<UIView>& view : shown) {
    // Fill pins both cross edges. Leading and trailing pin one edge and keep the other inside.
    // Center pins the centre and keeps both edges inside.
    switch (alignment_) {
      case kLeading:
      case kFirstBaseline:
        relate(view, across.start, NSLayoutRelationEqual, stack, across.start);
        relate(view, across.end, NSLayoutRelationLessThanOrEqual, stack, across.end);
        break;
      case kTrailing:
      case kLastBaseline:
        relate(view, across.start, NSLayoutRelationGreaterThanOrEqual, stack, across.start);
        relate(view, across.end, NSLayoutRelationEqual, stack, across.end);
        break;
      case kCenter:
        relate(view, across.centre, NSLayoutRelationEqual, stack, across.centre);
        relate(view, across.start, NSLayoutRelationGreaterThanOrEqual, stack, across.start);
        relate(view, across.end, NSLayoutRelationLessThanOrEqual, stack, across.end);
        break;
      default:  // fill, and raw values the platform does not name
        relate(view, across.start, NSLayoutRelationEqual, stack, across.start);
        relate(view, across.end, NSLayoutRelationEqual, stack, across.end);
        break;
    }
  }
  // All constraints are installed together once built. The layout request lets layoutSubviews fill
  // in the spread constants.
  addConstraints(arrangementConstraints_);
  setNeedsLayout();
}

void UIStackView::layoutSubviews() {
  UIView::layoutSubviews();
  // Proportional stacks have no placements. They compare fresh shares with the ones built in, and
  // rebuild only when these differ.
  if (distribution_ == kFillProportionally && shown_.size() > 1) {
    // New intrinsic lengths share the stack anew.
    if (proportionalShares() != shares_) rebuildArrangement();
    return;
  }
  // Fill and fill equally make no placements, so there is nothing to adjust.
  if (placements_.empty()) return;
  const bool vertical = axis_ == UILayoutConstraintAxisVertical;
  const CGFloat length = lengthAlong(bounds().size, vertical);
  std::vector<CGFloat> lengths;
  CGFloat total = 0;
  for (const Ref<UIView>& view : shown_) {
    // A view's own length: its content's where it has one (its frame may be
    // squeezed by the places set before), else its frame's.
    const CGFloat intrinsic = lengthAlong(view->intrinsicContentSize(), vertical);
    lengths.push_back(intrinsic >= 0 && std::isfinite(intrinsic) ? intrinsic
                                                                 : lengthAlong(view->frame().size, vertical));
    total += lengths.back();
  }
  const auto gaps = static_cast<CGFloat>(shown_.size() - 1);
  std::vector<CGFloat> constants;
  if (distribution_ == kEqualSpacing) {
    // Each gap is the free length over the gaps, but never below spacing_. Length 300 with three
    // 60-long views and two gaps gives (300 − 180) / 2 = 60.
    constants.assign(placements_.size(), std::max(spacing_, (length - total) / gaps));
  } else {
    // Centre i stands i steps after the first view's centre; the last
    // view's centre is half its length before the stack's end.
    const CGFloat step = (length - lengths.front() / 2 - lengths.back() / 2) / gaps;
    for (size_t i = 1; i < shown_.size(); ++i)
      constants.push_back(lengths.front() / 2 + step * static_cast<CGFloat>(i));
  }
  bool moved = false;
  for (size_t i = 0; i < placements_.size(); ++i) {
    // Non-finite constants are skipped. A change under 1e-9 counts as no move, so repeated layout
    // passes stop once the constants settle.
    if (!std::isfinite(constants[i]) || std::abs(placements_[i]->constant() - constants[i]) < 1e-9) continue;
    placements_[i]->setConstant(constants[i]);
    moved = true;
  }
  // Lengths may change with the new places (a view squeezed at the end), so
  // the stack looks again until they settle.
  if (moved) setNeedsLayout();
}

// Exposes axis, alignment, distribution and spacing as runtime properties, and the arranged-view
// methods under their platform selectors.
void UIStackView::declareRuntimeFace(objc::ClassDeclaration<UIStackView>& d) {
  using S = UIStackView;
  d.property("axis", &S::axis, &S::setAxis);
  d.property("alignment", &S::alignment, &S::setAlignment);
  d.property("distribution", &S::distribution, &S::setDistribution);
  d.property("spacing", &S::spacing, &S::setSpacing);
  d.method("arrangedSubviews", &S::arrangedSubviews);
  d.method("addArrangedSubview:", &S::addArrangedSubview);
  d.method("insertArrangedSubview:atIndex:", &S::insertArrangedSubviewAtIndex);
  d.method("removeArrangedSubview:", &S::removeArrangedSubview);
}
