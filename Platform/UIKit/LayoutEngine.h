#pragma once
// The layout engine of one view tree, owned by the tree's root view and made
// on first need. It keeps one incremental constraint solver:
//
// - every view of the tree has four variables, its left, top, width and
//   height in the coordinate space of the root's superview;
// - the root is fixed at its frame's origin, and at its frame's size while
//   it translates its frame into constraints (otherwise its size is only a
//   weakest wish, so that constraints inside the tree can size it);
// - any other view that translates its frame into constraints is fixed,
//   required, at its frame relative to its superview's variables;
// - a view placed by constraints with an intrinsic content size gets, per
//   axis, `size <= intrinsic` at its hugging priority and `size >= intrinsic`
//   at its compression-resistance priority;
// - a view placed by constraints whose left or top no constraint reaches
//   keeps that edge where its frame puts it in its superview, so it moves
//   with the superview (a label left without constraints in a reused cell);
// - a layout guide has four variables of its own, fixed (required) to its
//   view's bounds inset by the guide's insets;
// - every active NSLayoutConstraint held by a view of the tree becomes one
//   solver constraint; they enter in the order they were activated;
// - a scroll view that sizes its content by constraints has a content
//   area: its top-left corner is the content's origin (the scroll view's
//   own corner, as frames inside it ignore the offset) and its width and
//   height are the content size. A constraint between the scroll view's
//   right, trailing, bottom or baseline edge and a view inside it reaches
//   the content area's far edge; every other attribute of the scroll view
//   (its left and top, sizes and centres) is its frame's. The content size
//   is made on first need per axis and written to the scroll view at each
//   layout; it wishes, at the weakest priority, to be zero, and the view
//   inside, on the constraint's axis, to be of size zero too, only a little
//   more: content without a size of its own shrinks to nothing rather than
//   stretching to the frame or turning negative;
//
// Every change (a view joining or leaving, a constraint activated,
// deactivated or given a new constant, a frame or inset changing) touches
// only the solver constraints concerned. Deactivations, activations and
// changes of a view's own placement wait until the engine next does
// anything else (a layout first of all): a constraint activated meanwhile
// that says the same (within rounding) as a deactivated one takes its place
// in the solver, and a view's own constraints are compared with what it
// had, so a tree that takes its constraints away and makes them again (a
// label re-applying its tree's constraints on each new text) costs the
// solver only the constraints that differ. A subtree leaves in one step, so
// the solver rebuilds from what stays when most of its constraints go (a
// screen leaving the window costs what stays, not the square of what
// leaves). A required
// constraint that contradicts the ones already in is reported on standard
// error once and left out of the solver; it stays active, and is tried
// again when it changes and at the next layout after any constraint left.
// So is a constraint the solver fails on (rounding broke a pivot): the
// solver rebuilds itself without it, and the layout goes on.
//
// Leading and trailing are left and right (left-to-right text only); both
// baselines of a view are its bottom edge.
#include <list>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/Ref.h"
#include "Platform/UIKit/NSLayoutEnums.h"
#include "Platform/UIKit/Solver/LayoutSolver.h"

class NSObject;
class NSLayoutConstraint;
class UILayoutGuide;
class UIView;

class LayoutEngine {
 public:
  /// Registers the whole tree under `root`.
  explicit LayoutEngine(UIView& root);
  LayoutEngine(const LayoutEngine&) = delete;
  LayoutEngine& operator=(const LayoutEngine&) = delete;

  /// A view joined the tree (it is already a subview), with its subtree and
  /// the constraints its views hold.
  void addSubtree(UIView& view);
  /// A view is about to leave the tree, with its subtree.
  void removeSubtree(UIView& view);
  /// A guide was made for a view of the tree (again: nothing happens).
  void addGuide(UILayoutGuide& guide, UIView& owner);
  /// The view's frame, autoresizing flag, intrinsic size or content
  /// priorities changed.
  void updateView(UIView& view);
  /// The insets of the guide's view changed.
  void updateGuide(UILayoutGuide& guide);

  void addConstraint(NSLayoutConstraint& constraint);
  void removeConstraint(NSLayoutConstraint& constraint);
  /// The constant or priority of an active constraint changed.
  void updateConstraint(NSLayoutConstraint& constraint);
  /// Whether an active constraint is enforced (false when it was left out
  /// for contradicting required constraints).
  bool isEnforced(const NSLayoutConstraint& constraint);

  /// The size the view's constraints give it when its width and height
  /// only wish to be the target's at the two priorities (a view placed by
  /// its frame lets go of the frame's size meanwhile). Changes no frame.
  CGSize fittingSize(UIView& view, CGSize target, double horizontalPriority, double verticalPriority);

  /// What waits for the next layout (or other call that brings the solver
  /// up to date): deactivated constraints still in the solver, activated
  /// ones not in it yet and views whose own constraints are to be redone.
  /// It never outgrows the tree's constraints and views, however many
  /// changes come between two layouts.
  std::size_t waitingChanges() const;

  /// Solves, writes the frames of the views placed by constraints whose
  /// values changed, and appends, in tree order (parents first), every view
  /// whose frame changed or that asked for layout.
  void layout(std::vector<Ref<UIView>>& needingLayout);

 private:
  struct Box {
    vxsolver::SolverVariable left, top, width, height;
    /// A scroll view's content size, per axis, once a constraint reaches
    /// the far edge of its content on that axis.
    std::optional<vxsolver::SolverVariable> contentWidth, contentHeight;
    /// The box's own constraints in the solver: frame, intrinsic size,
    /// guide insets or the content size's wish.
    std::vector<vxsolver::SolverConstraint> own;
  };
  struct Installed {
    std::optional<vxsolver::SolverConstraint> solved;
    /// The weakest wish for the size of the view inside a scroll view
    /// that the constraint ties to the content's far edge.
    std::optional<vxsolver::SolverConstraint> contentWish;
    bool reported = false;
    /// Waits in pendingAdded_.
    bool pending = false;
  };

