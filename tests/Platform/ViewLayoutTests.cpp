// Views, layers, layout constraints and the layout engine: tree operations,
// hand-worked layouts, incremental changes and conflicts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/PlatformRegistration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/LayoutEngine.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIView.h"

namespace ViewLayoutTests {

namespace {

// Frames come out of a numeric solver, so every frame check allows this much drift on each
// component instead of demanding exact equality.
constexpr double kTol = 1e-9;

using Constraints = std::vector<Ref<NSLayoutConstraint>>;

// The priority is set right after creation, before any activation, because an active constraint
// refuses a priority change across the required/optional line (see
// PriorityCannotCrossRequiredWhileActive); the default keeps the constraint required.
Ref<NSLayoutConstraint> rule(const id& a, NSLayoutAttribute attrA, NSLayoutRelation relation, const id& b,
                             NSLayoutAttribute attrB, CGFloat multiplier = 1, CGFloat constant = 0,
                             UILayoutPriority priority = UILayoutPriorityRequired) {
  auto constraint = NSLayoutConstraint::constraintWithItem(a, attrA, relation, b, attrB, multiplier, constant);
  constraint->setPriority(priority);
  return constraint;
}

// The constant comes before the multiplier here, the reverse of rule, so equal(v, W, r, W, 0, 0.5)
// means v.width = 0.5 × r.width + 0.
Ref<NSLayoutConstraint> equal(const id& a, NSLayoutAttribute attrA, const id& b, NSLayoutAttribute attrB,
                              CGFloat constant = 0, CGFloat multiplier = 1) {
  return rule(a, attrA, NSLayoutRelationEqual, b, attrB, multiplier, constant);
}

// With no second item and NotAnAttribute, the constraint pins the attribute to the constant alone,
// e.g. size(v, W, 100) gives v.width = 100; relation and priority can be loosened for the optional
// cases.
Ref<NSLayoutConstraint> size(const id& a, NSLayoutAttribute attr, CGFloat value,
                             NSLayoutRelation relation = NSLayoutRelationEqual,
                             UILayoutPriority priority = UILayoutPriorityRequired) {
  return rule(a, attr, relation, nullptr, NSLayoutAttributeNotAnAttribute, 1, value, priority);
}

// Each component is checked on its own so a failure names the field that drifted, within kTol.
void expectFrame(const CGRect& actual, const CGRect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, kTol);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, kTol);
  EXPECT_NEAR(actual.size.width, expected.size.width, kTol);
  EXPECT_NEAR(actual.size.height, expected.size.height, kTol);
}

// Returns raw pointers in subviews() order; the ordering tests show bringSubviewToFront moves a
// view to the end of this list and sendSubviewToBack to the start.
std::vector<UIView*> order(const UIView& view) {
  std::vector<UIView*> views;
  for (const auto& subview : view.subviews()) views.push_back(subview.get());
  return views;
}

/// Counts its layoutSubviews calls.
class CountingView : public UIView {
  VX_OBJECT(CountingView, UIView)
 public:
  // Incremented on every layoutSubviews call; the incremental tests compare it before and after a
  // layout to see which views were laid out again.
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
};

/// Has content of a fixed size and takes no touches by default.
class ContentView : public UIView {
  VX_OBJECT(ContentView, UIView)
 public:
  // Reported as the intrinsic size; after changing it a test must call
  // invalidateIntrinsicContentSize or the next layout keeps the old size.
  CGSize content{60, 30};
  CGSize intrinsicContentSize() const override { return content; }

 protected:
  // Makes a fresh ContentView report isUserInteractionEnabled false, which the defaults test
  // checks against a plain UIView's true.
  bool defaultUserInteractionEnabled() const override { return false; }
};

/// Keeps its first subview filling its bounds by frame, the way container
/// views lay out their content.
class FillingView : public UIView {
  VX_OBJECT(FillingView, UIView)
 public:
  void layoutSubviews() override {
    // Sets a frame from inside a layout pass; the one-pass test expects this frame to reflect the
    // new bounds within the same layoutIfNeeded call.
    if (!subviews().empty()) subviews().front()->setFrame(bounds());
  }
};

class ViewLayout : public ::testing::Test {
 protected:
  // Each test gets a fresh 320×480 root placed by its frame; HandWorkedLayouts calls this again
  // per case so no constraints carry over between cases.
  void SetUp() override {
    registerPlatform();
    root = UIView::viewWithFrame(CGRectMake(0, 0, 320, 480));
  }

  /// A subview of `parent` placed by constraints.
  template <class T = UIView> Ref<T> child(const Ref<UIView>& parent) {
    // Autoresizing translation is turned off before the view joins its parent, so only constraints
    // place it and no frame-derived constraints compete with them.
    auto view = std::make_shared<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
  }

  // The top of every tree in the fixture tests; its frame stays 320×480 unless a test changes it.
  Ref<UIView> root;
};

}  // namespace

// Tree ----------------------------------------------------------------------

TEST(ViewTree, MovingAViewKeepsBothParentsConsistent) {
  // v is added to a and then to b without removing it from a first; adding must take it out of a's
  // list so it never has two parents.
  auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>(), v = std::make_shared<UIView>();
  a->addSubview(v);
  b->addSubview(v);
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(order(*b), std::vector<UIView*>{v.get()});
  EXPECT_EQ(v->superview(), b);

  v->removeFromSuperview();
  EXPECT_TRUE(b->subviews().empty());
  EXPECT_EQ(v->superview(), nullptr);
  v->removeFromSuperview();  // a root: nothing happens
}

// Trace of the expected orders: [a] → b at 0 gives [b,a] → c at 99 clamps to [b,a,c] → b above c
// gives [a,c,b] → d below a gives [d,a,c,b].
TEST(ViewTree, OrderingOperations) {
  auto parent = std::make_shared<UIView>();
  auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>(), c = std::make_shared<UIView>(),
       d = std::make_shared<UIView>();
  parent->addSubview(a);
  parent->insertSubviewAtIndex(b, 0);
  // An index past the end places the view last rather than failing.
  parent->insertSubviewAtIndex(c, 99);  // clamped to the end
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), a.get(), c.get()}));

  // b is already a subview, so it is taken out of its slot and reinserted after c, not duplicated.
  parent->insertSubviewAboveSubview(b, c);  // a sibling moves
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{a.get(), c.get(), b.get()}));
  parent->insertSubviewBelowSubview(d, a);  // a new view joins
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{d.get(), a.get(), c.get(), b.get()}));
  EXPECT_EQ(d->superview(), parent);

  // Swapping slots 0 and 3 of [d,a,c,b] gives [b,a,c,d].
  parent->exchangeSubviewAtIndexWithSubviewAtIndex(0, 3);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), a.get(), c.get(), d.get()}));
  parent->exchangeSubviewAtIndexWithSubviewAtIndex(0, 4);  // out of range: refused
  // The order here is still [b,a,c,d], which proves the out-of-range exchange left the list
  // untouched; moving a to the front then yields [b,c,d,a].
  parent->bringSubviewToFront(a);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{b.get(), c.get(), d.get(), a.get()}));
  parent->sendSubviewToBack(d);
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{d.get(), b.get(), c.get(), a.get()}));
  // Like insertSubviewAboveSubview, inserting a view that is already present moves it: [d,b,c,a]
  // becomes [c,d,b,a].
  parent->insertSubviewAtIndex(c, 0);  // an existing subview moves
  EXPECT_EQ(order(*parent), (std::vector<UIView*>{c.get(), d.get(), b.get(), a.get()}));
  // Every reorder must keep each subview's superview pointing at the parent.
  for (const auto& subview : parent->subviews()) EXPECT_EQ(subview->superview(), parent);
}

