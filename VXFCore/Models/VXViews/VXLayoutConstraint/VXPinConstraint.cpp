/*
 * Reads and writes one pin of a view. isEnabled and constant consult the view's
 * enabledPinConstraintsDictionary, keyed by the attribute's raw value, and otherwise fall back to
 * measuring the current frames. setConstant moves the UIKit frame directly, and nsLayoutConstraint
 * builds the matching constraint to the parent's safe-area item. Every method goes through the
 * weak view reference, so a freed view reads as disabled.
 */
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXPinConstraint.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "logging/Log.h"

bool VXPinConstraint::isEnabled() const {
  Ref<VXView> view = vxView();
  return view && view->enabledPinConstraintsDictionary().contains(rawValue(attribute_));
}

CGFloat VXPinConstraint::constant() const {
  // at() finds the key here because isEnabled has just checked for it.
  if (isEnabled()) return vxView()->enabledPinConstraintsDictionary().at(rawValue(attribute_));
  // A disabled pin reports what the frames say now: a view at x = 20 gives a left constant of 20.
  // Without a view or a parent the constant is 0.
  return currentConstantWithSuperview().value_or(0);
}

void VXPinConstraint::setConstant(CGFloat constant) {
  if (!isEnabled()) {
    VXFLog::log()->error("Cannot update disabled pinConstraint constant");
    fatalError("Cannot update disabled pinConstraint constant");
  }
  // Only the frame changes here; the constant itself is not stored.
  updateViewFrameWithConstant(constant);
}

std::optional<CGFloat> VXPinConstraint::currentConstantWithSuperview() const {
  Ref<VXView> view = vxView();
  if (!view) {
    VXFLog::log()->error("Tried to calculate constant without vxView");
    return std::nullopt;
  }
  Ref<VXView> parent = view->superview();
  if (!parent) {
    VXFLog::log()->debug("Tried to calculate constant without superview");
    return std::nullopt;
  }
  // Insets count only when the parent is a root, one with no superview. For nested parents the
  // distances are measured from the parent's frame edges.
  UIEdgeInsets insets = parent->superview() ? UIEdgeInsetsZero : parent->view()->safeAreaInsets();
  CGRect f = view->view()->frame();
  CGRect pf = parent->view()->frame();
  switch (attribute_) {
    case VXLayoutAttribute::left: return CGRectGetMinX(f);
    // Right and bottom are distances from the parent's far edge. In a 375-wide parent, a view
    // spanning x 20 to 335 gives 375 - 335 = 40.
    case VXLayoutAttribute::right: return CGRectGetWidth(pf) - CGRectGetMaxX(f);
    case VXLayoutAttribute::top: return CGRectGetMinY(f) - insets.top;
    // With a parent height of 800, a view maxY of 700 and a bottom inset of 34, the constant is
    // 800 - 700 - 34 = 66.
    case VXLayoutAttribute::bottom: return CGRectGetHeight(pf) - CGRectGetMaxY(f) - insets.bottom;
    case VXLayoutAttribute::width: return CGRectGetWidth(f);
    case VXLayoutAttribute::height: return CGRectGetHeight(f);
    default:
      VXFLog::log()->error("Not supported attribute in VXPinConstraints: " + std::to_string(rawValue(attribute_)));
      fatalError("Not supported attribute in VXPinConstraints");
  }
}

