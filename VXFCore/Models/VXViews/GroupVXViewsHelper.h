#pragma once
// Operations on trees of view models: putting views into a new container
// named "Group" and taking them out again without moving them on screen,
// the nearest common superview of views, tree order, and growing
// superviews that a moved or resized child no longer fits in. Main thread
// only: every operation reads or changes UIKit views.
//
// A set of views is a list in which a view (by unique id) counts once;
// where the order matters it is the order given.
#include <vector>

#include "Platform/Runtime/Ref.h"

class UIView;
class VXView;

class GroupVXViewsHelper {
 public:
  using Views = std::vector<Ref<VXView>>;
  using UIViews = std::vector<Ref<UIView>>;

  /// Puts the views that have a superview into a new plain view named
  /// "Group", added as the last subview of their nearest common superview
  /// with the frame that just covers them. The views become its direct
  /// children in tree order, each keeping its place on screen, and their
  /// pins are measured again. With no such view, or with views of different
  /// trees, nothing changes and none is answered.
  static Ref<VXView> createGroupView(const Views& views);

  /// Takes the subviews out of each view that has a superview and inserts
  /// them, in their order, right after it in its superview, keeping their
  /// places on screen and measuring their pins again. Answers the set of the
  /// views handled and the views taken out.
  static Views unGroupViews(const Views& groupViews);

  /// The deepest view that is an ancestor of all the views; when none is,
  /// the root of the first view's tree. None for an empty list.
  static Ref<VXView> findCommonSuperview(const Views& views);

  /// The views in the pre-order of the tree of the first one. Views that lie
  /// in another tree follow, in the order given.
  static Views sortedViewsBasedOnSubviewIndex(const Views& views);

  /// The ancestors of the view in the model tree, nearest first.
  static Views getAllVXSuperviews(const Ref<VXView>& view);
  /// The ancestors of the view in the UIKit tree, nearest first.
  static UIViews getAllUISuperviews(const Ref<UIView>& view);

  /// Grows the superview of a child that was moved or resized until the
  /// child fits (moving the superview's origin, and its subviews with it,
  /// for a child that sticks out left or above), measures the superview's
  /// pins again, and goes on upwards while growth made a superview stick
  /// out. A root view, and a view that clips its contents, never grows.
  static void resizeSuperviewIfNeeded(const Ref<VXView>& view);
};
