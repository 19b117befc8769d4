/*
 * Declares the runtime face that user functions and the archive see for the circular slider. Most
 * entries are described getters and setters that forward a selector to the CircularSlider view.
 * The two exceptions are bound to the model's own methods: setting the maximum angle, which also
 * turns the view, and stepped animation. The builder names here are the ones the archive's
 * kGetterKeys and DescribedSetter use, so renaming one breaks the archive.
 */
#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"

void VXCircularSlider::declareRuntimeFace(VXClassDeclaration<VXCircularSlider>& d) {
  using S = VXCircularSlider;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);

  // The whole list: the slider view's settings, then the two own operations.
  constexpr const char* kView = "view";
  // Colour arguments are checked against UIColor. Only the handle colour may be none, which
  // matches the archive, where only "handleColor" is optional.
  ObjCClass* color = UIColor::staticClass();
  // Each `.on(kView)` entry sends its selector to the object answered by "view", the
  // CircularSlider, not to this model.
  d.described("method_getMinimumValue", "minimumValue", {}, A::notNullFloat()).on(kView);
  d.described("method_getMaximumValue", "maximumValue", {}, A::notNullFloat()).on(kView);
  d.described("method_getCurrentValue", "currentValue", {}, A::notNullFloat()).on(kView);
  // The angle is read straight from the view, but it is set only through the model's own method
  // below.
  d.described("method_getMaximumAngle", "maximumAngle", {}, A::notNullFloat()).on(kView);
  d.described("method_getLineWidth", "lineWidth", {}, A::notNullInt()).on(kView);
  d.described("method_getHandleColor", "handleColor", {}, A::nullableClassMethodArgument(color)).on(kView);
  d.described("method_getHandleType", "handleType", {}, A::notNullInt()).on(kView);
  d.described("method_getUnfilledColor", "unfilledColor", {}, A::notNullClassMethodArgument(color)).on(kView);
  d.described("method_getFilledColor", "filledColor", {}, A::notNullClassMethodArgument(color)).on(kView);
  d.described("method_getUnfilledArcLineCap", "unfilledArcLineCap", {}, A::notNullInt()).on(kView);
  d.described("method_getFilledArcLineCap", "filledArcLineCap", {}, A::notNullInt()).on(kView);
  d.described("method_setMinimumValue", "setMinimumValue:", {A::notNullFloat()}).on(kView);
  d.described("method_setMaximumValue", "setMaximumValue:", {A::notNullFloat()}).on(kView);
  d.described("method_setCurrentValue", "setCurrentValue:", {A::notNullFloat()}).on(kView);
  // Bound to the model so that the transform follows the new angle. The archive reader reaches it
  // through its builder, "method_setMaximumAngle".
  d.method("setMaximumAngleAndRefresh:", &S::setMaximumAngleAndRefresh)
      .listed("method_setMaximumAngle")
      .displayed("Set Maximum Angle");
  d.described("method_setLineWidth", "setLineWidth:", {A::notNullInt()}).on(kView);
  d.described("method_setHandleColor", "setHandleColor:", {A::nullableClassMethodArgument(color)}).on(kView);
  d.described("method_setHandleType", "setHandleType:", {A::notNullInt()}).on(kView);
  d.described("method_setUnfilledColor", "setUnfilledColor:", {A::notNullClassMethodArgument(color)}).on(kView);
  d.described("method_setFilledColor", "setFilledColor:", {A::notNullClassMethodArgument(color)}).on(kView);
  d.described("method_setUnfilledArcLineCap", "setUnfilledArcLineCap:", {A::notNullInt()}).on(kView);
  d.described("method_setFilledArcLineCap", "setFilledArcLineCap:", {A::notNullInt()}).on(kView);
  // Both arguments arrive as floats. The two labels name the value and the duration in the order
  // of the selector's parts.
  d.method("animateToValue:duration:", &S::animateToValue)
      .listed("method_animateToValue", {"New Value", "Duration in seconds"})
      .displayed("Animate to New Value");
}
