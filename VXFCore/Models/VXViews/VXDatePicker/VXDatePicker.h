#pragma once
// The model of one UIDatePicker: its mode, date and date bounds or its
// count-down duration, and its minute interval live in the UIKit view. Every
// picker is shown as wheels. A person's pick fires the "On Date Change"
// actions.
//
// The archive keeps dates as seconds since 2001-01-01 00:00:00 UTC and the
// count-down duration as whole seconds; a picker writes the date keys in
// the date modes (0 time, 1 date, 2 date and time) and the duration in the
// count-down mode (3), never both.
//
// Runtime: "VXDatePicker"; its face is listed in docs/runtime-faces.md.
#include "VXFCore/Models/VXViews/VXControl/VXControl.h"
#include "VXFCore/Models/VXViews/VXView/VXTypedView.h"

class UIDatePicker;

class VXDatePicker;
extern template class VXTypedView<VXDatePicker, UIDatePicker, VXControl>;

class VXDatePicker : public VXTypedView<VXDatePicker, UIDatePicker, VXControl> {
  VX_OBJECT(VXDatePicker, VXControl)
 public:
  VXDatePicker() = default;  // not initialised yet: use an initialiser

  // Each gives the picker the wheels style after the control's initialiser.
  id initWithFrame(const CGRect& frame) override;
  id initWithView(const Ref<UIView>& view) override;
  /// The control keys, the wheels style, "datePickerModeRawValue"; then by
  /// the mode the view reports the date keys
  /// ("dateTimeIntervalSinceReferenceDate", "maximum...", "minimum...") or
  /// "countDownDuration" (whole seconds); then "minuteInterval". The mode
  /// and the minute interval are needed: one that is missing or of another
  /// form is skipped with a log line, as is a mode outside 0...3 (the
  /// picker then keeps its date and time mode).
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The UIKit view, which must be a UIDatePicker.
  Ref<UIDatePicker> datePickerView() const { return typedUIView(); }

  /// "On Date Change" (value changed).
  std::vector<EventActionEvent> allEventActionEvents() const override { return {EventActionEvent::dateChanged()}; }

  /// Gives the view the wheels style.
  virtual void setUpPickerStyle();

  NSInteger getDatePickerModeRawValue() const;
  /// A raw value outside 0...3 is ignored with a log line.
  void setDatePickerModeWith(NSInteger rawValue);
  /// The view's duration truncated toward zero to whole seconds.
  NSInteger getCountDownDuration() const;
  /// A negative duration is ignored with a log line.
  void setCountDownDurationWith(NSInteger seconds);

  static void declareRuntimeFace(VXClassDeclaration<VXDatePicker>& d);
};
