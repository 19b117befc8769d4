/*
 * Declares the switch's runtime face. It lists the typed view, the two image-asset properties, the
 * get-value protocol and the touch-lock method, then described getters and setters for the on
 * state and the three tints. Every described entry sends a UISwitch selector to the "view" target.
 */
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UISwitch.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXSwitch/VXSwitch.h"
#include "VXFCore/Models/VXViews/VXView/VXViewGetValueFace.h"

void VXSwitch::declareRuntimeFace(VXClassDeclaration<VXSwitch>& d) {
  using S = VXSwitch;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.property("onImageAsset", &S::onImageAsset, &S::setOnImageAsset);
  d.property("offImageAsset", &S::offImageAsset, &S::setOffImageAsset);
  // The switch answers bound parameters through isSupportingGetCurrentValueForClass and
  // getCurrentValueForClass.
  adoptVXViewGetValueProtocol(d);
  d.method("removeGestureRecognizersIfAppIsNotRunning", &S::removeGestureRecognizersIfAppIsNotRunning);

  // The described methods: the view's, then the switch's, all on the UISwitch.
  constexpr const char* kView = "view";
  // A factory, so each described entry gets its own non-null UIColor argument description.
  const auto color = [] { return A::notNullClassMethodArgument(UIColor::staticClass()); };
  // VXView's described entries are listed ahead of the switch's own.
  d.listsSuperclassEntriesFirst();
  d.described("method_getOn", "isOn", {}, A::notNullBool()).on(kView);
  d.described("method_getTintColor", "tintColor", {}, color()).on(kView);
  d.described("method_getOnTintColor", "onTintColor", {}, color()).on(kView);
  d.described("method_getThumbTintColor", "thumbTintColor", {}, color()).on(kView);
  d.described("method_setOn", "setOn:", {A::notNullBool()}).on(kView);
  d.described("method_setTintColor", "setTintColor:", {color()}).on(kView);
  d.described("method_setOnTintColor", "setOnTintColor:", {color()}).on(kView);
  d.described("method_setThumbTintColor", "setThumbTintColor:", {color()}).on(kView);
}
