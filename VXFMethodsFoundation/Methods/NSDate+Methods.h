#pragma once
// Dates for user functions: made now, from intervals or from another date,
// compared, and measured in seconds. Intervals cross as number objects.
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSNumber.h"

template <class T> class VXClassDeclaration;

struct NSDateVXFMethodsFoundation {
  static Ref<NSDate> classInit();
  static Ref<NSDate> classInitTimeIntervalSinceReferenceDate(Ref<NSNumber> seconds);
  static Ref<NSDate> classInitTimeIntervalSinceNow(Ref<NSNumber> seconds);
  static Ref<NSDate> classInitTimeIntervalSince1970(Ref<NSNumber> seconds);
  static Ref<NSDate> classInitTimeIntervalSinceDate(Ref<NSNumber> seconds, Ref<NSDate> date);
  static Ref<NSDate> getDistantFuture();
  static Ref<NSDate> getDistantPast();
  /// Seconds from the given date to the receiver (positive when the
  /// receiver is later).
  static Ref<NSNumber> timeIntervalSinceGivenDate(NSDate* self, Ref<NSDate> date);
  static Ref<NSNumber> getTimeIntervalSinceNow(NSDate* self);
  static Ref<NSNumber> getTimeIntervalSinceReferenceDate(NSDate* self);
  static Ref<NSNumber> getTimeIntervalSince1970(NSDate* self);

  /// The described methods, listed under "NSDate".
  static void declareRuntimeFace(VXClassDeclaration<NSDate>& d);
};
