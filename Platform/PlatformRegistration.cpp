#include "PlatformRegistration.h"

#include "Runtime/ObjCRuntime.h"

void registerRuntimeClasses();
void registerFoundationClasses();
void registerUIKitClasses();
void registerWebKitClasses();

void registerPlatform() {
  registerRuntimeClasses();
  registerFoundationClasses();
  registerUIKitClasses();
  registerWebKitClasses();
}
