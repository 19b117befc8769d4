#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Runtime/ObjCRuntime.h"

void registerFoundationClasses() {
  static const bool done = [] {
    objc::registerClasses<NSNumber, NSString>();
    return true;
  }();
  (void)done;
}