// When the opposite pin is enabled, its stored constant is kept by resizing instead of moving.
// With a superview width of 375, a right pin of 20 and a new left of 40, x becomes 40 and the
// width becomes 375 - 20 - 40 = 315.
void VXPinConstraint::updateViewFrameWithConstant(CGFloat c) const {
  Ref<VXView> vx = unwrap(vxView());
  Ref<UIView> v = vx->view();
  Ref<UIView> superview = unwrap(v->superview());
  UIEdgeInsets insets = superview->safeAreaInsets();
  CGFloat W = CGRectGetWidth(superview->frame()), H = CGRectGetHeight(superview->frame());
  // enabled builds a fresh pin for the other attribute. stored expects that pin to be enabled and
  // is called only after enabled returns true.
  auto enabled = [&](VXLayoutAttribute attribute) { return vx->getPinConstraintFor(attribute)->isEnabled(); };
  auto stored = [&](VXLayoutAttribute attribute) {
    return vx->enabledPinConstraintsDictionary().at(rawValue(attribute));
  };
  // A UIKit frame is a value, so it is copied out, edited and set back.
  auto change = [&](auto&& edit) {
    CGRect frame = v->frame();
    edit(frame);
    v->setFrame(frame);
  };
  using A = VXLayoutAttribute;
  switch (attribute_) {
    case A::left:
      change([&](CGRect& f) { f.origin.x = c; });
      if (enabled(A::right)) change([&](CGRect& f) { f.size.width = W - stored(A::right) - c; });
      break;
    case A::right:
      if (enabled(A::left)) change([&](CGRect& f) { f.size.width = W - stored(A::left) - c; });
      else change([&](CGRect& f) { f.origin.x = W - c - f.size.width; });
      break;
    case A::width:
      change([&](CGRect& f) { f.size.width = c; });
      if (enabled(A::right)) change([&](CGRect& f) { f.origin.x = W - stored(A::right) - c; });
      break;
    case A::top:
      // Top is measured below the safe-area top inset, so c = 0 puts the view just under it.
      change([&](CGRect& f) { f.origin.y = c + insets.top; });
      if (enabled(A::bottom))
        change([&](CGRect& f) { f.size.height = H - stored(A::bottom) - c - insets.top - insets.bottom; });
      break;
    case A::bottom:
      if (enabled(A::top))
        change([&](CGRect& f) { f.size.height = H - stored(A::top) - c - insets.top - insets.bottom; });
      else change([&](CGRect& f) { f.origin.y = H - c - f.size.height - insets.bottom; });
      break;
    case A::height:
      change([&](CGRect& f) { f.size.height = c; });
      if (enabled(A::bottom)) change([&](CGRect& f) { f.origin.y = H - stored(A::bottom) - c - insets.bottom; });
      break;
    // Attributes other than the six pin attributes leave the frame as it is.
    default: break;
  }
}

Ref<NSLayoutConstraint> VXPinConstraint::nsLayoutConstraint() const {
  // unwrap stops on an attribute with no toolkit equivalent, and the default case stops on any
  // other non-pin attribute.
  NSLayoutAttribute a = unwrap(toNSLayoutAttribute(attribute_));
  Ref<VXView> vx = unwrap(vxView());
  Ref<VXView> parent = unwrap(vx->superview());
  id v = vx->view();
  id guide = VXLayoutConstraint::safeAreaLayoutGuideForView(parent->view());
  Ref<NSLayoutConstraint> constraint;
  switch (attribute_) {
    case VXLayoutAttribute::left:
    case VXLayoutAttribute::top:
      constraint = NSLayoutConstraint::constraintWithItem(v, a, NSLayoutRelationEqual, guide, a, 1.0, constant());
      break;
    case VXLayoutAttribute::right:
    case VXLayoutAttribute::bottom:
      // Right and bottom put the guide first, so a positive constant keeps the view inside the
      // guide: guide.right = view.right + 20.
      constraint = NSLayoutConstraint::constraintWithItem(guide, a, NSLayoutRelationEqual, v, a, 1.0, constant());
      break;
    case VXLayoutAttribute::width:
    case VXLayoutAttribute::height:
      // Width and height relate to no item, giving view.width = constant.
      constraint = NSLayoutConstraint::constraintWithItem(v, a, NSLayoutRelationEqual, nullptr,
                                                          NSLayoutAttributeNotAnAttribute, 1.0, constant());
      break;
    default: fatalError("Cannot generate nsLayoutConstraint for " + attributeDescription(attribute_));
  }
  // The shared identifier tells pin constraints apart from other constraints on the same views.
  constraint->setIdentifier(nsLayoutConstraintIdentifier);
  return constraint;
}

void VXPinConstraint::declareRuntimeFace(objc::ClassDeclaration<VXPinConstraint>& d) {
  d.property("constant", &VXPinConstraint::constant, &VXPinConstraint::setConstant);
  d.method("isEnabled", &VXPinConstraint::isEnabled);
}
