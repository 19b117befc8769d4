/*
 * Keeps a model tree of views in step with the UIKit views behind it. Each model owns a backing
 * UIView, either created on the main thread from its class name or adopted as given. The tree
 * operations change the subview list, the UIView hierarchy and the unique-id index together. The
 * tree's layout rules live only in the root's constraint list, which addConstraint and
 * removeConstraint reach by climbing superview links, so insertion carries a subview's rules into
 * the new root and removal splits the old root's list.
 */
#include "VXFCore/Models/VXViews/VXView/VXView.h"

#include <algorithm>
#include <future>
#include <thread>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"

namespace {

/// The thread the library was loaded on: the process's main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

// An insertion index may equal the count, which appends. An index below zero or past the count is
// fatal.
void checkIndex(NSInteger index, size_t count) {
  if (index < 0 || static_cast<size_t>(index) > count) fatalError("Index out of range");
}

// Drops every entry that is this very object, compared by pointer.
void removeIdentical(VXView::Subviews& subviews, const VXView* view) {
  std::erase_if(subviews, [view](const Ref<VXView>& subview) { return subview.get() == view; });
}

}  // namespace

bool VXView::isCurrentApplicationRunning() {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // Returns true only when a current application exists, answers isRunning and returns true from
  // it. Any missing step reads as not running.
  return application && application->respondsToSelector("isRunning") && objc::send<bool>(application, "isRunning");
}

// Initialisers -----------------------------------------------------------

id VXView::init() {
  // Always stops. A bare class name gets the VXFCore prefix in the message, so VXView reads as
  // VXFCore.VXView.
  std::string name = className();
  if (name.find('.') == std::string::npos) name = "VXFCore." + name;
  fatalError("Use of unimplemented initializer 'init()' for class '" + name + "'");
}

id VXView::initWithFrame(const CGRect& frame) {
  VXModel::init();
  createViewWithFrame(frame);
  return self();
}

id VXView::initWithView(const Ref<UIView>& view) {
  // Unlike setStoredView, this sets the constraint list directly, so no change is reported for
  // _constraintsArray.
  VXModel::init();
  view_ = view;
  if (view_) view_->setModelObject(self());
  subviews_.emplace();
  constraintsArray_.emplace();
  enabledPinConstraints_.clear();
  setUserInteractionEnabled(true);
  return self();
}

Ref<VXView> VXView::viewWithFrame(const CGRect& frame) {
  auto view = std::make_shared<VXView>();
  view->initWithFrame(frame);
  return view;
}

Ref<VXView> VXView::viewWithView(const Ref<UIView>& view) {
  auto model = std::make_shared<VXView>();
  model->initWithView(view);
  return model;
}

Ref<UIView> VXView::emptyUIViewWithFrame(const CGRect& frame) const {
  // Derives the UIKit class by dropping any module prefix and turning a leading VX into UI, so
  // VXFCore.VXLabel gives UILabel. A missing class, or one that is not a UIView, is fatal.
  std::string name = className();
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(0, dot + 1);
  if (name.starts_with("VX")) name.replace(0, 2, "UI");
  ObjCClass* cls = NSClassFromStringVexluneSafe(name);
  if (!cls) fatalError(kFoundNilWhileUnwrapping);
  auto view = cast<UIView>(cls->createInstance());
  if (!view) castFailure(name, "UIView");
  view->initWithFrame(frame);
  return view;
}

void VXView::runOnMainQueueWithoutDeadlocking(const std::function<void()>& block) {
  // On the main thread the block runs inline. Elsewhere it is queued asynchronously on the main
  // queue and this thread waits, so the main thread never waits on itself. The by-reference
  // capture holds because the wait outlasts the block.
  if (std::this_thread::get_id() == mainThreadId) return block();
  std::promise<void> done;
  DispatchQueue::main().async([&] {
    block();
    done.set_value();
  });
  done.get_future().wait();
}

void VXView::createViewWithFrame(const CGRect& frame) {
  // Only a weak reference goes into the block. Once the view is stored, the model takes its
  // interaction flag from the new UIView.
  WeakRef<VXView> weakSelf = selfRef();
  runOnMainQueueWithoutDeadlocking([weakSelf, frame] {
    if (Ref<VXView> view = weakSelf.lock()) view->setStoredView(view->emptyUIViewWithFrame(frame));
  });
  setUserInteractionEnabled(view()->isUserInteractionEnabled());
}

// Stored fields ----------------------------------------------------------

void VXView::setStoredConstraintsArray(std::optional<Constraints> constraints) {
  constraintsArray_ = std::move(constraints);
  didChangeValueForKey("_constraintsArray");
}