// Both calls would make a view its own ancestor: outer already contains inner, and inner cannot
// contain itself.
TEST(ViewTree, CyclesAreRefused) {
  auto outer = std::make_shared<UIView>(), inner = std::make_shared<UIView>();
  outer->addSubview(inner);
  ::testing::internal::CaptureStderr();
  inner->addSubview(outer);
  inner->addSubview(inner);
  // The refusals are reported on stderr, so the log is captured to check the message while the
  // tree stays as it was.
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("inside itself"), std::string::npos);
  EXPECT_EQ(outer->superview(), nullptr);
  EXPECT_TRUE(inner->subviews().empty());
  EXPECT_EQ(inner->superview(), outer);
}

// The local Window overrides isWindow; window() is expected to return the nearest ancestor that
// answers true, and nothing once the chain to it is broken.
TEST(ViewTree, LookupsWalkTheTree) {
  class Window : public UIView {
   public:
    bool isWindow() const override { return true; }
  };
  auto window = std::make_shared<Window>();
  auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>();
  window->addSubview(a);
  a->addSubview(b);
  b->setTag(7);
  a->setTag(7);
  EXPECT_EQ(window->viewWithTag(7), a);  // depth first, the outer one first
  // The search includes the receiver itself, so b finds its own tag before looking below.
  EXPECT_EQ(b->viewWithTag(7), b);
  EXPECT_EQ(window->viewWithTag(8), nullptr);
  EXPECT_TRUE(b->isDescendantOfView(window));
  // A view counts as a descendant of itself.
  EXPECT_TRUE(b->isDescendantOfView(b));
  EXPECT_FALSE(a->isDescendantOfView(b));
  EXPECT_EQ(b->window(), window);
  b->removeFromSuperview();
  EXPECT_EQ(b->window(), nullptr);
}

// Geometry, defaults, key-value coding --------------------------------------

TEST(ViewGeometry, FrameBoundsAndCenterStayInStep) {
  // Frame (10,20,100,50) gives bounds at the origin with the same size and centre (10+50, 20+25) =
  // (60,45).
  auto view = UIView::viewWithFrame(CGRectMake(10, 20, 100, 50));
  expectFrame(view->bounds(), CGRectMake(0, 0, 100, 50));
  EXPECT_EQ(view->center(), CGPointMake(60, 45));
  // Moving the centre to (100,100) keeps the size, so the origin becomes (100−50, 100−25) =
  // (50,75).
  view->setCenter(CGPointMake(100, 100));
  expectFrame(view->frame(), CGRectMake(50, 75, 100, 50));
  // With the centre at (100,100) and size 40×20 the frame origin is (100−20, 100−10) = (80,90);
  // the bounds origin (5,5) shifts only the view's own coordinate space, not its frame.
  view->setBounds(CGRectMake(5, 5, 40, 20));  // the centre stays
  expectFrame(view->frame(), CGRectMake(80, 90, 40, 20));
  expectFrame(view->bounds(), CGRectMake(5, 5, 40, 20));
}

// b sits at (5,5) in a, a at (10,20) in root, c at (100,0) in root, so a point's root position
// adds both origins.
TEST(ViewGeometry, ConvertsBetweenViews) {
  auto root = UIView::viewWithFrame(CGRectMake(0, 0, 320, 480));
  auto a = UIView::viewWithFrame(CGRectMake(10, 20, 200, 200));
  auto b = UIView::viewWithFrame(CGRectMake(5, 5, 50, 50));
  auto c = UIView::viewWithFrame(CGRectMake(100, 0, 50, 50));
  root->addSubview(a);
  a->addSubview(b);
  root->addSubview(c);
  // (1,2) in b is (6,7) in a and (16,27) in root; a null target means the root's coordinate space,
  // giving the same result.
  EXPECT_EQ(b->convertPointToView(CGPointMake(1, 2), root), CGPointMake(16, 27));
  EXPECT_EQ(b->convertPointToView(CGPointMake(1, 2), nullptr), CGPointMake(16, 27));
  // From root to c subtracts c's origin: (16−100, 27−0) = (−84,27), and converting the other way
  // from b gives the same answer.
  EXPECT_EQ(b->convertPointToView(CGPointMake(1, 2), c), CGPointMake(-84, 27));
  EXPECT_EQ(c->convertPointFromView(CGPointMake(1, 2), b), CGPointMake(-84, 27));
  EXPECT_EQ(b->convertPointFromView(CGPointMake(16, 27), nullptr), CGPointMake(1, 2));
  // A bounds origin of (0,30) shifts a's content up by 30: b's corner is (5,5−30) in a's visible
  // space and (15,−5) in root.
  a->setBounds(CGRectMake(0, 30, 200, 200));  // scrolled down by 30
  EXPECT_EQ(b->convertRectToView(CGRectMake(0, 0, 4, 4), root), CGRectMake(15, -5, 4, 4));
  EXPECT_EQ(root->convertRectFromView(CGRectMake(0, 0, 4, 4), b), CGRectMake(15, -5, 4, 4));
}

