#include "Foundation/NSData.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Runtime/ObjCRuntime.h"

void registerFoundationClasses() {
  static const bool done = [] {
    objc::registerClasses<NSNumber, NSString, NSData, NSNull>();
    return true;
  }();
  (void)done;
}
