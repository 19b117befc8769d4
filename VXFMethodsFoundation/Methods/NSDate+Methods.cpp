#include "Methods/NSDate+Methods.h"

#include "Models/Invocations/VXClassDeclaration.h"

using Methods = NSDateVXFMethodsFoundation;

namespace {
// A number the interpreter could not supply counts as 0 seconds.
double secondsOf(const Ref<NSNumber>& seconds) { return seconds ? seconds->doubleValue() : 0; }
}  // namespace

Ref<NSDate> Methods::classInit() { return NSDate::date(); }

Ref<NSDate> Methods::classInitTimeIntervalSinceReferenceDate(Ref<NSNumber> seconds) {
  return NSDate::dateWithTimeIntervalSinceReferenceDate(secondsOf(seconds));
}

Ref<NSDate> Methods::classInitTimeIntervalSinceNow(Ref<NSNumber> seconds) {
  return NSDate::date()->dateByAddingTimeInterval(secondsOf(seconds));
}

Ref<NSDate> Methods::classInitTimeIntervalSince1970(Ref<NSNumber> seconds) {
  return NSDate::dateWithTimeIntervalSince1970(secondsOf(seconds));
}

Ref<NSDate> Methods::classInitTimeIntervalSinceDate(Ref<NSNumber> seconds, Ref<NSDate> date) {
  if (!date) throw NSException(NSException::InvalidArgument, "no date to count the seconds from");
  return date->dateByAddingTimeInterval(secondsOf(seconds));
}

Ref<NSDate> Methods::getDistantFuture() { return NSDate::distantFuture(); }
Ref<NSDate> Methods::getDistantPast() { return NSDate::distantPast(); }

Ref<NSNumber> Methods::timeIntervalSinceGivenDate(NSDate* self, Ref<NSDate> date) {
  return NSNumber::numberWithDouble(self->timeIntervalSinceDate(date));
}

Ref<NSNumber> Methods::getTimeIntervalSinceNow(NSDate* self) {
  return NSNumber::numberWithDouble(self->timeIntervalSinceReferenceDate() - NSDate::now());
}

Ref<NSNumber> Methods::getTimeIntervalSinceReferenceDate(NSDate* self) {
  return NSNumber::numberWithDouble(self->timeIntervalSinceReferenceDate());
}

Ref<NSNumber> Methods::getTimeIntervalSince1970(NSDate* self) {
  return NSNumber::numberWithDouble(self->timeIntervalSince1970());
}

void Methods::declareRuntimeFace(VXClassDeclaration<NSDate>& d) {
  using A = VXMethodArgument;
  auto date = [] { return A::notNullClassMethodArgument(NSDate::staticClass()); };
  auto number = [] { return A::notNullNSNumberClass(); };
  d.classMethod("classInit", &Methods::classInit).described("method_classInit", {}, date());
  d.classMethod("classInitTimeIntervalSinceReferenceDateWithTimeInterval:",
                &Methods::classInitTimeIntervalSinceReferenceDate)
      .described("method_classInit_timeIntervalSinceReferenceDate", {number()}, date());
  d.classMethod("classInitTimeIntervalSinceNowWithTimeInterval:", &Methods::classInitTimeIntervalSinceNow)
      .described("method_classInit_timeIntervalSinceNow", {number()}, date());
  d.classMethod("classInitTimeInternalSince1970WithTimeInterval:", &Methods::classInitTimeIntervalSince1970)
      .described("method_classInit_timeIntervalSince1970", {number()}, date());
  d.classMethod("classInitTimeIntervalSinceDateWithTimeInterval:date:", &Methods::classInitTimeIntervalSinceDate)
      .described("method_classInit_timeIntervalSinceDate", {number(), date()}, date());
  d.described("method_isEqualToDate", "isEqualToDate:", {date()}, A::notNullBool());
  d.described("method_compare", "compare:", {date()}, A::notNullInt());
  d.described("method_laterDate", "laterDate:", {date()}, date());
  d.described("method_earlierDate", "earlierDate:", {date()}, date());
  d.classMethod("getDistantFuture", &Methods::getDistantFuture).described("method_distantFuture", {}, date());
  d.classMethod("getDistantPast", &Methods::getDistantPast).described("method_distantPast", {}, date());
  d.method("timeIntervalSinceGivenDate:", &Methods::timeIntervalSinceGivenDate)
      .described("method_timeIntervalSinceGivenDate", {date()}, number());
  d.method("getTimeIntervalSinceNow", &Methods::getTimeIntervalSinceNow)
      .described("method_timeIntervalSinceNow", {}, number());
  d.method("getTimeIntervalSinceReferenceDate", &Methods::getTimeIntervalSinceReferenceDate)
      .described("method_timeIntervalSinceReferenceDate", {}, number());
  d.method("getTimeIntervalSince1970", &Methods::getTimeIntervalSince1970)
      .described("method_timeIntervalSince1970", {}, number());
}
