// The stack view's own constraints, solved with the rest of the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/UIKit/UIActivityIndicatorView.h"
#include "Platform/UIKit/UIStackView.h"

namespace StackViewLayoutTests {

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

/// Content of a fixed size along both axes.
class Block : public UIView {
  VX_OBJECT(Block, UIView)
 public:
  CGSize content;
  CGSize intrinsicContentSize() const override { return content; }
};

/// A stack `length` long and 20 across, holding blocks of the given lengths
/// (20 across), laid out.
struct Spread {
  Ref<UIView> root;
  Ref<UIStackView> stack;
  std::vector<Ref<Block>> blocks;

  Spread(NSInteger axis, NSInteger distribution, CGFloat spacing, CGFloat length, std::vector<CGFloat> lengths) {
    const bool vertical = axis == 1;
    const auto size = [vertical](CGFloat along) { return vertical ? CGSizeMake(20, along) : CGSizeMake(along, 20); };
    root = UIView::viewWithFrame(CGRectMake(0, 0, 400, 400));
    stack = UIView::viewWithFrame<UIStackView>({CGPointZero, size(length)});
    root->addSubview(stack);
    stack->setAxis(axis);
    stack->setDistribution(distribution);
    stack->setSpacing(spacing);
    for (CGFloat each : lengths) {
      blocks.push_back(UIView::viewWithFrame<Block>(CGRectZero));
      blocks.back()->content = size(each);
      stack->addArrangedSubview(blocks.back());
    }
    root->layoutIfNeeded();
  }

  /// Each block's start and length along the axis, "start+length".
  std::vector<std::string> placed() const {
    std::vector<std::string> out;
    for (const auto& block : blocks) {
      const CGRect frame = block->frame();
      const bool vertical = stack->axis() == 1;
      const auto text = [](CGFloat value) {
        std::string t = std::to_string(std::round(value * 1000) / 1000);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
      };
      out.push_back(text(vertical ? frame.origin.y : frame.origin.x) + "+" +
                    text(vertical ? frame.size.height : frame.size.width));
    }
    return out;
  }
};

TEST(StackViewLayout, ProportionalSpacedAndCentredDistributionsPlaceViewsAsThePlatformDoes) {
  enum : NSInteger { kProportionally = 2, kEqualSpacing = 3, kEqualCentering = 4 };
  struct Case {
    const char* name;
    NSInteger axis, distribution;
    CGFloat spacing, length;
    std::vector<CGFloat> lengths;
    std::vector<std::string> placed;
  };
  const Case cases[] = {
      // 180 points left after spacing, shared 20 : 40 : 60.
      {"row, fill proportionally", 0, kProportionally, 10, 200, {20, 40, 60}, {"0+30", "40+60", "110+90"}},
      {"column, fill proportionally", 1, kProportionally, 0, 90, {10, 20}, {"0+30", "30+60"}},
      // Own lengths; the 80 points left go equally into the two gaps.
      {"row, equal spacing", 0, kEqualSpacing, 10, 200, {20, 40, 60}, {"0+20", "60+40", "140+60"}},
      {"column, equal spacing", 1, kEqualSpacing, 10, 200, {20, 40, 60}, {"0+20", "60+40", "140+60"}},
      {"equal spacing at the minimum", 0, kEqualSpacing, 10, 140, {20, 40, 60}, {"0+20", "30+40", "80+60"}},
      // Centres 10, 90, 170: 80 apart, first at the start, last at the end.
      {"row, equal centering", 0, kEqualCentering, 10, 200, {20, 40, 60}, {"0+20", "70+40", "140+60"}},
      // Equal centres (10, 60, 110) would overlap: the spacing wins.
      {"equal centering at the minimum", 0, kEqualCentering, 10, 140, {20, 40, 60}, {"0+20", "30+40", "80+60"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spread spread(c.axis, c.distribution, c.spacing, c.length, c.lengths);
    EXPECT_EQ(spread.placed(), c.placed);
  }
}

TEST(StackViewLayout, AViewWhoseContentChangesSpreadsTheStackAnew) {
  for (NSInteger distribution : {2, 3, 4}) {
    SCOPED_TRACE(distribution);
    Spread spread(0, distribution, 10, 200, {20, 40, 60});
    spread.blocks[1]->content = CGSizeMake(80, 20);
    spread.blocks[1]->invalidateIntrinsicContentSize();
    spread.root->layoutIfNeeded();
    const std::vector<std::string> expected[] = {
        {"0+22.5", "32.5+90", "132.5+67.5"},  // 180 shared 20 : 80 : 60
        {"0+20", "40+80", "140+60"},          // 40 left, 20 a gap
        {"0+20", "50+80", "140+60"},          // centres 10, 90, 170
    };
    EXPECT_EQ(spread.placed(), expected[distribution - 2]);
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

}  // namespace StackViewLayoutTests
