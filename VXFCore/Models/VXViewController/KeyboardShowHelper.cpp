/*
 * Ties one bottom constraint to the keyboard's show and hide notifications. The initialiser
 * records the constraint's starting constant and registers two block observers, whose tokens are
 * kept so the destructor can unregister them. Each handler sets the constant, then calls
 * layOutAnimated, which reads the animation duration from the same notification. userInfoValue
 * lets a missing notification, details dictionary or entry of the wrong type fall back to zero
 * rather than fail.
 */
#include "VXFCore/Models/VXViewController/KeyboardShowHelper.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSValue.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/NSLayoutConstraint.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewAnimation.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"

namespace {

/// The entry of the notification's details under `key` if it is a T.
template <class T> Ref<T> userInfoValue(const Ref<NSNotification>& notification, const char* key) {
  const Ref<NSDictionary> userInfo = notification ? notification->userInfo() : nullptr;
  // The dynamic cast gives none when the entry has another type.
  return userInfo ? std::dynamic_pointer_cast<T>(userInfo->objectForKey(key)) : nullptr;
}

}  // namespace

KeyboardShowHelper::~KeyboardShowHelper() {
  const Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
  // Each token from addObserverForName is removed, so the centre keeps no block for a destroyed
  // helper.
  for (const id& observation : observations_) center->removeObserver(observation);
}

Ref<KeyboardShowHelper> KeyboardShowHelper::initWithBottomConstraint(Ref<NSLayoutConstraint> bottomConstraint,
                                                                     Ref<UIView> view) {
  bottomConstraint_ = unwrap(std::move(bottomConstraint));
  view_ = unwrap(std::move(view));
  // Read once here; every later hide restores this value, whatever the constraint held meanwhile.
  defaultBottomConstraintConstant_ = bottomConstraint_->constant();

  const Ref<NSNotificationCenter> center = NSNotificationCenter::defaultCenter();
  // The blocks capture only a weak reference: a strong capture would keep the helper alive through
  // the centre, so the destructor would never run.
  const WeakRef<KeyboardShowHelper> weakSelf = selfRef();
  observations_.push_back(center->addObserverForName(UIKeyboardWillShowNotification, nullptr,
                                                     [weakSelf](const Ref<NSNotification>& notification) {
                                                       if (const Ref<KeyboardShowHelper> helper = weakSelf.lock())
                                                         helper->keyboardWillShowNotification(notification);
                                                     }));
  observations_.push_back(center->addObserverForName(UIKeyboardWillHideNotification, nullptr,
                                                     [weakSelf](const Ref<NSNotification>& notification) {
                                                       if (const Ref<KeyboardShowHelper> helper = weakSelf.lock())
                                                         helper->keyboardWillHideNotification(notification);
                                                     }));
  return selfRef();
}

void KeyboardShowHelper::keyboardWillShowNotification(const Ref<NSNotification>& notification) {
  const Ref<NSValue> frame = userInfoValue<NSValue>(notification, UIKeyboardFrameEndUserInfoKey);
  // The constant becomes the end frame's full height, e.g. a 300-point keyboard gives 300, not the
  // overlap with the view; a missing frame gives 0.
  bottomConstraint_->setConstant(CGRectGetHeight(frame ? frame->CGRectValue() : CGRectZero));
  layOutAnimated(notification);
}

void KeyboardShowHelper::keyboardWillHideNotification(const Ref<NSNotification>& notification) {
  bottomConstraint_->setConstant(defaultBottomConstraintConstant_);
  layOutAnimated(notification);
}

void KeyboardShowHelper::layOutAnimated(const Ref<NSNotification>& notification) const {
  const Ref<NSNumber> duration = userInfoValue<NSNumber>(notification, UIKeyboardAnimationDurationUserInfoKey);
  UIViewAnimation::animateWithDuration(duration ? duration->doubleValue() : 0,
                                       [view = view_] { view->layoutIfNeeded(); });
}

void KeyboardShowHelper::declareRuntimeFace(objc::ClassDeclaration<KeyboardShowHelper>& d) {
  using K = KeyboardShowHelper;
  // A plain init would leave the constraint and view empty, which both handlers dereference.
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithBottomConstraint:view:", &K::initWithBottomConstraint);
  d.method("keyboardWillShowNotification:", &K::keyboardWillShowNotification);
  d.method("keyboardWillHideNotification:", &K::keyboardWillHideNotification);
}
