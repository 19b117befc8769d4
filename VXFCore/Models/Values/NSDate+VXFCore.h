#pragma once
// Dates as the backend's database keeps them: milliseconds since
// 1970-01-01 00:00 UTC, as a double that keeps fractions of a millisecond.
#include "Platform/Foundation/NSDate.h"

struct NSDateVXFCore {
  static double firebaseTimestamp(const NSDate& date) { return date.timeIntervalSince1970() * 1000.0; }
  static Ref<NSDate> dateWithFirebaseTimestamp(double firebaseTimestamp) {
    return NSDate::dateWithTimeIntervalSince1970(firebaseTimestamp / 1000.0);
  }
};
