/*
 * Supplies the current time from a replaceable clock guarded by a mutex. Dates are compared,
 * ordered and printed by their seconds since the reference date. Every method that takes another
 * date throws NSInvalidArgumentException when it gets none.
 */
#include "Platform/Foundation/NSDate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

using Provider = std::shared_ptr<const std::function<double()>>;

// Guards only the swap and the read of `provider`, not the calls made to it.
std::mutex providerMutex;
Provider provider;  // none: the system clock

const NSDate& checked(const Ref<NSDate>& date, const char* method) {
  if (!date) throw NSException(NSException::InvalidArgument, std::string("-[NSDate ") + method + "]: nil argument");
  return *date;
}

}  // namespace

void NSDate::setNowProvider(std::function<double()> function) {
  // Wrapping the function in a shared pointer lets now() keep the one it read alive after the lock
  // is released, even if another thread replaces it meanwhile.
  Provider next = function ? std::make_shared<const std::function<double()>>(std::move(function)) : nullptr;
  std::lock_guard lock(providerMutex);
  provider = std::move(next);
}

NSTimeInterval NSDate::now() {
  Provider current;
  {
    std::lock_guard lock(providerMutex);
    current = provider;
  }
  // The provider runs outside the lock, so a provider that itself calls setNowProvider or now()
  // does not deadlock.
  if (current) return (*current)();
  using namespace std::chrono;
  // System time counts from 1970, so the offset is taken off; for example, 978307260 seconds since
  // 1970 gives 60.
  return duration<double>(system_clock::now().time_since_epoch()).count() - TimeIntervalSince1970OfReferenceDate;
}

NSTimeInterval NSDate::timeIntervalSinceDate(const Ref<NSDate>& other) const {
  return interval_ - checked(other, "timeIntervalSinceDate:").interval_;
}

NSComparisonResult NSDate::compare(const Ref<NSDate>& other) const {
  double theirs = checked(other, "compare:").interval_;
  // A NaN on either side fails both tests and compares as NSOrderedSame.
  return interval_ < theirs ? NSOrderedAscending : interval_ > theirs ? NSOrderedDescending : NSOrderedSame;
}

bool NSDate::isEqualToDate(const Ref<NSDate>& other) const {
  return interval_ == checked(other, "isEqualToDate:").interval_;
}

Ref<NSDate> NSDate::laterDate(const Ref<NSDate>& other) const {
  // The test is strict, so equal instants give back this date rather than `other`; earlierDate
  // works the same way.
  return checked(other, "laterDate:").interval_ > interval_ ? other : selfRef();
}

Ref<NSDate> NSDate::earlierDate(const Ref<NSDate>& other) const {
  return checked(other, "earlierDate:").interval_ < interval_ ? other : selfRef();
}

bool NSDate::isEqual(const NSObject* other) const {
  auto date = dynamic_cast<const NSDate*>(other);
  return date && date->interval_ == interval_;
}

std::string NSDate::description() const {
  using namespace std::chrono;
  // Whole seconds since 1970, kept within the years the calendar can hold
  // (about 28,500 years either way).
  constexpr double limit = 9e11;
  double seconds = std::floor(timeIntervalSince1970());
  sys_seconds time{
      std::chrono::seconds(static_cast<long long>(std::isnan(seconds) ? 0 : std::clamp(seconds, -limit, limit)))};
  sys_days day = floor<days>(time);
  year_month_day date(day);
  // floor<days> rounds toward the past, so the time of day is never negative: -1 second since 1970
  // falls on 1969-12-31 and shows 23:59:59.
  hh_mm_ss clock(time - day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d +0000", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

void NSDate::declareRuntimeFace(objc::ClassDeclaration<NSDate>& d) {
  d.method("init", &NSDate::selfRef);  // now: a date is made at the clock's current time
  d.classMethod("date", &NSDate::date);
  d.classMethod("dateWithTimeIntervalSince1970:", &NSDate::dateWithTimeIntervalSince1970);
  d.classMethod("dateWithTimeIntervalSinceReferenceDate:", &NSDate::dateWithTimeIntervalSinceReferenceDate);
  d.method("timeIntervalSinceReferenceDate", &NSDate::timeIntervalSinceReferenceDate);
  d.method("timeIntervalSince1970", &NSDate::timeIntervalSince1970);
  d.method("timeIntervalSinceDate:", &NSDate::timeIntervalSinceDate);
  d.method("dateByAddingTimeInterval:", &NSDate::dateByAddingTimeInterval);
  d.method("compare:", &NSDate::compare);
  d.method("isEqualToDate:", &NSDate::isEqualToDate);
  d.method("laterDate:", &NSDate::laterDate);
  d.method("earlierDate:", &NSDate::earlierDate);
  d.classMethod("distantPast", &NSDate::distantPast);
  d.classMethod("distantFuture", &NSDate::distantFuture);
}
