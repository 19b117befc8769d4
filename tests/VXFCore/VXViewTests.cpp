// View models and their tree, the tree's layout constraints, pins, and the
// frames that applying them gives.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <string>
#include <vector>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/KeyValueObserving.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace VXViewTests {

namespace {

using A = VXLayoutAttribute;
using R = VXLayoutRelation;
using Constraints = VXView::Constraints;

// Every test view starts with a frame, because a view model is built through viewWithFrame and not
// plain init.
Ref<VXView> makeView(CGRect frame = CGRectMake(0, 0, 100, 100)) { return VXView::viewWithFrame(frame); }

// Builds a constraint from the views' unique ids. A null second view gives no second id, no
// safe-area view is set, and the default priority is 1000.
Ref<VXLayoutConstraint> rule(const Ref<VXView>& first, A firstAttribute, const Ref<VXView>& second, A secondAttribute,
                             CGFloat constant = 0, CGFloat multiplier = 1, R relation = R::equal,
                             float priority = 1000) {
  return VXLayoutConstraint::constraint(first->uniqueId(), firstAttribute, relation,
                                        second ? std::optional(second->uniqueId()) : std::nullopt, secondAttribute,
                                        multiplier, constant, std::nullopt, priority);
}

Ref<VXLayoutConstraint> size(const Ref<VXView>& view, A attribute, CGFloat value, R relation = R::equal,
                             float priority = 1000) {
  // A constant-only constraint such as width = 10: no second view and notAnAttribute, with the
  // value as the constant.
  return rule(view, attribute, nullptr, A::notAnAttribute, value, 1, relation, priority);
}

// The UIKit subviews in UIKit's order, so tests can compare them with the model's order through
// uiViewsOf.
std::vector<UIView*> uiSubviews(const VXView& view) {
  std::vector<UIView*> views;
  for (const auto& subview : view.view()->subviews()) views.push_back(subview.get());
  return views;
}

std::vector<UIView*> uiViewsOf(const VXView::Subviews& views) {
  std::vector<UIView*> result;
  for (const auto& view : views) result.push_back(view->view().get());
  return result;
}

void expectFrame(const Ref<VXView>& view, CGRect expected) {
  // The tolerance of 1e-6 covers small floating errors in frames computed by layout.
  CGRect f = view->view()->frame();
  EXPECT_NEAR(f.origin.x, expected.origin.x, 1e-6);
  EXPECT_NEAR(f.origin.y, expected.origin.y, 1e-6);
  EXPECT_NEAR(f.size.width, expected.size.width, 1e-6);
  EXPECT_NEAR(f.size.height, expected.size.height, 1e-6);
}

/// Counts the constraints held anywhere in a UIKit tree.
size_t heldConstraints(const UIView& view) {
  // Counts this view's own constraints and then those of every descendant, wherever they are held.
  size_t count = view.constraints().size();
  for (const auto& subview : view.subviews()) count += heldConstraints(*subview);
  return count;
}

// A view class without a UIKit class of its name.
class VXNoSuchKindView : public VXView {
  VX_OBJECT(VXNoSuchKindView, VXView)
};

// The tree operations ---------------------------------------------------

TEST(VXViewTree, InitWithFrameStartsAsAnEmptyRootPlacedByPins) {
  // A view made with a frame gets a plain UIView with that frame and starts as a root: no
  // superview, its own indexer, no constraints and pins as the mode.
  auto view = makeView(CGRectMake(1, 2, 30, 40));
  EXPECT_TRUE(view->view()->isMemberOfClass(UIView::staticClass()));
  EXPECT_EQ(view->view()->frame(), CGRectMake(1, 2, 30, 40));
  EXPECT_TRUE(view->subviews().empty());
  EXPECT_TRUE(view->constraintsArray().empty());
  EXPECT_TRUE(view->enabledPinConstraintsDictionary().empty());
  EXPECT_EQ(view->constraintsMode(), VXViewConstraintsMode::pinConstraints);
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_EQ(view->rootSuperviewOf(view), view);
  EXPECT_EQ(view->objectUniqueIdIndexer(), view->ownObjectUniqueIdIndexer());
  // A view finds itself by its own id.
  EXPECT_EQ(view->findSubviewWithUniqueId(view->uniqueId()), view);
  // No application runs: the model says yes, the UIKit view takes no touches.
  EXPECT_TRUE(view->isUserInteractionEnabled());
  EXPECT_FALSE(view->view()->isUserInteractionEnabled());
}

TEST(VXViewTree, PlainInitAndUnknownUIKitClassAreRefused) {
  auto view = std::make_shared<VXView>();
  // Plain init is refused; the message names both "init()" and the class.
  std::string message = brokenInvariantMessage([&] { view->init(); });
  EXPECT_NE(message.find("init()"), std::string::npos) << message;
  EXPECT_NE(message.find("VXFCore.VXView"), std::string::npos) << message;
  // No UIKit class matches this class's name, so making its view fails as an unwrapped nil.
  EXPECT_EQ(brokenInvariantMessage([] { std::make_shared<VXNoSuchKindView>()->initWithFrame(CGRectZero); }),
            "Unexpectedly found nil while unwrapping an Optional value");
}

TEST(VXViewTree, ContentModeFollowsUIKitUntilSet) {
  auto view = makeView();
  view->view()->setContentMode(UIViewContentModeCenter);
  // Until the model's own mode is set, it reads the UIKit view's.
  EXPECT_EQ(view->contentMode(), UIViewContentModeCenter);
  view->setContentMode(UIViewContentModeTop);
  view->view()->setContentMode(UIViewContentModeLeft);
  // Once set on the model, later UIKit changes are no longer reflected.
  EXPECT_EQ(view->contentMode(), UIViewContentModeTop);
}

class VXViewTreeTest : public ::testing::Test {
 protected:
  // root ─ a ─ a1
  //      └ b
  Ref<VXView> root = makeView(CGRectMake(0, 0, 400, 800));
  // Each fixture view starts at 100 by 100; the root is 400 by 800.
  Ref<VXView> a = makeView(), a1 = makeView(), b = makeView();
  void SetUp() override {
    // a1 is added to a before a joins root, so adding a brings a subtree into the tree.
    a->addSubview(a1);
    root->addSubview(a);
    root->addSubview(b);
  }
};

TEST_F(VXViewTreeTest, InsertKeepsModelUIKitAndIndexInStep) {
  EXPECT_EQ(root->subviews(), (VXView::Subviews{a, b}));
  EXPECT_EQ(uiSubviews(*root), uiViewsOf(root->subviews()));
  EXPECT_EQ(a1->superview(), a);
  EXPECT_EQ(a1->rootSuperviewOf(a1), root);
  // Every view in a tree shares the root's indexer.
  EXPECT_EQ(a1->objectUniqueIdIndexer(), root->objectUniqueIdIndexer());
  EXPECT_EQ(root->findSubviewWithUniqueId(a1->uniqueId()), a1);
  // The search covers the whole tree: siblings and ancestors too.
  EXPECT_EQ(b->findSubviewWithUniqueId(a1->uniqueId()), a1);
  EXPECT_EQ(a1->findSubviewWithUniqueId(root->uniqueId()), root);

  auto c = makeView();
  // Index 1 places c between a and b in both the model and UIKit.
  root->insertSubviewAt(c, 1);
  EXPECT_EQ(root->subviews(), (VXView::Subviews{a, c, b}));
  EXPECT_EQ(uiSubviews(*root), uiViewsOf(root->subviews()));
  EXPECT_EQ(root->getSubviewAtIndex(1), c);
}

TEST_F(VXViewTreeTest, InsertingATreeMovesItsConstraintsToTheRoot) {
  // Constraints on a tree are all kept in the root's list, whichever view they name.
  Constraints own = {size(a, A::width, 1), size(b, A::width, 2), size(a1, A::height, 3)};
  for (const auto& constraint : own) root->addConstraint(constraint);
  auto child = makeView(), grandchild = makeView();
  child->addSubview(grandchild);
  Constraints carried = {size(grandchild, A::width, 4), rule(grandchild, A::left, child, A::left, 5)};
  for (const auto& constraint : carried) grandchild->addConstraint(constraint);
  child->setConstraintsMode(VXViewConstraintsMode::pinConstraints);

  // Adding child appends the constraints of its subtree after the root's own, in their order;
  // child's list empties and its mode becomes layoutConstraints.
  root->addSubview(child);
  EXPECT_EQ(root->constraintsArray(), (Constraints{own[0], own[1], own[2], carried[0], carried[1]}));
  EXPECT_TRUE(child->constraintsArray().empty());
  EXPECT_EQ(child->constraintsMode(), VXViewConstraintsMode::layoutConstraints);
  EXPECT_EQ(root->findSubviewWithUniqueId(grandchild->uniqueId()), grandchild);
}

TEST_F(VXViewTreeTest, RemovingTakesTheInnerConstraintsAlongAndDropsTheCrossingOnes) {
  // inner names only views in a's subtree, crossing joins a to its sibling b, and other names only
  // b.
  auto inner = rule(a1, A::left, a, A::left, 5);
  auto crossing = rule(a, A::top, b, A::bottom, 8);
  auto other = size(b, A::width, 10);
  for (const auto& constraint : {inner, crossing, other}) root->addConstraint(constraint);
  a->setConstraintsMode(VXViewConstraintsMode::pinConstraints);

  // Leaving the tree, a takes inner with it and crossing is dropped from both lists; other stays
  // with root, and a gets its own indexer back.
  a->removeFromSuperview();
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(root->subviews(), (VXView::Subviews{b}));
  EXPECT_EQ(uiSubviews(*root), uiViewsOf(root->subviews()));
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(root->constraintsArray(), (Constraints{other}));
  EXPECT_EQ(a->constraintsArray(), (Constraints{inner}));
  EXPECT_EQ(a->constraintsMode(), VXViewConstraintsMode::layoutConstraints);
  // Neither a nor a1 can be found from the old root any more, but a still finds a1 in its own
  // tree.
  EXPECT_EQ(root->findSubviewWithUniqueId(a1->uniqueId()), nullptr);
  EXPECT_EQ(root->findSubviewWithUniqueId(a->uniqueId()), nullptr);
  EXPECT_EQ(a->findSubviewWithUniqueId(a1->uniqueId()), a1);
  EXPECT_EQ(a1->objectUniqueIdIndexer(), a->ownObjectUniqueIdIndexer());
}

TEST_F(VXViewTreeTest, RemovingARootReappendsItsConstraints) {
  auto first = size(a, A::width, 1), second = size(b, A::width, 2);
  root->addConstraint(first);
  root->addConstraint(second);
  root->setConstraintsMode(VXViewConstraintsMode::pinConstraints);
  // Calling this on a view with no superview is allowed: its list keeps its order and its mode
  // still switches to layoutConstraints.
  root->removeFromSuperview();
  EXPECT_EQ(root->constraintsArray(), (Constraints{first, second}));
  EXPECT_EQ(root->constraintsMode(), VXViewConstraintsMode::layoutConstraints);
  EXPECT_EQ(root->findSubviewWithUniqueId(a1->uniqueId()), a1);
}

TEST_F(VXViewTreeTest, MoveReordersModelAndUIKitOnly) {
  auto c = makeView();
  root->addSubview(c);
  auto constraint = size(c, A::width, 3);
  root->addConstraint(constraint);
  // Moving changes only the order of subviews; the constraint list stays as it was.
  root->moveSubviewTo(c, 0);
  EXPECT_EQ(root->subviews(), (VXView::Subviews{c, a, b}));
  EXPECT_EQ(uiSubviews(*root), uiViewsOf(root->subviews()));
  EXPECT_EQ(root->constraintsArray(), (Constraints{constraint}));
  // Removing by index detaches c, which is left with no superview.
  root->removeSubviewAt(0);
  EXPECT_EQ(root->subviews(), (VXView::Subviews{a, b}));
  EXPECT_EQ(c->superview(), nullptr);
}

TEST_F(VXViewTreeTest, RefusesInsertionsThatWouldCorruptTheTree) {
  // An attached view, the tree's own root, a bad index and a stranger to move.
  EXPECT_NE(brokenInvariantMessage([&] { b->addSubview(a1); }), "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([&] { a1->addSubview(root); }), "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([&] { root->insertSubviewAt(makeView(), 3); }), "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([&] { root->moveSubviewTo(a1, 0); }), "(no broken invariant)");
  EXPECT_NE(brokenInvariantMessage([&] { root->getSubviewAtIndex(2); }), "(no broken invariant)");
  // Each refusal leaves the model and UIKit trees as they were.
  EXPECT_EQ(root->subviews(), (VXView::Subviews{a, b}));
  EXPECT_EQ(a->subviews(), (VXView::Subviews{a1}));
  EXPECT_EQ(b->subviews(), VXView::Subviews{});
  EXPECT_EQ(uiSubviews(*root), uiViewsOf(root->subviews()));
}

TEST_F(VXViewTreeTest, ReplacingTheUIKitViewStartsTheModelOver) {
  root->addConstraint(size(a, A::width, 1));
  root->enablePinConstraint(A::width);
  // Putting in a new UIKit view resets the model: subviews, constraints and pins are all cleared.
  root->setStoredView(UIView::viewWithFrame(CGRectZero));
  EXPECT_TRUE(root->subviews().empty());
  EXPECT_TRUE(root->constraintsArray().empty());
  EXPECT_TRUE(root->enabledPinConstraintsDictionary().empty());
}

TEST_F(VXViewTreeTest, FindSubviewAnswersViewsOnly) {
  auto model = VXModel::model();
  // A non-view object in the indexer is never answered as a subview, and an unknown id gives null.
  root->objectUniqueIdIndexer()->setObject(model);
  EXPECT_EQ(root->findSubviewWithUniqueId(model->uniqueId()), nullptr);
  EXPECT_EQ(root->findSubviewWithUniqueId("nothing"), nullptr);
}

TEST_F(VXViewTreeTest, SupportsAddSubviewOnlyForTheContainerClasses) {
  EXPECT_TRUE(root->supportsAddSubview());
  // The check works even on a view that was never initialised.
  EXPECT_FALSE(std::make_shared<VXNoSuchKindView>()->supportsAddSubview());
}

TEST_F(VXViewTreeTest, TreeOperationsAreReachableBySelector) {
  auto c = makeView();
  // The tree methods can also be reached by runtime selector with an NSInteger index.
  objc::send<void>(root, "insertSubview:atIndex:", c, NSInteger{0});
  EXPECT_EQ(root->subviews().front(), c);
  EXPECT_EQ(objc::send<id>(c, "superview"), root);
  objc::send<void>(c, "removeFromSuperview");
  EXPECT_EQ(c->superview(), nullptr);
}

// The tree's constraint list --------------------------------------------

TEST_F(VXViewTreeTest, AddingDeepInTheTreeAppendsToTheRootsList) {
  int changes = 0;
  // The observation counts notifications of changes to the root's stored list.
  auto observation = KeyValueObserving::observe(root, "_constraintsArray", [&] { ++changes; });
  auto constraint = size(b, A::width, 10);
  // Added through a1, although it names b: it lands in the root's list, a1's list stays empty, and
  // exactly one change is reported.
  a1->addConstraint(constraint);
  EXPECT_EQ(root->constraintsArray(), (Constraints{constraint}));
  EXPECT_TRUE(a1->constraintsArray().empty());
  // a1's mode switches to layoutConstraints although the constraint names b.
  EXPECT_EQ(a1->constraintsMode(), VXViewConstraintsMode::layoutConstraints);
  EXPECT_EQ(changes, 1);
}

TEST_F(VXViewTreeTest, RemovingAConstraintTakesThatVeryOne) {
  // The two constraints are equal by value, so the test shows that removal picks the very instance
  // passed and not the first equal one.
  auto earlier = size(a, A::width, 10), later = size(a, A::width, 10);
  ASSERT_TRUE(earlier->isEqual(later.get()));
  root->addConstraint(earlier);
  root->addConstraint(later);
  root->applyAllConstraints();
  // Removing through any view of the tree reaches the root's list; the removed one's
  // NSLayoutConstraint is deactivated and the other stays active.
  b->removeConstraint(later);
  EXPECT_EQ(root->constraintsArray(), (Constraints{earlier}));
  EXPECT_FALSE(later->nsLayoutConstraint()->isActive());
  EXPECT_TRUE(earlier->nsLayoutConstraint()->isActive());
  // Removing does not switch a's mode.
  EXPECT_EQ(a->constraintsMode(), VXViewConstraintsMode::pinConstraints);
  // The same instance cannot be removed twice, and null is refused with the same message; the list
  // is unchanged afterwards.
  EXPECT_EQ(brokenInvariantMessage([&] { b->removeConstraint(later); }), "There should be a constraint");
  EXPECT_EQ(brokenInvariantMessage([&] { b->removeConstraint(nullptr); }), "There should be a constraint");
  EXPECT_EQ(root->constraintsArray(), (Constraints{earlier}));
}

TEST_F(VXViewTreeTest, ConstraintsOfAViewAreThoseNamingIt) {
  auto between = rule(a, A::top, b, A::bottom), onA = size(a, A::width, 3);
  root->addConstraint(between);
  root->addConstraint(onA);
  // A view's constraints are those that name it as either the first or second view, in the list's
  // order.
  EXPECT_EQ(a->constraintsArrayOfView(), (Constraints{between, onA}));
  EXPECT_EQ(b->constraintsArrayOfView(), (Constraints{between}));
  EXPECT_TRUE(a1->constraintsArrayOfView().empty());
}

// Layout constraints ----------------------------------------------------

Ref<NSDictionary> json(const char* text) { return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text)); }

