#include "Platform/UIKit/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UIView.h"

using vxsolver::LinearExpression;
using vxsolver::SolverConstraint;
using vxsolver::Strength;

namespace {

/// The root's size, when constraints may change it, is only wished for at
/// the weakest priority.
constexpr double kRootSizeWish = 1;

/// A scroll view's content size wishes to be zero at the weakest priority;
/// the views inside that reach its far edges wish the same of their own
/// size a little more, so that content without a size of its own keeps a
/// size of zero and the content area takes the distances around it.
const Strength kContentAreaWish(1, 0.5);
const Strength kContentViewWish(1, 1);

/// The edges that lie on the far side of a scroll view's content.
bool isFarEdge(NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttributeRight:
    case NSLayoutAttributeTrailing:
    case NSLayoutAttributeBottom:
    case NSLayoutAttributeLastBaseline:
    case NSLayoutAttributeFirstBaseline: return true;
    default: return false;
  }
}

void reportConflict(const std::string& what) {
  std::fprintf(stderr, "LayoutEngine: unable to satisfy all required constraints; left out %s\n", what.c_str());
}

void reportFailure(const std::string& what, const std::exception& error) {
  std::fprintf(stderr, "LayoutEngine: the solver failed on %s (%s); left out\n", what.c_str(), error.what());
}

bool nearlyEqual(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

/// Whether two solver constraints say the same (constraints compare by
/// identity), their numbers equal within `tolerance`, relative.
bool sameConstraint(const vxsolver::SolverConstraint& a, const vxsolver::SolverConstraint& b, double tolerance = 0) {
  const auto& x = a.expression();
  const auto& y = b.expression();
  auto same = [tolerance](double p, double q) {
    return p == q || std::abs(p - q) <= tolerance * std::max({1.0, std::abs(p), std::abs(q)});
  };
  if (a.relation() != b.relation() || a.strength().priority() != b.strength().priority() ||
      a.strength().weight() != b.strength().weight() || !same(x.constant(), y.constant()) ||
      x.terms().size() != y.terms().size())
    return false;
  for (size_t i = 0; i < x.terms().size(); ++i)
    if (!(x.terms()[i].variable == y.terms()[i].variable) || !same(x.terms()[i].coefficient, y.terms()[i].coefficient))
      return false;
  return true;
}

/// Re-made from frames that the constraints themselves produced, a
/// constraint's numbers come back within rounding of what they were.
constexpr double kSameTolerance = 1e-9;

bool nearlyEqual(const CGRect& a, const CGRect& b) {
  return nearlyEqual(a.origin.x, b.origin.x) && nearlyEqual(a.origin.y, b.origin.y) &&
         nearlyEqual(a.size.width, b.size.width) && nearlyEqual(a.size.height, b.size.height);
}

vxsolver::Relation solverRelation(NSLayoutRelation relation) {
  switch (relation) {
    case NSLayoutRelationLessThanOrEqual: return vxsolver::Relation::LessOrEqual;
    case NSLayoutRelationGreaterThanOrEqual: return vxsolver::Relation::GreaterOrEqual;
    default: return vxsolver::Relation::Equal;
  }
}

}  // namespace

LayoutEngine::LayoutEngine(UIView& root) : root_(root) {
  registerViews(root, nullptr);
  addHeldConstraints(root);
}

LayoutEngine::Box& LayoutEngine::makeBox(const NSObject* item, double left, double top, double width, double height) {
  // Starting values are the current geometry: a variable that no
  // constraint reaches keeps it.
  Box& box = boxes_[item];
  box.left = vxsolver::SolverVariable({}, left);
  box.top = vxsolver::SolverVariable({}, top);
  box.width = vxsolver::SolverVariable({}, width);
  box.height = vxsolver::SolverVariable({}, height);
  return box;
}

void LayoutEngine::registerViews(UIView& view, const Box* parentBox) {
  const CGRect& frame = view.frame_;
  double left = frame.origin.x + (parentBox ? parentBox->left.value() : 0);
  double top = frame.origin.y + (parentBox ? parentBox->top.value() : 0);
  Box& box = makeBox(&view, left, top, frame.size.width, frame.size.height);
  addOwnConstraints(view, box);
  if (view.safeAreaGuide_) addGuide(*view.safeAreaGuide_, view);
  if (view.marginsGuide_) addGuide(*view.marginsGuide_, view);
  for (const auto& subview : view.subviews_) registerViews(*subview, &box);
}

