// A scroll view's content size from the constraints between its edges and
// the views inside it, and the offsets a drag can reach within it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIView.h"

namespace ScrollViewContentTests {

namespace {

using Constraints = std::vector<Ref<NSLayoutConstraint>>;

// One-letter names for the six layout attributes, so each constraint list below fits on a line.
constexpr NSLayoutAttribute L = NSLayoutAttributeLeft, R = NSLayoutAttributeRight, T = NSLayoutAttributeTop,
                            B = NSLayoutAttributeBottom, W = NSLayoutAttributeWidth, H = NSLayoutAttributeHeight;

// Builds a.attrA = 1 × b.attrB + constant. For example, equal(scroll, B, content, B, 10) puts the
// scroll view's bottom 10 points past the content's bottom.
Ref<NSLayoutConstraint> equal(const id& a, NSLayoutAttribute attrA, const id& b, NSLayoutAttribute attrB,
                              CGFloat constant = 0) {
  return NSLayoutConstraint::constraintWithItem(a, attrA, NSLayoutRelationEqual, b, attrB, 1, constant);
}

// With no second item, the attribute is pinned to an absolute value rather than to another view.
Ref<NSLayoutConstraint> size(const id& a, NSLayoutAttribute attr, CGFloat value) {
  return NSLayoutConstraint::constraintWithItem(a, attr, NSLayoutRelationEqual, nullptr,
                                                NSLayoutAttributeNotAnAttribute, 1, value);
}

/// The content's four edges on the scroll view's, `inset` points in.
Constraints pinned(const Ref<UIView>& content, const Ref<UIView>& scroll, CGFloat inset = 0) {
  // Top and left name the content first, while bottom and right name the scroll view first, so a
  // positive inset moves the content inward on all four sides. With inset 10, content.top =
  // scroll.top + 10 and scroll.bottom = content.bottom + 10.
  return {equal(content, T, scroll, T, inset), equal(content, L, scroll, L, inset), equal(scroll, B, content, B, inset),
          equal(scroll, R, content, R, inset)};
}

// The left list is taken by value and extended, so pinned(...) + Constraints{...} yields one list
// without changing either operand.
Constraints operator+(Constraints a, const Constraints& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// Has a text-like size of its own.
class SizedView : public UIView {
  VX_OBJECT(SizedView, UIView)
 public:
  // The 60×30 size is expected as the content size in the last case, and gives the 30 in the fifth
  // case's 8 + 30 + 8 = 46.
  CGSize intrinsicContentSize() const override { return {60, 30}; }
};

// Each component is checked on its own, so a failure names the field that differs.
void expectRect(const CGRect& actual, const CGRect& expected) {
  EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
  EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
  EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
  EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

class ScrollViewContent : public ::testing::Test {
 protected:
  // Each table case calls this again, so every case starts from a fresh root and a fresh 320×400
  // scroll view at y 40; the tests assert that this frame is kept.
  void SetUp() override {
    root = UIView::viewWithFrame(CGRectMake(0, 0, 320, 480));
    scroll = UIView::viewWithFrame<UIScrollView>(CGRectMake(0, 40, 320, 400));
    root->addSubview(scroll);
  }

  /// A view inside `parent` placed by constraints.
  template <class V = UIView> Ref<V> inside(const Ref<UIView>& parent) {
    auto view = std::make_shared<V>();
    // With mask translation off, only the test's own constraints place the view.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
  }

  Ref<UIView> root;
  Ref<UIScrollView> scroll;
};

}  // namespace

TEST_F(ScrollViewContent, TheContentsConstraintsGiveTheContentSize) {
  struct Case {
    const char* what;
    bool sized;  // the content has an intrinsic size
    std::function<Constraints(const Ref<UIView>& content)> rules;
    CGSize contentSize;
    CGRect contentFrame;
  };
  const Case cases[] = {
      {"pinned on four sides, fixed height, the scroll view's width (its frame's)",
       false,
       [&](auto content) {
         // The width comes from the scroll view's frame width (320), and the height is 2000, so
         // the content size is 320×2000.
         return pinned(content, scroll) + Constraints{size(content, H, 2000), equal(content, W, scroll, W)};
       },
       {320, 2000},
       {0, 0, 320, 2000}},
      {"shorter than the frame: not stretched to it",
       false,
       [&](auto content) {
         // The 100×100 content stays smaller than the 320×400 frame, and the content size follows
         // it.
         return pinned(content, scroll) + Constraints{size(content, H, 100), size(content, W, 100)};
       },
       {100, 100},
       {0, 0, 100, 100}},
      {"wider than the frame, with distances to the edges",
       false,
       [&](auto content) {
         // Each axis adds the two 10-point insets: 600 + 20 = 620 and 2000 + 20 = 2020.
         return pinned(content, scroll, 10) + Constraints{size(content, H, 2000), size(content, W, 600)};
       },
       {620, 2020},
       {10, 10, 600, 2000}},
      {"no height: nothing of its own, so only the distances",
       false,
       [&](auto content) { return pinned(content, scroll, 10) + Constraints{equal(content, W, scroll, W, -20)}; },
       {320, 20},
       {10, 10, 300, 0}},
      {"no height: its height from what it holds",
       false,
       [&](auto content) {
         // The content's height comes only from the text view inside it: 8 above + 30 intrinsic +
         // 8 below = 46.
         auto text = inside<SizedView>(content);
         return pinned(content, scroll) + Constraints{equal(content, W, scroll, W), equal(text, T, content, T, 8),
                                                      equal(content, B, text, B, 8), equal(text, L, content, L)};
       },
       {320, 46},
       {0, 0, 320, 46}},
      {"no size at all: its intrinsic size",
       true,
       [&](auto content) { return pinned(content, scroll); },
       {60, 30},
       {0, 0, 60, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Both branches are converted to Ref<UIView> so the conditional has one type; only the "sized"
    // case uses SizedView.
    Ref<UIView> content = c.sized ? Ref<UIView>(inside<SizedView>(scroll)) : inside(scroll);
    NSLayoutConstraint::activateConstraints(c.rules(content));
    // Constraints take effect on the layout pass, so sizes and frames are read only after it.
    root->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, c.contentSize.width);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height, c.contentSize.height);
    expectRect(content->frame(), c.contentFrame);
    // The scroll view itself keeps its frame.
    expectRect(scroll->frame(), CGRectMake(0, 40, 320, 400));
  }
}

TEST_F(ScrollViewContent, ContentSizeFollowsChangesAndOnlyFarEdgesSetIt) {
  // Content reaching only the top and left edges leaves the size the app set.
  scroll->setContentSize({500, 700});
  auto content = inside(scroll);
  NSLayoutConstraint::activateConstraints(
      {equal(content, T, scroll, T), equal(content, L, scroll, L), size(content, W, 320), size(content, H, 2000)});
  root->layoutIfNeeded();
  // No constraint reaches the bottom or right edge, so the 500×700 set earlier is kept.
  EXPECT_EQ(scroll->contentSize(), CGSizeMake(500, 700));

  auto bottom = equal(scroll, B, content, B);
  bottom->setActive(true);
  root->layoutIfNeeded();
  // Only the bottom edge is constrained, so only the height follows the content (2000).
  EXPECT_EQ(scroll->contentSize(), CGSizeMake(500, 2000));  // the width is still the app's

  // Changing the constant of an active constraint is picked up by the next layout: 2000 + 50 =
  // 2050.
  bottom->setConstant(50);
  root->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(scroll->contentSize().height, 2050);
  // The offset does not move the content's frame, only where it shows.
  scroll->setContentOffset({0, 300});
  root->layoutIfNeeded();
  expectRect(content->frame(), CGRectMake(0, 0, 320, 2000));
  // In root coordinates, the content sits at the scroll view's y (40) minus the offset (300),
  // which is -260.
  expectRect(content->convertRectToView(content->bounds(), nullptr), CGRectMake(0, -260, 320, 2000));

  // The content leaving takes its constraints and their wishes along.
  content->removeFromSuperview();
  root->layoutIfNeeded();
  // With the content gone, its bottom constraint no longer applies, and the height drops to 0.
  EXPECT_DOUBLE_EQ(scroll->contentSize().height, 0);
  auto again = inside(scroll);
  NSLayoutConstraint::activateConstraints(pinned(again, scroll) + Constraints{size(again, W, 10), size(again, H, 900)});
  root->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(scroll->contentSize().height, 900);
}

TEST_F(ScrollViewContent, ADragIsHeldWithinTheContentAndItsInsets) {
  auto content = inside(scroll);
  NSLayoutConstraint::activateConstraints(pinned(content, scroll) +
                                          Constraints{size(content, H, 2000), equal(content, W, scroll, W)});
  root->layoutIfNeeded();
  struct Case {
    CGPoint target, reached;
  };
  // 2,000 high in 400: the end is at 1,600; no horizontal room.
  for (const auto& [target, reached] :
       {Case{{0, 1500}, {0, 1500}}, Case{{0, 5000}, {0, 1600}}, Case{{0, -80}, {0, 0}}, Case{{90, 700}, {0, 700}}}) {
    // Each target is clamped. The largest y is 2000 − 400 = 1600, the smallest is 0, and x stays 0
    // because the content is exactly as wide as the frame.
    ASSERT_TRUE(scroll->dragTo(target));
    EXPECT_EQ(scroll->contentOffset(), reached) << target.x << " " << target.y;
  }
  // The insets widen the range: the top inset allows −20, and the bottom inset adds 30 to the far
  // end, giving 1600 + 30 = 1630.
  scroll->setContentInset(UIEdgeInsetsMake(20, 0, 30, 0));
  ASSERT_TRUE(scroll->dragTo({0, 5000}));
  EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 1630));
  ASSERT_TRUE(scroll->dragTo({0, -500}));
  EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, -20));
}

TEST_F(ScrollViewContent, AListsEdgesAreItsFrameAndItKeepsItsOwnContentSize) {
  auto table = UIView::viewWithFrame<UITableView>(CGRectMake(0, 0, 320, 300));
  root->addSubview(table);
  auto inner = inside(table);
  NSLayoutConstraint::activateConstraints(pinned(inner, table, 10));
  root->layoutIfNeeded();
  // A 10-point inset within the table's 320×300 frame gives 300×280, so the table's edges act as
  // its frame here.
  expectRect(inner->frame(), CGRectMake(10, 10, 300, 280));
  // The pinned subview does not set the table's content size, which stays 0.
  EXPECT_DOUBLE_EQ(table->contentSize().height, 0);
}

}  // namespace ScrollViewContentTests
