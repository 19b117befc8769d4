/*
 * Implements the view tree: frame, bounds and centre geometry, subview order, constraint
 * activation, layout guides, the layout pass and point conversion. A tree has one LayoutEngine, on
 * the root view reached through weak superview links. layoutEngine creates it lazily, and most
 * mutators tell it only if it already exists, so a tree never laid out keeps only its own lists. A
 * view that joins a tree drops its own engine and its subtree is added to the new root's. A view
 * that leaves drops the constraints its former ancestors hold that name it. layoutIfNeeded asks
 * the engine which views need layout and runs controller hooks and layoutSubviews for each, for a
 * bounded number of passes.
 */
#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/FirstFailure.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/LayoutEngine.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIStackView.h"

namespace {

/// How many times one layoutIfNeeded lays out again when layoutSubviews
/// keeps changing the layout.
constexpr int kMaxLayoutPasses = 8;

// Callers return after logging, so a refused hierarchy change leaves the tree as it was.
void logHierarchyIssue(const std::string& message) { std::fprintf(stderr, "UIView: %s\n", message.c_str()); }

}  // namespace

// Each view owns its own layer; alpha and clipsToBounds are stored in it rather than in the view.
UIView::UIView() : layer_(std::make_shared<CALayer>()) {}

UIView::~UIView() = default;

void UIView::initWithFrame(const CGRect& frame) { setFrame(frame); }

// Geometry ---------------------------------------------------------------

void UIView::setFrame(const CGRect& frame) {
  // Compared before frame_ is overwritten, so a pure move does not ask for layout.
  bool sizeChanged = frame.size != frame_.size;
  frame_ = frame;
  frameDidChange(sizeChanged);
}

void UIView::setBounds(const CGRect& bounds) {
  boundsOrigin_ = bounds.origin;
  // The origin is stored even when the size is unchanged; it then changes only bounds() and point
  // conversion, not the frame.
  if (bounds.size == frame_.size) return;
  CGPoint middle = center();
  // The frame is rebuilt around the old centre. For a frame of {{10,10},{100,50}} and a new size
  // of {60,50}, the centre is (60,35) and the new origin is (30,10).
  frame_ = {{middle.x - bounds.size.width / 2, middle.y - bounds.size.height / 2}, bounds.size};
  frameDidChange(true);
}

CGPoint UIView::center() const {
  return {frame_.origin.x + frame_.size.width / 2, frame_.origin.y + frame_.size.height / 2};
}

void UIView::setCenter(const CGPoint& center) {
  // The size is kept, so frameDidChange is told the size did not change and no layout is asked
  // for.
  frame_.origin = {center.x - frame_.size.width / 2, center.y - frame_.size.height / 2};
  frameDidChange(false);
}

void UIView::frameDidChange(bool sizeChanged) {
  if (sizeChanged) setNeedsLayout();
  // Only a root or a frame-placed view feeds its frame to the engine.
  if (!translatesAutoresizingMask_ && !superview_.expired()) return;
  if (LayoutEngine* engine = existingLayoutEngine()) engine->updateView(*this);
}

// Appearance -------------------------------------------------------------

void UIView::setAlpha(CGFloat alpha) { layer_->setOpacity(static_cast<float>(alpha)); }

bool UIView::isUserInteractionEnabled() const {
  // An unset optional defers to the virtual class default, so a subclass changes the default
  // without the view storing a value.
  return userInteractionEnabled_.value_or(defaultUserInteractionEnabled());
}

// Hierarchy --------------------------------------------------------------

Ref<UIView> UIView::window() const {
  // The walk starts at the view itself, so a window is its own window.
  for (auto view = selfAs<UIView>(); view; view = view->superview())
    if (view->isWindow()) return view;
  return nullptr;
}

UIView* UIView::rootView() {
  UIView* view = this;
  while (auto parent = view->superview_.lock()) view = parent.get();
  return view;
}

LayoutEngine* UIView::existingLayoutEngine() { return rootView()->engine_.get(); }

LayoutEngine& UIView::layoutEngine() {
  UIView* root = rootView();
  // Made only on the root and bound to it, so every view of the tree shares one engine.
  if (!root->engine_) root->engine_ = std::make_unique<LayoutEngine>(*root);
  return *root->engine_;
}

