#include "VXFCoreRegistration.h"

#include "PlatformRegistration.h"

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    return true;
  }();
  (void)done;
}
