#pragma once
// Keeps a view's content clear of the on-screen keyboard by moving one
// bottom layout constraint: when the keyboard is about to show, the
// constant becomes the keyboard's height; when it is about to hide, the
// constant goes back to the one the constraint had when the helper was
// made. Both changes lay the view out inside an animation of the keyboard's
// own duration.
//
// The helper observes the keyboard's notifications on the default centre
// from its initialiser until it is destroyed; whoever makes it keeps it
// alive for as long as the behaviour is wanted. The notification centre
// holds it weakly, so a notification never reaches a destroyed helper.
// Main thread only.
//
// Its face is listed in docs/runtime-faces.md; it answers no plain init.
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/ObjCClass.h"

class NSLayoutConstraint;
class NSNotification;
class UIView;

class KeyboardShowHelper : public NSObject {
  VX_OBJECT_NAMED(KeyboardShowHelper, NSObject, "VXFCore.KeyboardShowHelper")
 public:
  KeyboardShowHelper() = default;  // not initialised yet: use the initialiser
  ~KeyboardShowHelper() override;

  /// Keeps the constraint, the view and the constraint's current constant,
  /// and starts observing the keyboard. Answers the receiver.
  virtual Ref<KeyboardShowHelper> initWithBottomConstraint(Ref<NSLayoutConstraint> bottomConstraint, Ref<UIView> view);

  /// Sets the constant to the height of the keyboard's end frame (0 without
  /// one) and lays the view out in an animation of the notification's
  /// duration (0 without one).
  virtual void keyboardWillShowNotification(const Ref<NSNotification>& notification);
  /// Restores the initial constant, laid out as above.
  virtual void keyboardWillHideNotification(const Ref<NSNotification>& notification);

  const Ref<NSLayoutConstraint>& bottomConstraint() const { return bottomConstraint_; }
  const Ref<UIView>& view() const { return view_; }
  CGFloat defaultBottomConstraintConstant() const { return defaultBottomConstraintConstant_; }

  static void declareRuntimeFace(objc::ClassDeclaration<KeyboardShowHelper>& d);

 private:
  void layOutAnimated(const Ref<NSNotification>& notification) const;

  Ref<NSLayoutConstraint> bottomConstraint_;
  Ref<UIView> view_;
  CGFloat defaultBottomConstraintConstant_ = 0;
  std::vector<id> observations_;
};
