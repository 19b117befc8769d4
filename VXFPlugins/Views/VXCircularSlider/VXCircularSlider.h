#pragma once
// The model of a circular slider: its settings live in the slider view
// (CircularSlider), which it builds, archives and offers to user functions
// through described methods of its own (none of the view's or the
// control's). It can animate its value towards a new one in steps of 50 ms.
//
// Runtime: "VXCircularSlider" (no module prefix, as app descriptions name it);
// its face is listed in docs/runtime-faces.md. Described methods in
// VXCircularSlider+Methods.cpp, the archive in VXCircularSlider+Archive.cpp.
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class CircularSlider;

class VXCircularSlider;
extern template class VXTypedView<VXCircularSlider, CircularSlider, VXControl, VXEmptyUIView::typed>;

class VXCircularSlider : public VXTypedView<VXCircularSlider, CircularSlider, VXControl, VXEmptyUIView::typed> {
  VX_OBJECT(VXCircularSlider, VXControl)
 public:
  /// Steps per second of animateToValue, and the time between two steps.
  static constexpr double kStepsPerSecond = 20;
  static constexpr double kStepMilliseconds = 50;

  VXCircularSlider() = default;  // not initialised yet: use an initialiser

  /// The control keys, then the eleven slider keys; every key but
  /// "handleColor" is required, a "handleType" or line cap that names no
  /// case and a colour object that gives no colour are refused (broken
  /// invariants naming the key). "maximumAngle" goes through "Set Maximum
  /// Angle", so the transform follows it.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The control keys and the slider keys, read back through the described
  /// getters ("handleColor" only when there is one).
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a CircularSlider.
  Ref<CircularSlider> sliderView() const { return typedUIView(); }

  /// Stores the angle in the view and turns the view by the transform it
  /// computes for it.
  void setMaximumAngleAndRefresh(double angle);
  /// Moves the value to `newValue` in steps 50 ms apart on the main run
  /// loop's clock: duration × 20 steps (truncated), then a last one. Each
  /// step moves the value the view has at that moment towards the target,
  /// by |target - start| / steps and without passing it; the last sets the
  /// target. Every value is held in the slider's range. A duration that is
  /// not a finite number of zero or more is one step, at once. The slider
  /// stays alive until its last step; a later call does not cancel an
  /// earlier one.
  void animateToValue(float newValue, float duration);

  static void declareRuntimeFace(VXClassDeclaration<VXCircularSlider>& d);

 private:
  /// Runs step `index` of `steps` and schedules the next.
  void animationStep(long long index, long long steps, float stepSize, float newValue, double startTime);
};
