/*
 * Implements the two trigger kinds: a time-interval trigger checked against the platform's limits,
 * and a calendar trigger whose next date is found by walking local days and trying each hour,
 * minute and second the fields allow. Dates are seconds since the 2001 reference date; they are
 * shifted to Unix time for the C time functions and back on return.
 */
#include "Platform/UserNotifications/UNNotificationTrigger.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "Platform/Foundation/NSDate.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"

namespace {

// An absent field expands to its whole range, e.g. no minute gives 0 through 59; a present one
// gives only its value, and an out-of-range one such as hour 25 is normalized by mktime and so
// never matches.
std::vector<int> valuesOf(const std::optional<long>& field, int first, int last) {
  if (field) return {static_cast<int>(*field)};
  std::vector<int> values;
  for (int value = first; value <= last; ++value) values.push_back(value);
  return values;
}

}  // namespace

void UNNotificationTrigger::declareRuntimeFace(objc::ClassDeclaration<UNNotificationTrigger>& d) {
  d.method("repeats", &UNNotificationTrigger::repeats);
}

std::optional<std::string> UNTimeIntervalNotificationTrigger::problemWithTimeInterval(double timeInterval,
                                                                                      bool repeats) {
  // Written as !(x > 0) so NaN is refused as well.
  if (!(timeInterval > 0)) return "time interval must be greater than 0";
  if (repeats && timeInterval < 60) return "time interval must be at least 60 if repeating";
  return std::nullopt;
}

Ref<UNTimeIntervalNotificationTrigger> UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(double timeInterval,
                                                                                                  bool repeats) {
  if (auto problem = problemWithTimeInterval(timeInterval, repeats))
    throw NSException(NSException::InvalidArgument, *problem);
  auto trigger = std::make_shared<UNTimeIntervalNotificationTrigger>();
  trigger->timeInterval_ = timeInterval;
  trigger->repeats_ = repeats;
  return trigger;
}

void UNTimeIntervalNotificationTrigger::declareRuntimeFace(
    objc::ClassDeclaration<UNTimeIntervalNotificationTrigger>& d) {
  d.classMethod("triggerWithTimeInterval:repeats:", &UNTimeIntervalNotificationTrigger::triggerWithTimeInterval);
  d.method("timeInterval", &UNTimeIntervalNotificationTrigger::timeInterval);
}

Ref<UNCalendarNotificationTrigger> UNCalendarNotificationTrigger::triggerWithDateMatchingComponents(
    NSDateComponentsFields components, bool repeats) {
  auto trigger = std::make_shared<UNCalendarNotificationTrigger>();
  trigger->components_ = components;
  trigger->repeats_ = repeats;
  return trigger;
}

std::optional<double> UNCalendarNotificationTrigger::nextTriggerDateAfter(double date) const {
  const auto& c = components_;
  // Floored to a whole second, and a candidate must be strictly later than that second, so a date
  // of X.5 can first match at X+1.
  const std::time_t after = static_cast<std::time_t>(std::floor(date + NSDate::TimeIntervalSince1970OfReferenceDate));
  std::tm start{};
  localtime_r(&after, &start);
  const auto hours = valuesOf(c.hour, 0, 23), minutes = valuesOf(c.minute, 0, 59), seconds = valuesOf(c.second, 0, 59);
  // Searches 3294 days from the start day; a year field already passed or a failing mktime ends
  // the search early.
  for (int offset = 0; offset < 366 * 9; ++offset) {
    std::tm day = start;
    day.tm_mday += offset;
    // Normalized at noon with tm_isdst -1 so mktime fills in tm_wday and rolls tm_mday over month
    // ends, e.g. 31 January plus one day becomes 1 February.
    day.tm_hour = 12;
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    if (std::mktime(&day) == -1) return std::nullopt;
    if (c.year && day.tm_year + 1900 != *c.year) {
      if (day.tm_year + 1900 > *c.year) return std::nullopt;
      continue;
    }
    // Weekday counts 1 for Sunday, so tm_wday 0 matches weekday 1.
    if ((c.month && day.tm_mon + 1 != *c.month) || (c.day && day.tm_mday != *c.day) ||
        (c.weekday && day.tm_wday + 1 != *c.weekday))
      continue;
    for (int hour : hours)
      for (int minute : minutes)
        for (int second : seconds) {
          std::tm moment = day;
          moment.tm_hour = hour;
          moment.tm_min = minute;
          moment.tm_sec = second;
          moment.tm_isdst = -1;
          const std::time_t when = std::mktime(&moment);
          // A time the clocks skip (or a field out of range) moves; it does not match.
          if (when == -1 || moment.tm_hour != hour || moment.tm_min != minute || moment.tm_sec != second ||
              moment.tm_mday != day.tm_mday)
            continue;
          // The first match later than the start wins; times on the start day at or before it are
          // passed over.
          if (when > after) return static_cast<double>(when) - NSDate::TimeIntervalSince1970OfReferenceDate;
        }
  }
  return std::nullopt;
}

NSDateComponentsFields UNCalendarNotificationTrigger::componentsOfDate(double date) {
  const std::time_t time = static_cast<std::time_t>(std::floor(date + NSDate::TimeIntervalSince1970OfReferenceDate));
  std::tm local{};
  localtime_r(&time, &local);
  // Weekday is left empty so a trigger built from these fields matches by date and time alone.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, std::nullopt,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}