void LayoutEngine::collectHeldConstraints(UIView& view, std::vector<NSLayoutConstraint*>& constraints) {
  for (const auto& constraint : view.constraints_) constraints.push_back(constraint.get());
  for (const auto& subview : view.subviews_) collectHeldConstraints(*subview, constraints);
}

void LayoutEngine::addHeldConstraints(UIView& view) {
  // In activation order, as if each had been added when it was activated:
  // the solution does not depend on when the engine was made, and the
  // tableau stays as small as the app's own order keeps it (a chain added
  // before the sizes it runs through would fill every row with them).
  std::vector<NSLayoutConstraint*> constraints;
  collectHeldConstraints(view, constraints);
  installed_.reserve(installed_.size() + constraints.size());
  std::sort(constraints.begin(), constraints.end(), [](const NSLayoutConstraint* a, const NSLayoutConstraint* b) {
    return a->activationOrder_ < b->activationOrder_;
  });
  for (NSLayoutConstraint* constraint : constraints) addConstraint(*constraint);
}

void LayoutEngine::forgetHeldConstraints(UIView& view, std::vector<SolverConstraint>& leaving) {
  for (const auto& constraint : view.constraints_)
    if (auto solved = forget(*constraint)) leaving.push_back(std::move(*solved));
  for (const auto& subview : view.subviews_) forgetHeldConstraints(*subview, leaving);
}

void LayoutEngine::forgetViews(UIView& view, std::vector<SolverConstraint>& leaving) {
  for (const auto& subview : view.subviews_) forgetViews(*subview, leaving);
  if (view.safeAreaGuide_) forgetBox(view.safeAreaGuide_.get(), leaving);
  if (view.marginsGuide_) forgetBox(view.marginsGuide_.get(), leaving);
  forgetBox(&view, leaving);
}

