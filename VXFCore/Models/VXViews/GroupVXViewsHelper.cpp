/*
 * Groups and ungroups view models and answers questions about their trees. createGroupView first
 * drops repeats and keeps only views that have a superview and share one root. It then sorts them
 * into tree order, finds their deepest common superview and adds a container that just covers
 * them. Each member is then moved into that container. unGroupViews moves a group's children back
 * into the group's superview, right after the group. Before any view changes parent, its frame is
 * converted into the new parent's space while the view is still attached, and its pins are
 * measured again after each move.
 */
#include "VXFCore/Models/VXViews/GroupVXViewsHelper.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace {

using Views = GroupVXViewsHelper::Views;

/// The views with repeats (by unique id) dropped, in the order given.
Views distinct(const Views& views) {
  // Views are keyed by uniqueId, so two objects with the same id count once and the first
  // occurrence keeps its place.
  std::set<std::string, std::less<>> seen;
  Views result;
  for (const Ref<VXView>& view : views)
    if (seen.insert(view->uniqueId()).second) result.push_back(view);
  return result;
}

Ref<VXView> rootOf(const Ref<VXView>& view) { return view->rootSuperviewOf(view); }

// Only strict ancestors count, because the walk starts at the view's superview: a view is never
// its own ancestor.
bool isAncestor(const VXView* ancestor, const Ref<VXView>& view) {
  for (Ref<VXView> parent = view->superview(); parent; parent = parent->superview())
    if (parent.get() == ancestor) return true;
  return false;
}

// The index is read from the map's size before the insert, so numbers run in pre-order. For
// example, the root is 0, its first child 1, that child's first child 2, and the root's second
// child 3.
void numberInPreOrder(const Ref<VXView>& view, std::unordered_map<const VXView*, size_t>& positions) {
  positions.emplace(view.get(), positions.size());
  for (const Ref<VXView>& subview : view->subviews()) numberInPreOrder(subview, positions);
}

/// The view's rectangle in the coordinate space of `space`.
CGRect rectIn(const Ref<VXView>& view, const Ref<UIView>& space) {
  // The view must still be in its current tree when this runs, because UIKit converts through the
  // live hierarchy.
  return view->view()->convertRectToView(view->view()->bounds(), space);
}

/// Performs a described method on the view as the interpreter does: the
/// builder of the view's class makes the method, an invocation runs it.
void performDescribedMethod(const Ref<VXView>& view, std::string_view builder, const id& argument) {
  auto method = describedMethod(view->objcClass(), builder);
  VXMethodInvocation::methodInvocationWithObjectAndArgument(view, method, argument)->invoke();
}

}  // namespace

Ref<VXView> GroupVXViewsHelper::createGroupView(const Views& views) {
  Views members;
  // Views without a superview, such as roots or detached views, cannot be grouped and are skipped
  // without notice.
  for (const Ref<VXView>& view : distinct(views))
    if (view->superview()) members.push_back(view);
  if (members.empty()) return nullptr;
  const Ref<VXView> root = rootOf(members.front());
  // If any member lies in another tree, nothing is created or moved.
  if (!std::ranges::all_of(members, [&](const Ref<VXView>& view) { return rootOf(view) == root; })) return nullptr;

  // Pre-order keeps the members' relative stacking order inside the group.
  members = sortedViewsBasedOnSubviewIndex(members);
  const Ref<VXView> common = findCommonSuperview(members);
  const Ref<UIView> commonView = common->view();
  const CGRect bounds = commonView->bounds();
  // The minima start at the far edges of the common bounds and the maxima at 0. Example: with
  // bounds 100 wide and one member spanning x 20 to 40, the group gets x 20 and width 20.
  CGFloat minX = CGRectGetMaxX(bounds), minY = CGRectGetMaxY(bounds), maxX = 0, maxY = 0;
  for (const Ref<VXView>& view : members) {
    const CGRect rect = rectIn(view, commonView);
    minX = std::min(minX, CGRectGetMinX(rect));
    minY = std::min(minY, CGRectGetMinY(rect));
    maxX = std::max(maxX, CGRectGetMaxX(rect));
    maxY = std::max(maxY, CGRectGetMaxY(rect));
  }

  // The frame is in the common superview's coordinates, which is where the group is added below.
  Ref<VXView> group = VXView::viewWithFrame(CGRectMake(minX, minY, maxX - minX, maxY - minY));
  // The shadow settings run through the described methods, the same way the interpreter runs them,
  // rather than being set on the layer directly.
  performDescribedMethod(group, "method_setShadowOffsetHeight", NSNumber::numberWithInt(0));
  performDescribedMethod(group, "method_setShadowColor", UIColor::clearColor());
  performDescribedMethod(group, "method_setShadowOpacity", NSNumber::numberWithInt(1));
  group->view()->setBackgroundColor(nullptr);
  group->setDisplayName("Group");
  group->view()->setClipsToBounds(false);
  // The group is attached before the members move, so rectIn can convert into its space.
  common->addSubview(group);

  for (const Ref<VXView>& view : members) {
    // The frame is converted while the view still sits in its old superview, so removing and
    // re-adding it leaves it in the same place on screen.
    view->view()->setFrame(rectIn(view, group->view()));
    view->removeFromSuperview();
    group->addSubview(view);
    view->recalculateConstantsOfPinConstraints();
  }
  return group;
}

