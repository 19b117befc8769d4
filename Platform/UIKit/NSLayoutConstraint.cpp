/*
 * Builds, checks, activates and describes layout constraints, and declares them to the runtime.
 * constraintWithItem checks every argument before storing any, throwing through invalidConstraint,
 * so a constraint made by the factory is never half-valid. setActive maps each item to its view (a
 * guide to its owning view) and hands the constraint to the nearest common ancestor found by
 * nearestCommonAncestor. The setters log and ignore bad values instead of throwing, and they tell
 * the holding view through constraintDidChange only when a value really changes. description gives
 * the readable form that every log message uses.
 */
#include "Platform/UIKit/NSLayoutConstraint.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/UILayoutGuide.h"
#include "Platform/UIKit/UIView.h"

namespace {

// Problems found after creation are written to standard error, not thrown, so a refused activation
// or setter call leaves the constraint as it was.
void logConstraintIssue(const std::string& message) {
  std::fprintf(stderr, "NSLayoutConstraint: %s\n", message.c_str());
}

// Each factory check ends here: the exception text is the factory's full selector followed by the
// reason.
[[noreturn]] void invalidConstraint(const std::string& reason) {
  throw NSException(NSException::InvalidArgument,
                    "+[NSLayoutConstraint constraintWithItem:attribute:relatedBy:toItem:attribute:multiplier:"
                    "constant:]: " +
                        reason);
}

// Only views and layout guides may be items; any other object is refused by the factory.
bool isLayoutItem(const id& item) { return cast<UIView>(item) || cast<UILayoutGuide>(item); }

const char* attributeName(NSLayoutAttribute attribute) {
  // Indexed directly by raw attribute value, so the order must follow the enum from 0 to 20.
  static const char* const names[] = {"notAnAttribute",
                                      "left",
                                      "right",
                                      "top",
                                      "bottom",
                                      "leading",
                                      "trailing",
                                      "width",
                                      "height",
                                      "centerX",
                                      "centerY",
                                      "lastBaseline",
                                      "firstBaseline",
                                      "leftMargin",
                                      "rightMargin",
                                      "topMargin",
                                      "bottomMargin",
                                      "leadingMargin",
                                      "trailingMargin",
                                      "centerXWithinMargins",
                                      "centerYWithinMargins"};
  // Values outside 0..20 print "?" rather than reading past the table.
  return NSLayoutAttributeIsValid(attribute) ? names[attribute] : "?";
}

std::string itemName(const id& item) {
  // Items are held weakly, so a released item prints "(gone)"; a live one prints class name and
  // address, e.g. "UIView:0x1".
  if (!item) return "(gone)";
  std::ostringstream out;
  out << item->className() << ":" << static_cast<const void*>(item.get());
  return out.str();
}

UIView* nearestCommonAncestor(UIView* a, UIView* b) {
  // Walks up from a and returns the first ancestor whose subtree holds b; null when a's chain runs
  // out with no match, i.e. the two are in different trees.
  for (UIView* candidate = a; candidate; candidate = candidate->superview().get())
    if (b->isDescendantOfView(candidate)) return candidate;
  return nullptr;
}

}  // namespace

Ref<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(const id& view1, NSLayoutAttribute attr1,
                                                               NSLayoutRelation relation, const id& view2,
                                                               NSLayoutAttribute attr2, CGFloat multiplier,
                                                               CGFloat constant) {
  if (!view1) invalidConstraint("a constraint needs a first item");
  if (!isLayoutItem(view1) || (view2 && !isLayoutItem(view2)))
    invalidConstraint("items must be views or layout guides");
  // notAnAttribute is allowed only as the second attribute, which the check below ties to having
  // no second item.
  if (!NSLayoutAttributeIsValid(attr1) || attr1 == NSLayoutAttributeNotAnAttribute || !NSLayoutAttributeIsValid(attr2))
    invalidConstraint("unknown layout attribute");
  // Relations have the raw values -1, 0 and 1; anything else is refused with its number.
  if (relation < NSLayoutRelationLessThanOrEqual || relation > NSLayoutRelationGreaterThanOrEqual)
    invalidConstraint("unknown layout relation " + std::to_string(relation));
  if (!std::isfinite(multiplier) || !std::isfinite(constant))
    invalidConstraint("multiplier and constant must be finite");
  // A second item with notAnAttribute, or a second attribute with no item, throws.
  if ((view2 != nullptr) != (attr2 != NSLayoutAttributeNotAnAttribute))
    invalidConstraint("a second item and a second attribute go together");
  bool isSize = NSLayoutAttributeIsSize(attr1);
  // A position needs a second item and a nonzero multiplier: top == 0 * other.top + 20 would
  // really be a position equal to a constant.
  if (!isSize && (!view2 || multiplier == 0))
    invalidConstraint("a position cannot equal a constant (" + std::string(attributeName(attr1)) + ")");
  if (view2 && isSize != NSLayoutAttributeIsSize(attr2)) invalidConstraint("a position cannot be related to a size");
  // E.g. left related to top is refused; size attributes skip this test, so width may relate to
  // height.
  if (view2 && !isSize && NSLayoutAttributeIsVertical(attr1) != NSLayoutAttributeIsVertical(attr2))
    invalidConstraint("a horizontal position cannot be related to a vertical one");

  // The new constraint has no container, so it starts inactive.
  auto constraint = std::make_shared<NSLayoutConstraint>();
  constraint->firstItem_ = view1;
  constraint->firstAttribute_ = attr1;
  constraint->relation_ = relation;
  constraint->secondItem_ = view2;
  constraint->secondAttribute_ = attr2;
  constraint->multiplier_ = multiplier;
  constraint->constant_ = constant;
  return constraint;
}

