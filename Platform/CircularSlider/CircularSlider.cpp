/*
 * Holds a circular slider's settings in a headless toolkit: plain setters store range, colours and
 * caps, while the arc angle and a user drag are checked before they take effect.
 * getRotationalTransform derives a rotation from the stored angle alone, and dragToValueAsUser is
 * the one path that notifies the control's targets. declareRuntimeFace exposes the same accessors
 * to the runtime, routing integer enum setters through setRaw so that out-of-range values are
 * reported and ignored.
 */
#include "Platform/CircularSlider/CircularSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIColor.h"

void CircularSlider::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  unfilledColor_ = UIColor::colorWithWhite(0.85, 1);
  filledColor_ = UIColor::colorWithRed(1, 0, 0, 1);
}

void CircularSlider::setMinimumValue(float value) { minimumValue_ = value; }

void CircularSlider::setMaximumValue(float value) { maximumValue_ = value; }

void CircularSlider::setMaximumAngle(double degrees) {
  // std::clamp passes NaN through unchanged, so NaN is caught first and treated as a full circle.
  maximumAngle_ = std::isnan(degrees) ? 360 : std::clamp(degrees, 0.0, 360.0);
}

CGAffineTransform CircularSlider::getRotationalTransform() const {
  // Example: an angle of 270 leaves a 90-degree gap, so 90 + 45 = 135 degrees, giving cosine
  // -0.707 and sine 0.707; at 360 the turn is exactly 90 degrees.
  const double radians = (90 + (360 - maximumAngle_) / 2) * std::numbers::pi / 180;
  const CGFloat cosine = std::cos(radians), sine = std::sin(radians);
  return {cosine, sine, -sine, cosine, 0, 0};
}

void CircularSlider::dragToValueAsUser(float value) {
  // std::clamp needs its low bound not above its high bound, so min and max are taken first; with
  // minimum 1 and maximum 0, a drag to 2 stores 1.
  currentValue_ = std::clamp(value, std::min(minimumValue_, maximumValue_), std::max(minimumValue_, maximumValue_));
  const FailureInjection::NativePlace place("a circular slider dragged by the user: its value-changed actions");
  sendActionsForControlEvents(UIControlEventValueChanged);
}

namespace {

/// A runtime setter of a raw value: one that names no case is told on
/// standard error and changes nothing (a user function may pass any integer).
template <class E, void (CircularSlider::*set)(E)>
void setRaw(CircularSlider* self, NSInteger raw, std::optional<E> (*fromRaw)(NSInteger), const char* what) {
  // fromRaw answers none for any integer outside the enum's declared range, so the setter is not
  // called.
  if (auto value = fromRaw(raw)) return (self->*set)(*value);
  std::fprintf(stderr, "CircularSlider: ignores %s %lld, which names no case\n", what, static_cast<long long>(raw));
}

}  // namespace

void CircularSlider::declareRuntimeFace(objc::ClassDeclaration<CircularSlider>& d) {
  using S = CircularSlider;
  d.property("minimumValue", &S::minimumValue, &S::setMinimumValue);
  d.property("maximumValue", &S::maximumValue, &S::setMaximumValue);
  d.property("currentValue", &S::currentValue, &S::setCurrentValue);
  // A read-only alias of currentValue with no setter.
  d.property("value", &S::currentValue);
  d.property("maximumAngle", &S::maximumAngle, &S::setMaximumAngle);
  d.property("lineWidth", &S::lineWidth, &S::setLineWidth);
  // Getters answer the raw value; setters take any integer (see setRaw).
  d.property(
      "handleType", &S::handleType, +[](S* self, NSInteger value) {
        setRaw<CircularSliderHandleType, &S::setHandleType>(self, value, CircularSliderHandleTypeFromRawValue,
                                                            "handle type");
      });
  d.property("handleColor", &S::handleColor, &S::setHandleColor);
  d.property("unfilledColor", &S::unfilledColor, &S::setUnfilledColor);
  d.property("filledColor", &S::filledColor, &S::setFilledColor);
  d.property(
      "unfilledArcLineCap", &S::unfilledArcLineCap, +[](S* self, NSInteger value) {
        setRaw<CGLineCap, &S::setUnfilledArcLineCap>(self, value, CGLineCapFromRawValue, "line cap");
      });
  d.property(
      "filledArcLineCap", &S::filledArcLineCap, +[](S* self, NSInteger value) {
        setRaw<CGLineCap, &S::setFilledArcLineCap>(self, value, CGLineCapFromRawValue, "line cap");
      });
}