  Box& makeBox(const NSObject* item, double left, double top, double width, double height);
  void registerViews(UIView& view, const Box* parentBox);
  void collectHeldConstraints(UIView& view, std::vector<NSLayoutConstraint*>& constraints);
  void addHeldConstraints(UIView& view);
  /// The steps of removing a subtree: each takes its part out of the
  /// engine's books and appends the solver constraints it held to `leaving`.
  void forgetHeldConstraints(UIView& view, std::vector<vxsolver::SolverConstraint>& leaving);
  void forgetViews(UIView& view, std::vector<vxsolver::SolverConstraint>& leaving);
  void forgetBox(const NSObject* item, std::vector<vxsolver::SolverConstraint>& leaving);
  /// Takes an active constraint out of the engine's books (its content
  /// wish out of the solver); answers its solver constraint when the
  /// solver holds it.
  std::optional<vxsolver::SolverConstraint> forget(NSLayoutConstraint& constraint);
  void addOwnConstraints(UIView& view, Box& box);
  void addGuideConstraints(const UILayoutGuide& guide, Box& guideBox, const Box& viewBox);
  void removeOwnConstraints(Box& box);
  void addOwn(Box& box, const vxsolver::SolverConstraint& constraint, const NSObject& item);
  /// Adds the constraint's solver constraint, or puts it in the place of
  /// `replaced` (the one it made before a change).
  void install(NSLayoutConstraint& constraint, bool reported, const vxsolver::SolverConstraint* replaced = nullptr);
  /// The solver constraint an active constraint makes; none when an item
  /// or the view holding it is not in the tree.
  std::optional<vxsolver::SolverConstraint> solverConstraintFor(NSLayoutConstraint& constraint);
  /// Takes the solver constraints of deactivated constraints out of the
  /// solver, brings the own constraints of the views that changed up to
  /// date and installs the constraints activated meanwhile. Every entry
  /// point but those three calls it first.
  void flush();
  bool hasPending() const;
  /// Replaces the view's own constraints that changed.
  void refreshOwnConstraints(UIView& view);
  /// A deactivated constraint's solver constraint equal to `wanted`, taken
  /// from those waiting to leave.
  std::optional<vxsolver::SolverConstraint> takePendingRemoved(const vxsolver::SolverConstraint& wanted);
  static std::size_t shapeOf(const vxsolver::SolverConstraint& constraint);
  void removeFromSolver(std::vector<vxsolver::SolverConstraint>& leaving);
  void removeFromSolver(const vxsolver::SolverConstraint& constraint);
  /// Adds the weak wish that the view a constraint ties to a scroll
  /// view's far content edge be of no size; kept until the constraint goes.
  void addContentWish(NSLayoutConstraint& constraint, Installed& installed);
  /// Appends coefficient * (the attribute of the item, in root space), the
  /// far edge of the item's content area when `toContent`; false when the
  /// item is not in the tree.
  bool appendAttribute(std::vector<vxsolver::LinearTerm>& terms, const id& item, NSLayoutAttribute attribute,
                       double coefficient, bool toContent = false);
  /// Whether `attribute` of `item` is the far edge of a scroll view's
  /// content, as seen from `other` inside the scroll view.
  bool reachesContentEdge(const id& item, NSLayoutAttribute attribute, const id& other) const;
  /// The scroll view's content size on the axis, made on first need.
  const vxsolver::SolverVariable& contentLength(Box& box, const NSObject& scrollView, bool vertical);
  /// The wish that `item`, on the axis, be of size zero; none when it is no view of the tree.
  std::optional<vxsolver::SolverConstraint> contentWish(const id& item, bool vertical) const;
  void addContentAreaWishes(UIView& view, Box& box);
  void writeContentSize(UIView& view, const Box& box) const;
  void retryLeftOut();
  void writeFrames(UIView& view, const Box* parentBox, std::vector<Ref<UIView>>& needingLayout);
  /// Sets a variable that no solver constraint uses.
  void keepUnconstrained(vxsolver::SolverVariable& variable, double value) const;

  UIView& root_;
  vxsolver::LayoutSolver solver_;
  std::unordered_map<const NSObject*, Box> boxes_;
  std::unordered_map<const NSLayoutConstraint*, Installed> installed_;
  /// Active constraints left out for a conflict, in the order they failed.
  std::vector<NSLayoutConstraint*> leftOut_;
  /// Since the last flush: the solver constraints of deactivated constraints
  /// (in order), found by shape, and the constraints activated that wait for
  /// them to leave. One taken over by an equal constraint leaves both lists,
  /// so what waits stays within the solver's constraints and the tree's
  /// however often a tree makes its constraints again between two layouts.
  std::list<vxsolver::SolverConstraint> pendingRemoved_;
  std::unordered_multimap<std::size_t, std::list<vxsolver::SolverConstraint>::iterator> pendingByShape_;
  std::vector<NSLayoutConstraint*> pendingAdded_;
  /// Views whose own constraints are to be brought up to date.
  std::vector<UIView*> pendingViews_;
  std::unordered_set<UIView*> pendingViewSet_;
  /// Whether a solver constraint was removed since the last retry.
  bool removedSinceRetry_ = false;
  /// While a view's own constraints are recomputed: addOwn collects them
  /// here instead of adding them, so that unchanged ones stay in the solver.
  std::vector<vxsolver::SolverConstraint>* collecting_ = nullptr;
};
