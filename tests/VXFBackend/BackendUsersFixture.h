#pragma once
// A fixture for tests of an application with users: its backend project on
// the embedded database and accounts, the device's files in the test's folder (with cheap password hashing), a
// users' model "User" with a "name", and the user manager in its slot.
#include <functional>
#include <string>
#include <thread>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/TestScopes.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendUsersFixture {

class BackendUsersTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  explicit BackendUsersTest(const std::string& projectId) : app(application(projectId)) {
    FIRAuth::setPasswordHashLimitsForTesting(1, 8192);
    FIRMessaging::resetForTesting();
    auto name = VXVariable::variableWithClass(NSString::staticClass());
    name->setDisplayName("name");
    userModel->setVariable(name);
    userModel->setDisplayName("User");
    archive->setBackendModel(userModel);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    app->applicationInfoHelper()->setFirebaseUserBackendModelUniqueId(userModel->uniqueId());
    VXApplication::setCurrent(app);
    manager = BackendUserAuthManager::managerWithApplication(app);
    VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager).setHelper(manager, *app);
    manager->getAuth()->setUserBackendModelUniqueId(userModel->uniqueId());
    settle();
  }
  ~BackendUsersTest() override {
    settle();
    FIRAuth::setPasswordHashLimitsForTesting(0, 0);
    FIRMessaging::resetForTesting();
    VXApplication::setCurrent(nullptr);
  }

  /// Runs the main loop until `done` holds (hashing runs on a worker).
  static bool runUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 200000 && !done(); ++turn) {
      FIRApp::waitForDatabases();
      FIRAuth::waitForAccounts();
      RunLoop::main().runUntilIdle();
      std::this_thread::yield();
    }
    return done();
  }
  /// Signs up through the manager with the password "secret1"; answers the
  /// new user's uid.
  std::string signUpUid(const std::string& email) {
    bool done = false;
    manager->signUpWithEmail(email, "secret1", [&](const auto&) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    settle();
    auto user = manager->currentFirebaseUser();
    return user ? user->uid() : "(none)";
  }

  // The device's files (its sign-in, its messaging token) in the test's folder.
  ScopedDataRoot dataRoot{(folder.path / "data").string()};
  Ref<VXApplication> app;
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> userModel = VXBackendModel::backendModel();
  Ref<BackendUserAuthManager> manager;
};

}  // namespace BackendUsersFixture
