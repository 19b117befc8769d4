#include "UIKit/UIStackView.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ClassDeclaration.h"
#include "UIKit/NSLayoutConstraint.h"

namespace {

enum : NSInteger { kFill = 0, kLeading = 1, kFirstBaseline = 2, kCenter = 3, kTrailing = 4, kLastBaseline = 5 };
enum : NSInteger { kFillEqually = 1 };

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
  std::erase(arranged_, view);
  index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(arranged_.size()));
  arranged_.insert(arranged_.begin() + index, view);
  if (view->superview().get() != this) addSubview(view);
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  rebuildArrangement();
}

void UIStackView::removeArrangedSubview(const Ref<UIView>& view) {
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
  if (!std::isfinite(spacing)) return;
  spacing_ = spacing;
  rebuildArrangement();
}

void UIStackView::rebuildArrangement() {
  removeConstraints(std::move(arrangementConstraints_));
  arrangementConstraints_.clear();
  std::erase_if(arranged_, [this](const Ref<UIView>& view) { return view->superview().get() != this; });
  std::vector<Ref<UIView>> shown;
  std::copy_if(arranged_.begin(), arranged_.end(), std::back_inserter(shown),
               [](const Ref<UIView>& view) { return !view->isHidden(); });
  if (shown.empty()) return;

  const bool vertical = axis_ == UILayoutConstraintAxisVertical;
  const AxisAttributes& along = vertical ? kVertical : kHorizontal;
  const AxisAttributes& across = vertical ? kHorizontal : kVertical;
  const id stack = self();
  auto relate = [&](const id& a, NSLayoutAttribute attributeA, NSLayoutRelation relation, const id& b,
                    NSLayoutAttribute attributeB, CGFloat constant = 0) {
    arrangementConstraints_.push_back(
        NSLayoutConstraint::constraintWithItem(a, attributeA, relation, b, attributeB, 1, constant));
  };

  relate(shown.front(), along.start, NSLayoutRelationEqual, stack, along.start);
  for (size_t i = 1; i < shown.size(); ++i) {
    relate(shown[i], along.start, NSLayoutRelationEqual, shown[i - 1], along.end, spacing_);
    if (distribution_ == kFillEqually)
      relate(shown[i], along.length, NSLayoutRelationEqual, shown.front(), along.length);
  }
  relate(shown.back(), along.end, NSLayoutRelationEqual, stack, along.end);

  for (const Ref<UIView>& view : shown) {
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
  addConstraints(arrangementConstraints_);
  setNeedsLayout();
}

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
