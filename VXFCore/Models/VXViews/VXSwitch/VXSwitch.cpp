/*
 * Implements the switch model. Each frame or view initialiser clears the image assets, runs the
 * control's initialiser and then applies the touch lock. Setting an image asset stores it and
 * passes its image, or null, to the UISwitch. The value protocol accepts only the exact
 * BooleanNumber class and answers with an NSNumber of the on state.
 */
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UISwitch.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Values/BooleanNumber.h"

id VXSwitch::initWithFrame(const CGRect& frame) {
  onImageAsset_ = offImageAsset_ = nullptr;
  VXControl::initWithFrame(frame);
  removeGestureRecognizersIfAppIsNotRunning();
  return self();
}

id VXSwitch::initWithView(const Ref<UIView>& view) {
  onImageAsset_ = offImageAsset_ = nullptr;
  VXControl::initWithView(view);
  removeGestureRecognizersIfAppIsNotRunning();
  return self();
}

template class VXTypedView<VXSwitch, UISwitch, VXControl>;

void VXSwitch::setOnImageAsset(const Ref<VXImageAsset>& asset) {
  onImageAsset_ = asset;
  // The model keeps the asset itself; the view receives only its image.
  switchView()->setOnImage(asset ? asset->image() : nullptr);
}

void VXSwitch::setOffImageAsset(const Ref<VXImageAsset>& asset) {
  offImageAsset_ = asset;
  switchView()->setOffImage(asset ? asset->image() : nullptr);
}

bool VXSwitch::isSupportingGetCurrentValueForClass(const ObjCClass* cls) const {
  // This compares class pointers, so a subclass, or NSNumber itself, is not supported.
  return cls == BooleanNumber::staticClass();
}

id VXSwitch::getCurrentValueForClass(const ObjCClass* cls) const {
  // Any other class answers null, matching the support check.
  return cls == BooleanNumber::staticClass() ? NSNumber::numberWithBool(switchView()->isOn()) : nullptr;
}

void VXSwitch::removeGestureRecognizersIfAppIsNotRunning() {
  // While the application runs, the switch keeps its recognisers and takes touches.
  if (isCurrentApplicationRunning()) return;
  const Ref<UISwitch> control = switchView();
  if (control->subviews().empty()) return;
  const id track = control->subviews().front();
  // The first subview must answer gestureRecognizers, or nothing is removed.
  if (!track->respondsToSelector("gestureRecognizers")) return;
  // The recogniser list is fetched as a vector before the loop starts, so removing recognisers
  // does not disturb the iteration.
  for (const id& recognizer : objc::send<std::vector<id>>(track, "gestureRecognizers"))
    objc::send<void>(control->subviews().front(), "removeGestureRecognizer:", recognizer);
}
