#pragma once
// A slider drawn as an arc: its value moves between a minimum and a maximum
// along an arc of `maximumAngle` degrees, shown as a filled arc (minimum to
// value), an unfilled arc (value to the end) and a handle at the value.
//
// Nothing is drawn in the headless toolkit; the view keeps its settings and
// answers the transform that turns the arc so that its gap is centred at
// the bottom. A person's drag is `dragToValueAsUser`: the value, held in
// the range, then value-changed (4096) to the control's targets.
//
// Runtime: "CircularSlider" (a UIControl) with the properties
// minimumValue, maximumValue, currentValue (32-bit floats), maximumAngle
// (double; set with setMaximumAngle:), lineWidth, handleType, handleColor,
// unfilledColor, filledColor, unfilledArcLineCap, filledArcLineCap and
// value (the current value, as the host's dump reads a control's value).
// The transforms are C++ only.
#include <array>
#include <optional>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIControl.h"

class UIColor;

/// How the handle is drawn.
enum class CircularSliderHandleType : NSInteger {
  semiTransparentWhiteCircle = 0,
  semiTransparentBlackCircle = 1,
  doubleCircleWithOpenCenter = 2,
  doubleCircleWithClosedCenter = 3,
  bigCircle = 4,
};
VX_RUNTIME_ENUM_RANGE(CircularSliderHandleType, 0, 4);
inline std::optional<CircularSliderHandleType> CircularSliderHandleTypeFromRawValue(NSInteger raw) {
  return objc::enumFromRawValue<CircularSliderHandleType>(raw);
}

/// The ends of an arc, with Core Graphics' raw values.
enum class CGLineCap : NSInteger { butt = 0, round = 1, square = 2 };
VX_RUNTIME_ENUM_RANGE(CGLineCap, 0, 2);
inline std::optional<CGLineCap> CGLineCapFromRawValue(NSInteger raw) { return objc::enumFromRawValue<CGLineCap>(raw); }

class CircularSlider : public UIControl {
  VX_OBJECT(CircularSlider, UIControl)
 public:
  /// Range 0...1, value 0, an arc of 360 degrees, 5 points wide, a
  /// semi-transparent white handle, a light grey unfilled arc, a red filled
  /// arc, both with butt caps.
  void initWithFrame(const CGRect& frame) override;

  float minimumValue() const { return minimumValue_; }
  void setMinimumValue(float value);
  float maximumValue() const { return maximumValue_; }
  void setMaximumValue(float value);
  float currentValue() const { return currentValue_; }
  /// Stored as given: the range is the caller's to keep.
  void setCurrentValue(float value) { currentValue_ = value; }
  /// Degrees of the arc, 0...360 (others are held there).
  double maximumAngle() const { return maximumAngle_; }
  void setMaximumAngle(double degrees);
  NSInteger lineWidth() const { return lineWidth_; }
  void setLineWidth(NSInteger width) { lineWidth_ = width; }
  CircularSliderHandleType handleType() const { return handleType_; }
  void setHandleType(CircularSliderHandleType type) { handleType_ = type; }
  /// None: the handle takes the filled arc's colour.
  const Ref<UIColor>& handleColor() const { return handleColor_; }
  void setHandleColor(Ref<UIColor> color) { handleColor_ = std::move(color); }
  const Ref<UIColor>& unfilledColor() const { return unfilledColor_; }
  void setUnfilledColor(Ref<UIColor> color) { unfilledColor_ = std::move(color); }
  const Ref<UIColor>& filledColor() const { return filledColor_; }
  void setFilledColor(Ref<UIColor> color) { filledColor_ = std::move(color); }
  CGLineCap unfilledArcLineCap() const { return unfilledArcLineCap_; }
  void setUnfilledArcLineCap(CGLineCap cap) { unfilledArcLineCap_ = cap; }
  CGLineCap filledArcLineCap() const { return filledArcLineCap_; }
  void setFilledArcLineCap(CGLineCap cap) { filledArcLineCap_ = cap; }

  /// The rotation that centres the arc's gap at the bottom: a quarter turn
  /// plus half the gap (360 - maximumAngle degrees), clockwise.
  CGAffineTransform getRotationalTransform() const;
  /// The view's transform (identity until set).
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform) { transform_ = transform; }

  /// A person drags the handle to `value`: the value, held in the range,
  /// then value-changed to the targets.
  void dragToValueAsUser(float value);

  static void declareRuntimeFace(objc::ClassDeclaration<CircularSlider>& d);

 private:
  float minimumValue_ = 0;
  float maximumValue_ = 1;
  float currentValue_ = 0;
  double maximumAngle_ = 360;
  NSInteger lineWidth_ = 5;
  CircularSliderHandleType handleType_ = CircularSliderHandleType::semiTransparentWhiteCircle;
  Ref<UIColor> handleColor_;
  Ref<UIColor> unfilledColor_;
  Ref<UIColor> filledColor_;
  CGLineCap unfilledArcLineCap_ = CGLineCap::butt;
  CGLineCap filledArcLineCap_ = CGLineCap::butt;
  CGAffineTransform transform_ = CGAffineTransformIdentity;
};
