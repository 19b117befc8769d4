#include "VXFCoreRegistration.h"

#include "Models/Invocations/MethodDescriptorsRegistration.h"
#include "Models/VXObject/VXObject.h"
#include "PlatformRegistration.h"

void registerVXFCore() {
  static const bool done = [] {
    registerPlatform();
    registerVXObjectClasses();
    registerVXFCoreMethodDescriptors();
    return true;
  }();
  (void)done;
}
