// The records manager's set-up: construction, the online test, the database
// references, the failure type and the test-only injection points.
#include <gtest/gtest.h>

#include "Platform/Firebase/FIRDatabaseReference.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Helpers/BackendOfflineHelper.h"
#include "VXFBackend/Managers/BackendImagesManager.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRecordsManagerTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using RecordsError = BackendRecordsManager::DatabaseError;
using ImagesError = BackendImagesManager::DatabaseError;

class NoStorage : public StorageMockProtocol {
 public:
  Ref<FIRStorageReference> storageReference() override { return nullptr; }
};

}  // namespace

TEST(BackendRecordsManagerErrors, TextsAndEquality) {
  const std::pair<RecordsError, const char*> texts[] = {
      {RecordsError::uploadImageFailed(ImagesError::general), "Image upload failed."},
      {RecordsError::uploadImageFailed(ImagesError::generateDownloadUrlFailed), "Image upload failed."},
      {RecordsError::general(), "An error has occured."},
      {RecordsError::offline(), "It appears you are offline. Please check your internet connection and try again."},
      {RecordsError::notFound(), "Record not found."},
  };
  for (const auto& [error, text] : texts) EXPECT_EQ(error.displayableMessage(), text);
  // Shown through the core's protocol as well.
  const DisplayableError& shown = RecordsError::notFound();
  EXPECT_EQ(shown.displayableMessage(), "Record not found.");

  EXPECT_EQ(RecordsError::general(), RecordsError::general());
  EXPECT_NE(RecordsError::general(), RecordsError::offline());
  EXPECT_NE(RecordsError::general(), RecordsError::uploadImageFailed(ImagesError::general));
  EXPECT_EQ(RecordsError::uploadImageFailed(ImagesError::offline), RecordsError::uploadImageFailed(ImagesError::offline));
  EXPECT_NE(RecordsError::uploadImageFailed(ImagesError::general),
            RecordsError::uploadImageFailed(ImagesError::generateDownloadUrlFailed));
  EXPECT_EQ(RecordsError::uploadImageFailed(ImagesError::general).imagesError(), ImagesError::general);
  EXPECT_FALSE(RecordsError::general().imagesError());
}

TEST_F(BackendProjectTest, RecordsManagerConstruction) {
  auto app = application("records-made");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  EXPECT_EQ(manager->application(), app);
  ASSERT_TRUE(manager->backendImagesManager());
  EXPECT_EQ(manager->backendImagesManager()->application(), app);
  EXPECT_FALSE(manager->backendImagesManager()->overridenStorageMock());
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  EXPECT_FALSE(manager->overridenDatabase());
  EXPECT_FALSE(manager->overridenImmediateValidateRecordChange());
  // The manager refers to its application without owning it.
  std::weak_ptr<VXApplication> weak = app;
  app.reset();
  EXPECT_FALSE(weak.lock());

  // An images manager given is the one used.
  auto other = application("records-given");
  auto images = BackendImagesManager::managerWithApplication(other);
  EXPECT_EQ(BackendRecordsManager::managerWithApplication(other, images)->backendImagesManager(), images);
}

TEST_F(BackendProjectTest, RecordsManagerIsOnlineAsItsConnectionState) {
  auto app = application("records-online");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  ASSERT_TRUE(manager->backendOfflineHelper());
  EXPECT_TRUE(manager->isOnline());  // online under tests
  manager->backendOfflineHelper()->setOverridenIsOnline(false);
  EXPECT_FALSE(manager->isOnline());
  manager->backendOfflineHelper()->setOverridenIsOnline(true);
  EXPECT_TRUE(manager->isOnline());
}

TEST_F(BackendProjectTest, RecordsManagerReferences) {
  auto app = application("records-refs");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  auto root = manager->rootDatabaseReference();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->database(), database(app));
  EXPECT_EQ(root->path().toString(), "/");
  auto data = manager->dataDatabaseReference();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->database(), database(app));
  EXPECT_EQ(data->key(), "data");
  EXPECT_EQ(data->path().toString(), "/data");
  EXPECT_NE(manager->rootDatabaseReference(), root);  // a new reference each time
}

TEST_F(BackendProjectTest, RecordsManagerTakesItsReferencesFromTheTestDatabase) {
  auto injected = database(application("records-injected"));
  auto app = application("records-own");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  manager->setOverridenDatabase(injected);
  EXPECT_EQ(manager->rootDatabaseReference()->database(), injected);
  EXPECT_EQ(manager->dataDatabaseReference()->database(), injected);
  // The application's own backend app was never asked for.
  EXPECT_FALSE(FIRApp::appNamed(app->uniqueId()));
}

TEST_F(BackendProjectTest, RecordsManagerWithoutBackendConfigurationHasNoReferences) {
  auto app = application(std::nullopt);
  auto manager = BackendRecordsManager::managerWithApplication(app);
  EXPECT_FALSE(manager->rootDatabaseReference());
  EXPECT_FALSE(manager->dataDatabaseReference());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "BackendRecordsManager - no backend configuration"));
}

TEST_F(BackendProjectTest, InjectionPointsOnlyWhileTestsRun) {
  auto app = application("records-guard");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  // While tests run, each is stored.
  manager->setOverridenImmediateValidateRecordChange(false);
  EXPECT_EQ(manager->overridenImmediateValidateRecordChange(), false);
  auto mock = std::make_shared<NoStorage>();
  manager->backendImagesManager()->setOverridenStorageMock(mock);
  EXPECT_EQ(manager->backendImagesManager()->overridenStorageMock(), mock);

  const std::pair<const char*, std::function<void()>> stores[] = {
      {"overridenDatabase", [&] { manager->setOverridenDatabase(nullptr); }},
      {"overridenImmediateValidateRecordChange", [&] { manager->setOverridenImmediateValidateRecordChange(true); }},
      {"overridenStorageMock", [&] { manager->backendImagesManager()->setOverridenStorageMock(nullptr); }},
  };
  VXFRunningTestsHelper::setRunningTests(false);
  for (const auto& [name, store] : stores) {
    try {
      store();
      ADD_FAILURE() << name << ": no broken invariant";
    } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Should only be used for testing") << name; }
  }
  VXFRunningTestsHelper::setRunningTests(true);
  EXPECT_EQ(manager->overridenImmediateValidateRecordChange(), false);
  EXPECT_EQ(manager->backendImagesManager()->overridenStorageMock(), mock);
}

}  // namespace BackendRecordsManagerTests
