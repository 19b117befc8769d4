// Grouping views into a "Group" view and out again without moving them on
// screen, common superviews, tree order, and superviews growing around a
// child that no longer fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/VXViews/GroupVXViewsHelper.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace ViewGroupingTests {

namespace {

using G = GroupVXViewsHelper;
using Views = G::Views;
using Pins = VXView::PinConstraintsDictionary;

// Pin attribute raw values.
constexpr NSInteger kLeft = 1, kRight = 2, kTop = 3, kBottom = 4, kWidth = 7;

// Builds a detached view with the given frame; until it is added somewhere it has no superview,
// and the grouping helpers skip such views.
Ref<VXView> makeView(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return VXView::viewWithFrame(CGRectMake(x, y, width, height));
}

// Appends the new view as the last subview, so the order of these calls fixes each parent's
// subview order.
Ref<VXView> child(const Ref<VXView>& parent, CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  Ref<VXView> view = makeView(x, y, width, height);
  parent->addSubview(view);
  return view;
}

// Compares with a 1e-9 tolerance, since frames are recomputed through coordinate conversions when
// views change parents.
void expectRect(const CGRect& actual, const CGRect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

// Checks the UIView frame, which is in the superview's coordinates; onScreen gives the
// root-relative rect instead.
void expectFrame(const Ref<VXView>& view, const CGRect& expected) { expectRect(view->view()->frame(), expected); }

/// Where the view lies on screen (in its root's coordinates).
CGRect onScreen(const Ref<VXView>& view) { return view->view()->convertRectToView(view->view()->bounds(), nullptr); }

// Collects the UIKit subviews as raw pointers, so the UIKit tree can be compared in order with the
// VXView tree.
std::vector<UIView*> uiSubviews(const Ref<VXView>& view) {
  std::vector<UIView*> views;
  for (const auto& subview : view->view()->subviews()) views.push_back(subview.get());
  return views;
}

// Maps VXViews to their UIViews in the order given, for comparison with uiSubviews.
std::vector<UIView*> uiViewsOf(const Views& views) {
  std::vector<UIView*> result;
  for (const auto& view : views) result.push_back(view->view().get());
  return result;
}

// Membership only; the order of the list is not checked with this.
bool contains(const Views& views, const Ref<VXView>& view) { return std::ranges::find(views, view) != views.end(); }

// root (0, 0, 400, 800) > C at (20, 30) with bounds (0, 0, 300, 300) >
// [D, A (10, 10, 50, 50), B (100, 40, 30, 30)]
class ViewGroupingTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so c's subviews end up as [d, a, b], and d stays
  // outside every group made below.
  Ref<VXView> root = makeView(0, 0, 400, 800);
  Ref<VXView> c = child(root, 20, 30, 300, 300);
  Ref<VXView> d = child(c, 200, 200, 20, 20);
  Ref<VXView> a = child(c, 10, 10, 50, 50);
  Ref<VXView> b = child(c, 100, 40, 30, 30);
};

// The expected group frame is the union of a (x 10..60, y 10..60) and b (x 100..130, y 40..70): x
// 10 to 130 and y 10 to 70, giving (10, 10, 120, 60); a and b are then offset by (-10, -10).
TEST_F(ViewGroupingTest, GroupsSiblingsIntoALastSubviewWithoutMovingThem) {
  a->setEnabledPinConstraintsDictionary({{kLeft, 10}, {kTop, 10}});
  const CGRect aOnScreen = onScreen(a), bOnScreen = onScreen(b);

  // The views are passed as [b, a], yet the group holds them in tree order [a, b], and the group
  // takes their place at the end of c's subviews.
  Ref<VXView> group = G::createGroupView({b, a});

  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->displayName(), "Group");
  expectFrame(group, CGRectMake(10, 10, 120, 60));
  EXPECT_EQ(c->subviews(), (Views{d, group}));
  EXPECT_EQ(uiSubviews(c), uiViewsOf({d, group}));
  EXPECT_EQ(group->subviews(), (Views{a, b}));
  EXPECT_EQ(uiSubviews(group), uiViewsOf({a, b}));
  expectFrame(a, CGRectMake(0, 0, 50, 50));
  expectFrame(b, CGRectMake(90, 30, 30, 30));
  expectRect(onScreen(a), aOnScreen);
  expectRect(onScreen(b), bOnScreen);
  // a's left and top pins were 10 from c's edges; measured again inside the group they become 0.
  EXPECT_EQ(a->enabledPinConstraintsDictionary(), (Pins{{kLeft, 0}, {kTop, 0}}));
  // Lookup by unique id from the root still reaches a through the new group.
  EXPECT_EQ(root->findSubviewWithUniqueId(a->uniqueId()), a);

