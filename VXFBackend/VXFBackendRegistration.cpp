#include "VXFBackend/VXFBackendRegistration.h"

#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Helpers/BackendHostCommands.h"
#include "VXFBackend/Helpers/BackendOfflineHelper.h"
#include "VXFBackend/Helpers/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendFirebaseAppsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/FirebaseUniqueIdString.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/VXFCoreRegistration.h"

void registerVXFBackend() {
  static const bool done = [] {
    registerVXFCore();
    registerPlatformFirebase();
    objc::declareClasses<BackendFirebaseAppsManager, BackendOfflineHelper>();
    objc::declareClasses<VXBackendImage, VXBackendModel, ArchivedBackendModelsIndexer>();
    objc::declareClasses<VXApplicationBackendHelpers>();
    objc::declareClasses<FirebaseUniqueIdString, VXBackendRecordReference, VXBackendRecord>();
    BackendHostCommands::registerWithHost();
    return true;
  }();
  (void)done;
}

extern "C" void vxRegisterVXFBackend() { registerVXFBackend(); }