CGSize UIView::systemLayoutSizeFittingSize(const CGSize& targetSize, UILayoutPriority horizontalFittingPriority,
                                           UILayoutPriority verticalFittingPriority) {
  return layoutEngine().fittingSize(*this, targetSize, horizontalFittingPriority, verticalFittingPriority);
}

void UIView::addSubview(const Ref<UIView>& view) {
  insertSubviewAtIndex(view, static_cast<NSInteger>(subviews_.size()));
}

void UIView::insertSubviewAtIndex(const Ref<UIView>& view, NSInteger index) {
  if (!view) return;
  // Adding the view itself or an ancestor would make a cycle in the tree.
  if (isDescendantOfView(view.get())) {
    logHierarchyIssue("cannot add " + view->description() + " inside itself");
    return;
  }
  // A view that is already a subview is only reordered, with no engine or layout change. The index
  // is clamped after the erase, so it counts against the shorter list: moving a in [a,b,c] to 3
  // gives [b,c] and then [b,c,a].
  if (view->superview_.lock().get() == this) {
    subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
    index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(subviews_.size()));
    subviews_.insert(subviews_.begin() + index, view);
    didAddSubview(view);
    return;
  }
  // Leaving the old superview first strips the constraints its former ancestors hold that name the
  // view, before it joins this tree.
  view->removeFromSuperview();
  // The view's tree joins this one; its own engine, if any, goes.
  view->engine_.reset();
  index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(subviews_.size()));
  subviews_.insert(subviews_.begin() + index, view);
  // The link is set before the subtree is added to this root's engine.
  view->superview_ = selfRef();
  if (LayoutEngine* engine = existingLayoutEngine()) engine->addSubtree(*view);
  // Both views are marked, so the next pass lays out the newcomer and its new parent.
  view->setNeedsLayout();
  setNeedsLayout();
  didAddSubview(view);
}

void UIView::insertSubviewAboveSubview(const Ref<UIView>& view, const Ref<UIView>& sibling) {
  insertSubviewNextTo(view, sibling, 1);
}

void UIView::insertSubviewBelowSubview(const Ref<UIView>& view, const Ref<UIView>& sibling) {
  insertSubviewNextTo(view, sibling, 0);
}

void UIView::insertSubviewNextTo(const Ref<UIView>& view, const Ref<UIView>& sibling, NSInteger offset) {
  // A null view and a view placed next to itself are ignored without a log line.
  if (!view || view == sibling) return;
  if (!sibling || sibling->superview_.lock().get() != this) {
    logHierarchyIssue("cannot insert next to a view that is not a subview of " + description());
    return;
  }
  bool isSubview = view->superview_.lock().get() == this;
  // A subview is taken out first, so that the sibling's index holds.
  if (isSubview) subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
  // Subviews run back to front, so an offset of 1 places the view just above the sibling and 0
  // just below. For x above s in [a,s,b], s is at 1, so x goes in at 2, giving [a,s,x,b].
  auto at = std::find(subviews_.begin(), subviews_.end(), sibling) - subviews_.begin() + offset;
  if (isSubview) {
    subviews_.insert(subviews_.begin() + at, view);
    didAddSubview(view);
  } else {
    // A view from elsewhere takes the full insertion path, which removes it from its old parent
    // and registers it with the engine.
    insertSubviewAtIndex(view, at);
  }
}

void UIView::displayIfNeeded() {
  // The flag is cleared before drawRect, so a drawRect that calls setNeedsDisplay asks for another
  // display.
  if (!needsDisplay_) return;
  needsDisplay_ = false;
  drawRect(bounds());
}

bool UIView::endEditing(bool) const { return false; }

void UIView::exchangeSubviewAtIndexWithSubviewAtIndex(NSInteger index1, NSInteger index2) {
  auto count = static_cast<NSInteger>(subviews_.size());
  if (index1 < 0 || index1 >= count || index2 < 0 || index2 >= count) {
    logHierarchyIssue("cannot exchange subviews " + std::to_string(index1) + " and " + std::to_string(index2) + " of " +
                      std::to_string(count));
    return;
  }
  // A swap only reorders: it sends no didAddSubview and asks for no layout.
  std::swap(subviews_[index1], subviews_[index2]);
}

