#pragma once
// The backend's long-lived objects of one application, kept in the
// application's extra helpers (VXApplicationExtraHelpersEnum) under their
// slot's name, and the typed accessors through which the backend reaches
// them. The backend's attachment to the application stores them while the
// application is built; from then on each slot holds an object of its
// accessor's class, and a missing or foreign one is a broken invariant.
//
// A category of VXApplication: each accessor is also the application's
// runtime property of the same name (getter and setter).
#include "Platform/Runtime/ObjCClass.h"

class ArchivedBackendModelsIndexer;
class BackendFunctionsCallHelper;
class BackendModelsSchemaManager;
class BackendPushNotificationRegisterHelper;
class BackendPushNotificationSendHelper;
class BackendRecordsManager;
class BackendUserAuthManager;
class VXApplication;

struct VXApplicationBackendHelpers {
  static Ref<ArchivedBackendModelsIndexer> archivedBackendModelsIndexer(const VXApplication& application);
  static void setArchivedBackendModelsIndexer(VXApplication& application, Ref<ArchivedBackendModelsIndexer> indexer);

  static Ref<BackendModelsSchemaManager> backendModelsSchemaManager(const VXApplication& application);
  static void setBackendModelsSchemaManager(VXApplication& application, Ref<BackendModelsSchemaManager> manager);

  static Ref<BackendRecordsManager> backendRecordsManager(const VXApplication& application);
  static void setBackendRecordsManager(VXApplication& application, Ref<BackendRecordsManager> manager);

  static Ref<BackendUserAuthManager> backendUserAuthManager(const VXApplication& application);
  static void setBackendUserAuthManager(VXApplication& application, Ref<BackendUserAuthManager> manager);

  static Ref<BackendPushNotificationRegisterHelper> backendPushNotificationRegisterHelper(
      const VXApplication& application);
  static void setBackendPushNotificationRegisterHelper(VXApplication& application,
                                                       Ref<BackendPushNotificationRegisterHelper> helper);

  static Ref<BackendPushNotificationSendHelper> backendPushNotificationSendHelper(const VXApplication& application);
  static void setBackendPushNotificationSendHelper(VXApplication& application,
                                                   Ref<BackendPushNotificationSendHelper> helper);

  static Ref<BackendFunctionsCallHelper> backendFunctionsCallHelper(const VXApplication& application);
  static void setBackendFunctionsCallHelper(VXApplication& application, Ref<BackendFunctionsCallHelper> helper);

  static void declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d);
};