Ref<UIView> NSLayoutConstraint::viewOfItem(const id& item) {
  // A guide stands for the view that owns it; anything else is cast to a view, giving null when it
  // is not one.
  if (auto guide = cast<UILayoutGuide>(item)) return guide->owningView();
  return cast<UIView>(item);
}

void NSLayoutConstraint::activateConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints) {
  // Null entries are skipped; a constraint that cannot activate only logs, and the rest still run.
  for (const auto& constraint : constraints)
    if (constraint) constraint->setActive(true);
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints)
    if (constraint) constraint->setActive(false);
}

void NSLayoutConstraint::setActive(bool active) {
  // Setting the state it already has does nothing.
  if (active == isActive()) return;
  if (!active) {
    container()->removeConstraint(selfRef());
    return;
  }
  auto first = viewOfItem(firstItem());
  // Whether there is a second item is read from the attribute, not the weak item, so a released
  // second item is reported as gone rather than treated as a one-item constraint.
  bool hasSecond = secondAttribute_ != NSLayoutAttributeNotAnAttribute;
  auto second = hasSecond ? viewOfItem(secondItem()) : nullptr;
  if (!first || (hasSecond && !second)) {
    logConstraintIssue("cannot activate " + description() + ": an item is gone");
    return;
  }
  // A one-item constraint is held by its own view.
  UIView* holder = second ? nearestCommonAncestor(first.get(), second.get()) : first.get();
  if (!holder) {
    logConstraintIssue("cannot activate " + description() +
                       ": its items have no common ancestor (they are in different view trees)");
    return;
  }
  holder->addConstraint(selfRef());
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
  // Infinities and NaN are refused before the comparison below.
  if (!std::isfinite(constant)) {
    logConstraintIssue("ignored a constant that is not finite for " + description());
    return;
  }
  if (constant == constant_) return;
  constant_ = constant;
  // Only an active constraint has a holder to tell; an inactive one just keeps the new value.
  if (auto holder = container()) holder->constraintDidChange(*this);
}

void NSLayoutConstraint::setPriority(UILayoutPriority priority) {
  // Written as a negation so that NaN fails too; e.g. 0 or 1001 is refused.
  if (!(priority > 0 && priority <= UILayoutPriorityRequired)) {
    logConstraintIssue("ignored priority " + std::to_string(priority) + ": priorities are 1 to 1000");
    return;
  }
  if (priority == priority_) return;
  auto holder = container();
  // Only crossing the required line while active is refused; moving between optional values such
  // as 250 and 750, or any change on an inactive constraint, goes through.
  if (holder && (priority == UILayoutPriorityRequired) != (priority_ == UILayoutPriorityRequired)) {
    logConstraintIssue("cannot turn an active constraint between required and optional: " + description());
    return;
  }
  priority_ = priority;
  if (holder) holder->constraintDidChange(*this);
}

std::string NSLayoutConstraint::description() const {
  static const char* const relations[] = {"<=", "==", ">="};
  std::ostringstream out;
  out << "<NSLayoutConstraint ";
  if (!identifier_.empty()) out << "'" << identifier_ << "' ";
  // relation_ + 1 maps the raw values -1..1 onto the three entries.
  out << itemName(firstItem()) << "." << attributeName(firstAttribute_) << " " << relations[relation_ + 1] << " ";
  if (secondAttribute_ != NSLayoutAttributeNotAnAttribute) {
    // A multiplier of 1 is left out, and a negative constant prints as " - " and its absolute
    // value, e.g. -10 gives " - 10".
    if (multiplier_ != 1) out << multiplier_ << "*";
    out << itemName(secondItem()) << "." << attributeName(secondAttribute_);
    if (constant_ != 0) out << (constant_ < 0 ? " - " : " + ") << std::abs(constant_);
  } else {
    // A one-item constraint prints its constant right after the relation, e.g. "UIView:0x1.width
    // == 44".
    out << constant_;
  }
  // The priority is shown only when it is not required, e.g. " @750".
  if (priority_ != UILayoutPriorityRequired) out << " @" << priority_;
  out << ">";
  return out.str();
}

void NSLayoutConstraint::declareRuntimeFace(objc::ClassDeclaration<NSLayoutConstraint>& d) {
  using C = NSLayoutConstraint;
  d.classMethod("constraintWithItem:attribute:relatedBy:toItem:attribute:multiplier:constant:", &C::constraintWithItem);
  // Elements that are not constraints are passed over, not refused.
  auto constraintsOf = [](const Ref<NSArray>& array) {
    std::vector<Ref<NSLayoutConstraint>> constraints;
    if (array)
      for (const id& object : *array)
        if (auto constraint = cast<NSLayoutConstraint>(object)) constraints.push_back(constraint);
    return constraints;
  };
  d.classMethod("activateConstraints:",
                [constraintsOf](Ref<NSArray> array) { activateConstraints(constraintsOf(array)); });
  d.classMethod("deactivateConstraints:",
                [constraintsOf](Ref<NSArray> array) { deactivateConstraints(constraintsOf(array)); });
  d.method("firstItem", &C::firstItem);
  d.method("secondItem", &C::secondItem);
  d.method("firstAttribute", &C::firstAttribute);
  d.method("secondAttribute", &C::secondAttribute);
  d.method("relation", &C::relation);
  d.method("multiplier", &C::multiplier);
  d.property("constant", &C::constant, &C::setConstant);
  d.property("priority", &C::priority, &C::setPriority);
  // Active is exposed both as a property and as the isActive getter name.
  d.property("active", &C::isActive, &C::setActive);
  d.method("isActive", &C::isActive);
  d.property("identifier", &C::identifier, &C::setIdentifier);
}