void VXView::setStoredView(Ref<UIView> view) {
  view_ = std::move(view);
  // The view names its model back (weakly), so whoever holds only the view,
  // such as the host's dump and its targets, can reach the model.
  if (view_) view_->setModelObject(self());
  // A new view starts an empty model tree: subviews, the constraint list and the pins are all
  // reset.
  subviews_.emplace();
  setStoredConstraintsArray(Constraints());
  enabledPinConstraints_.clear();
}

Ref<UIView> VXView::view() const {
  // Accessors reaching the UIView through here stop fatally on a model with no view.
  if (!view_) fatalError(kFoundNilWhileImplicitlyUnwrapping);
  return view_;
}

void VXView::viewCastFailure(std::string_view target) const { castFailure(VXView::view()->className(), target); }

bool VXView::isUserInteractionEnabled() const {
  return unwrap(isUserInteractionEnabled_, kFoundNilWhileImplicitlyUnwrapping);
}

void VXView::setUserInteractionEnabled(bool enabled) {
  isUserInteractionEnabled_ = enabled;
  // The model keeps the requested flag, but the UIView is enabled only while the application runs.
  // Asking for true when not running stores true here and false on the UIView.
  view()->setUserInteractionEnabled(isCurrentApplicationRunning() && enabled);
}

// Falls back to the UIView's mode until a mode is set on the model.
UIViewContentMode VXView::contentMode() const { return contentMode_ ? *contentMode_ : view()->contentMode(); }

void VXView::setContentMode(UIViewContentMode mode) {
  contentMode_ = mode;
  view()->setContentMode(mode);
}

Ref<ObjectUniqueIdIndexer> VXView::objectUniqueIdIndexer() const {
  // Climbs to the root, so every view in a tree uses the root's own indexer.
  if (Ref<VXView> parent = superview()) return parent->objectUniqueIdIndexer();
  return ownObjectUniqueIdIndexer();
}

// Tree operations --------------------------------------------------------

VXView::Subviews& VXView::mutableSubviews() { return unwrap(subviews_, kFoundNilWhileImplicitlyUnwrapping); }

const VXView::Subviews& VXView::subviews() const { return unwrap(subviews_, kFoundNilWhileImplicitlyUnwrapping); }

void VXView::refuseSubviewsOfBlurView() const {
  if (isKindOfClassNamed(*this, "VXBlurView")) fatalError("You cannot insert subview at VXBlurView");
}

void VXView::addSubview(const Ref<VXView>& subview) {
  insertSubviewAt(subview, static_cast<NSInteger>(subviews().size()));
}

void VXView::insertSubviewAt(const Ref<VXView>& subview, NSInteger index) {
  refuseSubviewsOfBlurView();
  Subviews& children = mutableSubviews();
  checkIndex(index, children.size());
  // Attaching an attached view would leave it in two parents' lists, and
  // attaching the root of this tree would close a cycle.
  if (subview->superview()) fatalError("Cannot insert a view that already has a superview");
  if (rootSuperviewOf(selfRef()) == subview) fatalError("Cannot insert a view into its own subtree");

  // A parentless subview is the root of its own tree, so this list holds all its rules. They leave
  // it now and are added back after superview is set, which sends them to this tree's root.
  // Re-adding also puts the subview in layoutConstraints mode whenever it had rules.
  Constraints moved = subview->constraintsArray();
  for (const Ref<VXLayoutConstraint>& constraint : moved) subview->removeConstraint(constraint);
  subview->setStoredSuperview(selfRef());
  objectUniqueIdIndexer()->reIndexVXView(subview);
  children.insert(children.begin() + index, subview);
  view()->insertSubviewAtIndex(subview->view(), index);
  for (const Ref<VXLayoutConstraint>& constraint : moved) subview->addConstraint(constraint);
}

void VXView::moveSubviewTo(const Ref<VXView>& subview, NSInteger index) {
  refuseSubviewsOfBlurView();
  Subviews& children = mutableSubviews();
  // The index is checked after removal, against one fewer child. With three children, 2 puts the
  // view last and 3 is fatal.
  if (subview->superview().get() != this) fatalError("Cannot move a view that is not a subview");
  removeIdentical(children, subview.get());
  checkIndex(index, children.size());
  children.insert(children.begin() + index, subview);
  view()->insertSubviewAtIndex(subview->view(), index);
}

