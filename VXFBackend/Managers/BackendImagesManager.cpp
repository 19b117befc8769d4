/*
 * Builds an images manager that refers weakly to its application. A storage mock may be installed
 * only while tests run; anywhere else, setting one stops the program with a fatal error.
 */
#include "VXFBackend/Managers/BackendImagesManager.h"

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

Ref<BackendImagesManager> BackendImagesManager::managerWithApplication(const Ref<VXApplication>& application) {
  auto manager = std::make_shared<BackendImagesManager>();
  manager->application_ = application;
  return manager;
}

void BackendImagesManager::setOverridenStorageMock(std::shared_ptr<StorageMockProtocol> mock) {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  overridenStorageMock_ = std::move(mock);
}
