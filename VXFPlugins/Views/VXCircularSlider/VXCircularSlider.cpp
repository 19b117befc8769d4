#include "VXFPlugins/Views/VXCircularSlider/VXCircularSlider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/CircularSlider/CircularSlider.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

/// The value held in the slider's range (whichever way round it is set).
float inRange(const CircularSlider& slider, float value) {
  const float low = std::min(slider.minimumValue(), slider.maximumValue());
  const float high = std::max(slider.minimumValue(), slider.maximumValue());
  return std::clamp(value, low, high);
}

/// Whole steps for the duration; 0 (one step, at once) for a duration that
/// is not a finite number of zero or more.
long long stepsFor(float duration) {
  if (!std::isfinite(duration) || duration < 0) return 0;
  const double steps = std::trunc(static_cast<double>(duration) * VXCircularSlider::kStepsPerSecond);
  // Beyond this the last step would never come anyway.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<long long>::max()) / 2;
  return static_cast<long long>(std::min(steps, kLimit));
}

}  // namespace

template class VXTypedView<VXCircularSlider, CircularSlider, VXControl, VXEmptyUIView::typed>;

void VXCircularSlider::setMaximumAngleAndRefresh(double angle) {
  Ref<CircularSlider> slider = sliderView();
  slider->setMaximumAngle(angle);
  slider->setTransform(slider->getRotationalTransform());
}

void VXCircularSlider::animateToValue(float newValue, float duration) {
  const long long steps = stepsFor(duration);
  const float start = sliderView()->currentValue();
  const float stepSize = steps == 0 ? 0 : std::abs(newValue - start) / static_cast<float>(steps);
  animationStep(0, steps, stepSize, newValue, RunLoop::main().now());
}

void VXCircularSlider::animationStep(long long index, long long steps, float stepSize, float newValue,
                                     double startTime) {
  // Each step is due at its own time from the start, so late steps do not
  // push the later ones back.
  // Counted in whole milliseconds, so step 6 is due at 0.3 s as a person
  // writes it, not at 6 × 0.05.
  const double due = startTime + static_cast<double>(index) * kStepMilliseconds / 1000;
  Ref<VXCircularSlider> slider = selfRef();
  DispatchQueue::main().asyncAfter(due - RunLoop::main().now(), [slider, index, steps, stepSize, newValue, startTime] {
    const Ref<CircularSlider> view = slider->sliderView();
    if (index == steps) return view->setCurrentValue(inRange(*view, newValue));
    const float current = view->currentValue();
    const float moved =
        current < newValue ? std::min(current + stepSize, newValue) : std::max(current - stepSize, newValue);
    view->setCurrentValue(inRange(*view, moved));
    slider->animationStep(index + 1, steps, stepSize, newValue, startTime);
  });
}