void VXView::removeFromSuperview() {
  Ref<VXView> me = selfRef();
  Ref<VXView> oldRoot = rootSuperviewOf(me);
  // The subtree leaves the old tree's index while still linked to it. After the links are cut, the
  // view indexes into its own indexer.
  oldRoot->objectUniqueIdIndexer()->removeVXViewAndSubviews(me);
  view()->removeFromSuperview();
  if (Ref<VXView> parent = superview()) removeIdentical(parent->mutableSubviews(), this);
  superview_.reset();
  objectUniqueIdIndexer()->reIndexVXView(me);

  auto inThisTree = [this](const std::optional<std::string>& uniqueId) {
    return uniqueId && findSubviewWithUniqueId(*uniqueId);
  };
  // Every rule touching a view of this subtree leaves the old root. Only rules whose first view is
  // inside, and whose second view is absent or inside, come back on this view, so rules linking
  // the subtree to the rest are dropped.
  Constraints collected;
  for (const Ref<VXLayoutConstraint>& constraint : oldRoot->constraintsArray())
    if (inThisTree(constraint->firstViewUniqueId()) || inThisTree(constraint->secondViewUniqueId()))
      collected.push_back(constraint);
  for (const Ref<VXLayoutConstraint>& constraint : collected) oldRoot->removeConstraint(constraint);
  for (const Ref<VXLayoutConstraint>& constraint : collected)
    if (inThisTree(constraint->firstViewUniqueId()) &&
        (!constraint->secondViewUniqueId() || inThisTree(constraint->secondViewUniqueId())))
      addConstraint(constraint);
}

void VXView::removeSubviewAt(NSInteger index) {
  // getSubviewAtIndex range-checks the index, so, unlike insertion, an index equal to the count is
  // fatal.
  Ref<VXView> child = getSubviewAtIndex(index);
  child->removeFromSuperview();
}

bool VXView::supportsAddSubview() const {
  // Compares exact class names, so subclasses or module-qualified names answer false.
  const std::string& name = className();
  return name == "VXView" || name == "VXTappableView" || name == "VXStackView" || name == "VXScrollView";
}

Ref<VXView> VXView::findSubviewWithUniqueId(std::string_view uniqueId) const {
  return cast<VXView>(objectUniqueIdIndexer()->actualObject(uniqueId));
}

Ref<VXView> VXView::getSubviewAtIndex(NSInteger index) const {
  const Subviews& children = subviews();
  if (index < 0 || static_cast<size_t>(index) >= children.size()) fatalError("Index out of range");
  return children[static_cast<size_t>(index)];
}

Ref<VXView> VXView::rootSuperviewOf(const Ref<VXView>& view) const {
  Ref<VXView> root = view;
  while (Ref<VXView> parent = root->superview()) root = std::move(parent);
  return root;
}

// The tree's constraint list ---------------------------------------------

const VXView::Constraints& VXView::constraintsArray() const {
  return unwrap(constraintsArray_, kFoundNilWhileImplicitlyUnwrapping);
}

void VXView::setConstraintsArray(Constraints constraints) { setStoredConstraintsArray(std::move(constraints)); }

void VXView::addConstraint(const Ref<VXLayoutConstraint>& constraint) {
  // Switches this view, not the root, to layoutConstraints mode. The rule is appended to the
  // root's list, and duplicates are kept.
  setConstraintsMode(VXViewConstraintsMode::layoutConstraints);
  Ref<VXView> root = rootSuperviewOf(selfRef());
  Constraints constraints = root->constraintsArray();
  constraints.push_back(constraint);
  root->setConstraintsArray(std::move(constraints));
}

void VXView::removeConstraint(const Ref<VXLayoutConstraint>& constraint) {
  Ref<VXView> root = rootSuperviewOf(selfRef());
  Constraints constraints = root->constraintsArray();
  auto it = std::ranges::find(constraints, constraint);
  // A null rule, or one absent from the root's list, is fatal.
  if (!constraint || it == constraints.end()) fatalError("There should be a constraint");
  // That very constraint goes: an equal one earlier in the list is another
  // rule of the tree and stays installed.
  constraints.erase(it);
  root->setConstraintsArray(std::move(constraints));
  constraint->resetNSLayoutConstraintIfNeeded();
}

VXView::Constraints VXView::constraintsArrayOfView() const {
  Constraints result;
  // Filters the root's list for rules that name this view's unique id as their first or second
  // view.
  const std::string& me = uniqueId();
  for (const Ref<VXLayoutConstraint>& constraint : rootSuperviewOf(selfRef())->constraintsArray())
    if (constraint->firstViewUniqueId() == me || constraint->secondViewUniqueId() == me) result.push_back(constraint);
  return result;
}
