#pragma once
// A picker of a date, a time, both, or a count-down duration. The date
// stays within the bounds that are set; a count-down duration is seconds
// under a day. A person's pick sends value-changed (pickDateAsUser).
#include "Platform/Foundation/NSDate.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "Platform/UIKit/UIControl.h"

/// Modes, with the platform's raw values.
enum UIDatePickerMode : NSInteger {
  UIDatePickerModeTime = 0,
  UIDatePickerModeDate = 1,
  UIDatePickerModeDateAndTime = 2,
  UIDatePickerModeCountDownTimer = 3,
};
VX_RUNTIME_ENUM_OPEN(UIDatePickerMode);

/// Styles, with the platform's raw values.
enum UIDatePickerStyle : NSInteger {
  UIDatePickerStyleAutomatic = 0,
  UIDatePickerStyleWheels = 1,
  UIDatePickerStyleCompact = 2,
  UIDatePickerStyleInline = 3,
};
VX_RUNTIME_ENUM_OPEN(UIDatePickerStyle);

class UIDatePicker : public UIControl {
  VX_OBJECT(UIDatePicker, UIControl)
 public:
  /// Date and time mode, now as its date, no bounds, a minute interval of 1,
  /// the automatic style.
  void initWithFrame(const CGRect& frame) override;

  /// Any raw value is kept, as the platform keeps it.
  UIDatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(UIDatePickerMode mode) { mode_ = mode; }
  UIDatePickerStyle preferredDatePickerStyle() const { return style_; }
  void setPreferredDatePickerStyle(UIDatePickerStyle style) { style_ = style; }

  /// Never none.
  const Ref<NSDate>& date() const { return date_; }
  /// Clamped to the bounds; none changes nothing.
  void setDate(const Ref<NSDate>& date);
  void setDateAnimated(const Ref<NSDate>& date, bool animated) { (void)animated, setDate(date); }
  const Ref<NSDate>& minimumDate() const { return minimumDate_; }
  /// The date moves into the new bounds.
  void setMinimumDate(Ref<NSDate> date);
  const Ref<NSDate>& maximumDate() const { return maximumDate_; }
  void setMaximumDate(Ref<NSDate> date);
  /// A value that does not divide 60 evenly (or is below 1) counts as 1,
  /// reported (UIKitReports).
  NSInteger minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(NSInteger interval);
  /// Seconds; 0 until set.
  double countDownDuration() const { return countDownDuration_; }
  /// Kept from 0 to 86399 seconds (clamped); a value that is no finite
  /// number changes nothing.
  void setCountDownDuration(double seconds);

  /// A person's pick of a date (in the count-down mode, a pick is ignored:
  /// answer false). The picked date is clamped to the bounds; value-changed
  /// is sent when the date changed. Answers whether it did.
  bool pickDateAsUser(const Ref<NSDate>& date);

  static void declareRuntimeFace(objc::ClassDeclaration<UIDatePicker>& d);

 private:
  Ref<NSDate> clamped(const Ref<NSDate>& date) const;

  UIDatePickerMode mode_ = UIDatePickerModeDateAndTime;
  UIDatePickerStyle style_ = UIDatePickerStyleAutomatic;
  Ref<NSDate> date_;
  Ref<NSDate> minimumDate_;
  Ref<NSDate> maximumDate_;
  NSInteger minuteInterval_ = 1;
  double countDownDuration_ = 0;
};