Views GroupVXViewsHelper::unGroupViews(const Views& groupViews) {
  Views yielded;
  for (const Ref<VXView>& group : groupViews) {
    const Ref<VXView> parent = group->superview();
    // A group without a superview is skipped and is not part of the answer.
    if (!parent) continue;
    const Views& siblings = parent->subviews();
    const auto at = std::ranges::find(siblings, group);
    // A superview whose subviews do not list the group breaks the tree invariant, and the program
    // stops here.
    if (at == siblings.end()) fatalError(kFoundNilWhileUnwrapping);
    const NSInteger index = at - siblings.begin();

    // The group itself stays in place, now empty, and is answered first.
    yielded.push_back(group);
    const Views children = group->subviews();  // a copy: the loop empties the group
    // Children are inserted in reverse, each at index + 1, so the first child ends up first. With
    // the group at index 2 and children A and B, the result is group, A, B at 2, 3 and 4.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      (*child)->view()->setFrame(rectIn(*child, parent->view()));
      (*child)->removeFromSuperview();
      parent->insertSubviewAt(*child, index + 1);
      (*child)->recalculateConstantsOfPinConstraints();
      yielded.push_back(*child);
    }
  }
  // The same group may be listed twice; the second pass yields it again with no children, and
  // distinct drops the repeat.
  return distinct(yielded);
}

Ref<VXView> GroupVXViewsHelper::findCommonSuperview(const Views& views) {
  if (views.empty()) return nullptr;
  // The first view's ancestors nearest first: the first shared by all is
  // the deepest common one.
  for (const Ref<VXView>& candidate : getAllVXSuperviews(views.front()))
    if (std::ranges::all_of(views, [&](const Ref<VXView>& view) { return isAncestor(candidate.get(), view); }))
      return candidate;
  // This is reached when no ancestor of the first view is shared by all the views, for example
  // when the first view is itself a root.
  return rootOf(views.front());
}

Views GroupVXViewsHelper::sortedViewsBasedOnSubviewIndex(const Views& views) {
  Views sorted = distinct(views);
  if (sorted.empty()) return sorted;
  std::unordered_map<const VXView*, size_t> positions;
  // Positions come only from the first view's tree. Views not found there get the maximum value,
  // and the stable sort keeps them last, in the order given.
  numberInPreOrder(rootOf(sorted.front()), positions);
  auto position = [&](const Ref<VXView>& view) {
    const auto found = positions.find(view.get());
    return found == positions.end() ? std::numeric_limits<size_t>::max() : found->second;
  };
  std::ranges::stable_sort(sorted, {}, position);
  return sorted;
}

Views GroupVXViewsHelper::getAllVXSuperviews(const Ref<VXView>& view) {
  Views ancestors;
  for (Ref<VXView> parent = view->superview(); parent; parent = parent->superview()) ancestors.push_back(parent);
  return ancestors;
}

GroupVXViewsHelper::UIViews GroupVXViewsHelper::getAllUISuperviews(const Ref<UIView>& view) {
  UIViews ancestors;
  for (Ref<UIView> parent = view->superview(); parent; parent = parent->superview()) ancestors.push_back(parent);
  return ancestors;
}

void GroupVXViewsHelper::resizeSuperviewIfNeeded(const Ref<VXView>& view) {
  // Each round fits the child into its parent, and the parent then becomes the child for the next
  // round.
  for (Ref<VXView> child = view;;) {
    const Ref<VXView> parent = child->superview();
    // The walk stops when the parent is a root or clips its contents, since such a parent never
    // grows.
    if (!parent || !parent->superview() || parent->view()->clipsToBounds()) return;
    const Ref<UIView> parentView = parent->view();
    const CGRect frame = parentView->frame();
    const CGRect rect = child->view()->frame();
    // Overhangs are measured per side against the parent's frame size. Example: a parent 100×50
    // and a child at y −10 with height 30 give top 10 and bottom 0.
    const CGFloat top = CGRectGetMinY(rect) < 0 ? -CGRectGetMinY(rect) : 0;
    const CGFloat bottom = CGRectGetMaxY(rect) > frame.size.height ? CGRectGetMaxY(rect) - frame.size.height : 0;
    const CGFloat left = CGRectGetMinX(rect) < 0 ? -CGRectGetMinX(rect) : 0;
    const CGFloat right = CGRectGetMaxX(rect) > frame.size.width ? CGRectGetMaxX(rect) - frame.size.width : 0;

    // All subviews shift by the left and top overhang while the parent's origin moves back by the
    // same amount, so nothing moves on screen.
    if (left > 0 || top > 0) {
      for (const Ref<VXView>& subview : parent->subviews()) {
        CGRect moved = subview->view()->frame();
        moved.origin.x += left;
        moved.origin.y += top;
        subview->view()->setFrame(moved);
      }
      parentView->setFrame(
          CGRectMake(frame.origin.x - left, frame.origin.y - top, frame.size.width + left, frame.size.height + top));
    }
    // The frame is read again because the left/top step may have changed it.
    if (right > 0 || bottom > 0) {
      CGRect grown = parentView->frame();
      grown.size.width += right;
      grown.size.height += bottom;
      parentView->setFrame(grown);
    }
    parent->recalculateConstantsOfPinConstraints();
    // Pins are measured even when nothing grew; the walk only continues upward when this parent
    // grew, since it may now stick out of its own superview.
    if (top <= 0 && bottom <= 0 && left <= 0 && right <= 0) return;
    child = parent;
  }
}