  // The group draws nothing of its own and does not clip its contents.
  const Ref<UIView>& groupView = group->view();
  EXPECT_EQ(groupView->backgroundColor(), nullptr);
  EXPECT_FALSE(groupView->clipsToBounds());
  // The shadow is fully opaque but clear-coloured with no vertical offset, so it shows nothing.
  EXPECT_EQ(groupView->layer()->shadowOpacity(), 1.0f);
  EXPECT_EQ(groupView->layer()->shadowOffset().height, 0);
  EXPECT_TRUE(groupView->layer()->shadowColor()->isEqual(UIColor::clearColor()));
}

TEST_F(ViewGroupingTest, GroupFrameStartsFromTheSuperviewsFarCornerAndZero) {
  // minX and minY start at the largest x and y of the superview's bounds,
  // maxX and maxY at 0, so a lone view far out or far in shifts the frame.
  struct Case {
    CGRect view;
    CGRect group;
    CGRect viewInGroup;
  };
  // For the 100 x 100 superview: a view at (150, 150, 20, 20) gives minX = min(100, 150) = 100 and
  // maxX = max(0, 170) = 170, so width 70; a view at (-50, -50) gives minX -50 and maxX = max(0,
  // -30) = 0, so width 50.
  const Case cases[] = {
      {CGRectMake(150, 150, 20, 20), CGRectMake(100, 100, 70, 70), CGRectMake(50, 50, 20, 20)},
      {CGRectMake(-50, -50, 20, 20), CGRectMake(-50, -50, 50, 50), CGRectMake(0, 0, 20, 20)},
      {CGRectMake(30, 40, 20, 20), CGRectMake(30, 40, 20, 20), CGRectMake(0, 0, 20, 20)},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::Message() << "view at " << test.view.origin.x << ", " << test.view.origin.y);
    // Each case gets a fresh superview under root, so earlier cases leave nothing in its way.
    Ref<VXView> superview = child(root, 0, 0, 100, 100);
    Ref<VXView> view = child(superview, test.view.origin.x, test.view.origin.y, 20, 20);
    const CGRect before = onScreen(view);
    Ref<VXView> group = G::createGroupView({view});
    ASSERT_NE(group, nullptr);
    expectFrame(group, test.group);
    expectFrame(view, test.viewInGroup);
    expectRect(onScreen(view), before);
  }
}

TEST_F(ViewGroupingTest, AViewAndItsOwnSubviewBecomeSiblingsParentFirst) {
  Ref<VXView> inner = child(a, 5, 5, 20, 20);
  const CGRect innerOnScreen = onScreen(inner);

  // Grouping a with its own subview lifts inner out of a: the group takes a's frame (10, 10, 50,
  // 50) in c, and inner keeps (5, 5) because a's origin is now the group's origin.
  Ref<VXView> group = G::createGroupView({inner, a});

  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->superview(), c);
  expectFrame(group, CGRectMake(10, 10, 50, 50));
  EXPECT_EQ(group->subviews(), (Views{a, inner}));
  EXPECT_TRUE(a->subviews().empty());
  expectFrame(inner, CGRectMake(5, 5, 20, 20));
  expectRect(onScreen(inner), innerOnScreen);
}

TEST_F(ViewGroupingTest, GroupsOnlyViewsOfOneTreeThatHaveASuperview) {
  Ref<VXView> loose = makeView(0, 0, 10, 10);
  // loose has no superview and is skipped, and b listed twice is grouped once.
  Ref<VXView> group = G::createGroupView({loose, b, b});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->subviews(), (Views{b}));
  EXPECT_EQ(loose->superview(), nullptr);
  EXPECT_TRUE(loose->subviews().empty());
  expectFrame(loose, CGRectMake(0, 0, 10, 10));

  // Nothing to group, or views of two trees: no group, nothing changes.
  Ref<VXView> otherRoot = makeView(0, 0, 100, 100);
  Ref<VXView> stranger = child(otherRoot, 1, 2, 3, 4);
  // Each input must return null: nothing, only a detached view, only a root with no superview, or
  // views of two trees; after every call the loop rechecks that c, a, otherRoot and stranger are
  // untouched.
  for (const Views& views : {Views{}, Views{loose}, Views{root}, Views{a, stranger}}) {
    EXPECT_EQ(G::createGroupView(views), nullptr);
    EXPECT_EQ(c->subviews(), (Views{d, a, group}));
    EXPECT_EQ(otherRoot->subviews(), (Views{stranger}));
    expectFrame(a, CGRectMake(10, 10, 50, 50));
    expectFrame(stranger, CGRectMake(1, 2, 3, 4));
  }
}