TEST(VXLayoutConstraint, ReadsAndWritesItsArchive) {
  // Raw values in the archive: attribute 3 is top, 4 is bottom, and relation 1 is
  // greaterThanOrEqual.
  auto constraint = VXLayoutConstraint::constraintWithJSONDictionary(json(
      R"({"firstViewUniqueId":"A","firstLayoutAttribute":3,"relation":1,"secondViewUniqueId":"B",)"
      R"("secondLayoutAttribute":4,"multiplier":0.1,"constant":12.5,"uniqueIdOfViewWithSafeArea":"B","priority":250})"));
  EXPECT_EQ(constraint->firstViewUniqueId(), "A");
  EXPECT_EQ(constraint->firstLayoutAttribute(), A::top);
  EXPECT_EQ(constraint->relation(), R::greaterThanOrEqual);
  EXPECT_EQ(constraint->secondViewUniqueId(), "B");
  EXPECT_EQ(constraint->secondLayoutAttribute(), A::bottom);
  // The multiplier is kept as a float, so 0.1 reads back as float 0.1 widened to double.
  EXPECT_EQ(constraint->multiplier(), static_cast<double>(0.1f));
  EXPECT_EQ(constraint->constant(), 12.5);
  EXPECT_EQ(constraint->uniqueIdOfViewWithSafeArea(), "B");
  EXPECT_EQ(constraint->priority(), 250);

  Ref<NSMutableDictionary> written = constraint->jsonDictionary();
  EXPECT_EQ(written->count(), 9u);
  // Written back, that float widens to 0.100000001490116119384765625, and reading the written
  // archive gives an equal constraint.
  EXPECT_EQ(cast<NSNumber>(written->objectForKey("multiplier"))->doubleValue(), 0.100000001490116119384765625);
  EXPECT_EQ(cast<NSNumber>(written->objectForKey("relation"))->integerValue(), 1);
  EXPECT_TRUE(VXLayoutConstraint::constraintWithJSONDictionary(written)->isEqual(constraint.get()));

  // A non-text second view id is read as none, and a non-number priority falls back to 1000.
  auto minimal = VXLayoutConstraint::constraintWithJSONDictionary(
      json(R"({"firstViewUniqueId":"A","firstLayoutAttribute":7,"relation":0,"secondViewUniqueId":5,)"
           R"("secondLayoutAttribute":0,"multiplier":1,"constant":40,"priority":"high"})"));
  EXPECT_EQ(minimal->secondViewUniqueId(), std::nullopt);
  EXPECT_EQ(minimal->priority(), 1000);
  EXPECT_FALSE(minimal->hasSecondView());
  Ref<NSMutableDictionary> minimalWritten = minimal->jsonDictionary();
  // The written archive has seven keys and no second view id.
  EXPECT_EQ(minimalWritten->count(), 7u);
  EXPECT_EQ(minimalWritten->objectForKey("secondViewUniqueId"), nullptr);
}