void UIView::bringSubviewToFront(const Ref<UIView>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  // The rotate moves the view to the end, the front: bringing a forward in [a,b,c] gives [b,c,a].
  // A view that is not a subview is ignored.
  if (it != subviews_.end()) std::rotate(it, it + 1, subviews_.end());
}

void UIView::sendSubviewToBack(const Ref<UIView>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  // Moves the view to index 0, the back: sending c back in [a,b,c] gives [c,a,b].
  if (it != subviews_.end()) std::rotate(subviews_.begin(), it, it + 1);
}

void UIView::removeFromSuperview() {
  Ref<UIView> parent = superview_.lock();
  if (!parent) return;
  // The parent's list may hold the only strong reference, and erasing it would destroy this view
  // mid-call.
  Ref<UIView> keepAlive = selfRef();
  // The old tree's engine is fetched while the view is still attached, so constraints and the
  // subtree can be taken out of it.
  LayoutEngine* engine = parent->existingLayoutEngine();
  // Every former ancestor up to the root is scanned, since a constraint naming this view may be
  // held at any level.
  for (UIView* ancestor = parent.get(); ancestor; ancestor = ancestor->superview_.lock().get())
    ancestor->removeConstraintsNaming(*this, engine);
  if (engine) engine->removeSubtree(*this);
  parent->subviews_.erase(std::find(parent->subviews_.begin(), parent->subviews_.end(), keepAlive));
  superview_.reset();
  parent->setNeedsLayout();
}

void UIView::removeConstraintsNaming(const UIView& view, LayoutEngine* engine) {
  auto names = [&view](const id& item) {
    auto itemView = NSLayoutConstraint::viewOfItem(item);
    // A constraint item counts when its view is the removed view or lies inside it.
    return itemView && itemView->isDescendantOfView(&view);
  };
  std::erase_if(constraints_, [&](const Ref<NSLayoutConstraint>& constraint) {
    if (!names(constraint->firstItem()) && !names(constraint->secondItem())) return false;
    if (engine) engine->removeConstraint(*constraint);
    // The constraint's link to its holder is cleared once it leaves this view's list.
    constraint->container_.reset();
    return true;
  });
}

bool UIView::isDescendantOfView(const UIView* view) const {
  if (!view) return false;
  // Walks from the view itself up through the weak superview links.
  for (const UIView* current = this; current; current = current->superview_.lock().get())
    if (current == view) return true;
  return false;
}

Ref<UIView> UIView::viewWithTag(NSInteger tag) {
  // Searched depth first with the view before its subviews. Tags start at 0, so viewWithTag(0)
  // finds the first untagged view.
  if (tag_ == tag) return selfRef();
  for (const auto& subview : subviews_)
    if (auto found = subview->viewWithTag(tag)) return found;
  return nullptr;
}

// Constraints ------------------------------------------------------------

void UIView::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
  // An unchanged flag returns early, so the engine is not asked to update.
  if (translates == translatesAutoresizingMask_) return;
  translatesAutoresizingMask_ = translates;
  if (LayoutEngine* engine = existingLayoutEngine()) engine->updateView(*this);
}

void UIView::addConstraint(const Ref<NSLayoutConstraint>& constraint) {
  if (!constraint || constraint->isActive()) return;
  auto inside = [this](const id& item) {
    auto view = NSLayoutConstraint::viewOfItem(item);
    return view && view->isDescendantOfView(this);
  };
  // A constraint with no second attribute, such as a fixed width, needs only its first item inside
  // the view.
  bool hasSecond = constraint->secondAttribute() != NSLayoutAttributeNotAnAttribute;
  if (!inside(constraint->firstItem()) || (hasSecond && !inside(constraint->secondItem()))) {
    logHierarchyIssue("cannot add " + constraint->description() + " to " + description() +
                      ": its items are not inside the view");
    return;
  }
  // The counter is shared by every view and increments before it is stored, so the first
  // activation gets 1 and later activations order after it.
  static unsigned long long activations = 0;
  constraints_.push_back(constraint);
  constraint->container_ = selfRef();
  constraint->activationOrder_ = ++activations;
  // Without an engine only the list and the constraint's fields change.
  if (LayoutEngine* engine = existingLayoutEngine()) engine->addConstraint(*constraint);
}

