#include "PlatformRegistration.h"

#include "Runtime/ObjCRuntime.h"

void registerRuntimeClasses();
void registerFoundationClasses();

void registerPlatform() {
  registerRuntimeClasses();
  registerFoundationClasses();
}