TEST_F(ViewGroupingTest, UngroupingPutsTheSubviewsRightAfterTheGroupInTheirOrder) {
  // P = c: [d, a, G, b]; G at (50, 60) holds s1, s2, s3.
  Ref<VXView> g = makeView(50, 60, 100, 100);
  // Inserting at index 2 places g between a and b, so c holds [d, a, g, b].
  c->insertSubviewAt(g, 2);
  Ref<VXView> s1 = child(g, 0, 0, 10, 10);
  Ref<VXView> s2 = child(g, 10, 10, 10, 10);
  Ref<VXView> s3 = child(g, 20, 20, 10, 10);
  s2->setEnabledPinConstraintsDictionary({{kLeft, 10}, {kWidth, 10}});
  const CGRect s3OnScreen = onScreen(s3);

  Views result = G::unGroupViews({g});

  // g stays where it was, now empty, and its subviews follow it directly in their own order,
  // before b.
  EXPECT_EQ(c->subviews(), (Views{d, a, g, s1, s2, s3, b}));
  EXPECT_EQ(uiSubviews(c), uiViewsOf(c->subviews()));
  EXPECT_TRUE(g->subviews().empty());
  // Each subview is offset by g's origin (50, 60): s2 at (10, 10) in g becomes (60, 70) in c.
  expectFrame(s1, CGRectMake(50, 60, 10, 10));
  expectFrame(s2, CGRectMake(60, 70, 10, 10));
  expectFrame(s3, CGRectMake(70, 80, 10, 10));
  expectRect(onScreen(s3), s3OnScreen);
  // The left pin is measured again in c (10 + 50 = 60); the width pin does not depend on position
  // and stays 10.
  EXPECT_EQ(s2->enabledPinConstraintsDictionary(), (Pins{{kLeft, 60}, {kWidth, 10}}));
  // The result holds g and its three subviews, checked by membership only.
  EXPECT_EQ(result.size(), 4u);
  for (const auto& view : {g, s1, s2, s3}) EXPECT_TRUE(contains(result, view));

  // A detached view yields nothing; one without subviews only itself; a view
  // listed twice counts once.
  Ref<VXView> loose = makeView(0, 0, 10, 10);
  child(loose, 1, 1, 2, 2);
  // loose has no superview, so it contributes nothing and keeps its subview; d has no subviews and
  // is returned once though listed twice.
  EXPECT_EQ(G::unGroupViews({loose, d, d}), (Views{d}));
  EXPECT_EQ(loose->subviews().size(), 1u);
  EXPECT_EQ(c->subviews().size(), 7u);
}

TEST_F(ViewGroupingTest, UngroupingAGroupRestoresTheTree) {
  Ref<VXView> group = G::createGroupView({a, b});
  ASSERT_NE(group, nullptr);
  G::unGroupViews({group});
  // The emptied group stays in c where it was created, at the end, with a and b after it at their
  // original frames.
  EXPECT_EQ(c->subviews(), (Views{d, group, a, b}));
  expectFrame(a, CGRectMake(10, 10, 50, 50));
  expectFrame(b, CGRectMake(100, 40, 30, 30));
}

// root > C > [A > [inner], B], E; another tree: otherRoot > stranger.
TEST_F(ViewGroupingTest, CommonSuperviewAndTreeOrder) {
  Ref<VXView> inner = child(a, 5, 5, 20, 20);
  Ref<VXView> e = child(root, 0, 400, 10, 10);
  Ref<VXView> otherRoot = makeView(0, 0, 100, 100);
  Ref<VXView> stranger = child(otherRoot, 1, 2, 3, 4);

  struct Case {
    const char* name;
    Views views;
    Ref<VXView> common;
  };
  const Case cases[] = {
      {"cousins", {inner, b}, c},
      {"a view and its parent", {inner, a}, c},
      {"across subtrees", {e, inner}, root},
      {"a single view", {inner}, a},
      {"with the root", {root, a}, root},
      {"other trees: the first view's root", {inner, stranger}, root},
      {"nothing", {}, nullptr},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(G::findCommonSuperview(test.views), test.common);
  }

  // Tree order puts a parent before its subviews and earlier siblings before later ones: c, then a
  // and its inner, then b, then e, which is root's later subview.
  EXPECT_EQ(G::sortedViewsBasedOnSubviewIndex({e, inner, b, c, a}), (Views{c, a, inner, b, e}));
  // Duplicates are dropped, and d precedes b because it is c's first subview.
  EXPECT_EQ(G::sortedViewsBasedOnSubviewIndex({b, d, d}), (Views{d, b}));
  // Views of another tree than the first view's follow in the order given.
  EXPECT_EQ(G::sortedViewsBasedOnSubviewIndex({b, stranger, otherRoot, a}), (Views{a, b, stranger, otherRoot}));
  EXPECT_TRUE(G::sortedViewsBasedOnSubviewIndex({}).empty());

  // Superviews are listed nearest first, up to the root; the root itself has none.
  EXPECT_EQ(G::getAllVXSuperviews(inner), (Views{a, c, root}));
  EXPECT_TRUE(G::getAllVXSuperviews(root).empty());
  EXPECT_EQ(G::getAllUISuperviews(inner->view()), (G::UIViews{a->view(), c->view(), root->view()}));
}