void UIView::addConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) addConstraint(constraint);
}

void UIView::removeConstraint(const Ref<NSLayoutConstraint>& constraint) {
  auto it = std::find(constraints_.begin(), constraints_.end(), constraint);
  if (it == constraints_.end()) return;
  // Moved out before the erase, so the constraint stays alive for the engine removal and the reset
  // of its holder link.
  Ref<NSLayoutConstraint> removed = std::move(*it);
  constraints_.erase(it);
  if (LayoutEngine* engine = existingLayoutEngine()) engine->removeConstraint(*removed);
  removed->container_.reset();
}

// Taken by value, so a caller may pass this view's own constraints() while its entries are erased.
void UIView::removeConstraints(std::vector<Ref<NSLayoutConstraint>> constraints) {
  for (const auto& constraint : constraints) removeConstraint(constraint);
}

void UIView::constraintDidChange(NSLayoutConstraint& constraint) {
  // Called by NSLayoutConstraint, a friend, when one of its values changes on an active
  // constraint.
  if (LayoutEngine* engine = existingLayoutEngine()) engine->updateConstraint(constraint);
}

const Ref<UILayoutGuide>& UIView::safeAreaLayoutGuide() {
  if (!safeAreaGuide_) {
    // The guide is made lazily with its owning view and registered with the engine only if the
    // tree already has one.
    safeAreaGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::SafeArea, selfRef());
    if (LayoutEngine* engine = existingLayoutEngine()) engine->addGuide(*safeAreaGuide_, *this);
  }
  return safeAreaGuide_;
}

void UIView::setSafeAreaInsets(const UIEdgeInsets& insets) {
  // Equal insets return early, so neither the engine nor layout is touched.
  if (insets == safeAreaInsets_) return;
  safeAreaInsets_ = insets;
  if (safeAreaGuide_)
    if (LayoutEngine* engine = existingLayoutEngine()) engine->updateGuide(*safeAreaGuide_);
  setNeedsLayout();
}

const Ref<UILayoutGuide>& UIView::layoutMarginsGuide() {
  if (!marginsGuide_) {
    marginsGuide_ = std::make_shared<UILayoutGuide>(UILayoutGuide::Kind::LayoutMargins, selfRef());
    if (LayoutEngine* engine = existingLayoutEngine()) engine->addGuide(*marginsGuide_, *this);
  }
  return marginsGuide_;
}

void UIView::setLayoutMargins(const UIEdgeInsets& margins) {
  if (margins == layoutMargins_) return;
  layoutMargins_ = margins;
  if (marginsGuide_)
    if (LayoutEngine* engine = existingLayoutEngine()) engine->updateGuide(*marginsGuide_);
  setNeedsLayout();
}

CGSize UIView::intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

void UIView::invalidateIntrinsicContentSize() {
  // A frame-placed view returns at once: it does not update the engine or its stack parent.
  if (translatesAutoresizingMask_) return;
  if (LayoutEngine* engine = existingLayoutEngine()) engine->updateView(*this);
  // A stack places its views by their lengths: it lays them out again.
  if (Ref<UIView> parent = superview_.lock())
    if (auto* stack = dynamic_cast<UIStackView*>(parent.get())) stack->setNeedsLayout();
}

UILayoutPriority UIView::contentHuggingPriorityForAxis(UILayoutConstraintAxis axis) const {
  // Index 0 holds the horizontal axis and 1 the vertical, through the bool comparison.
  return hugging_[axis == UILayoutConstraintAxisVertical];
}

void UIView::setContentHuggingPriorityForAxis(UILayoutPriority priority, UILayoutConstraintAxis axis) {
  hugging_[axis == UILayoutConstraintAxisVertical] = priority;
  invalidateIntrinsicContentSize();
}

