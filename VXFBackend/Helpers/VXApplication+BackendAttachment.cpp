/*
 * Builds the backend's helpers for an application, stores them in its extra-helper slots, reads
 * and writes the two backend keys of the app description, and signs the user out on a data reset.
 * Both init hooks go through createBackendHelpers and differ only in whether a description is
 * passed. The writer reads the indexer and schema manager back from the slots that creation
 * filled, so creation must run first. declareRuntimeFace binds the four functions to the core's
 * backend delegate hooks.
 */
#include "VXFBackend/Helpers/VXApplication+BackendAttachment.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendFunctionsCallHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationBackendDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"

namespace {

// The same key texts are read at creation and written by createBackendJsonDictionaryInDict, so a
// written description reads back into the same helpers.
constexpr const char* archivedBackendModelsIndexerKey = "archivedBackendModelsIndexer";
constexpr const char* backendModelsSchemaManagerKey = "backendModelsSchemaManager";

/// The value of a key of the app description when it is a JSON object;
/// none for a missing key or another value.
Ref<NSDictionary> backendKeyDictionary(const NSDictionary* json, const char* key) {
  // A null json, as for a new application, gives a null dictionary, so the factories get the same
  // null as for a missing or non-object key.
  return json ? JSONRead::dictionary(*json, key) : nullptr;
}

/// The backend's helpers, in their order; `json` is the app description,
/// none for a new application.
void createBackendHelpers(VXApplication& application, const NSDictionary* json) {
  // 1. The backend models archive.
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(
      application, ArchivedBackendModelsIndexer::indexerWithJSONDictionary(
                       backendKeyDictionary(json, archivedBackendModelsIndexerKey)));

  // 2. The relationship schema manager.
  VXApplicationBackendHelpers::setBackendModelsSchemaManager(
      application, BackendModelsSchemaManager::managerWithJSONDictionary(
                       backendKeyDictionary(json, backendModelsSchemaManagerKey), application.selfRef()));

  // 3. The records manager.
  VXApplicationBackendHelpers::setBackendRecordsManager(
      application, BackendRecordsManager::managerWithApplication(application.selfRef()));

  // 4. The user manager (it tells the accounts the application's user model).
  VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager)
      .setHelper(BackendUserAuthManager::managerWithApplication(application.selfRef()), application);

  // 5. The push registration helper.
  VXApplicationBackendHelpers::setBackendPushNotificationRegisterHelper(
      application, BackendPushNotificationRegisterHelper::helperWithApplication(application.selfRef()));

  // 6. The push sending helper.
  VXApplicationBackendHelpers::setBackendPushNotificationSendHelper(
      application, BackendPushNotificationSendHelper::helperWithApplication(application.selfRef()));

  // 7. The cloud-function helper.
  VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendFunctionsCallHelper)
      .setHelper(BackendFunctionsCallHelper::helperWithApplication(application.selfRef()), application);
}

}  // namespace

// Every helper of a new application starts from a null description.
void VXApplicationBackendAttachment::applicationBackendInit(VXApplication& application) {
  createBackendHelpers(application, nullptr);
}

void VXApplicationBackendAttachment::applicationBackendInitWithJsonDictionary(VXApplication& application,
                                                                              const Ref<NSDictionary>& jsonDictionary) {
  // The raw pointer is used only during this synchronous call, while the caller's reference keeps
  // the dictionary alive; a null reference behaves like applicationBackendInit.
  createBackendHelpers(application, jsonDictionary.get());
}

void VXApplicationBackendAttachment::createBackendJsonDictionaryInDict(VXApplication& application,
                                                                       const Ref<NSMutableDictionary>& dict) {
  // A null dictionary gets nothing; otherwise the indexer and schema manager are dereferenced
  // unchecked, so their slots must still hold the helpers made at creation.
  if (!dict) return;
  dict->setObject(VXApplicationBackendHelpers::archivedBackendModelsIndexer(application)->jsonDictionary(),
                  archivedBackendModelsIndexerKey);
  dict->setObject(VXApplicationBackendHelpers::backendModelsSchemaManager(application)->jsonDictionary(),
                  backendModelsSchemaManagerKey);
}

void VXApplicationBackendAttachment::resetDataForBackend(VXApplication& application) {
  // Until the application info reports the backend project fully created, the reset leaves the
  // backend alone.
  if (!application.applicationInfoHelper()->firebaseProjectFullyCreated()) return;
  // An empty slot or a helper of another type skips the sign-out, and the empty completion means
  // the reset does not wait for it.
  if (auto users = cast<BackendUserAuthManager>(application.backendUserAuthManager())) users->logoutCurrentUser([] {});
}

void VXApplicationBackendAttachment::declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d) {
  using B = VXApplicationBackendAttachment;
  using Hooks = VXApplicationBackendDelegate;
  // Each hook of the core's backend delegate is bound to a static function here, which receives
  // the application as its first argument in place of self.
  d.adopts(Hooks::protocol());
  d.method(Hooks::applicationBackendInit, &B::applicationBackendInit);
  d.method(Hooks::applicationBackendInitWithJsonDictionary, &B::applicationBackendInitWithJsonDictionary);
  d.method(Hooks::createBackendJsonDictionaryInDict, &B::createBackendJsonDictionaryInDict);
  d.method(Hooks::resetDataForBackend, &B::resetDataForBackend);
}