TEST(VXLayoutConstraint, RefusesBrokenArchives) {
  const std::string nilMessage = "Unexpectedly found nil while unwrapping an Optional value";
  struct Case {
    const char* archive;
    bool foundNil;  // else a cast failure
  };
  // The first four cases lack or misstate a needed value (no first view id, attribute 11, relation
  // 2, no multiplier) and stop as a found nil. The last three have a value of the wrong type and
  // stop as a failed cast. A bad second view id, by contrast, was read as none above.
  const Case cases[] = {
      {R"({"firstLayoutAttribute":3,"relation":0,"secondLayoutAttribute":0,"multiplier":1,"constant":0})", true},
      {R"({"firstViewUniqueId":"A","firstLayoutAttribute":11,"relation":0,"secondLayoutAttribute":0,"multiplier":1,"constant":0})",
       true},
      {R"({"firstViewUniqueId":"A","firstLayoutAttribute":3,"relation":2,"secondLayoutAttribute":0,"multiplier":1,"constant":0})",
       true},
      {R"({"firstViewUniqueId":"A","firstLayoutAttribute":3,"relation":0,"secondLayoutAttribute":0,"constant":0})",
       true},
      {R"({"firstViewUniqueId":7,"firstLayoutAttribute":3,"relation":0,"secondLayoutAttribute":0,"multiplier":1,"constant":0})",
       false},
      {R"({"firstViewUniqueId":"A","firstLayoutAttribute":"3","relation":0,"secondLayoutAttribute":0,"multiplier":1,"constant":0})",
       false},
      {R"({"firstViewUniqueId":"A","firstLayoutAttribute":3,"relation":0,"secondLayoutAttribute":0,"multiplier":true,"constant":0})",
       false},
  };
  for (const Case& c : cases) {
    std::string message =
        brokenInvariantMessage([&] { VXLayoutConstraint::constraintWithJSONDictionary(json(c.archive)); });
    if (c.foundNil) EXPECT_EQ(message, nilMessage) << c.archive;
    else EXPECT_TRUE(message.starts_with("Could not cast value")) << c.archive << ": " << message;
  }
}

