// Applying the constraints of a view tree, and the pins of views.
#include <algorithm>
#include <sstream>

#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/CoreClassNames.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

namespace {

using Attribute = VXLayoutAttribute;

// Collects the constraints this UIView itself holds whose identifier is the pin identifier.
// Constraints held by its subviews, or tagged otherwise, are left out.
std::vector<Ref<NSLayoutConstraint>> pinConstraintsHeldBy(const UIView& view) {
  std::vector<Ref<NSLayoutConstraint>> pins;
  std::ranges::copy_if(view.constraints(), std::back_inserter(pins), [](const Ref<NSLayoutConstraint>& constraint) {
    return constraint->identifier() == VXPinConstraint::nsLayoutConstraintIdentifier;
  });
  return pins;
}

std::string printed(CGFloat value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

// Applying the constraints of the tree -----------------------------------

void VXView::applyAllConstraints() {
  // Everything works from the root, because the root's list holds the rules of the whole tree.
  // Only the root translates its autoresizing mask, unless it is a cell's content view.
  Ref<VXView> root = rootSuperviewOf(selfRef());
  updateTranslatesAutoresizingMaskIntoConstraints(false, root);
  if (!isRootContentViewOfVXCell(root)) root->view()->setTranslatesAutoresizingMaskIntoConstraints(true);
  // The steps run in a fixed order: old pins are cleared, every rule is reset, fresh pins are
  // added, and only then are the rules installed.
  root->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  // A copy: installing must not depend on the list staying as it is.
  Constraints constraints = root->constraintsArray();
  for (const Ref<VXLayoutConstraint>& constraint : constraints) constraint->resetNSLayoutConstraintIfNeeded();
  root->addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
  for (const Ref<VXLayoutConstraint>& constraint : constraints) constraint->applyNSLayoutConstraintIn(root);
}

void VXView::applyAllConstraintsForEdit(const Ref<UIView>& screenContainerView) {
  // Installs the tree's rules and pins just long enough for layoutIfNeeded to give the views their
  // frames. It then removes them all and hands the tree back to autoresizing translation, so the
  // computed frames stay with no constraints left active.
  Ref<VXView> root = rootSuperviewOf(selfRef());
  Ref<UIView> superview = unwrap(view()->superview());
  root->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  removeAllConstraintsOfViewAndSubviews(root);
  updateTranslatesAutoresizingMaskIntoConstraints(false, root);
  Constraints constraints = root->constraintsArray();
  for (const Ref<VXLayoutConstraint>& constraint : constraints) constraint->applyNSLayoutConstraintIn(root);
  root->addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
  root->view()->layoutIfNeeded();
  if (screenContainerView) screenContainerView->layoutIfNeeded();
  for (const Ref<VXLayoutConstraint>& constraint : constraints) constraint->resetNSLayoutConstraintIfNeeded();
  // UIKit holds an activated pin between a view and its parent on the parent UIView. For this view
  // that parent can lie outside the root's subtree, which the next line walks, so its pins are
  // deactivated here.
  NSLayoutConstraint::deactivateConstraints(pinConstraintsHeldBy(*superview));
  root->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
  updateTranslatesAutoresizingMaskIntoConstraints(true, root);
  // Subviews now translate their frames into constraints, except those inside a VXStackView, while
  // the root does not.
  root->view()->setTranslatesAutoresizingMaskIntoConstraints(false);
  root->view()->layoutIfNeeded();
}

// Children are set before their parent. A view whose model parent is a VXStackView always gets
// false, whatever translates asks for.
void VXView::updateTranslatesAutoresizingMaskIntoConstraints(bool translates, const Ref<VXView>& view) {
  for (const Ref<VXView>& subview : view->subviews())
    updateTranslatesAutoresizingMaskIntoConstraints(translates, subview);
  Ref<VXView> parent = view->superview();
  view->view()->setTranslatesAutoresizingMaskIntoConstraints(
      parent && isKindOfClassNamed(*parent, "VXStackView") ? false : translates);
}

// Removes every constraint each UIView in the tree holds, children first, pins and others alike.
void VXView::removeAllConstraintsOfViewAndSubviews(const Ref<VXView>& view) {
  for (const Ref<VXView>& subview : view->subviews()) removeAllConstraintsOfViewAndSubviews(subview);
  Ref<UIView> uiView = view->view();
  uiView->removeConstraints(uiView->constraints());
}

bool VXView::isRootContentViewOfVXCell(const Ref<VXView>& view) const {
  // Without a VXCell class in the runtime the answer is false. Otherwise it is true when any
  // indexed cell has this view as its contentView.
  ObjCClass* cellClass = NSClassFromStringVexluneSafe(CoreClassNames::VXCell);
  if (!cellClass) return false;
  for (const Ref<VXObject>& object : view->objectUniqueIdIndexer()->allAvailableIndexedObjects())
    if (object->isKindOfClass(cellClass) && objc::send<id>(object, "contentView") == view) return true;
  return false;
}

// Pins -------------------------------------------------------------------

Ref<VXPinConstraint> VXView::getPinConstraintFor(VXLayoutAttribute attribute) const {
  return VXPinConstraint::pin(attribute, selfRef());
}

// Returns one pin per key of enabledPinConstraints_, in the map's order. Each key is a raw
// attribute value turned back into an attribute.
std::vector<Ref<VXPinConstraint>> VXView::enabledPinConstraintsArray() const {
  std::vector<Ref<VXPinConstraint>> pins;
  for (const auto& [raw, constant] : enabledPinConstraints_)
    pins.push_back(getPinConstraintFor(unwrap(VXLayoutAttributeFromRawValue(raw))));
  return pins;
}

std::vector<VXLayoutAttribute> VXView::getEnabledPinConstraintAttributesArray() const {
  std::vector<VXLayoutAttribute> attributes;
  for (const Ref<VXPinConstraint>& pin : enabledPinConstraintsArray()) attributes.push_back(pin->attribute());
  return attributes;
}

void VXView::addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded() {
  // Only views in pin mode get pins, but the walk still enters every subview, so a pin-mode view
  // below a constraint-mode one is reached.
  if (constraintsMode_ == VXViewConstraintsMode::pinConstraints) addPinNSLayoutConstraints();
  for (const Ref<VXView>& subview : subviews()) subview->addPinNSLayoutConstraintsToViewAndSubviewsIfNeeded();
}

// Activates the enabled pins, then adds proportional constraints, tagged as pins, for each axis
// the enabled pins leave unfixed, taken from the current frames. A view without a model parent
// gets nothing.
void VXView::addPinNSLayoutConstraints() {
  Ref<VXView> parent = superview();
  if (!parent) return;
  std::vector<Ref<NSLayoutConstraint>> pins;
  for (const Ref<VXPinConstraint>& pin : enabledPinConstraintsArray()) pins.push_back(pin->nsLayoutConstraint());
  NSLayoutConstraint::activateConstraints(pins);

  Ref<UIView> v = view(), pv = parent->view();
  CGRect f = v->frame(), pf = pv->frame();
  // The ratios below divide by the parent's width and height. When either of them, or the view's
  // width, is not positive, only the enabled pins stay active and a warning is logged.
  if (!(CGRectGetWidth(f) > 0 && CGRectGetWidth(pf) > 0 && CGRectGetHeight(pf) > 0)) {
    VXFLog::log()->warning("Tried to add PinConstraints with " + printed(CGRectGetWidth(f)) + " - " +
                           printed(CGRectGetWidth(pf)) + " - " + printed(CGRectGetHeight(pf)));
    return;
  }
  auto enabled = [this](Attribute attribute) { return enabledPinConstraints_.contains(rawValue(attribute)); };
  auto proportional = [&](NSLayoutAttribute attribute, CGFloat multiplier) {
    return NSLayoutConstraint::constraintWithItem(v, attribute, NSLayoutRelationEqual, pv, attribute, multiplier, 0);
  };
  // Gives m with child centre = m × parent centre. A parent 200 wide with child midX 50 gives 50 /
  // 100 = 0.5, and a midX of 0 gives 0.0001 instead of 0.
  auto centreMultiplier = [](CGFloat middle, CGFloat size) {
    CGFloat multiplier = middle / (size / 2.0);
    return multiplier == 0.0 ? 0.0001 : multiplier;
  };
  std::vector<Ref<NSLayoutConstraint>> added;
  // Width counts as fixed by a width pin, or by left and right together. Otherwise it follows the
  // parent: a view 50 wide in a parent 200 wide gets multiplier 0.25. The height check mirrors
  // this.
  if (!enabled(Attribute::width) && !(enabled(Attribute::left) && enabled(Attribute::right)))
    added.push_back(proportional(NSLayoutAttributeWidth, CGRectGetWidth(f) / CGRectGetWidth(pf)));
  if (!enabled(Attribute::height) && !(enabled(Attribute::top) && enabled(Attribute::bottom)))
    added.push_back(proportional(NSLayoutAttributeHeight, CGRectGetHeight(f) / CGRectGetHeight(pf)));
  // Horizontal position follows the parent's centre only when neither left nor right is pinned.
  // The vertical check mirrors this.
  if (!enabled(Attribute::left) && !enabled(Attribute::right))
    added.push_back(proportional(NSLayoutAttributeCenterX, centreMultiplier(CGRectGetMidX(f), CGRectGetWidth(pf))));
  if (!enabled(Attribute::top) && !enabled(Attribute::bottom))
    added.push_back(proportional(NSLayoutAttributeCenterY, centreMultiplier(CGRectGetMidY(f), CGRectGetHeight(pf))));
  // The pin identifier lets pinConstraintsHeldBy find these again, so they are cleared together
  // with the enabled pins.
  for (const Ref<NSLayoutConstraint>& constraint : added)
    constraint->setIdentifier(VXPinConstraint::nsLayoutConstraintIdentifier);
  NSLayoutConstraint::activateConstraints(added);
}

void VXView::removeAllPinNSLayoutConstraintsFromViewAndSubviews() {
  NSLayoutConstraint::deactivateConstraints(pinConstraintsHeldBy(*view()));
  for (const Ref<VXView>& subview : subviews()) subview->removeAllPinNSLayoutConstraintsFromViewAndSubviews();
}

// Counts the enabled pins on the attribute's axis, including the attribute itself, and allows
// enabling while fewer than two are on. With left and width enabled, right is refused. Any
// attribute outside these six is fatal.
bool VXView::canEnablePinConstraint(VXLayoutAttribute attribute) const {
  std::vector<Attribute> axis;
  switch (attribute) {
    case Attribute::left:
    case Attribute::right:
    case Attribute::width: axis = {Attribute::right, Attribute::left, Attribute::width}; break;
    case Attribute::top:
    case Attribute::bottom:
    case Attribute::height: axis = {Attribute::top, Attribute::bottom, Attribute::height}; break;
    default: fatalError("Not supported attribute");
  }
  return std::ranges::count_if(axis, [this](Attribute a) { return getPinConstraintFor(a)->isEnabled(); }) < 2;
}

void VXView::enablePinConstraint(VXLayoutAttribute attribute) {
  // Stores the pin's current constant under the raw attribute. No axis check happens here; the
  // method below does that.
  CGFloat constant = getPinConstraintFor(attribute)->constant();
  enabledPinConstraints_[rawValue(attribute)] = constant;
}

void VXView::enablePinConstraintAndDisableOppositeOneIfNeeded(VXLayoutAttribute attribute) {
  // When two other pins on the axis are already enabled, one is disabled first. With left and
  // width enabled, enabling right drops width and leaves left and right.
  if (!canEnablePinConstraint(attribute) && !getPinConstraintFor(attribute)->isEnabled()) {
    switch (attribute) {
      case Attribute::right:
      case Attribute::left: disablePinConstraint(Attribute::width); break;
      case Attribute::width: disablePinConstraint(Attribute::right); break;
      case Attribute::top:
      case Attribute::bottom: disablePinConstraint(Attribute::height); break;
      case Attribute::height: disablePinConstraint(Attribute::bottom); break;
      default: break;
    }
  }
  enablePinConstraint(attribute);
}

void VXView::disablePinConstraint(VXLayoutAttribute attribute) { enabledPinConstraints_.erase(rawValue(attribute)); }

void VXView::recalculateConstantsOfPinConstraints() {
  for (const Ref<VXPinConstraint>& pin : enabledPinConstraintsArray())
    enabledPinConstraints_[rawValue(pin->attribute())] = unwrap(pin->currentConstantWithSuperview());
  for (const Ref<VXView>& subview : subviews()) subview->recalculateConstantsOfPinConstraints();
}

void VXView::updateConstantOfPinConstraint(VXLayoutAttribute attribute, CGFloat newValue) {
  getPinConstraintFor(attribute)->setConstant(newValue);
  // Writing the key also enables the attribute if it was off, since "enabled" means "present in
  // the map".
  enabledPinConstraints_[rawValue(attribute)] = newValue;
}

void VXView::enableDefaultPinConstraints() {
  setConstraintsMode(VXViewConstraintsMode::pinConstraints);
  // The map is emptied before the defaults are read and replaced whole afterwards, so no earlier
  // pin survives.
  enabledPinConstraints_.clear();
  PinConstraintsDictionary pins;
  for (const Ref<VXPinConstraint>& pin : defaultEnabledPinConstraintsArray())
    pins[rawValue(pin->attribute())] = pin->constant();
  enabledPinConstraints_ = std::move(pins);
}

std::vector<Ref<VXPinConstraint>> VXView::defaultEnabledPinConstraintsArray() const {
  auto isAny = [this](std::initializer_list<const char*> names) {
    return std::ranges::any_of(names, [this](const char* name) { return isKindOfClassNamed(*this, name); });
  };
  std::vector<Attribute> attributes = {Attribute::left, Attribute::top, Attribute::width, Attribute::height};
  const std::string& name = className();
  // Class checks run in order and the first match wins; the two plugin views match by exact class
  // name. The first group gets all four edges, the second gets left, top, right and height,
  // VXLabel gets left, top and height, and any other view gets left, top, width and height.
  if (isAny({"VXTableView", "VXCollectionView", "VXBlurView", "VXScrollView", "VXStackView", "VXWebView"}))
    attributes = {Attribute::left, Attribute::top, Attribute::right, Attribute::bottom};
  else if (isAny({"VXMapView", "VXSearchBar", "VXDatePicker", "VXPickerView"}) ||
           name == "VXFPlugins.VXYouTubePlayerView" || name == "VXFPlugins.VXLottieAnimationView")
    attributes = {Attribute::left, Attribute::top, Attribute::right, Attribute::height};
  else if (isAny({"VXLabel"})) attributes = {Attribute::left, Attribute::top, Attribute::height};
  std::vector<Ref<VXPinConstraint>> pins;
  for (Attribute attribute : attributes) pins.push_back(getPinConstraintFor(attribute));
  return pins;
}