// root > Q (0, 0, 300, 300) > P (0, 0, 100, 100) > [V, W]
class SuperviewGrowthTest : public ::testing::Test {
 protected:
  Ref<VXView> root = makeView(0, 0, 400, 800);
  Ref<VXView> q = child(root, 0, 0, 300, 300);
  // p sits at q's origin, so a child out on the left pushes p past q's left edge and makes q grow
  // too.
  Ref<VXView> p = child(q, 0, 0, 100, 100);
  Ref<VXView> v = child(p, 10, 10, 50, 50);
  Ref<VXView> w = child(p, 30, 30, 10, 10);
};

TEST_F(SuperviewGrowthTest, AChildOutOnTheLeftMovesTheSuperviewAndClimbs) {
  v->view()->setFrame(CGRectMake(-10, 20, 50, 50));
  const CGRect vOnScreen = onScreen(v), wOnScreen = onScreen(w);

  // p widens 10 to the left and moves every subview right by 10, so v ends at x 0 and w at x 40
  // with no change on screen; the same step then applies one level up to q.
  G::resizeSuperviewIfNeeded(v);

  expectFrame(v, CGRectMake(0, 20, 50, 50));
  expectFrame(w, CGRectMake(40, 30, 10, 10));
  // P became (-10, 0, 110, 100) in Q, so Q grew in turn; the root does not.
  expectFrame(p, CGRectMake(0, 0, 110, 100));
  expectFrame(q, CGRectMake(-10, 0, 310, 300));
  expectFrame(root, CGRectMake(0, 0, 400, 800));
  expectRect(onScreen(v), vOnScreen);
  expectRect(onScreen(w), wOnScreen);
}

TEST_F(SuperviewGrowthTest, AChildOutOnTheRightAndBelowGrowsTheSuperviewInPlace) {
  // Right and bottom pins are distances to q's far edges; with p 100 wide inside q's 300, the true
  // value would be 200.
  p->setEnabledPinConstraintsDictionary({{kRight, 200}, {kBottom, 200}});
  v->view()->setFrame(CGRectMake(80, 80, 50, 50));

  // v reaches 130 on both axes, so p grows to 130 x 130 without moving; p still fits inside q, so
  // q is left as it was.
  G::resizeSuperviewIfNeeded(v);

  expectFrame(p, CGRectMake(0, 0, 130, 130));
  expectFrame(v, CGRectMake(80, 80, 50, 50));
  expectFrame(q, CGRectMake(0, 0, 300, 300));
  // The pins are measured again: 300 - 130 = 170 on both axes.
  EXPECT_EQ(p->enabledPinConstraintsDictionary(), (Pins{{kRight, 170}, {kBottom, 170}}));
}

TEST_F(SuperviewGrowthTest, ClippingAndRootSuperviewsNeverGrow) {
  // A pin value that matches no frame, so any re-measurement would show as a change.
  const Pins stale{{kLeft, 999}};
  p->setEnabledPinConstraintsDictionary(stale);
  v->view()->setFrame(CGRectMake(-10, -10, 500, 500));

  // A superview that clips to its bounds keeps both its frame and its pins.
  p->view()->setClipsToBounds(true);
  G::resizeSuperviewIfNeeded(v);
  expectFrame(p, CGRectMake(0, 0, 100, 100));
  EXPECT_EQ(p->enabledPinConstraintsDictionary(), stale);

  // q's superview is the root: never resized.
  root->setEnabledPinConstraintsDictionary(stale);
  p->view()->setFrame(CGRectMake(-10, -10, 500, 500));
  G::resizeSuperviewIfNeeded(q);
  expectFrame(root, CGRectMake(0, 0, 400, 800));
  EXPECT_EQ(root->enabledPinConstraintsDictionary(), stale);
  G::resizeSuperviewIfNeeded(root);  // no superview at all
  expectFrame(root, CGRectMake(0, 0, 400, 800));

  // A child that fits changes no frame, but the pins are measured again.
  p->view()->setClipsToBounds(false);
  // p lies at x 5 in q, so the re-measured left pin should read 5 instead of the stale 999.
  p->view()->setFrame(CGRectMake(5, 0, 100, 100));
  v->view()->setFrame(CGRectMake(10, 10, 50, 50));
  G::resizeSuperviewIfNeeded(v);
  expectFrame(p, CGRectMake(5, 0, 100, 100));
  // The dictionary keeps its one key, now holding the measured value.
  EXPECT_EQ(p->enabledPinConstraintsDictionary(), (Pins{{kLeft, 5}}));
}

}  // namespace

}  // namespace ViewGroupingTests
