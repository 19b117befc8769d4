/*
 * Declares every backend class with the runtime once per process, after the core and the Firebase
 * client are registered, and then registers the backend's host commands. Later calls return at
 * once. The C entry point gives loaders an unmangled symbol to call.
 */
#include "VXFBackend/VXFBackendRegistration.h"

#include "Platform/Firebase/PlatformFirebaseRegistration.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelper+BackendArchive.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperFirebaseIdRequestParameter.h"
#include "VXFBackend/Helpers/BackendAnalyticsHelper.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationHandlerHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Helpers/UIFunctionsObserverViewController+BackendAnalytics.h"
#include "VXFBackend/Helpers/VXApplication+BackendAttachment.h"
#include "VXFBackend/Host/BackendHostCommands.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Managers/Images/BackendImagesManager.h"
#include "VXFBackend/Managers/VXVariable+VXFBackend.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendPushNotificationReceiveProtocol.h"
#include "VXFBackend/Models/FirebaseUniqueIdString.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFBackend/Models/VXImageView+VXFBackend.h"
#include "VXFBackend/Models/VXPushNotificationInfoModel.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "VXFCore/VXFCoreRegistration.h"

void registerVXFBackend() {
  // The lambda runs once, when the static is first initialized. C++ runs that initialization on
  // one thread while concurrent callers wait, so repeated or simultaneous calls never declare
  // anything twice.
  static const bool done = [] {
    // Both registrations finish before any backend class below is declared.
    registerVXFCore();
    registerPlatformFirebase();
    objc::declareClasses<BackendFirebaseAppsManager, BackendOfflineHelper>();
    objc::declareClasses<VXBackendImage, VXBackendModel, ArchivedBackendModelsIndexer>();
    objc::declareClasses<FirebaseUniqueIdString, VXBackendRecordReference, VXBackendRecord>();
    objc::declareClasses<BackendImagesManager, BackendRecordsManager, BackendModelsSchemaManager>();
    objc::declareClasses<BackendRecordsManagerSearchInfoRange>();
    objc::declareClasses<VXImageViewVXFBackend>();
    objc::declareClasses<VXVariableVXFBackend>();
    objc::declareClasses<BackendAnalyticsHelper, UIFunctionsObserverViewControllerBackendAnalytics>();
    objc::declareClasses<BackendPushNotificationRegisterHelper>();
    objc::declareClasses<VXPushNotificationInfoModel, BackendPushNotificationReceiveProtocol,
                         BackendPushNotificationHandlerHelper>();
    objc::declareClasses<BackendFunctionsCallHelper>();
    objc::declareClasses<BackendPushNotificationSendHelper>();
    objc::declareClasses<VXApplicationBackendHelpers, VXApplicationBackendAttachment>();
    objc::declareClasses<BackendUserAuthManager>();
    objc::declareClasses<HandleDataRequestHelperDataRequestVXBackend, HandleDataRequestHelperFirebaseIdRequestParameter,
                         HandleDataRequestHelperBackendArchiveConformance>();
    // Runs after every declaration above, so all the backend classes are declared by the time the
    // commands are registered.
    BackendHostCommands::registerWithHost();
    // The value is unused; only the one-time run of the lambda matters.
    return true;
  }();
  (void)done;
}

// extern "C" keeps the symbol unmangled so it can be found by name at run time. It only forwards,
// so it shares registerVXFBackend's once-only guard.
extern "C" void vxRegisterVXFBackend() { registerVXFBackend(); }
