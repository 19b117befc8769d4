#include "VXFCoreRegistration.h"

#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "PlatformRegistration.h"

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    registerVXFCoreMethodDescriptors();
    return true;
  }();
  (void)done;
}