UILayoutPriority UIView::contentCompressionResistancePriorityForAxis(UILayoutConstraintAxis axis) const {
  return compressionResistance_[axis == UILayoutConstraintAxisVertical];
}

void UIView::setContentCompressionResistancePriorityForAxis(UILayoutPriority priority, UILayoutConstraintAxis axis) {
  compressionResistance_[axis == UILayoutConstraintAxisVertical] = priority;
  invalidateIntrinsicContentSize();
}

// With the default, sizeToFit keeps the size, and setFrame sees no size change.
CGSize UIView::sizeThatFits(const CGSize&) const { return frame_.size; }

void UIView::sizeToFit() { setFrame({frame_.origin, sizeThatFits(frame_.size)}); }

// Layout pass ------------------------------------------------------------

void UIView::layoutIfNeeded() {
  // Keep this view alive: layoutSubviews may take it out of its tree.
  Ref<UIView> keepAlive = selfRef();
  // A view or controller whose layout calls fail (a list's data source, a
  // screen's layout function) does not stop the pass: every view is laid
  // out, then the first failure goes on.
  FirstFailure failure;
  // Declared outside the loop, so after the loop a non-empty list means the last pass still found
  // views to lay out.
  std::vector<Ref<UIView>> needingLayout;
  for (int pass = 0; pass < kMaxLayoutPasses; ++pass) {
    needingLayout.clear();
    // layoutEngine() makes the root's engine if none exists, so the first pass creates it.
    layoutEngine().layout(needingLayout);
    if (needingLayout.empty()) break;
    // Each view is laid out in the order the engine listed it.
    for (const auto& view : needingLayout) {
      id controller = view->viewDelegate();
      if (controller)
        failure.run([&] {
          const FailureInjection::NativePlace place("a screen's view laid out: the screen's will-layout");
          objc::send<void>(controller, "viewWillLayoutSubviews");
        });
      // Each call has its own run, so a failing hook or layoutSubviews does not skip the rest of
      // the pass.
      failure.run([&] { view->layoutSubviews(); });
      if (controller)
        failure.run([&] {
          const FailureInjection::NativePlace place("a screen's view laid out: the screen's did-layout");
          objc::send<void>(controller, "viewDidLayoutSubviews");
        });
    }
  }
  // Logged after the bounded number of passes when views still need layout.
  if (!needingLayout.empty())
    logHierarchyIssue("layout of " + rootView()->description() + " did not settle after " +
                      std::to_string(kMaxLayoutPasses) + " passes");
  // Thrown only after every listed view of every pass was handled.
  failure.rethrow();
}

// Coordinates ------------------------------------------------------------

CGPoint UIView::offsetInRootSpace(const UIView** root) const {
  CGPoint offset;
  const UIView* view = this;
  for (auto parent = superview_.lock(); parent; parent = parent->superview_.lock()) {
    // A point in a view's bounds maps into its parent's bounds by adding the frame origin and
    // subtracting the bounds origin. A view at frame origin (10,20) with bounds origin (0,5) adds
    // (10,15). The root's own frame is not added.
    offset.x += view->frame_.origin.x - view->boundsOrigin_.x;
    offset.y += view->frame_.origin.y - view->boundsOrigin_.y;
    view = parent.get();
  }
  *root = view;
  return offset;
}

CGPoint UIView::convertPointToView(const CGPoint& point, const Ref<UIView>& view) const {
  const UIView* root;
  CGPoint from = offsetInRootSpace(&root);
  CGPoint result{point.x + from.x, point.y + from.y};
  // A null target means the root's space, so the root offset is returned as it is.
  if (!view) return result;
  const UIView* otherRoot;
  CGPoint to = view->offsetInRootSpace(&otherRoot);
  if (otherRoot != root) {
    // Different trees meet in the space their roots' frames share.
    result.x += root->frame_.origin.x - root->boundsOrigin_.x - otherRoot->frame_.origin.x + otherRoot->boundsOrigin_.x;
    result.y += root->frame_.origin.y - root->boundsOrigin_.y - otherRoot->frame_.origin.y + otherRoot->boundsOrigin_.y;
  }
  // Subtracting the target's own offset brings the point into its bounds.
  return {result.x - to.x, result.y - to.y};
}