TEST(ViewDefaults, ViewAndLayerStartWithThePlatformValues) {
  auto view = std::make_shared<UIView>();
  EXPECT_EQ(view->frame(), CGRectZero);
  EXPECT_EQ(view->alpha(), 1);
  EXPECT_FALSE(view->isHidden());
  EXPECT_EQ(view->tag(), 0);
  EXPECT_TRUE(view->isUserInteractionEnabled());
  EXPECT_FALSE(std::make_shared<ContentView>()->isUserInteractionEnabled());
  EXPECT_EQ(view->contentMode(), UIViewContentModeScaleToFill);
  EXPECT_EQ(view->backgroundColor(), nullptr);
  EXPECT_TRUE(view->translatesAutoresizingMaskIntoConstraints());
  // Without content both intrinsic dimensions are UIViewNoIntrinsicMetric, so no size constraints
  // come from content.
  EXPECT_EQ(view->intrinsicContentSize(), CGSizeMake(UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric));
  for (auto axis : {UILayoutConstraintAxisHorizontal, UILayoutConstraintAxisVertical}) {
    // Hugging 250 and compression resistance 750 are the priorities the intrinsic-size test plays
    // its 700/800 and 200 constraints against.
    EXPECT_EQ(view->contentHuggingPriorityForAxis(axis), 250);
    EXPECT_EQ(view->contentCompressionResistancePriorityForAxis(axis), 750);
  }
  EXPECT_EQ(view->layoutMargins(), UIEdgeInsetsMake(8, 8, 8, 8));
  EXPECT_EQ(view->safeAreaInsets(), UIEdgeInsetsZero);

  // A reference to the view's own layer, so the checks after the setters below see the values the
  // view forwards to it.
  const CALayer& layer = *view->layer();
  EXPECT_EQ(layer.borderWidth(), 0);
  EXPECT_TRUE(layer.borderColor()->isEqual(UIColor::blackColor().get()));
  EXPECT_EQ(layer.cornerRadius(), 0);
  EXPECT_FALSE(layer.masksToBounds());
  EXPECT_TRUE(layer.shadowColor()->isEqual(UIColor::blackColor().get()));
  EXPECT_EQ(layer.shadowOpacity(), 0);
  EXPECT_EQ(layer.shadowOffset(), CGSizeMake(0, -3));
  EXPECT_EQ(layer.shadowRadius(), 3);
  EXPECT_EQ(layer.opacity(), 1);

  // View setters feed the layer: clipsToBounds sets masksToBounds and alpha sets opacity, compared
  // as a float.
  view->setClipsToBounds(true);
  EXPECT_TRUE(layer.masksToBounds());
  view->setAlpha(0.5);
  EXPECT_EQ(layer.opacity(), 0.5f);
  view->setUserInteractionEnabled(false);
  EXPECT_FALSE(view->isUserInteractionEnabled());
}

// A plain TEST without the fixture, so it registers the platform itself before key-value coding is
// used.
TEST(ViewKVC, PropertiesReadAndWriteByKey) {
  registerPlatform();
  auto view = std::make_shared<UIView>();
  // Scalars travel as NSNumber and are unboxed into the matching property types.
  view->setValueForKey(NSNumber::numberWithDouble(0.25), "alpha");
  view->setValueForKey(NSNumber::numberWithBool(true), "hidden");
  view->setValueForKey(NSNumber::numberWithBool(true), "clipsToBounds");
  view->setValueForKey(NSNumber::numberWithInt(42), "tag");
  EXPECT_EQ(view->alpha(), 0.25);
  EXPECT_TRUE(view->isHidden());
  EXPECT_TRUE(view->layer()->masksToBounds());
  EXPECT_EQ(view->tag(), 42);
  EXPECT_EQ(cast<NSNumber>(view->valueForKey("alpha"))->doubleValue(), 0.25);
  EXPECT_TRUE(cast<NSNumber>(view->valueForKey("hidden"))->boolValue());
  // The getter name isHidden works as a key as well as the property name hidden.
  EXPECT_TRUE(cast<NSNumber>(view->valueForKey("isHidden"))->boolValue());
  EXPECT_TRUE(cast<NSNumber>(view->valueForKey("translatesAutoresizingMaskIntoConstraints"))->boolValue());
  // A key path walks through the layer to read its cornerRadius.
  EXPECT_EQ(cast<NSNumber>(view->valueForKeyPath("layer.cornerRadius"))->doubleValue(), 0);
  view->setValueForKey(UIColor::redColor(), "backgroundColor");
  EXPECT_EQ(view->backgroundColor(), UIColor::redColor());
  // Structures travel boxed.
  view->setValueForKey(NSValue::valueWithCGRect(CGRectMake(1, 2, 30, 40)), "frame");
  EXPECT_TRUE(view->valueForKey("frame")->isEqual(NSValue::valueWithCGRect(CGRectMake(1, 2, 30, 40)).get()));
  // A boxed size cannot stand in for a boxed rect, so setting frame with it throws instead of
  // being converted.
  EXPECT_THROW(view->setValueForKey(NSValue::valueWithCGSize(CGSizeMake(30, 40)), "frame"), NSException);

  auto constraint = NSLayoutConstraint::constraintWithItem(view, NSLayoutAttributeWidth, NSLayoutRelationEqual, nullptr,
                                                           NSLayoutAttributeNotAnAttribute, 1, 10);
  // Setting active by key installs the constraint; with a single item the holder is that item's
  // view.
  constraint->setValueForKey(NSNumber::numberWithDouble(24), "constant");
  constraint->setValueForKey(NSNumber::numberWithBool(true), "active");
  EXPECT_EQ(constraint->constant(), 24);
  EXPECT_EQ(constraint->container(), view);
  // Enum properties read back as NSNumber carrying the attribute's integer value.
  EXPECT_EQ(cast<NSNumber>(constraint->valueForKey("firstAttribute"))->longLongValue(), NSLayoutAttributeWidth);
}

// Constraints ---------------------------------------------------------------

