/*
 * Declares the date picker's runtime face: the typed view, the wheels set-up, and its described
 * methods, most of them forwarded to the UIDatePicker and listed after the view's.
 */
#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXViews/VXDatePicker/VXDatePicker.h"

void VXDatePicker::declareRuntimeFace(VXClassDeclaration<VXDatePicker>& d) {
  using P = VXDatePicker;
  using A = VXMethodArgument;
  // The same view as VXView's "view", answered with its class.
  declareTypedView(d);
  d.method("setUpPickerStyle", &P::setUpPickerStyle);

  // The described methods: the view's, then the date picker's.
  constexpr const char* kView = "view";
  // Each call makes a fresh argument that requires a non-null NSDate.
  const auto date = [] { return A::notNullClassMethodArgument(NSDate::staticClass()); };
  d.listsSuperclassEntriesFirst();
  d.described("method_setDateWithAnimation", "setDate:animated:", {date(), A::notNullBool()}).on(kView);
  d.described("method_getDate", "date", {}, date()).on(kView);
  d.described("method_getMaximumDate", "maximumDate", {}, date()).on(kView);
  d.described("method_getMinimumDate", "minimumDate", {}, date()).on(kView);
  // The mode and the count-down duration go through the model's own methods. These answer and take
  // whole numbers, and they ignore a mode outside 0...3 or a negative duration.
  d.method("getDatePickerModeRawValue", &P::getDatePickerModeRawValue).listed("method_getDatePickerMode");
  d.described("method_getMinuteInterval", "minuteInterval", {}, A::notNullInt()).on(kView);
  d.method("getCountDownDuration", &P::getCountDownDuration).listed("method_getCountDownDuration");
  d.described("method_setDate", "setDate:", {date()}).on(kView);
  d.described("method_setMaximumDate", "setMaximumDate:", {date()}).on(kView);
  d.described("method_setMinimumDate", "setMinimumDate:", {date()}).on(kView);
  d.method("setDatePickerModeWith:", &P::setDatePickerModeWith).listed("method_setDatePickerMode");
  d.described("method_setMinuteInterval", "setMinuteInterval:", {A::notNullInt()}).on(kView);
  d.method("setCountDownDurationWith:", &P::setCountDownDurationWith).listed("method_setCountDownDuration");
}
