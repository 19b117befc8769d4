/*
 * Keeps a UIDatePicker's settings in the archive and exposes its mode and duration as whole
 * numbers. Each initialiser runs the control's initialiser first and then sets the wheels style.
 * Reading sets the mode first, because the mode the view then reports decides whether the date
 * keys or the count-down duration are read. Writing decides the same way from the described mode
 * getter, so only one of the two forms is ever stored.
 */
#include "VXFCore/Models/VXViews/VXDatePicker/VXDatePicker.h"

#include <cmath>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/VXViews/VXControl/ControlArchive.h"
#include "logging/Log.h"

namespace {

/// The date keys with the picker's date, maximum and minimum, in order.
struct DateKey {
  const char* key;
  const char* getter;
  // Captureless lambdas, turned into plain function pointers by the unary plus.
  void (*set)(UIDatePicker&, Ref<NSDate>);
};
const DateKey kDateKeys[] = {
    {"dateTimeIntervalSinceReferenceDate", "method_getDate",
     +[](UIDatePicker& picker, Ref<NSDate> date) { picker.setDate(date); }},
    {"maximumDateTimeIntervalSinceReferenceDate", "method_getMaximumDate",
     +[](UIDatePicker& picker, Ref<NSDate> date) { picker.setMaximumDate(std::move(date)); }},
    {"minimumDateTimeIntervalSinceReferenceDate", "method_getMinimumDate",
     +[](UIDatePicker& picker, Ref<NSDate> date) { picker.setMinimumDate(std::move(date)); }},
};

// UIKit's modes run 0 time, 1 date, 2 date and time, 3 count-down timer; the date modes are the
// first three.
bool isDateMode(NSInteger mode) { return mode >= UIDatePickerModeTime && mode <= UIDatePickerModeDateAndTime; }
bool isKnownMode(NSInteger mode) { return mode >= UIDatePickerModeTime && mode <= UIDatePickerModeCountDownTimer; }

}  // namespace

id VXDatePicker::initWithFrame(const CGRect& frame) {
  VXControl::initWithFrame(frame);
  setUpPickerStyle();
  return self();
}

id VXDatePicker::initWithView(const Ref<UIView>& view) {
  VXControl::initWithView(view);
  setUpPickerStyle();
  return self();
}

template class VXTypedView<VXDatePicker, UIDatePicker, VXControl>;

void VXDatePicker::setUpPickerStyle() { datePickerView()->setPreferredDatePickerStyle(UIDatePickerStyleWheels); }

NSInteger VXDatePicker::getDatePickerModeRawValue() const { return datePickerView()->datePickerMode(); }

void VXDatePicker::setDatePickerModeWith(NSInteger rawValue) {
  if (!isKnownMode(rawValue)) {
    VXFLog::log()->error("The date picker " + uniqueId() + " ignores the mode " + std::to_string(rawValue) +
                         ", which is none of 0...3");
    return;
  }
  datePickerView()->setDatePickerMode(static_cast<UIDatePickerMode>(rawValue));
}

NSInteger VXDatePicker::getCountDownDuration() const {
  // Truncation drops the fraction: a duration of 90.9 seconds answers 90.
  return static_cast<NSInteger>(std::trunc(datePickerView()->countDownDuration()));
}

void VXDatePicker::setCountDownDurationWith(NSInteger seconds) {
  if (seconds < 0) {
    VXFLog::log()->error("The date picker " + uniqueId() + " ignores the count-down duration " +
                         std::to_string(seconds) + ", which is negative");
    return;
  }
  datePickerView()->setCountDownDuration(static_cast<double>(seconds));
}

// Archive --------------------------------------------------------------------

id VXDatePicker::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  VXControl::initWithJSONDictionary(jsonDictionary);
  setUpPickerStyle();
  const NSDictionary& json = *jsonDictionary;
  const Ref<UIDatePicker> picker = datePickerView();
  // A missing or non-integer key is logged by requiredInteger; the range check then logs a value
  // such as 7 and leaves the view's mode as it was.
  if (auto mode = ControlArchive::requiredInteger(json, "datePickerModeRawValue", *this)) {
    if (isKnownMode(*mode)) picker->setDatePickerMode(static_cast<UIDatePickerMode>(*mode));
    else ControlArchive::logSkippedKey(*this, "datePickerModeRawValue", "a mode of 0...3");
  }
  // This is the view's mode after the step above, so a skipped mode still picks a form from the
  // mode the view already had.
  if (isDateMode(picker->datePickerMode())) {
    for (const DateKey& date : kDateKeys)
      if (Ref<NSNumber> seconds = JSONRead::number(json, date.key))
        date.set(*picker, NSDate::dateWithTimeIntervalSinceReferenceDate(seconds->doubleValue()));
  } else if (auto seconds = JSONRead::integer(json, "countDownDuration")) {
    // The optional duration is read as an integer and stored as seconds in the view's
    // floating-point duration.
    picker->setCountDownDuration(static_cast<double>(*seconds));
  }
  // Read in any mode; a missing or non-integer value is logged and leaves the view's interval.
  if (auto interval = ControlArchive::requiredInteger(json, "minuteInterval", *this))
    picker->setMinuteInterval(*interval);
  return self();
}

Ref<NSMutableDictionary> VXDatePicker::jsonDictionary() const {
  Ref<NSMutableDictionary> json = VXControl::jsonDictionary();
  ObjCClass* const cls = VXDatePicker::staticClass();
  // The mode comes through the described getter, so it is the raw integer that
  // method_getDatePickerMode answers.
  const id mode = describedGetterValue(cls, "method_getDatePickerMode");
  ControlArchive::write(*json, "datePickerModeRawValue", mode);
  ControlArchive::write(*json, "minuteInterval", describedGetterValue(cls, "method_getMinuteInterval"));
  if (isDateMode(cast<NSNumber>(mode)->integerValue())) {
    for (const DateKey& date : kDateKeys)
      if (auto value = cast<NSDate>(describedGetterValue(cls, date.getter)))
        json->setObject(NSNumber::numberWithDouble(value->timeIntervalSinceReferenceDate()), date.key);
  } else {
    ControlArchive::write(*json, "countDownDuration", describedGetterValue(cls, "method_getCountDownDuration"));
  }
  return json;
}