TEST(VXLayoutConstraint, EqualityIgnoresPriorityAndCopyDropsIt) {
  // Priority 250 against the default 1000: equality ignores it, but a differing safe-area view
  // breaks it.
  auto source = VXLayoutConstraint::constraint("A", A::top, R::equal, "B", A::bottom, 1, 8, std::nullopt, 250);
  auto samePriorityOther = VXLayoutConstraint::constraint("A", A::top, R::equal, "B", A::bottom, 1, 8, std::nullopt);
  auto safeArea = VXLayoutConstraint::constraint("A", A::top, R::equal, "B", A::bottom, 1, 8, "B");
  EXPECT_TRUE(source->isEqual(samePriorityOther.get()));
  EXPECT_FALSE(source->isEqual(safeArea.get()));
  EXPECT_FALSE(source->isEqual(nullptr));
  EXPECT_FALSE(source->isEqual(makeView().get()));

  // The copy is a new object that is equal to the source, but its priority is back to 1000 and it
  // has no NSLayoutConstraint yet.
  Ref<VXLayoutConstraint> copy = source->copy();
  EXPECT_NE(copy, source);
  EXPECT_TRUE(copy->isEqual(source.get()));
  EXPECT_EQ(copy->priority(), 1000);
  EXPECT_EQ(copy->nsLayoutConstraint(), nullptr);
  // Without a first view id, copying stops.
  source->setFirstViewUniqueId(std::nullopt);
  EXPECT_EQ(brokenInvariantMessage([&] { source->copy(); }),
            "Unexpectedly found nil while implicitly unwrapping an Optional value");
}

