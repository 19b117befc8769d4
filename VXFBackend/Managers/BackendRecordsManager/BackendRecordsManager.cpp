#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"

#include "Platform/Firebase/FIRDatabase.h"
#include "Platform/Firebase/FIRDatabaseReference.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Helpers/BackendOfflineHelper.h"
#include "VXFBackend/Managers/BackendFirebaseAppsManager.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

std::string BackendRecordsManager::DatabaseError::displayableMessage() const {
  switch (value_) {
    case Case::uploadImageFailed: return "Image upload failed.";
    case Case::general: return "An error has occured.";
    case Case::offline: return "It appears you are offline. Please check your internet connection and try again.";
    case Case::notFound: return "Record not found.";
  }
  return "An error has occured.";
}

Ref<BackendRecordsManager> BackendRecordsManager::managerWithApplication(
    const Ref<VXApplication>& application, Ref<BackendImagesManager> overridenBackendImagesManager) {
  auto manager = std::make_shared<BackendRecordsManager>();
  manager->application_ = application;
  manager->backendImagesManager_ = overridenBackendImagesManager
                                       ? std::move(overridenBackendImagesManager)
                                       : BackendImagesManager::managerWithApplication(application);
  manager->backendOfflineHelper_ = BackendOfflineHelper::helperWithApplication(application);
  return manager;
}

bool BackendRecordsManager::isOnline() const { return backendOfflineHelper_ && backendOfflineHelper_->isOnline(); }

Ref<FIRDatabaseReference> BackendRecordsManager::rootDatabaseReference() const {
  if (overridenDatabase_) return overridenDatabase_->reference();
  auto app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application_.lock());
  if (!app) {
    VXFLog::log()->error("BackendRecordsManager - no backend configuration: the records cannot be reached");
    return nullptr;
  }
  return FIRDatabase::databaseForApp(app)->reference();
}

Ref<FIRDatabaseReference> BackendRecordsManager::dataDatabaseReference() const {
  auto root = rootDatabaseReference();
  return root ? root->child("data") : nullptr;
}

void BackendRecordsManager::setOverridenDatabase(Ref<FIRDatabase> database) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenDatabase_ = std::move(database);
}

void BackendRecordsManager::setOverridenImmediateValidateRecordChange(std::optional<bool> value) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenImmediateValidateRecordChange_ = value;
}