TEST(LayoutConstraint, FactoryRefusesRulesThatCannotHold) {
  auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>();
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // Each case must throw NSException at construction; c.what is streamed into the failure message
  // so a miss names its case.
  const Case cases[] = {
      {"no first item", [&] { equal(nullptr, NSLayoutAttributeWidth, b, NSLayoutAttributeWidth); }},
      {"position equal to a constant", [&] { size(a, NSLayoutAttributeLeft, 10); }},
      {"position with multiplier 0", [&] { equal(a, NSLayoutAttributeLeft, b, NSLayoutAttributeLeft, 0, 0); }},
      {"position against a size", [&] { equal(a, NSLayoutAttributeLeft, b, NSLayoutAttributeWidth); }},
      {"axes mixed", [&] { equal(a, NSLayoutAttributeLeft, b, NSLayoutAttributeTop); }},
      {"second attribute without item", [&] { equal(a, NSLayoutAttributeWidth, nullptr, NSLayoutAttributeWidth); }},
      {"unknown attribute", [&] { equal(a, static_cast<NSLayoutAttribute>(21), b, NSLayoutAttributeWidth); }},
      {"not an item", [&] { equal(a, NSLayoutAttributeWidth, NSNumber::numberWithInt(1), NSLayoutAttributeWidth); }},
      {"unknown relation",
       [&] { rule(a, NSLayoutAttributeWidth, static_cast<NSLayoutRelation>(2), b, NSLayoutAttributeWidth); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.make(), NSException) << c.what;
  // Sizes of different axes may be related (aspect ratio).
  EXPECT_NO_THROW(equal(a, NSLayoutAttributeHeight, b, NSLayoutAttributeWidth, 0, 0.5));
}

TEST_F(ViewLayout, ActivationHoldsTheConstraintOnTheNearestCommonAncestor) {
  // b is inside a, a and c are inside root, so the nearest ancestor shared by b and c is root.
  auto a = child(root), b = child(a), c = child(root);
  auto between = equal(b, NSLayoutAttributeLeft, c, NSLayoutAttributeLeft);
  auto own = size(b, NSLayoutAttributeWidth, 10);
  auto toGuide = equal(b, NSLayoutAttributeTop, a->safeAreaLayoutGuide(), NSLayoutAttributeTop);
  // A constraint on one item lands on that item; one against a view's safe-area guide lands on the
  // guide's owning view, a here.
  NSLayoutConstraint::activateConstraints({between, own, toGuide});
  EXPECT_EQ(between->container(), root);
  EXPECT_EQ(own->container(), b);
  EXPECT_EQ(toGuide->container(), a);
  EXPECT_EQ(root->constraints(), Constraints{between});

  // Deactivating takes the constraint off its holder, leaving root with none.
  between->setActive(false);
  EXPECT_FALSE(between->isActive());
  EXPECT_TRUE(root->constraints().empty());

  // stranger is in no tree with b, so no holder exists for a constraint between them.
  auto stranger = std::make_shared<UIView>();
  auto across = equal(b, NSLayoutAttributeWidth, stranger, NSLayoutAttributeWidth);
  ::testing::internal::CaptureStderr();
  // Both the activation and the direct addConstraint on root fail with a logged message, and the
  // constraint stays inactive.
  across->setActive(true);
  root->addConstraint(across);  // not inside root either
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(across->isActive());
  EXPECT_NE(log.find("no common ancestor"), std::string::npos);
  EXPECT_NE(log.find("not inside"), std::string::npos);
}

TEST_F(ViewLayout, RemovingAViewDropsTheConstraintsThatNameIt) {
  // inner lives inside b, so constraints naming inner, b or b's guide from outside b's subtree all
  // lose their holder when b leaves.
  auto a = child(root), b = child(root), inner = child(b);
  auto aToB = equal(a, NSLayoutAttributeTop, b, NSLayoutAttributeTop);
  auto aToInner = equal(a, NSLayoutAttributeLeft, inner, NSLayoutAttributeLeft);
  auto aToGuide = equal(a, NSLayoutAttributeBottom, b->safeAreaLayoutGuide(), NSLayoutAttributeBottom);
  auto rootOnly = equal(a, NSLayoutAttributeWidth, root, NSLayoutAttributeWidth);
  auto insideB = equal(inner, NSLayoutAttributeLeft, b, NSLayoutAttributeLeft, 5);
  auto innerWidth = size(inner, NSLayoutAttributeWidth, 30);
  NSLayoutConstraint::activateConstraints({aToB, aToInner, aToGuide, rootOnly, insideB, innerWidth});
  root->layoutIfNeeded();  // the engine exists, so removal is incremental

  b->removeFromSuperview();
  // Only root's constraint not naming b's subtree stays; the three crossing constraints are
  // deactivated.
  EXPECT_EQ(root->constraints(), Constraints{rootOnly});
  for (const auto& gone : {aToB, aToInner, aToGuide}) EXPECT_FALSE(gone->isActive());
  // Constraints held inside the removed subtree stay active and leave with it.
  EXPECT_EQ(b->constraints(), Constraints{insideB});
  EXPECT_EQ(inner->constraints(), Constraints{innerWidth});

  root->layoutIfNeeded();
  // Without b, a's width still follows root's: 320.
  EXPECT_NEAR(a->frame().size.width, 320, kTol);
  b->layoutIfNeeded();  // the detached tree lays itself out with its own constraints
  // b has nothing placing it, and inner is 5 from b's left edge with width 30, measured in b's own
  // coordinates.
  EXPECT_NEAR(inner->frame().origin.x, 5, kTol);
  EXPECT_NEAR(inner->frame().size.width, 30, kTol);
}

// Hand-worked layouts ---------------------------------------------------------

TEST_F(ViewLayout, HandWorkedLayouts) {
  struct Case {
    const char* what;
    std::function<Constraints(const Ref<UIView>& root, const Ref<UIView>& view)> rules;
    CGRect expected;
  };
  const NSLayoutAttribute L = NSLayoutAttributeLeft, R = NSLayoutAttributeRight, T = NSLayoutAttributeTop,
                          B = NSLayoutAttributeBottom, W = NSLayoutAttributeWidth, H = NSLayoutAttributeHeight,
                          CX = NSLayoutAttributeCenterX, CY = NSLayoutAttributeCenterY;
  const Case cases[] = {
      {"edges",
       [&](auto r, auto v) -> Constraints {
         // Against the 320×480 root: left 10, top 20, right 320−30 = 290, bottom 480−40 = 440, so
         // width 280 and height 420.
         return {equal(v, L, r, L, 10), equal(v, T, r, T, 20), equal(v, R, r, R, -30), equal(v, B, r, B, -40)};
       },
       CGRectMake(10, 20, 280, 420)},
      {"leading and trailing are left and right",
       [&](auto r, auto v) -> Constraints {
         // Leading is the left edge, 16; root.trailing = v.trailing + 16 puts v's right edge at
         // 304, so width 288.
         return {equal(v, NSLayoutAttributeLeading, r, NSLayoutAttributeLeading, 16),
                 equal(r, NSLayoutAttributeTrailing, v, NSLayoutAttributeTrailing, 16), equal(v, T, r, T),
                 size(v, H, 10)};
       },
       CGRectMake(16, 0, 288, 10)},
      {"sizes and centres",
       [&](auto r, auto v) -> Constraints {
         // A 100×50 view centred on (160,240) starts at (160−50, 240−25) = (110,215).
         return {size(v, W, 100), size(v, H, 50), equal(v, CX, r, CX), equal(v, CY, r, CY)};
       },
       CGRectMake(110, 215, 100, 50)},
      {"multipliers on sizes, across axes too",
       [&](auto r, auto v) -> Constraints {
         // Width is 0.5 × 320 = 160; height is 0.25 × 160 + 10 = 50, a multiplier taken from the
         // other axis.
         return {equal(v, W, r, W, 0, 0.5), equal(v, H, v, W, 10, 0.25), equal(v, L, r, L), equal(v, T, r, T)};
       },
       CGRectMake(0, 0, 160, 50)},
      {"multiplier on a position scales from the holder's corner",
       [&](auto r, auto v) -> Constraints {
         // The multiplier applies to the root's position: centre x = 0.5 × 160 = 80, so x = 70;
         // bottom = 0.5 × 480 = 240, so y = 220.
         return {size(v, W, 20), size(v, H, 20), equal(v, CX, r, CX, 0, 0.5), equal(v, B, r, B, 0, 0.5)};
       },
       CGRectMake(70, 220, 20, 20)},
      {"... also when the holder is not at the root's corner",
       [&](auto r, auto v) -> Constraints {
         // box sits at (100,40); its subview v is measured in box's coordinates, where box's own
         // edges run 0 to 200.
         auto box = UIView::viewWithFrame(CGRectMake(100, 40, 200, 200));
         r->addSubview(box);
         box->addSubview(v);
         // In box coordinates centre x = 0.5 × 100 = 50 and centre y = 0.25 × 200 = 50, so the
         // 20×20 view is at (40,40); scaling root-space positions instead would give other
         // numbers.
         return {size(v, W, 20), size(v, H, 20), equal(v, CX, box, CX, 0, 0.5), equal(v, CY, box, B, 0, 0.25)};
       },
       CGRectMake(40, 40, 20, 20)},
      {"a weaker constraint yields to a required one",
       [&](auto r, auto v) -> Constraints {
         // Width wants 100 at priority 750 but must stay at most 80, so it is 80; for height, 30
         // at priority 251 beats 10 at 250.
         return {size(v, W, 80, NSLayoutRelationLessThanOrEqual),
                 size(v, W, 100, NSLayoutRelationEqual, 750),
                 size(v, H, 10, NSLayoutRelationEqual, 250),
                 size(v, H, 30, NSLayoutRelationEqual, 251),
                 equal(v, L, r, L),
                 equal(v, T, r, T)};
       },
       CGRectMake(0, 0, 80, 30)},
      {"an inequality holds against a weaker wish",
       [&](auto r, auto v) -> Constraints {
         // The required width is at least 0.5 × 320 = 160, above the wished 100; the required
         // height is at most 480 − 400 = 80, below the wished 100.
         return {rule(v, W, NSLayoutRelationGreaterThanOrEqual, r, W, 0.5),
                 size(v, W, 100, NSLayoutRelationEqual, 500),
                 rule(v, H, NSLayoutRelationLessThanOrEqual, r, H, 1, -400),
                 size(v, H, 100, NSLayoutRelationEqual, 500),
                 equal(v, L, r, L),
                 equal(v, T, r, T)};
       },
       CGRectMake(0, 0, 160, 80)},
      {"safe area and margins",
       [&](auto r, auto v) -> Constraints {
         // The guide runs from 44 to 480 − 34 = 446, a height of 402.
         r->setSafeAreaInsets(UIEdgeInsetsMake(44, 0, 34, 0));
         // Leading to root's leading margin puts v at x 8; matching trailing margins (root's at
         // 320 − 8) leaves v's right edge at 320, so width 312.
         return {equal(v, T, r->safeAreaLayoutGuide(), T), equal(v, B, r->safeAreaLayoutGuide(), B),
                 equal(v, NSLayoutAttributeLeading, r, NSLayoutAttributeLeadingMargin),
                 equal(v, NSLayoutAttributeTrailingMargin, r, NSLayoutAttributeTrailingMargin)};
       },
       CGRectMake(8, 44, 312, 402)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh root per case keeps one case's constraints and subviews out of the next.
    SetUp();
    auto view = child(root);
    // Rules run after the view is added, so the nested case can reparent v into its box before its
    // constraints are made.
    NSLayoutConstraint::activateConstraints(c.rules(root, view));
    root->layoutIfNeeded();
    expectFrame(view->frame(), c.expected);
  }
}

TEST_F(ViewLayout, IntrinsicSizeHugsAndResistsAtItsPriorities) {
  // ContentView supplies 60×30, the only size source here; the two constraints fix just its
  // position.
  auto view = child<ContentView>(root);
  NSLayoutConstraint::activateConstraints({equal(view, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft),
                                           equal(view, NSLayoutAttributeTop, root, NSLayoutAttributeTop)});
  root->layoutIfNeeded();
  expectFrame(view->frame(), CGRectMake(0, 0, 60, 30));

  // A 700-priority wish of 40 is weaker than compression resistance at 750, so the width stays 60.
  auto squeeze = size(view, NSLayoutAttributeWidth, 40, NSLayoutRelationEqual, 700);
  squeeze->setActive(true);
  root->layoutIfNeeded();
  EXPECT_NEAR(view->frame().size.width, 60, kTol);  // compression resistance 750 wins
  // At 800 the wish beats resistance at 750, and the width drops to 40.
  squeeze->setPriority(800);
  root->layoutIfNeeded();
  EXPECT_NEAR(view->frame().size.width, 40, kTol);

  // A height wish of 50 at 200 is weaker than the default hugging of 250, which would keep 30, so
  // hugging is lowered to 100.
  auto stretch = size(view, NSLayoutAttributeHeight, 50, NSLayoutRelationEqual, 200);
  stretch->setActive(true);
  view->setContentHuggingPriorityForAxis(100, UILayoutConstraintAxisVertical);
  root->layoutIfNeeded();
  EXPECT_NEAR(view->frame().size.height, 50, kTol);  // hugging 100 gives way

  // Content grows to 90×70 and must be invalidated; width stays 40 because the 800 squeeze still
  // beats resistance, and height 70 holds because resistance at 750 beats the 50 wish at 200.
  view->content = CGSizeMake(90, 70);
  view->invalidateIntrinsicContentSize();
  root->layoutIfNeeded();
  expectFrame(view->frame(), CGRectMake(0, 0, 40, 70));
}

// Incremental changes ---------------------------------------------------------

TEST_F(ViewLayout, ConstantChangeLaysOutOnlyWhatMoves) {
  auto first = child<CountingView>(root), second = child<CountingView>(root);
  // second's left = first's right + 10; with first at x 5 and width 50 that is 55 + 10 = 65.
  auto gap = equal(second, NSLayoutAttributeLeft, first, NSLayoutAttributeRight, 10);
  NSLayoutConstraint::activateConstraints(
      {equal(first, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft, 5), size(first, NSLayoutAttributeWidth, 50),
       size(first, NSLayoutAttributeHeight, 20), equal(first, NSLayoutAttributeTop, root, NSLayoutAttributeTop), gap,
       equal(second, NSLayoutAttributeTop, first, NSLayoutAttributeBottom),
       equal(second, NSLayoutAttributeWidth, first, NSLayoutAttributeWidth),
       equal(second, NSLayoutAttributeHeight, first, NSLayoutAttributeHeight)});
  root->layoutIfNeeded();
  // second sits below first: y = 0 + 20, with first's size copied.
  expectFrame(second->frame(), CGRectMake(65, 20, 50, 20));
  EXPECT_EQ(first->layouts, 1);
  EXPECT_EQ(second->layouts, 1);

  // A larger gap moves second to 55 + 30 = 85 while first keeps its frame, so only second's layout
  // hook runs again.
  gap->setConstant(30);
  root->layoutIfNeeded();
  expectFrame(second->frame(), CGRectMake(85, 20, 50, 20));
  expectFrame(first->frame(), CGRectMake(5, 0, 50, 20));
  EXPECT_EQ(first->layouts, 1);
  EXPECT_EQ(second->layouts, 2);

  root->layoutIfNeeded();  // nothing changed: no hook runs
  EXPECT_EQ(second->layouts, 2);
}

TEST_F(ViewLayout, TreeAndFrameChangesAfterTheFirstLayoutAreFollowed) {
  // container is placed by frame; inner is placed only by constraints against it.
  auto container = UIView::viewWithFrame(CGRectMake(10, 10, 100, 100));
  root->addSubview(container);
  auto inner = child(container);
  NSLayoutConstraint::activateConstraints(
      {equal(inner, NSLayoutAttributeLeft, container, NSLayoutAttributeLeft, 10),
       equal(inner, NSLayoutAttributeRight, container, NSLayoutAttributeRight, -10),
       equal(inner, NSLayoutAttributeTop, container, NSLayoutAttributeTop),
       equal(inner, NSLayoutAttributeHeight, container, NSLayoutAttributeHeight, 0, 0.5)});
  root->layoutIfNeeded();
  // Left 10 and right −10 inside a 100-wide container give width 80; height is 0.5 × 100 = 50.
  expectFrame(inner->frame(), CGRectMake(10, 0, 80, 50));

  // The engine must pick up a frame change on a frame-placed view after the first layout: 200 − 20
  // = 180 wide, 0.5 × 60 = 30 high.
  container->setFrame(CGRectMake(0, 0, 200, 60));  // a frame-placed view moves
  root->layoutIfNeeded();
  expectFrame(inner->frame(), CGRectMake(10, 0, 180, 30));

  // A subtree with its own constraints joins after the first layout.
  auto panel = UIView::viewWithFrame(CGRectMake(0, 0, 50, 50));
  auto badge = child(panel);
  NSLayoutConstraint::activateConstraints({size(badge, NSLayoutAttributeWidth, 12),
                                           size(badge, NSLayoutAttributeHeight, 12),
                                           equal(badge, NSLayoutAttributeRight, panel, NSLayoutAttributeRight),
                                           equal(badge, NSLayoutAttributeTop, panel, NSLayoutAttributeTop)});
  panel->layoutIfNeeded();  // its own engine first, dropped when it joins
  root->addSubview(panel);
  // This frame is set while panel is still placed by frame; the width and height constraints below
  // replace it.
  panel->setFrame(CGRectMake(0, 0, 100, 100));
  auto below = equal(panel, NSLayoutAttributeTop, inner, NSLayoutAttributeBottom);
  // Switching translation off after joining makes panel's place come from the constraints
  // activated next.
  panel->setTranslatesAutoresizingMaskIntoConstraints(false);
  NSLayoutConstraint::activateConstraints({below, size(panel, NSLayoutAttributeWidth, 70),
                                           size(panel, NSLayoutAttributeHeight, 70),
                                           equal(panel, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft)});
  root->layoutIfNeeded();
  // panel's top follows inner's bottom in root terms: container at y 0 plus inner's height 30.
  expectFrame(panel->frame(), CGRectMake(0, 30, 70, 70));
  // The badge hugs panel's right edge: 70 − 12 = 58.
  expectFrame(badge->frame(), CGRectMake(58, 0, 12, 12));

  root->setSafeAreaInsets(UIEdgeInsetsMake(20, 0, 0, 0));
  // container turns from frame-placed to constraint-placed after layouts have already run.
  container->setTranslatesAutoresizingMaskIntoConstraints(false);
  NSLayoutConstraint::activateConstraints(
      {equal(container, NSLayoutAttributeTop, root->safeAreaLayoutGuide(), NSLayoutAttributeTop),
       equal(container, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft),
       size(container, NSLayoutAttributeWidth, 100), size(container, NSLayoutAttributeHeight, 40)});
  root->layoutIfNeeded();
  // Top follows the safe-area top at 20; inner is now 0.5 × 40 = 20 high, so panel starts at 20 +
  // 20 = 40.
  expectFrame(container->frame(), CGRectMake(0, 20, 100, 40));
  expectFrame(panel->frame(), CGRectMake(0, 40, 70, 70));
  // Raising the inset to 50 moves container to y 50 and panel to 50 + 20 = 70 with no other
  // change.
  root->setSafeAreaInsets(UIEdgeInsetsMake(50, 0, 0, 0));
  root->layoutIfNeeded();
  expectFrame(panel->frame(), CGRectMake(0, 70, 70, 70));
}

TEST_F(ViewLayout, AnUnconstrainedPositionMovesWithItsSuperview) {
  // A row moved to another place, as a reused cell is: a subview placed by
  // constraints but with no constraint on its position stays where its
  // frame puts it in the row; one with constraints follows them.
  auto row = UIView::viewWithFrame(CGRectMake(0, 0, 390, 64));
  root->addSubview(row);
  // With 0×0 content the intrinsic size squeezes the view to nothing, while its position has no
  // constraint and comes only from its frame.
  auto loose = child<ContentView>(row);
  loose->content = CGSizeMake(0, 0);
  loose->setFrame(CGRectMake(170, 34, 204, 24));
  auto pinned = child(row);
  NSLayoutConstraint::activateConstraints({equal(pinned, NSLayoutAttributeLeft, row, NSLayoutAttributeLeft, 16),
                                           equal(pinned, NSLayoutAttributeTop, row, NSLayoutAttributeTop, 6),
                                           size(pinned, NSLayoutAttributeWidth, 100),
                                           size(pinned, NSLayoutAttributeHeight, 20)});
  root->layoutIfNeeded();
  // Layout takes the size to 0×0 but leaves the hand-set origin (170,34).
  expectFrame(loose->frame(), CGRectMake(170, 34, 0, 0));
  // Each new row position, e.g. y = 64, must leave loose at (170,34) inside the row and at (170,
  // 64 + 34) = (170,98) in root.
  for (CGFloat y : {1280.0, 64.0, 0.0}) {
    row->setFrame(CGRectMake(0, y, 390, 64));
    root->layoutIfNeeded();
    expectFrame(loose->frame(), CGRectMake(170, 34, 0, 0));
    expectFrame(loose->convertRectToView(loose->bounds(), root), CGRectMake(170, y + 34, 0, 0));
    expectFrame(pinned->frame(), CGRectMake(16, 6, 100, 20));
  }
}

TEST_F(ViewLayout, FittingSizeComesFromTheContentAndChangesNoFrame) {
  // A row placed by its frame, holding a text of 30 pt over a badge of
  // 12 pt with 8 pt around and between them.
  auto row = UIView::viewWithFrame(CGRectMake(0, 100, 320, 44));
  root->addSubview(row);
  auto text = child<ContentView>(row);
  auto badge = child<ContentView>(row);
  badge->content = CGSizeMake(12, 12);
  NSLayoutConstraint::activateConstraints({equal(text, NSLayoutAttributeTop, row, NSLayoutAttributeTop, 8),
                                           equal(text, NSLayoutAttributeLeft, row, NSLayoutAttributeLeft, 8),
                                           equal(badge, NSLayoutAttributeTop, text, NSLayoutAttributeBottom, 8),
                                           equal(badge, NSLayoutAttributeLeft, row, NSLayoutAttributeLeft, 8),
                                           equal(row, NSLayoutAttributeBottom, badge, NSLayoutAttributeBottom, 8)});
  root->layoutIfNeeded();
  const CGRect textBefore = text->frame();
  // Width is held at 320; height uses the lowest priority so the content decides it: 8 + 30 + 8 +
  // 12 + 8 = 66.
  EXPECT_EQ(
      row->systemLayoutSizeFittingSize(CGSizeMake(320, 0), UILayoutPriorityRequired, UILayoutPriorityFittingSizeLevel),
      CGSizeMake(320, 8 + 30 + 8 + 12 + 8));
  // Nothing moved: the frame still rules, and the next layout agrees.
  expectFrame(row->frame(), CGRectMake(0, 100, 320, 44));
  root->layoutIfNeeded();
  expectFrame(row->frame(), CGRectMake(0, 100, 320, 44));
  expectFrame(text->frame(), textBefore);
  // A target the content can meet is kept.
  EXPECT_EQ(
      row->systemLayoutSizeFittingSize(CGSizeMake(200, 100), UILayoutPriorityRequired, UILayoutPriorityRequired).height,
      100);
}

TEST_F(ViewLayout, AWideSubtreeLeavesAndComesBackWithTheSameLayout) {
  // Most of the engine's constraints leave with the screen, which makes the
  // solver rebuild from what stays; what stays keeps following its changes.
  auto kept = child(root);
  auto keptTop = equal(kept, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 10);
  NSLayoutConstraint::activateConstraints({keptTop, equal(kept, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft, 5),
                                           size(kept, NSLayoutAttributeWidth, 40),
                                           size(kept, NSLayoutAttributeHeight, 20)});
  auto screen = UIView::viewWithFrame(CGRectMake(0, 40, 320, 440));
  root->addSubview(screen);
  Constraints placements;
  std::vector<Ref<UIView>> labels;
  // 200 labels of three constraints each: 600 held by screen, far more than kept's four on root.
  for (int i = 0; i < 200; ++i) {
    auto label = child<ContentView>(screen);
    placements.push_back(equal(label, NSLayoutAttributeWidth, screen, NSLayoutAttributeWidth, 0, 0.5));
    placements.push_back(
        equal(label, NSLayoutAttributeCenterX, screen, NSLayoutAttributeCenterX, 0, 0.25 + i % 3 * 0.5));
    placements.push_back(equal(label, NSLayoutAttributeCenterY, screen, NSLayoutAttributeCenterY, 0, (i + 1) / 100.0));
    labels.push_back(label);
  }
  NSLayoutConstraint::activateConstraints(placements);
  root->layoutIfNeeded();
  std::vector<CGRect> placed;
  for (const auto& label : labels) placed.push_back(label->frame());
  // Label 7: width 0.5 × 320 = 160; centre x 0.75 × 160 = 120 gives x 40; centre y 0.08 × 220 =
  // 17.6 minus half of the 30-high content.
  expectFrame(labels[7]->frame(), CGRectMake(40, 220 * 0.08 - 15, 160, 30));

  // screen's constraints are held by screen itself, so they stay active and return with it.
  screen->removeFromSuperview();
  keptTop->setConstant(30);
  root->layoutIfNeeded();
  expectFrame(kept->frame(), CGRectMake(5, 30, 40, 20));

  // Re-adding must restore every label frame recorded before removal, while kept keeps its changed
  // top.
  root->addSubview(screen);
  root->layoutIfNeeded();
  for (size_t i = 0; i < labels.size(); ++i) expectFrame(labels[i]->frame(), placed[i]);
  expectFrame(kept->frame(), CGRectMake(5, 30, 40, 20));
}

TEST_F(ViewLayout, LayoutSubviewsChangesSettleInOnePass) {
  // filling is placed by constraints, but its subview content is placed only by FillingView's
  // layoutSubviews.
  auto filling = child<FillingView>(root);
  auto content = UIView::viewWithFrame(CGRectZero);
  filling->addSubview(content);
  auto width = size(filling, NSLayoutAttributeWidth, 100);
  NSLayoutConstraint::activateConstraints({width, size(filling, NSLayoutAttributeHeight, 40),
                                           equal(filling, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft),
                                           equal(filling, NSLayoutAttributeTop, root, NSLayoutAttributeTop)});
  root->layoutIfNeeded();
  expectFrame(content->frame(), CGRectMake(0, 0, 100, 40));
  // The new width must reach content in the same layout call, which happens only if the hook runs
  // after filling's frame updates.
  width->setConstant(150);
  root->layoutIfNeeded();
  expectFrame(content->frame(), CGRectMake(0, 0, 150, 40));
}

TEST_F(ViewLayout, PriorityCannotCrossRequiredWhileActive) {
  auto view = child(root);
  auto width = size(view, NSLayoutAttributeWidth, 100);
  width->setActive(true);
  ::testing::internal::CaptureStderr();
  // The active constraint keeps its required priority and the refusal is logged.
  width->setPriority(500);
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(width->priority(), UILayoutPriorityRequired);
  EXPECT_NE(log.find("between required and optional"), std::string::npos);
  width->setActive(false);
  width->setPriority(500);  // inactive: allowed
  EXPECT_EQ(width->priority(), 500);
}

TEST_F(ViewLayout, ConflictingRequiredConstraintIsLeftOutWithoutCrash) {
  auto view = child(root);
  auto narrow = size(view, NSLayoutAttributeWidth, 100);
  auto wide = size(view, NSLayoutAttributeWidth, 200);
  // narrow and the other required constraints are laid out first, so wide arrives later as the
  // conflicting one.
  NSLayoutConstraint::activateConstraints({narrow, size(view, NSLayoutAttributeHeight, 10),
                                           equal(view, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft),
                                           equal(view, NSLayoutAttributeTop, root, NSLayoutAttributeTop)});
  root->layoutIfNeeded();
  ::testing::internal::CaptureStderr();
  wide->setActive(true);
  root->layoutIfNeeded();
  // One occurrence in the log (find equals rfind) shows a constant change on a constraint already
  // left out is not reported again.
  wide->setConstant(300);  // still conflicting: not reported again
  root->layoutIfNeeded();
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("unable to satisfy"), std::string::npos);
  EXPECT_EQ(log.find("unable to satisfy"), log.rfind("unable to satisfy"));
  // The left-out constraint stays active, it is just not applied, so width stays 100.
  EXPECT_TRUE(wide->isActive());
  EXPECT_NEAR(view->frame().size.width, 100, kTol);

  narrow->setActive(false);  // the conflict is gone: the left-out one applies
  root->layoutIfNeeded();
  EXPECT_NEAR(view->frame().size.width, 300, kTol);
}

TEST_F(ViewLayout, ConstraintsMadeAgainBeforeALayoutTakeOverTheSolversPlace) {
  // A tree re-applying its constraints: all of them deactivated and made
  // again, one with a new constant, and the root turned from frame-placed
  // to placed by constraints and back, between two layouts. The new
  // constraints rule the layout from then on, also when one of them goes.
  auto view = child(root);
  // Every call makes new constraint objects; only the constant of the width differs.
  auto make = [&](CGFloat width) {
    return Constraints{equal(view, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft, 10),
                       equal(view, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 20),
                       size(view, NSLayoutAttributeWidth, width), size(view, NSLayoutAttributeHeight, 60)};
  };
  Constraints current = make(50);
  NSLayoutConstraint::activateConstraints(current);
  root->layoutIfNeeded();
  expectFrame(view->frame(), CGRectMake(10, 20, 50, 60));
  ::testing::internal::CaptureStderr();
  // The repeated width 70 and a first width equal to the starting 50 cover re-made constraints
  // that match the old ones, and the flag toggle happens between each deactivation and the next
  // layout.
  for (CGFloat width : {50, 70, 70, 40}) {
    NSLayoutConstraint::deactivateConstraints(current);
    root->setTranslatesAutoresizingMaskIntoConstraints(false);
    current = make(width);
    NSLayoutConstraint::activateConstraints(current);
    root->setTranslatesAutoresizingMaskIntoConstraints(true);
    root->layoutIfNeeded();
    expectFrame(view->frame(), CGRectMake(10, 20, width, 60));
  }
  // Replacing the left constraint with one at 30 and changing the height constant to 15 must reach
  // the solver through the latest objects, giving (30,20,40,15).
  current[0]->setActive(false);
  equal(view, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft, 30)->setActive(true);
  current[3]->setConstant(15);
  root->layoutIfNeeded();
  expectFrame(view->frame(), CGRectMake(30, 20, 40, 15));
  // An empty log means no conflict was reported between the old and new constraints at any step.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ViewLayout, ConstraintsMadeAgainWithoutALayoutKeepNoMoreWaitingThanOnce) {
  // A label whose screen re-applies its constraints at each new text, the
  // texts coming faster than layouts (a function that sets the text and
  // calls itself again): what waits for the next layout is the same after
  // a hundred texts as after a thousand more, and that layout shows the
  // last text's constraints.
  auto label = child<ContentView>(root);
  auto button = child(root);
  auto make = [&](CGFloat width) {
    return Constraints{equal(label, NSLayoutAttributeLeft, root, NSLayoutAttributeLeft, 10),
                       equal(label, NSLayoutAttributeTop, root, NSLayoutAttributeTop, 20),
                       size(label, NSLayoutAttributeWidth, width),
                       equal(button, NSLayoutAttributeTop, label, NSLayoutAttributeBottom, 8),
                       equal(button, NSLayoutAttributeLeft, label, NSLayoutAttributeLeft),
                       size(button, NSLayoutAttributeWidth, 80),
                       size(button, NSLayoutAttributeHeight, 44)};
  };
  Constraints current = make(50);
  NSLayoutConstraint::activateConstraints(current);
  root->layoutIfNeeded();
  // The engine only exists after the first layout; ASSERT stops the test there because the lambda
  // below dereferences it.
  LayoutEngine* engine = root->existingLayoutEngine();
  ASSERT_NE(engine, nullptr);
  CGFloat width = 50;
  auto newTexts = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // width cycles through 40..46 and is captured by reference, so after the loop it holds the
      // last text's value.
      width = 40 + i % 7;
      label->content = CGSizeMake(width, 20 + i % 2);
      label->invalidateIntrinsicContentSize();
      NSLayoutConstraint::deactivateConstraints(current);
      root->setTranslatesAutoresizingMaskIntoConstraints(false);
      current = make(width);
      NSLayoutConstraint::activateConstraints(current);
      root->setTranslatesAutoresizingMaskIntoConstraints(true);
    }
    // The pending-change count is read without a layout, so repeated re-making must replace
    // earlier pending work instead of adding to it.
    return engine->waitingChanges();
  };
  const size_t afterAHundred = newTexts(100);
  // A thousand more rounds must leave the same count as the first hundred.
  EXPECT_EQ(newTexts(1000), afterAHundred);
  root->layoutIfNeeded();
  EXPECT_EQ(engine->waitingChanges(), 0u);
  // The last round is i = 999: width 40 + 999 % 7 = 45, height 20 + 999 % 2 = 21 from the content,
  // since the label has no height constraint.
  expectFrame(label->frame(), CGRectMake(10, 20, width, 21));
  // The button sits 8 below the label's bottom: 20 + 21 + 8 = 49, aligned with the label's left
  // edge at 10.
  expectFrame(button->frame(), CGRectMake(10, 49, 80, 44));
}

}  // namespace ViewLayoutTests