CGPoint UIView::convertPointFromView(const CGPoint& point, const Ref<UIView>& view) const {
  // Converting from a view is that view's conversion to this one.
  if (view) return view->convertPointToView(point, selfRef());
  const UIView* root;
  CGPoint offset = offsetInRootSpace(&root);
  // With no view, the point is taken from the root's space by removing this view's offset.
  return {point.x - offset.x, point.y - offset.y};
}

CGRect UIView::convertRectToView(const CGRect& rect, const Ref<UIView>& view) const {
  // Only the origin is converted; the size is kept, with no scaling.
  return {convertPointToView(rect.origin, view), rect.size};
}

CGRect UIView::convertRectFromView(const CGRect& rect, const Ref<UIView>& view) const {
  return {convertPointFromView(rect.origin, view), rect.size};
}

std::string UIView::description() const {
  std::ostringstream out;
  out << "<" << className() << ": " << static_cast<const void*>(this) << "; frame = (" << frame_.origin.x << " "
      << frame_.origin.y << "; " << frame_.size.width << " " << frame_.size.height << ")";
  // A tag is printed only when it is non-zero.
  if (tag_) out << "; tag = " << tag_;
  out << ">";
  return out.str();
}

void UIView::declareRuntimeFace(objc::ClassDeclaration<UIView>& d) {
  d.method(
      "initWithFrame:", +[](UIView* self, CGRect frame) {
        self->initWithFrame(frame);
        return self->selfRef();
      });
  d.property("frame", &UIView::frame, &UIView::setFrame);
  d.method("bounds", &UIView::bounds);
  d.property("alpha", &UIView::alpha, &UIView::setAlpha);
  d.property("hidden", &UIView::isHidden, &UIView::setHidden);
  d.method("isHidden", &UIView::isHidden);
  d.property("tag", &UIView::tag, &UIView::setTag);
  d.property("userInteractionEnabled", &UIView::isUserInteractionEnabled, &UIView::setUserInteractionEnabled);
  d.method("isUserInteractionEnabled", &UIView::isUserInteractionEnabled);
  d.property("backgroundColor", &UIView::backgroundColor, &UIView::setBackgroundColor);
  d.property("clipsToBounds", &UIView::clipsToBounds, &UIView::setClipsToBounds);
  d.property("translatesAutoresizingMaskIntoConstraints", &UIView::translatesAutoresizingMaskIntoConstraints,
             &UIView::setTranslatesAutoresizingMaskIntoConstraints);
  d.property("contentMode", &UIView::contentMode, &UIView::setContentMode);
  d.method("layer", &UIView::layer);
  d.method("superview", &UIView::superview);
  d.method("window", &UIView::window);
  d.method("addSubview:", &UIView::addSubview);
  d.method("insertSubview:atIndex:", &UIView::insertSubviewAtIndex);
  d.method("bringSubviewToFront:", &UIView::bringSubviewToFront);
  d.method("sendSubviewToBack:", &UIView::sendSubviewToBack);
  d.method("removeFromSuperview", &UIView::removeFromSuperview);
  // The cast picks the Ref overload out of the two isDescendantOfView overloads.
  d.method("isDescendantOfView:", static_cast<bool (UIView::*)(const Ref<UIView>&) const>(&UIView::isDescendantOfView));
  d.method("viewWithTag:", &UIView::viewWithTag);
  d.method("addConstraint:", &UIView::addConstraint);
  d.method("removeConstraint:", &UIView::removeConstraint);
  d.method("setNeedsLayout", &UIView::setNeedsLayout);
  d.method("layoutIfNeeded", &UIView::layoutIfNeeded);
  d.method("layoutSubviews", &UIView::layoutSubviews);
  d.method("invalidateIntrinsicContentSize", &UIView::invalidateIntrinsicContentSize);
  d.method("didAddSubview:", &UIView::didAddSubview);
  d.method("setNeedsDisplay", &UIView::setNeedsDisplay);
  d.method("endEditing:", &UIView::endEditing);
}
