/*
 * Builds a switch whose first subview is a track view carrying two gesture recognisers. A user
 * tap, through toggleAsUser, flips the switch only while that first subview answers
 * gestureRecognizers with a non-empty list. Setting the tint to none falls back to the default
 * grey. Both classes publish their methods to the runtime, so runtime code can remove the track's
 * recognisers and so keep taps from flipping the switch.
 */
#include "Platform/UIKit/UISwitch.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"

namespace {

/// The platform's track grey.
Ref<UIColor> defaultTint() { return UIColor::colorWithWhite(0.9, 1); }

}  // namespace

void UISwitchTrack::declareRuntimeFace(objc::ClassDeclaration<UISwitchTrack>& d) {
  d.method("gestureRecognizers", &UISwitchTrack::gestureRecognizers);
  d.method("addGestureRecognizer:", &UISwitchTrack::addGestureRecognizer);
  d.method("removeGestureRecognizer:", &UISwitchTrack::removeGestureRecognizer);
}

void UISwitch::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  tintColor_ = defaultTint();
  // The track fills the switch's bounds. toggleAsUser reads the first subview, which is this track
  // when the base init added no subview before it.
  auto track = UIView::viewWithFrame<UISwitchTrack>(bounds());
  track->addGestureRecognizer(std::make_shared<UIGestureRecognizer>());  // tap
  track->addGestureRecognizer(std::make_shared<UIGestureRecognizer>());  // pan
  addSubview(track);
}

void UISwitch::setTintColor(Ref<UIColor> color) { tintColor_ = color ? std::move(color) : defaultTint(); }

bool UISwitch::toggleAsUser() {
  // With no subviews, or a first subview that does not answer gestureRecognizers or answers an
  // empty list, the tap is ignored and no action is sent.
  if (subviews().empty()) return false;
  const id track = subviews().front();
  if (!track->respondsToSelector("gestureRecognizers") ||
      objc::send<std::vector<Ref<UIGestureRecognizer>>>(track, "gestureRecognizers").empty())
    return false;
  // The value flips before the actions are sent, so an action that reads isOn sees the new state.
  on_ = !on_;
  const FailureInjection::NativePlace place("a switch turned by the user: its value-changed actions");
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UISwitch::declareRuntimeFace(objc::ClassDeclaration<UISwitch>& d) {
  using S = UISwitch;
  d.method("isOn", &S::isOn);
  d.method("setOn:", &S::setOn);
  d.method("setOn:animated:", &S::setOnAnimated);
  d.property("tintColor", &S::tintColor, &S::setTintColor);
  d.property("onTintColor", &S::onTintColor, &S::setOnTintColor);
  d.property("thumbTintColor", &S::thumbTintColor, &S::setThumbTintColor);
  d.property("onImage", &S::onImage, &S::setOnImage);
  d.property("offImage", &S::offImage, &S::setOffImage);
}
