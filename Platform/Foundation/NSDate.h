#pragma once
// A point in time: seconds since 2001-01-01 00:00:00 UTC (the reference
// date), as a double. "Now" comes from a replaceable clock so that a manual
// clock can drive every date the app makes.
#include <functional>
#include <string>

#include "Platform/Foundation/NSComparisonResult.h"
#include "Platform/Runtime/ObjCClass.h"

using NSTimeInterval = double;

class NSDate : public NSObject {
  VX_OBJECT(NSDate, NSObject)
 public:
  /// Seconds from 1970-01-01 to the reference date.
  static constexpr NSTimeInterval TimeIntervalSince1970OfReferenceDate = 978307200.0;

  /// Now.
  NSDate() : NSDate(now()) {}
  explicit NSDate(NSTimeInterval sinceReferenceDate) : interval_(sinceReferenceDate) {}

  static Ref<NSDate> date() { return std::make_shared<NSDate>(); }
  static Ref<NSDate> dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds) {
    return std::make_shared<NSDate>(seconds);
  }
  static Ref<NSDate> dateWithTimeIntervalSince1970(NSTimeInterval seconds) {
    return std::make_shared<NSDate>(seconds - TimeIntervalSince1970OfReferenceDate);
  }

  /// Far outside practical use: 0001-01-01 and 4001-01-01, 00:00 UTC.
  static Ref<NSDate> distantPast() { return std::make_shared<NSDate>(-63114076800.0); }
  static Ref<NSDate> distantFuture() { return std::make_shared<NSDate>(63113904000.0); }

  /// Replaces the clock behind date(): it answers the current time in seconds
  /// since the reference date. An empty function restores the system clock.
  static void setNowProvider(std::function<double()> provider);
  /// The current time from the clock, in seconds since the reference date.
  static NSTimeInterval now();

  NSTimeInterval timeIntervalSinceReferenceDate() const { return interval_; }
  NSTimeInterval timeIntervalSince1970() const { return interval_ + TimeIntervalSince1970OfReferenceDate; }
  /// Seconds from `other` to this date (negative when this one is earlier);
  /// none throws NSInvalidArgumentException.
  NSTimeInterval timeIntervalSinceDate(const Ref<NSDate>& other) const;
  Ref<NSDate> dateByAddingTimeInterval(NSTimeInterval seconds) const {
    return std::make_shared<NSDate>(interval_ + seconds);
  }
  /// Orders by time; none throws NSInvalidArgumentException.
  NSComparisonResult compare(const Ref<NSDate>& other) const;

  /// The same instant; none throws NSInvalidArgumentException.
  bool isEqualToDate(const Ref<NSDate>& other) const;
  /// The later (earlier) of the two, this one when they are the same
  /// instant; none throws NSInvalidArgumentException.
  Ref<NSDate> laterDate(const Ref<NSDate>& other) const;
  Ref<NSDate> earlierDate(const Ref<NSDate>& other) const;

  bool isEqual(const NSObject* other) const override;
  size_t hash() const override { return std::hash<double>()(interval_); }
  /// "2001-01-01 00:00:00 +0000": the UTC time, whole seconds.
  std::string description() const override;

  /// The selectors sent to dates by name.
  static void declareRuntimeFace(objc::ClassDeclaration<NSDate>& d);

 private:
  NSTimeInterval interval_;
};