TEST(VXLayoutConstraint, EnumerationsAndRenaming) {
  // Raw attribute 11 and raw relation 2 are outside the enumerations; centerX has no
  // NSLayoutAttribute from this mapping.
  EXPECT_EQ(VXLayoutAttributeFromRawValue(11), std::nullopt);
  EXPECT_EQ(VXLayoutRelationFromRawValue(2), std::nullopt);
  EXPECT_EQ(toNSLayoutAttribute(A::centerX), std::nullopt);
  EXPECT_EQ(toNSLayoutAttribute(A::width), NSLayoutAttributeWidth);
  EXPECT_EQ(attributeDescription(A::leading), "Leading Edges:");
  EXPECT_EQ(relationDescription(R::lessThanOrEqual), "<=");
  EXPECT_EQ(VXLayoutRelationWith(NSLayoutRelationGreaterThanOrEqual), R::greaterThanOrEqual);
  // An NSLayoutRelation outside the three known ones stops.
  EXPECT_EQ(brokenInvariantMessage([] { VXLayoutRelationWith(static_cast<NSLayoutRelation>(5)); }),
            "Should never reach @unknown default");

  auto constraint = VXLayoutConstraint::constraint("A", A::height, R::equal, "A", A::width, 1, 0, "A");
  // Every id equal to "A" is replaced, including the safe-area view's.
  constraint->replaceViewUniqueIdsIfNeeded("A", "Z");
  EXPECT_EQ(constraint->firstViewUniqueId(), "Z");
  EXPECT_EQ(constraint->secondViewUniqueId(), "Z");
  EXPECT_EQ(constraint->uniqueIdOfViewWithSafeArea(), "Z");
  // hasSecondView is false here, where both ids name the same view.
  EXPECT_FALSE(constraint->hasSecondView());
}

TEST(VXLayoutConstraint, DescribesItselfFromEitherView) {
  auto root = makeView(), label = makeView(), image = makeView(), stranger = makeView();
  label->setDisplayName("Label");
  image->setDisplayName("Image");
  root->addSubview(label);
  root->addSubview(image);
  auto between = rule(label, A::top, image, A::bottom);
  // The text is written from the view passed in: from the label, "Top of Label with Image"; from
  // the image, the same constraint reads "Bottom of Image with Label".
  EXPECT_EQ(between->constraintDescriptionBasedOn(*label), "Top of Label with Image");
  EXPECT_EQ(between->constraintDescriptionBasedOn(*image), "Bottom of Image with Label");
  EXPECT_EQ(size(image, A::width, 3)->constraintDescriptionBasedOn(*image), "Width of Image");
  auto aspect = rule(image, A::height, image, A::width);
  // Height tied to width of the same view is described as an aspect ratio.
  EXPECT_EQ(aspect->constraintDescriptionBasedOn(*image), "Aspect ratio of Image");
  EXPECT_EQ(aspect->constraintAttributeDescriptionBasedOn(*image), "Aspect ratio:");
  // A view the constraint does not name stops with an empty message.
  EXPECT_EQ(brokenInvariantMessage([&] { between->constraintAttributeDescriptionBasedOn(*stranger); }), "");
}

// Applying constraints: frames from hand-worked layouts -----------------

class VXLayoutApplyTest : public ::testing::Test {
 protected:
  // A 400 by 800 root; add puts each view under it unless a parent is given.
  Ref<VXView> root = makeView(CGRectMake(0, 0, 400, 800));
  Ref<VXView> add(CGRect frame, const Ref<VXView>& parent = nullptr) {
    auto view = makeView(frame);
    (parent ? parent : root)->addSubview(view);
    return view;
  }
  void layout() {
    // Applying builds and installs the constraints; layoutIfNeeded then computes the frames that
    // the tests check.
    root->applyAllConstraints();
    root->view()->layoutIfNeeded();
  }
};

TEST_F(VXLayoutApplyTest, PinsPlaceViewsInTheirParentsSafeArea) {
  root->view()->setSafeAreaInsets(UIEdgeInsetsMake(44, 0, 34, 0));
  auto card = add(CGRectMake(0, 0, 10, 10));
  // Pin keys are raw attribute values: 1 left, 2 right, 3 top, 4 bottom, 7 width, 8 height.
  card->setEnabledPinConstraintsDictionary({{1, 20}, {2, 30}, {3, 10}, {8, 100}});
  auto inner = add(CGRectMake(0, 0, 10, 10), card);
  inner->setEnabledPinConstraintsDictionary({{2, 5}, {4, 6}, {7, 50}, {8, 40}});
  layout();
  // Pins measure from the root's safe area (top inset 44): x = 20, width = 400 − 20 − 30 = 350, y
  // = 44 + 10 = 54, height 100.
  expectFrame(card, CGRectMake(20, 54, 350, 100));
  // The card has no insets: x = 350 − 5 − 50 = 295, y = 100 − 6 − 40 = 54.
  expectFrame(inner, CGRectMake(350 - 5 - 50, 100 - 6 - 40, 50, 40));
  expectFrame(root, CGRectMake(0, 0, 400, 800));
}

TEST_F(VXLayoutApplyTest, FreeAxesKeepTheirProportionsAndCentre) {
  // Only left and top pinned: width and height follow the parent.
  auto box = add(CGRectMake(40, 80, 100, 200));
  box->setEnabledPinConstraintsDictionary({{1, 40}, {3, 80}});
  // No pins at all: size and centre follow the parent.
  auto free = add(CGRectMake(100, 200, 200, 400));
  layout();
  // Resizing the root to 800 by 400 after layout shows how unpinned axes follow.
  root->view()->setFrame(CGRectMake(0, 0, 800, 400));
  root->view()->layoutIfNeeded();
  // The box's width stays a quarter of the root's (100 of 400, then 200 of 800) and its height a
  // quarter (200 of 800, then 100 of 400), while left 40 and top 80 stay pinned.
  expectFrame(box, CGRectMake(40, 80, 200, 100));
  // The free view keeps half the size (400 by 200) and stays centred: centre (400, 200) gives
  // origin (200, 100).
  expectFrame(free, CGRectMake(200, 100, 400, 200));
}

