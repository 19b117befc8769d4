#pragma once
// When a local notification falls due: after a time interval, or at the
// dates that match a set of calendar fields (in the current calendar: the
// Gregorian one, in the machine's time zone). Either may repeat.
//
// Runtime: "UNNotificationTrigger" (repeats), "UNTimeIntervalNotificationTrigger"
// (class triggerWithTimeInterval:repeats:, timeInterval) and
// "UNCalendarNotificationTrigger".
#include <optional>

#include "Platform/Runtime/ObjCClass.h"

class UNNotificationTrigger : public NSObject {
  VX_OBJECT(UNNotificationTrigger, NSObject)
 public:
  UNNotificationTrigger() = default;
  bool repeats() const { return repeats_; }
  /// The first date the trigger fires at, strictly after `date` (seconds
  /// since 2001-01-01 UTC); none when it never does.
  virtual std::optional<double> nextTriggerDateAfter(double date) const = 0;
  static void declareRuntimeFace(objc::ClassDeclaration<UNNotificationTrigger>& d);

 protected:
  bool repeats_ = false;
};

class UNTimeIntervalNotificationTrigger : public UNNotificationTrigger {
  VX_OBJECT(UNTimeIntervalNotificationTrigger, UNNotificationTrigger)
 public:
  UNTimeIntervalNotificationTrigger() = default;
  /// As the platform: an interval that is not positive, or under 60 s for
  /// a repeating trigger, is refused with NSInvalidArgumentException.
  static Ref<UNTimeIntervalNotificationTrigger> triggerWithTimeInterval(double timeInterval, bool repeats);
  /// The platform's reason for refusing the interval; none when it is fine.
  static std::optional<std::string> problemWithTimeInterval(double timeInterval, bool repeats);

  double timeInterval() const { return timeInterval_; }
  /// `date` plus the interval (the first fire counts from the scheduling).
  std::optional<double> nextTriggerDateAfter(double date) const override { return date + timeInterval_; }
  static void declareRuntimeFace(objc::ClassDeclaration<UNTimeIntervalNotificationTrigger>& d);

 private:
  double timeInterval_ = 0;
};

/// Calendar fields; an absent one matches any value. Weekday: 1 is Sunday.
struct NSDateComponentsFields {
  std::optional<long> year, month, day, weekday, hour, minute, second;
};

class UNCalendarNotificationTrigger : public UNNotificationTrigger {
  VX_OBJECT(UNCalendarNotificationTrigger, UNNotificationTrigger)
 public:
  UNCalendarNotificationTrigger() = default;
  static Ref<UNCalendarNotificationTrigger> triggerWithDateMatchingComponents(NSDateComponentsFields components,
                                                                              bool repeats);
  const NSDateComponentsFields& dateComponents() const { return components_; }
  /// The first second after `date` whose local calendar fields match, looked
  /// for over nine years; none when there is none (a field out of range).
  std::optional<double> nextTriggerDateAfter(double date) const override;
  /// The local calendar fields of the date, year to second.
  static NSDateComponentsFields componentsOfDate(double date);

 private:
  NSDateComponentsFields components_;
};
