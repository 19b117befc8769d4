/*
 * Implements the parts every record operation shares: the user-facing failure texts, construction
 * for one application, the database references writes go through, and the conversion of
 * "|"-separated variable paths into stored key paths. References come from the test database when
 * one is set, else from the application's backend app; without one they are none, logged. The path
 * conversion walks the components model by model: a field that holds a model switches the model
 * the next component is looked up in. The two test setters stop the program outside tests.
 */
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

#include <algorithm>
#include <map>

#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXVariable/NSString+VXVariablePath.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "logging/Log.h"

std::string BackendRecordsManager::DatabaseError::displayableMessage() const {
  switch (value_) {
    case Case::uploadImageFailed: return "Image upload failed.";
    case Case::general: return "An error has occured.";
    case Case::offline: return "It appears you are offline. Please check your internet connection and try again.";
    case Case::notFound: return "Record not found.";
  }
  // Reached only for a value outside the four cases.
  return "An error has occured.";
}

Ref<BackendRecordsManager> BackendRecordsManager::managerWithApplication(
    const Ref<VXApplication>& application, Ref<BackendImagesManager> overridenBackendImagesManager) {
  auto manager = std::make_shared<BackendRecordsManager>();
  manager->application_ = application;
  // A given images manager is used as is, so tests can share or replace it; otherwise one is made
  // for the application.
  manager->backendImagesManager_ = overridenBackendImagesManager
                                       ? std::move(overridenBackendImagesManager)
                                       : BackendImagesManager::managerWithApplication(application);
  manager->backendOfflineHelper_ = BackendOfflineHelper::helperWithApplication(application);
  return manager;
}

void BackendRecordsManager::declareRuntimeFace(objc::ClassDeclaration<BackendRecordsManager>& d) {
  d.withholds("init");  // made only with its application
}

bool BackendRecordsManager::isOnline() const { return backendOfflineHelper_ && backendOfflineHelper_->isOnline(); }

Ref<FIRDatabaseReference> BackendRecordsManager::rootDatabaseReference() const {
  if (overridenDatabase_) return overridenDatabase_->reference();
  // The application is held weakly, so lock answers none once the application is gone.
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application_.lock());
  if (!app) {
    VXFLog::log()->error("BackendRecordsManager - no backend configuration: the records cannot be reached");
    return nullptr;
  }
  return FIRDatabase::databaseForApp(app)->reference();
}

Ref<FIRDatabaseReference> BackendRecordsManager::dataDatabaseReference() const {
  auto root = rootDatabaseReference();
  // A missing root (already logged) gives none here too, so callers need check only this result.
  return root ? root->child("data") : nullptr;
}

std::optional<std::string> BackendRecordsManager::convertToFirebasePath(
    std::string_view variablePath, const Ref<VXApplication>& application, std::string_view backendModelUniqueId,
    const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo) {
  // Holds the reason of the first failed lookup; empty means every lookup so far succeeded. Both
  // loops stop at the first failure, so a later one never overwrites it. `refuse` answers nullptr
  // so `variableOf` can return it directly.
  std::string refusal;
  auto refuse = [&](const std::string& reason) {
    refusal = reason;
    return nullptr;
  };
  if (!application) {
    VXFLog::log()->error("BackendRecordsManager - convertToFirebasePath - failed - no application - " +
                         std::string(variablePath));
    return std::nullopt;
  }
  auto archive = VXApplicationBackendHelpers::archivedBackendModelsIndexer(*application);
  // Each lookup builds a new model: one per model id is enough for a path.
  std::map<std::string, Ref<VXBackendModel>, std::less<>> models;
  // The model the next component is looked up in; it becomes none after a field that holds no
  // model, and the next lookup then refuses.
  std::optional<std::string> currentModelId(backendModelUniqueId);
  auto variableOf = [&](const std::string& component) -> Ref<VXVariable> {
    if (!currentModelId) return refuse("\"" + component + "\" follows a field that holds no model");
    auto found = models.find(*currentModelId);
    if (found == models.end())
      found = models.emplace(*currentModelId, archive->getBackendModelWithKey(*currentModelId)).first;
    if (!found->second) return refuse("no backend model " + *currentModelId);
    auto variable = found->second->getVariableWithUniqueId(component);
    if (!variable) return refuse("no field \"" + component + "\" in " + *currentModelId);
    return variable;
  };

  // Only the model ids matter here: no keys are collected, and a failure leaves `refusal` set so
  // the main path is not walked.
  if (nestedRecordsFetchInfo) {
    // The nested path only chooses the model the path starts from.
    for (const auto& component : NSStringVXVariablePath::pathComponents(nestedRecordsFetchInfo->nestedPath)) {
      auto variable = variableOf(component);
      if (!variable) break;
      currentModelId = variable->vxObjectUniqueId();
    }
  }
  std::string keys;
  if (refusal.empty()) {
    for (const auto& component : NSStringVXVariablePath::pathComponents(variablePath)) {
      auto variable = variableOf(component);
      if (!variable) break;
      // The separator comes before every key but the first: for "a|createdAt", with field a
      // holding a model and unique id "u1", the keys are "u1/createdAt".
      if (!keys.empty()) keys += '/';
      const std::string name = variable->displayName();
      const auto& automatic = VXBackendModel::autogeneratedBackendVariableNames;
      // Automatic fields are stored under their name and do not change the current model, so a
      // component after one is still looked up in the same model.
      if (std::find(automatic.begin(), automatic.end(), name) != automatic.end()) {
        keys += name;
      } else {
        currentModelId = variable->vxObjectUniqueId();
        keys += variable->uniqueId();
      }
    }
  }
  if (!refusal.empty()) {
    VXFLog::log()->error("BackendRecordsManager - convertToFirebasePath - failed - " + refusal + " - " +
                         std::string(variablePath));
    return std::nullopt;
  }
  // An empty variable path yields an empty key path, not none; SearchInfo's caller treats empty as
  // no stored path.
  return keys;
}

void BackendRecordsManager::setOverridenDatabase(Ref<FIRDatabase> database) {
  // Stops the program outside tests, before anything is stored.
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenDatabase_ = std::move(database);
}

void BackendRecordsManager::setOverridenImmediateValidateRecordChange(std::optional<bool> value) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenImmediateValidateRecordChange_ = value;
}