TEST_F(VXLayoutApplyTest, LayoutConstraintsWithMultipliersPrioritiesAndAnInequality) {
  auto a = add(CGRectMake(0, 0, 10, 10)), b = add(CGRectMake(0, 0, 10, 10));
  // a: centred in the root, half its width, 60 high, at most 150 wide
  // (required) against a weaker wish for 300.
  a->addConstraint(rule(a, A::centerX, root, A::centerX));
  a->addConstraint(rule(a, A::top, root, A::top, 100));
  a->addConstraint(size(a, A::height, 60));
  a->addConstraint(size(a, A::width, 150, R::lessThanOrEqual));
  // The required width of at most 150 beats the wish for 300 at priority 250, so a is 150 wide,
  // and centring gives x = 200 − 75 = 125.
  a->addConstraint(size(a, A::width, 300, R::equal, 250));
  // b: below a by 20, as wide as a times 2, height = width (aspect), left
  // edge at the root's leading edge plus 16.
  b->addConstraint(rule(b, A::top, a, A::bottom, 20));
  b->addConstraint(rule(b, A::width, a, A::width, 0, 2));
  b->addConstraint(rule(b, A::height, b, A::width));
  b->addConstraint(rule(b, A::leading, root, A::leading, 16));
  layout();
  // b's top = 100 + 60 + 20 = 180, width = 2 × 150 = 300, height = width = 300, x = 16.
  expectFrame(a, CGRectMake(125, 100, 150, 60));
  expectFrame(b, CGRectMake(16, 180, 300, 300));
}

TEST_F(VXLayoutApplyTest, SafeAreaSideUsesTheGuide) {
  root->view()->setSafeAreaInsets(UIEdgeInsetsMake(50, 0, 0, 0));
  auto a = add(CGRectMake(0, 0, 10, 10));
  auto top =
      VXLayoutConstraint::constraint(a->uniqueId(), A::top, R::equal, root->uniqueId(), A::top, 1, 8, root->uniqueId());
  a->addConstraint(top);
  a->addConstraint(rule(a, A::left, root, A::left));
  a->addConstraint(size(a, A::width, 10));
  a->addConstraint(size(a, A::height, 10));
  layout();
  // y = 50 (safe-area top) + 8 = 58.
  expectFrame(a, CGRectMake(0, 58, 10, 10));
  EXPECT_EQ(top->nsLayoutConstraint()->secondItem(), root->view()->safeAreaLayoutGuide());
  EXPECT_EQ(top->nsLayoutConstraint()->firstItem(), a->view());
}

TEST_F(VXLayoutApplyTest, ApplyingIsRepeatableAndPicksUpChanges) {
  auto container = add(CGRectMake(0, 0, 300, 300));
  container->setEnabledPinConstraintsDictionary({{1, 0}, {3, 0}, {7, 300}, {8, 300}});
  auto left = add(CGRectMake(0, 0, 50, 50), container), right = add(CGRectMake(0, 0, 50, 50), container);
  left->setEnabledPinConstraintsDictionary({{1, 10}, {3, 10}, {7, 50}, {8, 50}});
  // Siblings deep in the tree: the constraint lives on their parent.
  auto gap = rule(right, A::left, left, A::right, 10);
  for (const auto& constraint :
       {gap, rule(right, A::top, left, A::top), size(right, A::width, 50), size(right, A::height, 50)})
    right->addConstraint(constraint);
  layout();
  // right's x = left's right edge (10 + 50) + 10 = 70, and its top matches left's 10.
  expectFrame(right, CGRectMake(70, 10, 50, 50));
  size_t installed = heldConstraints(*root->view());

  // Changing the model's constant does not touch the installed NSLayoutConstraint, which still
  // says 10 until the next apply.
  gap->setConstant(30);
  EXPECT_EQ(gap->nsLayoutConstraint()->constant(), 10);
  layout();
  layout();
  // Applying twice leaves as many constraints as before, so applying again replaces rather than
  // adds; the new gap gives x = 60 + 30 = 90.
  EXPECT_EQ(heldConstraints(*root->view()), installed);
  expectFrame(right, CGRectMake(90, 10, 50, 50));
  // The root keeps its autoresizing translation, while every view placed by constraints has it
  // turned off.
  EXPECT_TRUE(root->view()->translatesAutoresizingMaskIntoConstraints());
  for (const auto& view : {container, left, right})
    EXPECT_FALSE(view->view()->translatesAutoresizingMaskIntoConstraints());
}

TEST_F(VXLayoutApplyTest, ViewsPlacedByLayoutConstraintsInstallNoPins) {
  auto a = add(CGRectMake(5, 5, 50, 50));
  // a has pins and layout constraints both; the layout constraints set its frame and the pins are
  // not installed.
  a->setEnabledPinConstraintsDictionary({{1, 100}, {3, 100}, {7, 10}, {8, 10}});
  a->addConstraint(rule(a, A::left, root, A::left, 1));
  a->addConstraint(rule(a, A::top, root, A::top, 2));
  a->addConstraint(size(a, A::width, 3));
  a->addConstraint(size(a, A::height, 4));
  layout();
  expectFrame(a, CGRectMake(1, 2, 3, 4));
}

