#pragma once
// A date whose time of day does not count. It adds nothing to a date: its
// meaning is its class, which a type test tells apart from a full date.
#include "Platform/Foundation/NSDate.h"

class NSDateOnly : public NSDate {
  VX_OBJECT(NSDateOnly, NSDate)
 public:
  using NSDate::NSDate;
  NSDateOnly() = default;  // now

  static void declareRuntimeFace(objc::ClassDeclaration<NSDateOnly>& d);
};
