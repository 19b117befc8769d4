#pragma once
// One pinned attribute of one view: its left, right, top or bottom edge at
// a distance from the parent's safe area (the parent itself for a scroll
// view), or its width or height at a fixed size. Made afresh for every
// query from the view's enabledPinConstraintsDictionary; it holds no
// constant of its own and the view only weakly.
#include <optional>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutAttribute.h"

class NSLayoutConstraint;
class VXView;

class VXPinConstraint : public NSObject {
  VX_OBJECT_NAMED(VXPinConstraint, NSObject, "VXFCore.VXPinConstraint")
 public:
  /// The identifier of every NSLayoutConstraint the pins make, and of no other.
  static constexpr const char* nsLayoutConstraintIdentifier = "VXPinConstraint";

  VXPinConstraint(VXLayoutAttribute attribute, const Ref<VXView>& vxView) : attribute_(attribute), vxView_(vxView) {}
  static Ref<VXPinConstraint> pin(VXLayoutAttribute attribute, const Ref<VXView>& vxView) {
    return std::make_shared<VXPinConstraint>(attribute, vxView);
  }

  VXLayoutAttribute attribute() const { return attribute_; }
  Ref<VXView> vxView() const { return vxView_.lock(); }
  void setVxView(const Ref<VXView>& vxView) { vxView_ = vxView; }

  /// The view still exists and has the pin enabled.
  bool isEnabled() const;
  static void declareRuntimeFace(objc::ClassDeclaration<VXPinConstraint>& d);
  /// The stored constant of an enabled pin; otherwise the measured one, or 0.
  CGFloat constant() const;
  /// Moves the view's frame for the new constant of an enabled pin (the view
  /// stores the constant afterwards). On a disabled pin a broken invariant.
  void setConstant(CGFloat constant);

  /// The pin's constraint to the parent, not activated.
  Ref<NSLayoutConstraint> nsLayoutConstraint() const;
  /// Moves or resizes the view's UIKit frame as the new constant asks.
  void updateViewFrameWithConstant(CGFloat constant) const;
  /// The distance or size measured from the current frames; none without
  /// a view or a parent.
  std::optional<CGFloat> currentConstantWithSuperview() const;

 private:
  const VXLayoutAttribute attribute_;
  WeakRef<VXView> vxView_;
};