TEST_F(VXLayoutApplyTest, ForEditLeavesPlainFramesAndNoConstraints) {
  UIView* screen = nullptr;
  auto container = UIView::viewWithFrame(CGRectMake(0, 0, 400, 800));
  // The root's UIKit view goes into a container; screen is a plain pointer to that container.
  container->addSubview(root->view());
  screen = container.get();
  auto a = add(CGRectMake(0, 0, 10, 10));
  a->setEnabledPinConstraintsDictionary({{1, 12}, {3, 14}, {7, 20}, {8, 22}});
  auto b = add(CGRectMake(0, 0, 10, 10));
  b->addConstraint(rule(b, A::top, a, A::bottom, 6));
  b->addConstraint(rule(b, A::left, a, A::left));
  b->addConstraint(size(b, A::width, 30));
  b->addConstraint(size(b, A::height, 40));
  // Editing leaves no constraint in the tree but still sets frames: a from its pins (12, 14, 20,
  // 22), and b at top 14 + 22 + 6 = 42 and left 12.
  root->applyAllConstraintsForEdit(container);
  EXPECT_EQ(heldConstraints(*screen), 0u);
  expectFrame(a, CGRectMake(12, 14, 20, 22));
  expectFrame(b, CGRectMake(12, 42, 30, 40));
  // a keeps its autoresizing translation here; the root's is turned off.
  EXPECT_TRUE(a->view()->translatesAutoresizingMaskIntoConstraints());
  EXPECT_FALSE(root->view()->translatesAutoresizingMaskIntoConstraints());
  // A null container stops.
  EXPECT_EQ(brokenInvariantMessage([] { makeView()->applyAllConstraintsForEdit(nullptr); }),
            "Unexpectedly found nil while unwrapping an Optional value");
}

// Pins ------------------------------------------------------------------

class VXPinTest : public ::testing::Test {
 protected:
  Ref<VXView> root = makeView(CGRectMake(0, 0, 400, 800));
  Ref<VXView> parent = makeView(CGRectMake(0, 0, 300, 600));
  // view sits at (20, 30), sized 100 by 50, in parent, which fills 300 by 600 at root's origin.
  Ref<VXView> view = makeView(CGRectMake(20, 30, 100, 50));
  void SetUp() override {
    root->addSubview(parent);
    parent->addSubview(view);
  }
};

TEST_F(VXPinTest, EnablingKeepsAtMostTwoPinsPerAxis) {
  view->enablePinConstraint(A::left);
  view->enablePinConstraint(A::width);
  // Left and width fill the horizontal axis, so left cannot be added again, but the empty vertical
  // axis still takes height.
  EXPECT_TRUE(view->canEnablePinConstraint(A::height));
  EXPECT_FALSE(view->canEnablePinConstraint(A::left));
  // Right takes width's place, leaving left and right; its constant is 300 − (20 + 100) = 180.
  view->enablePinConstraintAndDisableOppositeOneIfNeeded(A::right);
  EXPECT_EQ(view->getEnabledPinConstraintAttributesArray(), (std::vector<A>{A::left, A::right}));
  EXPECT_EQ(view->enabledPinConstraintsDictionary().at(2), 300 - 120);
  // Width in turn takes right's place.
  view->enablePinConstraintAndDisableOppositeOneIfNeeded(A::width);
  EXPECT_EQ(view->getEnabledPinConstraintAttributesArray(), (std::vector<A>{A::left, A::width}));
  view->enablePinConstraintAndDisableOppositeOneIfNeeded(A::top);
  view->enablePinConstraintAndDisableOppositeOneIfNeeded(A::bottom);
  // Height takes bottom's place; the list comes back as left, top, width, height, not in the order
  // the pins were enabled.
  view->enablePinConstraintAndDisableOppositeOneIfNeeded(A::height);
  EXPECT_EQ(view->getEnabledPinConstraintAttributesArray(), (std::vector<A>{A::left, A::top, A::width, A::height}));
  // centerX is not a pin attribute, so asking about it stops.
  EXPECT_EQ(brokenInvariantMessage([&] { view->canEnablePinConstraint(A::centerX); }), "Not supported attribute");
}

TEST_F(VXPinTest, MeasuresFromTheRootsSafeAreaOnly) {
  root->view()->setSafeAreaInsets(UIEdgeInsetsMake(44, 0, 34, 0));
  parent->view()->setFrame(CGRectMake(0, 60, 300, 600));
  // Only the root's safe area counts: parent, the root's child, measures top 60 − 44 = 16 and
  // bottom 800 − 660 − 34 = 106.
  EXPECT_EQ(parent->getPinConstraintFor(A::top)->constant(), 60 - 44);
  EXPECT_EQ(parent->getPinConstraintFor(A::bottom)->constant(), 800 - 660 - 34);
  // Inside parent, which has no insets, view's top is 30, its bottom 600 − 80 = 520 and its right
  // 300 − 120 = 180.
  EXPECT_EQ(view->getPinConstraintFor(A::top)->constant(), 30);
  EXPECT_EQ(view->getPinConstraintFor(A::bottom)->constant(), 600 - 80);
  EXPECT_EQ(view->getPinConstraintFor(A::right)->constant(), 300 - 120);
  // A root has nothing to measure against.
  root->enablePinConstraint(A::left);
  // A root has no parent to measure against, so its pin constant is 0.
  EXPECT_EQ(root->enabledPinConstraintsDictionary().at(1), 0);
  EXPECT_EQ(brokenInvariantMessage([&] { view->getPinConstraintFor(A::centerY)->constant(); }),
            "Not supported attribute in VXPinConstraints");
}

TEST_F(VXPinTest, UpdatingAConstantMovesTheFrame) {
  // Here the parent's own bottom inset of 10 is counted.
  parent->view()->setSafeAreaInsets(UIEdgeInsetsMake(0, 0, 10, 0));
  view->setEnabledPinConstraintsDictionary({{4, 40}, {8, 50}});
  view->updateConstantOfPinConstraint(A::height, 70);
  // y = 600 − 40 − 70 − 10 = 480, and the stored height pin becomes 70.
  expectFrame(view, CGRectMake(20, 600 - 40 - 70 - 10, 100, 70));
  EXPECT_EQ(view->enabledPinConstraintsDictionary().at(8), 70);

  view->setEnabledPinConstraintsDictionary({{2, 0}, {7, 100}});
  view->updateConstantOfPinConstraint(A::right, 15);
  // x = 300 − 15 − 100 = 185.
  expectFrame(view, CGRectMake(300 - 15 - 100, 600 - 40 - 70 - 10, 100, 70));
  view->setEnabledPinConstraintsDictionary({{1, 20}, {2, 15}});
  // With left 20 also pinned, moving the right edge to 50 changes the width to 300 − 20 − 50 =
  // 230.
  view->updateConstantOfPinConstraint(A::right, 50);
  EXPECT_EQ(view->view()->frame().origin.x, 185);
  EXPECT_EQ(view->view()->frame().size.width, 300 - 20 - 50);

  // A pin that is not enabled cannot have its constant updated.
  EXPECT_EQ(brokenInvariantMessage([&] { view->updateConstantOfPinConstraint(A::top, 1); }),
            "Cannot update disabled pinConstraint constant");
}