void LayoutEngine::forgetBox(const NSObject* item, std::vector<SolverConstraint>& leaving) {
  auto it = boxes_.find(item);
  if (it == boxes_.end()) return;
  std::vector<SolverConstraint>& own = it->second.own;
  leaving.insert(leaving.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  boxes_.erase(it);
}

void LayoutEngine::addSubtree(UIView& view) {
  flush();
  registerViews(view, &boxes_.at(view.superview_.lock().get()));
  addHeldConstraints(view);
}

void LayoutEngine::removeSubtree(UIView& view) {
  flush();
  std::vector<SolverConstraint> leaving;
  forgetHeldConstraints(view, leaving);
  forgetViews(view, leaving);
  removeFromSolver(leaving);
}

void LayoutEngine::removeFromSolver(std::vector<SolverConstraint>& leaving) {
  // A constraint the solver had to leave out when it rebuilt is gone already.
  std::erase_if(leaving, [this](const SolverConstraint& constraint) { return !solver_.hasConstraint(constraint); });
  // All at once: the solver rebuilds when most of what it holds leaves
  // (a screen leaving the window), which one removal at a time cannot.
  solver_.removeConstraints(leaving);
  removedSinceRetry_ |= !leaving.empty();
}

void LayoutEngine::removeFromSolver(const SolverConstraint& constraint) {
  if (!solver_.hasConstraint(constraint)) return;
  const std::size_t recoveries = solver_.recoveryCount();
  solver_.removeConstraint(constraint);
  removedSinceRetry_ = true;
  if (solver_.recoveryCount() != recoveries)
    std::fprintf(stderr, "LayoutEngine: the solver failed removing %s and was rebuilt without it\n",
                 constraint.description().c_str());
}

void LayoutEngine::addGuide(UILayoutGuide& guide, UIView& owner) {
  // No flush: a guide only adds variables of its own, bound to its view's.
  if (boxes_.contains(&guide)) return;
  const Box& viewBox = boxes_.at(&owner);
  CGRect frame = guide.layoutFrame();
  Box& box = makeBox(&guide, viewBox.left.value() + frame.origin.x, viewBox.top.value() + frame.origin.y,
                     frame.size.width, frame.size.height);
  addGuideConstraints(guide, box, viewBox);
}

void LayoutEngine::addGuideConstraints(const UILayoutGuide& guide, Box& box, const Box& viewBox) {
  UIEdgeInsets insets = guide.insets();
  addOwn(box, vxsolver::eq(box.left, viewBox.left + insets.left), guide);
  addOwn(box, vxsolver::eq(box.top, viewBox.top + insets.top), guide);
  addOwn(box, vxsolver::eq(box.width, viewBox.width - (insets.left + insets.right)), guide);
  addOwn(box, vxsolver::eq(box.height, viewBox.height - (insets.top + insets.bottom)), guide);
}

void LayoutEngine::updateGuide(UILayoutGuide& guide) {
  flush();
  auto it = boxes_.find(&guide);
  auto owner = guide.owningView();
  if (it == boxes_.end() || !owner) return;
  removeOwnConstraints(it->second);
  addGuideConstraints(guide, it->second, boxes_.at(owner.get()));
}

void LayoutEngine::addOwnConstraints(UIView& view, Box& box) {
  const CGRect& frame = view.frame_;
  auto parent = view.superview_.lock();
  if (!parent) {
    addOwn(box, vxsolver::eq(box.left, frame.origin.x), view);
    addOwn(box, vxsolver::eq(box.top, frame.origin.y), view);
    Strength sizeStrength = view.translatesAutoresizingMask_ ? Strength::required() : Strength(kRootSizeWish);
    addOwn(box, vxsolver::eq(box.width, frame.size.width, sizeStrength), view);
    addOwn(box, vxsolver::eq(box.height, frame.size.height, sizeStrength), view);
  } else if (view.translatesAutoresizingMask_) {
    const Box& parentBox = boxes_.at(parent.get());
    addOwn(box, vxsolver::eq(box.left, parentBox.left + frame.origin.x), view);
    addOwn(box, vxsolver::eq(box.top, parentBox.top + frame.origin.y), view);
    addOwn(box, vxsolver::eq(box.width, frame.size.width), view);
    addOwn(box, vxsolver::eq(box.height, frame.size.height), view);
  }
  addContentAreaWishes(view, box);
  if (view.translatesAutoresizingMask_) return;
  CGSize intrinsic = view.intrinsicContentSize();
  auto addIntrinsic = [&](const vxsolver::SolverVariable& size, double value, UILayoutConstraintAxis axis) {
    if (value < 0) return;
    addOwn(box, vxsolver::le(size, value, Strength(view.contentHuggingPriorityForAxis(axis))), view);
    addOwn(box, vxsolver::ge(size, value, Strength(view.contentCompressionResistancePriorityForAxis(axis))), view);
  };
  addIntrinsic(box.width, intrinsic.width, UILayoutConstraintAxisHorizontal);
  addIntrinsic(box.height, intrinsic.height, UILayoutConstraintAxisVertical);
}

void LayoutEngine::updateView(UIView& view) {
  // At the next flush, once: a view turned from frame-placed to placed by
  // constraints and back (a tree re-applying its constraints) changes
  // nothing in the solver, nor do several frames set between two layouts.
  if (boxes_.contains(&view) && pendingViewSet_.insert(&view).second) pendingViews_.push_back(&view);
}

void LayoutEngine::refreshOwnConstraints(UIView& view) {
  auto it = boxes_.find(&view);
  if (it == boxes_.end()) return;
  Box& box = it->second;
  // Only the constraints that changed leave and enter the solver: moving a
  // view keeps its size constraints, a new text keeps the width's.
  std::vector<vxsolver::SolverConstraint> wanted;
  collecting_ = &wanted;
  addOwnConstraints(view, box);
  collecting_ = nullptr;
  std::vector<vxsolver::SolverConstraint> old = std::move(box.own), added;
  box.own.clear();
  for (auto& constraint : wanted) {
    auto same = std::ranges::find_if(old, [&](const auto& existing) { return sameConstraint(existing, constraint); });
    if (same == old.end()) {
      added.push_back(std::move(constraint));
    } else {
      box.own.push_back(std::move(*same));
      old.erase(same);
    }
  }
  for (const auto& constraint : old) removeFromSolver(constraint);
  for (const auto& constraint : added) addOwn(box, constraint, view);
}

CGSize LayoutEngine::fittingSize(UIView& view, CGSize target, double horizontalPriority, double verticalPriority) {
  flush();
  auto it = boxes_.find(&view);
  if (it == boxes_.end()) return view.frame_.size;
  Box& box = it->second;
  // A frame-placed view's own constraints hold its frame: they leave while
  // the solver answers. Intrinsic sizes stay.
  std::vector<SolverConstraint> held;
  if (view.translatesAutoresizingMask_) {
    held = std::exchange(box.own, {});
    for (const auto& constraint : held) removeFromSolver(constraint);
  }
  auto strength = [](double priority) { return priority >= 1000 ? Strength::required() : Strength(priority); };
  std::vector<SolverConstraint> wishes;
  for (auto wish : {vxsolver::eq(box.width, target.width, strength(horizontalPriority)),
                    vxsolver::eq(box.height, target.height, strength(verticalPriority))}) {
    try {
      solver_.addConstraint(wish);
      wishes.push_back(std::move(wish));
    } catch (const vxsolver::SolverError&) {
      // A required target the content cannot meet: the content decides.
    }
  }
  solver_.updateVariables();
  const CGSize size{box.width.value(), box.height.value()};
  for (const auto& wish : wishes) removeFromSolver(wish);
  for (const auto& constraint : held) addOwn(box, constraint, view);
  solver_.updateVariables();
  return size;
}

void LayoutEngine::removeOwnConstraints(Box& box) {
  for (const auto& constraint : box.own) removeFromSolver(constraint);
  box.own.clear();
}

void LayoutEngine::addOwn(Box& box, const SolverConstraint& constraint, const NSObject& item) {
  if (collecting_) return collecting_->push_back(constraint);
  try {
    solver_.addConstraint(constraint);
    box.own.push_back(constraint);
  } catch (const vxsolver::UnsatisfiableConstraint&) {
    reportConflict("the placement " + constraint.description() + " of " + item.description());
  } catch (const vxsolver::SolverError& error) {
    reportFailure("the placement " + constraint.description() + " of " + item.description(), error);
  }
}

void LayoutEngine::addContentAreaWishes(UIView& view, Box& box) {
  if (box.contentWidth) addOwn(box, vxsolver::eq(*box.contentWidth, 0, kContentAreaWish), view);
  if (box.contentHeight) addOwn(box, vxsolver::eq(*box.contentHeight, 0, kContentAreaWish), view);
}

bool LayoutEngine::reachesContentEdge(const id& item, NSLayoutAttribute attribute, const id& other) const {
  if (!isFarEdge(attribute)) return false;
  auto scrollView = cast<UIScrollView>(item);
  if (!scrollView || !scrollView->sizesContentByConstraints() || !boxes_.contains(scrollView.get())) return false;
  Ref<UIView> inside = other ? NSLayoutConstraint::viewOfItem(other) : nullptr;
  return inside && inside != scrollView && inside->isDescendantOfView(scrollView.get());
}

const vxsolver::SolverVariable& LayoutEngine::contentLength(Box& box, const NSObject& scrollView, bool vertical) {
  std::optional<vxsolver::SolverVariable>& length = vertical ? box.contentHeight : box.contentWidth;
  if (!length) {
    auto scroll = dynamic_cast<const UIScrollView*>(&scrollView);
    CGSize size = scroll ? scroll->contentSize() : CGSize{};
    length = vxsolver::SolverVariable({}, vertical ? size.height : size.width);
    addOwn(box, vxsolver::eq(*length, 0, kContentAreaWish), scrollView);
  }
  return *length;
}

std::optional<SolverConstraint> LayoutEngine::contentWish(const id& item, bool vertical) const {
  auto view = cast<UIView>(item);
  auto it = view ? boxes_.find(view.get()) : boxes_.end();
  if (it == boxes_.end()) return std::nullopt;
  return vxsolver::eq(vertical ? it->second.height : it->second.width, 0, kContentViewWish);
}

void LayoutEngine::writeContentSize(UIView& view, const Box& box) const {
  auto* scrollView = dynamic_cast<UIScrollView*>(&view);
  if (!scrollView) return;
  CGSize size = scrollView->contentSize();
  if (box.contentWidth) size.width = std::max(0.0, box.contentWidth->value());
  if (box.contentHeight) size.height = std::max(0.0, box.contentHeight->value());
  if (size != scrollView->contentSize()) scrollView->setContentSize(size);
}

bool LayoutEngine::appendAttribute(std::vector<vxsolver::LinearTerm>& terms, const id& item,
                                   NSLayoutAttribute attribute, double coefficient, bool toContent) {
  const NSObject* target = item.get();
  if (NSLayoutAttributeIsMargin(attribute)) {
    if (auto view = cast<UIView>(item); view && boxes_.contains(view.get())) {
      addGuide(*view->layoutMarginsGuide(), *view);
      target = view->layoutMarginsGuide().get();
    }
    attribute = NSLayoutAttributeWithoutMargin(attribute);
  }
  auto it = boxes_.find(target);
  if (it == boxes_.end()) return false;
  Box& box = it->second;
  if (toContent) {
    // The content's origin is the scroll view's corner; only its far
    // edges lie elsewhere.
    const bool vertical = NSLayoutAttributeIsVertical(attribute);
    terms.push_back({vertical ? box.top : box.left, coefficient});
    terms.push_back({contentLength(box, *target, vertical), coefficient});
    return true;
  }
  switch (attribute) {
    case NSLayoutAttributeLeft:
    case NSLayoutAttributeLeading: terms.push_back({box.left, coefficient}); return true;
    case NSLayoutAttributeRight:
    case NSLayoutAttributeTrailing:
      terms.push_back({box.left, coefficient});
      terms.push_back({box.width, coefficient});
      return true;
    case NSLayoutAttributeTop: terms.push_back({box.top, coefficient}); return true;
    case NSLayoutAttributeBottom:
    case NSLayoutAttributeLastBaseline:
    case NSLayoutAttributeFirstBaseline:
      terms.push_back({box.top, coefficient});
      terms.push_back({box.height, coefficient});
      return true;
    case NSLayoutAttributeWidth: terms.push_back({box.width, coefficient}); return true;
    case NSLayoutAttributeHeight: terms.push_back({box.height, coefficient}); return true;
    case NSLayoutAttributeCenterX:
      terms.push_back({box.left, coefficient});
      terms.push_back({box.width, coefficient / 2});
      return true;
    case NSLayoutAttributeCenterY:
      terms.push_back({box.top, coefficient});
      terms.push_back({box.height, coefficient / 2});
      return true;
    default: return false;
  }
}

void LayoutEngine::addConstraint(NSLayoutConstraint& constraint) {
  if (installed_.contains(&constraint)) return;
  if (!hasPending()) return install(constraint, false);
  // Deactivated constraints are still in the solver: an equal one takes
  // over the solver's, the others wait for what is pending before them.
  if (auto solved = solverConstraintFor(constraint))
    if (auto kept = takePendingRemoved(*solved)) {
      Installed& installed = installed_[&constraint];
      installed.solved = std::move(kept);
      addContentWish(constraint, installed);
      return;
    }
  installed_[&constraint].pending = true;
  pendingAdded_.push_back(&constraint);
}

std::optional<SolverConstraint> LayoutEngine::solverConstraintFor(NSLayoutConstraint& constraint) {
  auto holder = constraint.container();
  auto container = holder ? boxes_.find(holder.get()) : boxes_.end();
  if (container == boxes_.end()) return std::nullopt;
  // first - multiplier * second - constant RELATION 0
  std::vector<vxsolver::LinearTerm> terms;
  terms.reserve(6);
  NSLayoutAttribute first = constraint.firstAttribute(), second = constraint.secondAttribute();
  double multiplier = constraint.multiplier();
  bool hasSecond = second != NSLayoutAttributeNotAnAttribute;
  // A scroll view's far edge, seen from its content, is its content's.
  const bool firstToContent = hasSecond && reachesContentEdge(constraint.firstItem(), first, constraint.secondItem());
  const bool secondToContent = hasSecond && reachesContentEdge(constraint.secondItem(), second, constraint.firstItem());
  if (!appendAttribute(terms, constraint.firstItem(), first, 1, firstToContent) ||
      (hasSecond && !appendAttribute(terms, constraint.secondItem(), second, -multiplier, secondToContent)))
    return std::nullopt;
  // Positions count from the top-left corner of the view holding the
  // constraint; the corner cancels out unless a multiplier scales one side.
  double cornerCoefficient =
      (NSLayoutAttributeIsSize(first) ? 0 : -1) + (hasSecond && !NSLayoutAttributeIsSize(second) ? multiplier : 0);
  if (cornerCoefficient != 0) {
    const Box& corner = container->second;
    terms.push_back({NSLayoutAttributeIsVertical(first) ? corner.top : corner.left, cornerCoefficient});
  }
  return SolverConstraint(LinearExpression(std::move(terms), -constraint.constant()),
                          solverRelation(constraint.relation()), LinearExpression(), Strength(constraint.priority()));
}

void LayoutEngine::install(NSLayoutConstraint& constraint, bool reported, const SolverConstraint* replaced) {
  Installed& installed = installed_[&constraint];
  installed.reported = reported;
  installed.pending = false;
  std::optional<SolverConstraint> solved = solverConstraintFor(constraint);
  if (!solved) {
    if (replaced) removeFromSolver(*replaced);
    return;
  }
  try {
    // A new constant moves the solver constraint in place.
    if (replaced) solver_.replaceConstant(*replaced, *solved);
    else solver_.addConstraint(*solved);
    installed.solved = std::move(solved);
    addContentWish(constraint, installed);
    return;
  } catch (const vxsolver::UnsatisfiableConstraint&) {
    if (!installed.reported) reportConflict(constraint.description());
  } catch (const vxsolver::SolverError& error) {
    if (!installed.reported) reportFailure(constraint.description(), error);
  }
  // Left out: tried again once a constraint has left.
  installed.reported = true;
  leftOut_.push_back(&constraint);
}

void LayoutEngine::removeConstraint(NSLayoutConstraint& constraint) {
  auto entry = installed_.extract(&constraint);
  if (entry.empty()) return;
  Installed& installed = entry.mapped();
  if (installed.contentWish) removeFromSolver(*installed.contentWish);
  if (installed.pending) {
    std::erase(pendingAdded_, &constraint);
  } else if (!installed.solved) {
    std::erase(leftOut_, &constraint);
  } else {
    // Out of the solver at the next flush, unless an equal one comes first.
    auto waiting = pendingRemoved_.insert(pendingRemoved_.end(), std::move(*installed.solved));
    pendingByShape_.emplace(shapeOf(*waiting), waiting);
  }
}

std::optional<SolverConstraint> LayoutEngine::forget(NSLayoutConstraint& constraint) {
  auto entry = installed_.extract(&constraint);
  if (entry.empty()) return std::nullopt;
  Installed& installed = entry.mapped();
  if (installed.contentWish) removeFromSolver(*installed.contentWish);
  if (!installed.solved) std::erase(leftOut_, &constraint);
  return std::move(installed.solved);
}

void LayoutEngine::addContentWish(NSLayoutConstraint& constraint, Installed& installed) {
  if (installed.contentWish || constraint.secondAttribute() == NSLayoutAttributeNotAnAttribute) return;
  const bool firstToContent =
      reachesContentEdge(constraint.firstItem(), constraint.firstAttribute(), constraint.secondItem());
  const bool secondToContent =
      !firstToContent &&
      reachesContentEdge(constraint.secondItem(), constraint.secondAttribute(), constraint.firstItem());
  if (!firstToContent && !secondToContent) return;
  // The view inside wishes, weakly, to be of no size, so that content
  // without a size of its own does not stretch the content area.
  auto wish = contentWish(firstToContent ? constraint.secondItem() : constraint.firstItem(),
                          NSLayoutAttributeIsVertical(constraint.firstAttribute()));
  if (!wish) return;
  solver_.addConstraint(*wish);
  installed.contentWish = std::move(wish);
}

void LayoutEngine::updateConstraint(NSLayoutConstraint& constraint) {
  flush();
  auto it = installed_.find(&constraint);
  if (it == installed_.end()) return;
  bool reported = it->second.reported;
  std::optional<SolverConstraint> old = forget(constraint);
  if (old && !solver_.hasConstraint(*old)) old.reset();
  install(constraint, reported, old ? &*old : nullptr);
  removedSinceRetry_ |= old.has_value();
}

bool LayoutEngine::isEnforced(const NSLayoutConstraint& constraint) {
  flush();
  auto it = installed_.find(&constraint);
  return it != installed_.end() && it->second.solved && solver_.hasConstraint(*it->second.solved);
}

std::size_t LayoutEngine::shapeOf(const SolverConstraint& constraint) {
  // What must be the same for two constraints to be equal: the numbers
  // may differ by rounding.
  std::size_t hash = std::hash<int>()(static_cast<int>(constraint.relation()));
  auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
  mix(std::hash<double>()(constraint.strength().priority()));
  for (const auto& term : constraint.expression().terms()) mix(std::hash<const void*>()(term.variable.identity()));
  return hash;
}

std::optional<SolverConstraint> LayoutEngine::takePendingRemoved(const SolverConstraint& wanted) {
  auto [first, last] = pendingByShape_.equal_range(shapeOf(wanted));
  for (auto it = first; it != last; ++it) {
    const auto candidate = it->second;
    if (!sameConstraint(*candidate, wanted, kSameTolerance)) continue;
    SolverConstraint taken = std::move(*candidate);
    pendingRemoved_.erase(candidate);
    pendingByShape_.erase(it);
    return taken;
  }
  return std::nullopt;
}

std::size_t LayoutEngine::waitingChanges() const {
  return pendingRemoved_.size() + pendingAdded_.size() + pendingViews_.size();
}

bool LayoutEngine::hasPending() const {
  return !pendingRemoved_.empty() || !pendingViews_.empty() || !pendingAdded_.empty();
}

void LayoutEngine::flush() {
  if (!hasPending()) return;
  std::vector<SolverConstraint> leaving(std::make_move_iterator(pendingRemoved_.begin()),
                                        std::make_move_iterator(pendingRemoved_.end()));
  pendingRemoved_.clear();
  pendingByShape_.clear();
  removeFromSolver(leaving);
  // What is installed below may add to these: taken first.
  pendingViewSet_.clear();
  for (UIView* view : std::exchange(pendingViews_, {})) refreshOwnConstraints(*view);
  for (NSLayoutConstraint* constraint : std::exchange(pendingAdded_, {})) install(*constraint, false);
}

void LayoutEngine::retryLeftOut() {
  removedSinceRetry_ = false;
  for (NSLayoutConstraint* constraint : std::exchange(leftOut_, {})) updateConstraint(*constraint);
}

void LayoutEngine::layout(std::vector<Ref<UIView>>& needingLayout) {
  flush();
  if (removedSinceRetry_ && !leftOut_.empty()) retryLeftOut();
  solver_.updateVariables();
  writeFrames(root_, nullptr, needingLayout);
}

void LayoutEngine::keepUnconstrained(vxsolver::SolverVariable& variable, double value) const {
  if (!solver_.hasVariable(variable)) variable.setValue(value);
}

void LayoutEngine::writeFrames(UIView& view, const Box* parentBox, std::vector<Ref<UIView>>& needingLayout) {
  Box& box = boxes_.at(&view);
  bool changed = false;
  if (!view.translatesAutoresizingMask_) {
    CGRect solved{view.frame_.origin, {box.width.value(), box.height.value()}};
    if (parentBox) {
      // A position no constraint reaches stays where the frame puts it in
      // its superview, so the view moves with it (a reused cell's row).
      keepUnconstrained(box.left, parentBox->left.value() + view.frame_.origin.x);
      keepUnconstrained(box.top, parentBox->top.value() + view.frame_.origin.y);
      solved.origin = {box.left.value() - parentBox->left.value(), box.top.value() - parentBox->top.value()};
    }
    if (!nearlyEqual(solved, view.frame_)) {
      view.frame_ = solved;
      changed = true;
    }
  }
  if (box.contentWidth || box.contentHeight) writeContentSize(view, box);
  if (changed || view.needsLayout_) {
    view.needsLayout_ = false;
    needingLayout.push_back(view.selfRef());
  }
  for (const auto& subview : view.subviews_) writeFrames(*subview, &box, needingLayout);
}
