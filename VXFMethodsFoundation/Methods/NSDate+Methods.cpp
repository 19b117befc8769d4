/*
 * Backs the date methods that user functions see under NSDate. The static functions make dates
 * now, from an interval since a fixed point, or from another date, and measure a date in seconds.
 * declareRuntimeFace ties each of them to a selector, a description key, and argument and result
 * descriptors. Intervals arrive and leave as NSNumber objects, and secondsOf makes a missing
 * number read as zero. isEqualToDate:, compare:, laterDate: and earlierDate: are described by
 * selector alone, with no function bound here.
 */
#include "VXFMethodsFoundation/Methods/NSDate+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

using DateMethods = NSDateVXFMethodsFoundation;

namespace {
// A number the interpreter could not supply counts as 0 seconds.
double secondsOf(const Ref<NSNumber>& seconds) { return seconds ? seconds->doubleValue() : 0; }
}  // namespace

Ref<NSDate> DateMethods::classInit() { return NSDate::date(); }

Ref<NSDate> DateMethods::classInitTimeIntervalSinceReferenceDate(Ref<NSNumber> seconds) {
  // Example: 60 gives the date one minute after the reference date, and a null number gives the
  // reference date itself.
  return NSDate::dateWithTimeIntervalSinceReferenceDate(secondsOf(seconds));
}

Ref<NSDate> DateMethods::classInitTimeIntervalSinceNow(Ref<NSNumber> seconds) {
  // Counted from the moment of the call, so -3600 gives the date one hour before now.
  return NSDate::date()->dateByAddingTimeInterval(secondsOf(seconds));
}

Ref<NSDate> DateMethods::classInitTimeIntervalSince1970(Ref<NSNumber> seconds) {
  return NSDate::dateWithTimeIntervalSince1970(secondsOf(seconds));
}

Ref<NSDate> DateMethods::classInitTimeIntervalSinceDate(Ref<NSNumber> seconds, Ref<NSDate> date) {
  // A missing date is not defaulted the way a missing number is; it throws an invalid-argument
  // exception.
  if (!date) throw NSException(NSException::InvalidArgument, "no date to count the seconds from");
  return date->dateByAddingTimeInterval(secondsOf(seconds));
}

Ref<NSDate> DateMethods::getDistantFuture() { return NSDate::distantFuture(); }
Ref<NSDate> DateMethods::getDistantPast() { return NSDate::distantPast(); }

Ref<NSNumber> DateMethods::timeIntervalSinceGivenDate(NSDate* self, Ref<NSDate> date) {
  return NSNumber::numberWithDouble(self->timeIntervalSinceDate(date));
}

Ref<NSNumber> DateMethods::getTimeIntervalSinceNow(NSDate* self) {
  // Subtracts NSDate::now() from the receiver's seconds since the reference date, so the later the
  // receiver, the larger the result.
  return NSNumber::numberWithDouble(self->timeIntervalSinceReferenceDate() - NSDate::now());
}

Ref<NSNumber> DateMethods::getTimeIntervalSinceReferenceDate(NSDate* self) {
  return NSNumber::numberWithDouble(self->timeIntervalSinceReferenceDate());
}

Ref<NSNumber> DateMethods::getTimeIntervalSince1970(NSDate* self) {
  return NSNumber::numberWithDouble(self->timeIntervalSince1970());
}

void DateMethods::declareRuntimeFace(VXClassDeclaration<NSDate>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  // Both lambdas are called anew at each use, so every argument and result slot gets its own
  // factory call.
  auto date = [] { return A::notNullClassMethodArgument(NSDate::staticClass()); };
  auto number = [] { return A::notNullNSNumberClass(); };
  d.classMethod("classInit", &DateMethods::classInit).described("method_classInit", {}, date());
  d.classMethod("classInitTimeIntervalSinceReferenceDateWithTimeInterval:",
                &DateMethods::classInitTimeIntervalSinceReferenceDate)
      .described("method_classInit_timeIntervalSinceReferenceDate", {number()}, date());
  d.classMethod("classInitTimeIntervalSinceNowWithTimeInterval:", &DateMethods::classInitTimeIntervalSinceNow)
      .described("method_classInit_timeIntervalSinceNow", {number()}, date());
  d.classMethod("classInitTimeInternalSince1970WithTimeInterval:", &DateMethods::classInitTimeIntervalSince1970)
      .described("method_classInit_timeIntervalSince1970", {number()}, date());
  d.classMethod("classInitTimeIntervalSinceDateWithTimeInterval:date:", &DateMethods::classInitTimeIntervalSinceDate)
      .described("method_classInit_timeIntervalSinceDate", {number(), date()}, date());
  // These four name existing selectors and bind no function: each takes one date and gives a bool,
  // an int or a date.
  d.described("method_isEqualToDate", "isEqualToDate:", {date()}, A::notNullBool());
  d.described("method_compare", "compare:", {date()}, A::notNullInt());
  d.described("method_laterDate", "laterDate:", {date()}, date());
  d.described("method_earlierDate", "earlierDate:", {date()}, date());
  // The distant dates are class methods with no arguments, like classInit.
  d.classMethod("getDistantFuture", &DateMethods::getDistantFuture).described("method_distantFuture", {}, date());
  d.classMethod("getDistantPast", &DateMethods::getDistantPast).described("method_distantPast", {}, date());
  // Unlike the class methods above, these four take the receiver as self.
  d.method("timeIntervalSinceGivenDate:", &DateMethods::timeIntervalSinceGivenDate)
      .described("method_timeIntervalSinceGivenDate", {date()}, number());
  d.method("getTimeIntervalSinceNow", &DateMethods::getTimeIntervalSinceNow)
      .described("method_timeIntervalSinceNow", {}, number());
  d.method("getTimeIntervalSinceReferenceDate", &DateMethods::getTimeIntervalSinceReferenceDate)
      .described("method_timeIntervalSinceReferenceDate", {}, number());
  d.method("getTimeIntervalSince1970", &DateMethods::getTimeIntervalSince1970)
      .described("method_timeIntervalSince1970", {}, number());
}