TEST_F(VXPinTest, RecalculatesAndDefaults) {
  view->setEnabledPinConstraintsDictionary({{1, 0}, {8, 0}});
  // Asking the parent recalculates its subviews' pins from their frames: left 20 and height 50.
  parent->recalculateConstantsOfPinConstraints();
  EXPECT_EQ(view->enabledPinConstraintsDictionary(), (VXView::PinConstraintsDictionary{{1, 20}, {8, 50}}));

  view->setConstraintsMode(VXViewConstraintsMode::layoutConstraints);
  // Defaults are left, top, width and height taken from the frame; the mode goes back to
  // pinConstraints and the frame stays put.
  view->enableDefaultPinConstraints();
  EXPECT_EQ(view->constraintsMode(), VXViewConstraintsMode::pinConstraints);
  EXPECT_EQ(view->enabledPinConstraintsDictionary(),
            (VXView::PinConstraintsDictionary{{1, 20}, {3, 30}, {7, 100}, {8, 50}}));
  expectFrame(view, CGRectMake(20, 30, 100, 50));
}

TEST_F(VXPinTest, PlatformConstraintsOfPins) {
  view->setEnabledPinConstraintsDictionary({{2, 15}, {7, 80}});
  // The right pin puts the parent's safe area guide first and the view second, with constant 15.
  // It is built but not active.
  auto right = view->getPinConstraintFor(A::right)->nsLayoutConstraint();
  EXPECT_EQ(right->identifier(), "VXPinConstraint");
  EXPECT_EQ(right->firstItem(), parent->view()->safeAreaLayoutGuide());
  EXPECT_EQ(right->secondItem(), view->view());
  EXPECT_EQ(right->constant(), 15);
  EXPECT_FALSE(right->isActive());
  auto width = view->getPinConstraintFor(A::width)->nsLayoutConstraint();
  // A width pin has no second item.
  EXPECT_EQ(width->secondItem(), nullptr);
  EXPECT_EQ(width->constant(), 80);
  view->setEnabledPinConstraintsDictionary({{11, 0}});
  // A pin key of 11 is no attribute, and listing the pins stops on it.
  EXPECT_EQ(brokenInvariantMessage([&] { view->enabledPinConstraintsArray(); }),
            "Unexpectedly found nil while unwrapping an Optional value");
}

TEST_F(VXPinTest, ZeroWidthInstallsOnlyThePins) {
  view->view()->setFrame(CGRectMake(20, 30, 0, 50));
  view->setEnabledPinConstraintsDictionary({{1, 20}, {3, 30}});
  view->addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
  // With zero width and only left and top enabled, the parent holds just the two pin constraints.
  EXPECT_EQ(parent->view()->constraints().size(), 2u);
  view->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  // Removing from the view's side leaves them, because the parent holds them.
  EXPECT_EQ(parent->view()->constraints().size(), 2u);  // held by the parent, not the view
  parent->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  EXPECT_TRUE(parent->view()->constraints().empty());
}

TEST_F(VXPinTest, ACentreOnTheParentsEdgeGetsATinyMultiplier) {
  // The view's centre x is −50 + 50 = 0, on the parent's left edge, and only top and height are
  // pinned.
  view->view()->setFrame(CGRectMake(-50, 30, 100, 50));
  view->setEnabledPinConstraintsDictionary({{3, 30}, {8, 50}});
  view->addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
  bool found = false;
  for (const auto& constraint : parent->view()->constraints())
    if (constraint->firstAttribute() == NSLayoutAttributeCenterX) {
      found = true;
      // The free horizontal axis gets a centre-x constraint whose ratio would be 0; it gets 0.0001
      // instead.
      EXPECT_EQ(constraint->multiplier(), 0.0001);
      EXPECT_EQ(constraint->identifier(), "VXPinConstraint");
    }
  EXPECT_TRUE(found);
}

}  // namespace

TEST(VXViewTree, ARegistryTakesInAndLetsGoOfAWholeTreeBySelector) {
  auto root = VXView::viewWithFrame(CGRectMake(0, 0, 100, 100));
  auto child = VXView::viewWithFrame(CGRectMake(0, 0, 50, 50));
  auto grandchild = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  child->addSubview(grandchild);
  root->addSubview(child);
  auto registry = std::make_shared<ObjectUniqueIdIndexer>();
  auto indexed = [&](const Ref<VXView>& view) { return registry->actualObject(view->uniqueId()) == view; };

  // Indexing the root by selector takes in its whole subtree.
  objc::send<void>(registry, "reIndexVXView:", root);
  EXPECT_TRUE(indexed(root) && indexed(child) && indexed(grandchild));
  // The registry maps a UIKit view back to its model.
  EXPECT_EQ(registry->getVXViewOf(grandchild->view(), VXView::staticClass()), grandchild);
  // Letting go of child drops its subtree as well, and root stays indexed.
  objc::send<void>(registry, "removeVXViewAndSubviews:", child);
  EXPECT_TRUE(indexed(root));
  EXPECT_FALSE(indexed(child) || indexed(grandchild));
  // A null view sent through the runtime throws an NSException.
  EXPECT_THROW(objc::send<void>(registry, "reIndexVXView:", id()), NSException);
}

}  // namespace VXViewTests
