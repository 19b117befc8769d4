// The stack view's own constraints, solved with the rest of the tree.
#include <gtest/gtest.h>

#include "UIKit/CGGeometry.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIStackView.h"

namespace {

/// A 20 x 20 point view that shows while stopped.
Ref<UIView> spinner() {
  auto view = UIView::viewWithFrame<UIActivityIndicatorView>(CGRectZero);
  view->setHidesWhenStopped(false);
  return view;
}

/// A stack of three 20 x 20 views, 10 points apart, and where they go.
/// (With fill, views that fill less than the stack are sized by their
/// hugging; these stacks fit them exactly, so no view is ambiguous.)
struct Arrangement {
  const char* name;
  CGSize size;
  NSInteger axis, alignment, distribution;
  std::vector<CGRect> frames;  // of the three 20 x 20 views
};

TEST(StackViewLayout, PlacesArrangedViewsByAxisAlignmentAndDistribution) {
  const Arrangement arrangements[] = {
      {"row, fill", {80, 100}, 0, 0, 0, {{0, 0, 20, 100}, {30, 0, 20, 100}, {60, 0, 20, 100}}},
      {"row, centred, fill equally", {200, 100}, 0, 3, 1, {{0, 40, 60, 20}, {70, 40, 60, 20}, {140, 40, 60, 20}}},
      {"column, trailing", {200, 80}, 1, 4, 0, {{180, 0, 20, 20}, {180, 30, 20, 20}, {180, 60, 20, 20}}},
      {"column, leading", {200, 80}, 1, 1, 0, {{0, 0, 20, 20}, {0, 30, 20, 20}, {0, 60, 20, 20}}},
  };
  for (const Arrangement& arrangement : arrangements) {
    SCOPED_TRACE(arrangement.name);
    auto root = UIView::viewWithFrame(CGRectMake(0, 0, 200, 100));
    auto stack = UIView::viewWithFrame<UIStackView>({CGPointZero, arrangement.size});
    root->addSubview(stack);
    stack->setAxis(arrangement.axis);
    stack->setAlignment(arrangement.alignment);
    stack->setDistribution(arrangement.distribution);
    stack->setSpacing(10);
    std::vector<Ref<UIView>> views;
    for (int i = 0; i < 3; ++i) {
      views.push_back(spinner());
      stack->addArrangedSubview(views.back());
    }
    root->layoutIfNeeded();
    for (size_t i = 0; i < views.size(); ++i)
      EXPECT_EQ(NSStringFromCGRect(views[i]->frame()), NSStringFromCGRect(arrangement.frames[i])) << i;
  }
}

TEST(StackViewLayout, ViewsThatLeaveOrHideAreNoLongerArranged) {
  auto root = UIView::viewWithFrame(CGRectMake(0, 0, 100, 20));
  auto stack = UIView::viewWithFrame<UIStackView>(CGRectMake(0, 0, 100, 20));
  root->addSubview(stack);
  stack->setSpacing(5);
  auto first = spinner(), second = spinner(), third = spinner();
  for (const auto& view : {first, second, third}) stack->addArrangedSubview(view);
  second->removeFromSuperview();
  third->setHidden(true);
  stack->setSpacing(10);  // rebuilds the arrangement
  EXPECT_EQ(stack->arrangedSubviews(), (std::vector<Ref<UIView>>{first, third}));
  root->layoutIfNeeded();
  EXPECT_EQ(NSStringFromCGRect(first->frame()), "{{0, 0}, {100, 20}}") << "the hidden view takes no room";
  stack->removeArrangedSubview(first);
  EXPECT_EQ(first->superview(), stack) << "it stays a subview";
}

}  // namespace
