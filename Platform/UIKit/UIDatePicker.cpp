/*
 * Keeps a picker's date, bounds, minute interval and count-down duration. setDate, both bound
 * setters and pickDateAsUser pass the date through clamped, so it stays between the minimum and
 * maximum that are set. Setting either bound re-clamps the current date at once. Only
 * pickDateAsUser sends value-changed, and only when the clamped date differs from the stored one.
 * declareRuntimeFace exposes the accessors under their runtime selector names.
 */
#include "Platform/UIKit/UIDatePicker.h"

#include <algorithm>
#include <cmath>

#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIKitReports.h"

void UIDatePicker::initWithFrame(const CGRect& frame) {
  UIControl::initWithFrame(frame);
  // date_ starts as the current date, so date() has a value from initialisation on.
  date_ = NSDate::date();
}

Ref<NSDate> UIDatePicker::clamped(const Ref<NSDate>& date) const {
  // The minimum is checked first. So if the bounds cross (minimum after maximum), a date before
  // the minimum gets the minimum, even though that is past the maximum. The bound object itself is
  // answered, not a copy.
  if (minimumDate_ && date->compare(minimumDate_) == NSOrderedAscending) return minimumDate_;
  if (maximumDate_ && date->compare(maximumDate_) == NSOrderedDescending) return maximumDate_;
  return date;
}

void UIDatePicker::setDate(const Ref<NSDate>& date) {
  if (date) date_ = clamped(date);
}

void UIDatePicker::setMinimumDate(Ref<NSDate> date) {
  minimumDate_ = std::move(date);
  // A new minimum of 12:00 moves a 10:00 date up to 12:00; passing none removes the bound and
  // leaves the date where it is.
  date_ = clamped(date_);
}

void UIDatePicker::setMaximumDate(Ref<NSDate> date) {
  maximumDate_ = std::move(date);
  date_ = clamped(date_);
}

void UIDatePicker::setMinuteInterval(NSInteger interval) {
  // The range checks come before 60 % interval, so 0 never reaches the modulo. 15 passes (60 % 15
  // == 0); 7 leaves 4 and becomes 1; 45 is over 30.
  const bool divides = interval >= 1 && interval <= 30 && 60 % interval == 0;
  if (!divides) UIKitReports::ignored("setMinuteInterval: takes " + std::to_string(interval) + " as 1");
  minuteInterval_ = divides ? interval : 1;
}

void UIDatePicker::setCountDownDuration(double seconds) {
  // A NaN or infinite value leaves the duration as it was; otherwise -5 becomes 0 and 90000
  // becomes 86399.
  if (!std::isfinite(seconds)) return;
  countDownDuration_ = std::clamp(seconds, 0.0, 86399.0);
}

bool UIDatePicker::pickDateAsUser(const Ref<NSDate>& date) {
  if (!date || mode_ == UIDatePickerModeCountDownTimer) return false;
  Ref<NSDate> picked = clamped(date);
  if (picked->isEqual(date_.get())) return false;
  // The date is stored before the actions run, so an action reading date() sees the new pick.
  date_ = std::move(picked);
  // The place object stays alive until the end of the method, so it spans the whole
  // sendActionsForControlEvents call.
  const FailureInjection::NativePlace place("a date picked by the user: the date picker's value-changed actions");
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UIDatePicker::declareRuntimeFace(objc::ClassDeclaration<UIDatePicker>& d) {
  using P = UIDatePicker;
  d.method("datePickerMode", &P::datePickerMode);
  d.method("setDatePickerMode:", &P::setDatePickerMode);
  d.method("preferredDatePickerStyle", &P::preferredDatePickerStyle);
  d.method("setPreferredDatePickerStyle:", &P::setPreferredDatePickerStyle);
  d.property("date", &P::date, &P::setDate);
  d.method("setDate:animated:", &P::setDateAnimated);
  d.property("minimumDate", &P::minimumDate, &P::setMinimumDate);
  d.property("maximumDate", &P::maximumDate, &P::setMaximumDate);
  d.property("minuteInterval", &P::minuteInterval, &P::setMinuteInterval);
  d.property("countDownDuration", &P::countDownDuration, &P::setCountDownDuration);
}
