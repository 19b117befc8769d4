#pragma once
// One linear layout rule between two layout items (views or layout guides):
//
//   firstItem.firstAttribute  RELATION  multiplier * secondItem.secondAttribute + constant
//
// or, without a second item, `firstItem.firstAttribute RELATION constant`
// (sizes only). Positions are measured in the coordinate space of the view
// that holds the constraint, the nearest common ancestor of its items, so a
// multiplier on a position scales the distance from that view's top-left
// corner (`centerX == superview.centerX * 0.5` puts a view's centre at a
// quarter of its superview's width).
//
// Ownership: an active constraint is held by that view (its `constraints`),
// and the constraint refers to its items and to that view weakly, so views
// and constraints never keep each other alive. A view leaving its tree takes
// the constraints that name it off its former ancestors.
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/UIKit/NSLayoutEnums.h"

class UIView;

class NSLayoutConstraint : public NSObject {
  VX_OBJECT(NSLayoutConstraint, NSObject)
 public:
  NSLayoutConstraint() = default;

  /// A new, inactive constraint. Items are views or layout guides. Throws
  /// NSInvalidArgumentException for a rule that cannot hold: no first item
  /// or attribute, an item of another kind, a second attribute without a
  /// second item (or the reverse), a position equal to a constant, a
  /// position related to a size, the two axes mixed, an unknown attribute or
  /// relation, or a multiplier or constant that is not finite.
  static Ref<NSLayoutConstraint> constraintWithItem(const id& view1, NSLayoutAttribute attr1, NSLayoutRelation relation,
                                                    const id& view2, NSLayoutAttribute attr2, CGFloat multiplier,
                                                    CGFloat constant);

  /// Activates each constraint in order (see setActive).
  static void activateConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints);
  static void deactivateConstraints(const std::vector<Ref<NSLayoutConstraint>>& constraints);

  /// The items; none once an item is gone.
  id firstItem() const { return firstItem_.lock(); }
  id secondItem() const { return secondItem_.lock(); }
  NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
  NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
  NSLayoutRelation relation() const { return relation_; }
  CGFloat multiplier() const { return multiplier_; }

  CGFloat constant() const { return constant_; }
  /// Takes effect at the next layout; an active constraint is replaced in
  /// the solver on its own, the rest of the system stays as it is. A value
  /// that is not finite is logged and ignored.
  void setConstant(CGFloat constant);

  /// 1000 (required) by default.
  UILayoutPriority priority() const { return priority_; }
  /// Priorities are 1 to 1000. Turning an active constraint from required
  /// into optional or back is refused (logged and ignored), as the platform
  /// does; a value out of range is logged and ignored too.
  void setPriority(UILayoutPriority priority);

  /// Whether a view holds the constraint.
  bool isActive() const { return !container_.expired(); }
  /// Activation adds the constraint to the nearest common ancestor of its
  /// items; items without a common ancestor are logged and the constraint
  /// stays inactive. Deactivation takes it off that view.
  void setActive(bool active);

  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

  /// The view an item belongs to: the item itself, or a guide's view.
  static Ref<UIView> viewOfItem(const id& item);

  /// The view that holds the constraint while it is active.
  Ref<UIView> container() const { return container_.lock(); }

  /// e.g. "<NSLayoutConstraint UIView:0x1.width == 0.5*UIView:0x2.width + 10 @750>"
  std::string description() const override;

  /// The factory, activation and the constraint's properties.
  static void declareRuntimeFace(objc::ClassDeclaration<NSLayoutConstraint>& d);

 private:
  friend class UIView;
  friend class LayoutEngine;

  WeakRef<NSObject> firstItem_, secondItem_;
  NSLayoutAttribute firstAttribute_ = NSLayoutAttributeNotAnAttribute;
  NSLayoutAttribute secondAttribute_ = NSLayoutAttributeNotAnAttribute;
  NSLayoutRelation relation_ = NSLayoutRelationEqual;
  CGFloat multiplier_ = 1;
  CGFloat constant_ = 0;
  UILayoutPriority priority_ = UILayoutPriorityRequired;
  std::string identifier_;
  WeakRef<UIView> container_;
  /// Rank of the last activation among all activations of the run.
  unsigned long long activationOrder_ = 0;
};
