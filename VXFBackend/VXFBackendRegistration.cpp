#include "VXFBackendRegistration.h"

#include "Firebase/PlatformFirebaseRegistration.h"
#include "Helpers/BackendHostCommands.h"
#include "Helpers/BackendOfflineHelper.h"
#include "Managers/BackendFirebaseAppsManager.h"
#include "Runtime/ClassDeclaration.h"
#include "VXFCoreRegistration.h"

void registerVXFBackend() {
  static const bool done = [] {
    registerVXFCore();
    registerPlatformFirebase();
    objc::declareClasses<BackendFirebaseAppsManager, BackendOfflineHelper>();
    BackendHostCommands::registerWithHost();
    return true;
  }();
  (void)done;
}

extern "C" void vxRegisterVXFBackend() { registerVXFBackend(); }
