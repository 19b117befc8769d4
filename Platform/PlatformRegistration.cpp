#include "PlatformRegistration.h"

#include "Runtime/ObjCRuntime.h"

void registerRuntimeClasses();
void registerFoundationClasses();
void registerUIKitClasses();

void registerPlatform() {
  registerRuntimeClasses();
  registerFoundationClasses();
  registerUIKitClasses();
}
