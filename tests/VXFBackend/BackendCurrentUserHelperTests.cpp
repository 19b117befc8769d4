// The current-user helper against real accounts, records and the device's
// messaging token: a continuous read that delivers several times, a switch
// of user without a sign-out, and the sign-in listener that follows its own
// application's start and stop only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendUsersFixture.h"

namespace BackendCurrentUserHelperTests {

namespace {

/// An application whose users' model is "User" with a "name", its user
/// manager in its slot on the embedded accounts, and the device's messaging
/// token handed to its push registration helper.
class CurrentUserHelperTest : public BackendUsersFixture::BackendUsersTest {
 protected:
  CurrentUserHelperTest() : BackendUsersTest("current-user") {
    FIRMessaging::messaging()->setDelegate(VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*app));
    objc::send<void>(FIRMessaging::messaging(), "setAPNSToken:", id(NSData::dataWithBytes(std::string(32, 'd'))));
    settle();
    token = FIRMessaging::messaging()->currentToken();
  }
  /// Signs in through the client alone, as another part of the app would.
  void signInThroughTheClient(const std::string& email) {
    bool done = false;
    manager->getAuth()->signInWithEmail(email, "secret1", [&](const auto&, const auto&) { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    settle();
  }
  std::string nameOfLoadedUser() const {
    auto model = helper()->currentUserBackendModel();
    id value = model ? model->getVariableWithName("name")->value() : nullptr;
    return value ? value->description() : "(no user)";
  }
  std::shared_ptr<BackendCurrentUserHelper> helper() const { return manager->currentUserHelper(); }
  void setRecordName(const std::string& uid, const std::string& name) {
    database(app)
        ->reference()
        ->child("data/" + userModel->uniqueId() + "/" + uid + "/name")
        ->setValue(NSString::stringWithUTF8String(name), nullptr);
    settle();
  }
  std::string tokens() { return stored(database(app), "fcmTokens"); }
  std::string entryOf(const std::string& uid) const { return R"({")" + uid + R"(":{")" + token + R"(":true}})"; }
  void post(const char* name, const std::optional<std::string>& uniqueId) {
    Ref<NSDictionary> info;
    if (uniqueId)
      info = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
          {NSString::stringWithUTF8String(VXApplication::StateNotification::vxApplicationUniqueIdKey),
           NSString::stringWithUTF8String(*uniqueId)}});
    NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr, info);
    settle();
  }

  std::string token;
};

TEST_F(CurrentUserHelperTest, AContinuousReadCompletesOnceAndFollowsEachChangeOfTheRecord) {
  ASSERT_FALSE(token.empty());
  const std::string uid = signUpUid("ada@example.com");
  int completions = 0;
  helper()->refetchCurrentUser(BackendRecordsManager::Observation::continuous,
                               [&](const BackendCurrentUserHelper::UserRecordResult&) { ++completions; });
  ASSERT_TRUE(runUntil([&] { return completions > 0; }));
  EXPECT_EQ(nameOfLoadedUser(), "");
  // Two more deliveries: each replaces the model and writes the token again
  // (removed here in between); the completion is not called again.
  for (const std::string name : {"Ada", "Ada L."}) {
    database(app)->reference()->child("fcmTokens")->removeValue(nullptr);
    setRecordName(uid, name);
    EXPECT_EQ(nameOfLoadedUser(), name);
    EXPECT_EQ(tokens(), entryOf(uid)) << name;
  }
  EXPECT_EQ(completions, 1);
}

TEST_F(CurrentUserHelperTest, ASwitchOfUserMovesTheTokenAndARefetchOfTheSameUserClearsNothing) {
  const std::string first = signUpUid("ada@example.com");
  EXPECT_EQ(tokens(), entryOf(first));
  manager->logoutCurrentUser(nullptr);
  settle();
  const std::string second = signUpUid("grace@example.com");
  // Back to the first user without a sign-out in between: the second user's
  // entry is cleared before the first user's is written.
  bool signedIn = false;
  manager->signInWithEmail("ada@example.com", "secret1", [&](const auto&) { signedIn = true; });
  ASSERT_TRUE(runUntil([&] { return signedIn; }));
  settle();
  EXPECT_EQ(tokens(), entryOf(first));
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Debug, "User " + second + " cleared token "));

  const size_t linesBefore = log->lines().size();
  bool refetched = false;
  manager->refetchCurrentUser([&](const auto&) { refetched = true; });
  ASSERT_TRUE(runUntil([&] { return refetched; }));
  settle();
  EXPECT_EQ(tokens(), entryOf(first));
  const auto lines = log->lines();
  for (size_t i = linesBefore; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].message.find("cleared token"), std::string::npos) << lines[i].message;
}

TEST_F(CurrentUserHelperTest, TheSignInListenerFollowsItsOwnApplicationsStartAndStopOnly) {
  const std::string uid = signUpUid("ada@example.com");
  manager->logoutCurrentUser(nullptr);
  settle();
  ASSERT_FALSE(helper()->currentAuthStateListenerHandle());
  // A start of another application, or one that names none, adds no
  // listener: a sign-in through the client alone loads no record.
  post(VXApplication::StateNotification::DidStart, "VXApplication_OTHER");
  post(VXApplication::StateNotification::DidStart, std::nullopt);
  EXPECT_FALSE(helper()->currentAuthStateListenerHandle());
  signInThroughTheClient("ada@example.com");
  EXPECT_FALSE(helper()->currentUserIsLoggedIn());

  // Its own start: the listener is told at once and loads the record.
  post(VXApplication::StateNotification::DidStart, app->uniqueId());
  EXPECT_TRUE(helper()->currentAuthStateListenerHandle());
  EXPECT_TRUE(runUntil([&] { return helper()->currentUserIsLoggedIn(); }));
  EXPECT_EQ(tokens(), entryOf(uid));

  // Another application's stop leaves the listener: a sign-out through the
  // client empties the record and clears the token.
  post(VXApplication::StateNotification::DidStop, "VXApplication_OTHER");
  manager->getAuth()->signOut();
  EXPECT_TRUE(runUntil([&] { return !helper()->currentUserIsLoggedIn(); }));
  settle();
  EXPECT_EQ(tokens(), "null");

  // Its own stop removes it: a sign-in through the client is not followed.
  post(VXApplication::StateNotification::DidStop, app->uniqueId());
  signInThroughTheClient("ada@example.com");
  EXPECT_FALSE(helper()->currentUserIsLoggedIn());
  EXPECT_EQ(tokens(), "null");
}

}  // namespace

}  // namespace BackendCurrentUserHelperTests
