#pragma once
// A number whose class marks a whole-number slot. It holds its value as the
// number base does; nothing checks or converts the value.
#include "Platform/Foundation/NSNumber.h"

class IntNumber : public NSNumber {
  VX_OBJECT(IntNumber, NSNumber)
 public:
  using NSNumber::NSNumber;
  IntNumber() = default;
  static Ref<IntNumber> numberWithInteger(NSInteger value) { return std::make_shared<IntNumber>(Slot(value)); }

  static void declareRuntimeFace(objc::ClassDeclaration<IntNumber>& d);
};
