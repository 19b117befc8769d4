// The user manager against the embedded accounts and records: the errors'
// texts, how the client's failures become them, sign-up reading the user's
// record, sign-out, a refetch while offline or without a record, the user
// model's set-up refused, and the backend request's user modes with their
// responses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/ArchivedIndexers/BackendUserAuthManagerCurrentUserProtocol.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "tests/VXFBackend/BackendProjectFixture.h"
#include "tests/VXFBackend/BackendUsersFixture.h"

namespace BackendUserAuthManagerTests {

namespace {

using Manager = BackendUserAuthManager;
using SignInError = Manager::SignInError;
using SignUpError = Manager::SignUpError;
using ForgotPassError = Manager::ForgotPassError;
using DatabaseError = BackendRecordsManager::DatabaseError;
using Request = HandleDataRequestHelperDataRequestVXBackend;
using Mode = Request::RequestMode;
using Binding = BindableValuePlaceholderEnum;

// One text shared by the offline case of all three error types, and also placed after the
// "Database error: " prefix when a records error wraps the offline case.
constexpr const char* offlineText = "It appears you are offline. Please check your internet connection and try again.";

TEST(UserAuthErrorTexts, EachCaseHasItsText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {SignInError::invalidEmail().displayableMessage(), "The email address is badly formatted."},
      {SignInError::wrongPassword().displayableMessage(), "The password is invalid."},
      {SignInError::general().displayableMessage(), "An error has occured."},
      {SignInError::offline().displayableMessage(), offlineText},
      {SignInError::databaseError(DatabaseError::offline()).displayableMessage(),
       std::string("Database error: ") + offlineText},
      {SignUpError::invalidEmail().displayableMessage(), "The email address is badly formatted."},
      {SignUpError::emailAlreadyInUse().displayableMessage(),
       "The email address is already in use by another account."},
      {SignUpError::weakPassword().displayableMessage(), "The password must be 6 characters long or more."},
      {SignUpError::general().displayableMessage(), "An error has occured."},
      {SignUpError::offline().displayableMessage(), offlineText},
      {SignUpError::databaseError(DatabaseError::notFound()).displayableMessage(), "Database error: Record not found."},
      {ForgotPassError::general().displayableMessage(), "An error has occured."},
      {ForgotPassError::offline().displayableMessage(), offlineText},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
  // Equality of databaseError compares the wrapped records error, so offline differs from general.
  EXPECT_EQ(SignInError::databaseError(DatabaseError::offline()), SignInError::databaseError(DatabaseError::offline()));
  EXPECT_FALSE(SignInError::databaseError(DatabaseError::offline()) ==
               SignInError::databaseError(DatabaseError::general()));
  EXPECT_EQ(Manager::maskedEmail("grace@example.com"), "g***@example.com");
}

/// An application with a backend project whose users' model is "User"
/// (with a "name"), its user manager in its slot, on the embedded accounts.
class UserAuthTest : public BackendUsersFixture::BackendUsersTest {
 protected:
  // The fixture's project id is "users"; the user model "User" and the manager are set up by
  // BackendUsersTest.
  UserAuthTest() : BackendUsersTest("users") {}

  // A call that never completes fails its check and answers `general`.
  Manager::SignUpResult signUp(const std::string& email, const std::string& password) {
    // The callback may run only later, inside runUntil, so the result is captured by reference
    // into an optional that is checked there.
    std::optional<Manager::SignUpResult> outcome;
    manager->signUpWithEmail(email, password, [&](const auto& result) { outcome = result; });
    EXPECT_TRUE(runUntil([&] { return outcome.has_value(); })) << "sign-up never completed";
    return outcome.value_or(SignUpError::general());
  }
  Manager::SignInResult signIn(const std::string& email, const std::string& password) {
    std::optional<Manager::SignInResult> outcome;
    manager->signInWithEmail(email, password, [&](const auto& result) { outcome = result; });
    EXPECT_TRUE(runUntil([&] { return outcome.has_value(); })) << "sign-in never completed";
    return outcome.value_or(SignInError::general());
  }
  void logout() {
    // Logout completes through a callback as well, so the test waits for it rather than assuming
    // it is synchronous.
    bool done = false;
    manager->logoutCurrentUser([&] { done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
  }
  // Reads the model's "id" variable as text; both a missing model and a missing value give
  // "(none)".
  static std::string idOf(const Ref<VXBackendModel>& model) {
    id value = model ? model->getVariableWithName("id")->value() : nullptr;
    return value ? value->description() : "(none)";
  }
};

TEST_F(UserAuthTest, SignUpReadsTheRecordWrittenForTheNewUserAndSignOutDropsIt) {
  auto outcome = signUp("grace@example.com", "secret1");
  ASSERT_TRUE(outcome.succeeded()) << outcome.error()->displayableMessage();
  Ref<FIRUser> user = manager->currentFirebaseUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(idOf(outcome.value()), user->uid());
  // The user's record lives at "data/<user model unique id>/<uid>", and stored answers "null" when
  // nothing is there.
  EXPECT_NE(stored(database(app), "data/" + userModel->uniqueId() + "/" + user->uid()), "null");
  EXPECT_TRUE(manager->currentUserIsLoggedIn());
  // The core-facing currentUserModel is the very same object as the backend model, not a copy.
  EXPECT_EQ(manager->currentUserModel(), manager->currentUserBackendModel());
  EXPECT_EQ(idOf(manager->currentUserBackendModel()), user->uid());
  // The core reads the user through its interface on the helper it keeps.
  EXPECT_TRUE(manager->conformsToProtocol(BackendUserAuthManagerCurrentUserProtocol::protocol()));
  const BackendUserAuthManagerCurrentUserProtocol* forCore =
      BackendUserAuthManagerCurrentUserProtocol::of(app->backendUserAuthManager());
  ASSERT_TRUE(forCore);
  EXPECT_TRUE(forCore->currentUserIsLoggedIn());
  EXPECT_EQ(forCore->currentUserModel(), manager->currentUserBackendModel());
  // No log line holds the address or the password.
  for (const auto& line : log->lines()) {
    EXPECT_EQ(line.message.find("grace@"), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("secret1"), std::string::npos) << line.message;
  }

  logout();
  // Logout clears all three: the accounts user, the logged-in flag and the record model.
  EXPECT_FALSE(manager->currentFirebaseUser());
  EXPECT_FALSE(manager->currentUserIsLoggedIn());
  EXPECT_FALSE(manager->currentUserBackendModel());

  // Signing in again after logout finds the same uid, so the account outlives the session.
  auto again = signIn("grace@example.com", "secret1");
  ASSERT_TRUE(again.succeeded());
  EXPECT_EQ(idOf(again.value()), user->uid());
}

TEST_F(UserAuthTest, TheApplicationsUserModelReplacesAnotherOneTheProjectHolds) {
  const std::string modelPath = "info/userBackendModelUniqueId";
  // A manager of an application whose description names no user model
  // leaves the project's alone; one that names it writes its own.
  auto withoutModel = application("users");
  struct Case {
    Ref<VXApplication> application;
    std::string expected;
  };
  // Each pass first writes "VXBackendModel_OTHER" into the project and then makes a fresh manager.
  // The application without a user model leaves that value, while the fixture's application
  // replaces it with its own model id, stored as a JSON string with quotes.
  for (const auto& [made, expected] :
       std::vector<Case>{{withoutModel, "\"VXBackendModel_OTHER\""}, {app, "\"" + userModel->uniqueId() + "\""}}) {
    database(app)->reference()->child(modelPath)->setValue(NSString::stringWithUTF8String("VXBackendModel_OTHER"),
                                                           nullptr);
    settle();
    // another is kept alive across settle so that whatever the new manager writes has time to
    // reach the database.
    auto another = Manager::managerWithApplication(made);
    settle();
    EXPECT_EQ(stored(database(app), modelPath), expected);
  }
  // A sign-up then writes the user's record under the application's model.
  auto outcome = signUp("ida@example.com", "secret1");
  ASSERT_TRUE(outcome.succeeded());
  EXPECT_NE(stored(database(app), "data/" + userModel->uniqueId() + "/" + manager->currentFirebaseUser()->uid()),
            "null");
}

TEST_F(UserAuthTest, ResettingTheApplicationsDataSignsTheUserOut) {
  ASSERT_TRUE(signUp("ivy@example.com", "secret1").succeeded());
  ASSERT_TRUE(manager->currentFirebaseUser());
  // The sign-out after resetData is asynchronous, hence runUntil rather than an immediate check.
  app->resetData();
  EXPECT_TRUE(runUntil([&] { return !manager->currentUserIsLoggedIn(); }));
  EXPECT_FALSE(manager->currentFirebaseUser());
}

TEST_F(UserAuthTest, TheClientsFailuresBecomeTheManagersErrors) {
  // ada is signed up and then logged out, so the sign-in cases run against an existing account and
  // the last sign-up case collides with it.
  ASSERT_TRUE(signUp("ada@example.com", "secret1").succeeded());
  logout();
  struct SignInCase {
    std::string email, password;
    SignInError expected;
  };
  for (const auto& [email, password, expected] : std::vector<SignInCase>{
           {"not an address", "secret1", SignInError::invalidEmail()},
           {"ada@example.com", "wrong-one", SignInError::wrongPassword()},
           {"nobody@example.com", "secret1", SignInError::general()},  // no such account
       }) {
    auto outcome = signIn(email, password);
    ASSERT_TRUE(outcome.error()) << email;
    EXPECT_EQ(*outcome.error(), expected) << email << ": " << outcome.error()->displayableMessage();
  }
  struct SignUpCase {
    std::string email, password;
    SignUpError expected;
  };
  for (const auto& [email, password, expected] : std::vector<SignUpCase>{
           {"not an address", "secret1", SignUpError::invalidEmail()},
           {"new@example.com", "five5", SignUpError::weakPassword()},
           {"ada@example.com", "secret1", SignUpError::emailAlreadyInUse()},
       }) {
    auto outcome = signUp(email, password);
    ASSERT_TRUE(outcome.error()) << email;
    EXPECT_EQ(*outcome.error(), expected) << email << ": " << outcome.error()->displayableMessage();
  }

  std::optional<Manager::ForgotPassResult> reset;
  manager->requestPasswordReset("nobody@example.com", [&](const auto& result) { reset = result; });
  ASSERT_TRUE(runUntil([&] { return reset.has_value(); }));
  EXPECT_EQ(reset->error(), ForgotPassError::general());

  // With the network unreachable, every call is answered with its offline error, including a
  // sign-in with valid credentials.
  NetworkReachability::setReachable(false);
  EXPECT_EQ(signIn("ada@example.com", "secret1").error(), SignInError::offline());
  EXPECT_EQ(signUp("eve@example.com", "secret1").error(), SignUpError::offline());
  // The previous answer is cleared so that runUntil waits for the new request and not for the
  // stale one.
  reset.reset();
  manager->requestPasswordReset("ada@example.com", [&](const auto& result) { reset = result; });
  ASSERT_TRUE(runUntil([&] { return reset.has_value(); }));
  EXPECT_EQ(reset->error(), ForgotPassError::offline());
}

TEST_F(UserAuthTest, ARefetchThatFailsOfflineKeepsTheUserSignedIn) {
  ASSERT_TRUE(signUp("lin@example.com", "secret1").succeeded());
  const std::string uid = manager->currentFirebaseUser()->uid();
  // The override is on the records manager's offline helper, so only reading the record fails; the
  // accounts user is untouched.
  VXApplicationBackendHelpers::backendRecordsManager(*app)->backendOfflineHelper()->setOverridenIsOnline(false);

  std::optional<BackendCurrentUserHelper::UserRecordResult> refetched;
  manager->refetchCurrentUser([&](const auto& result) { refetched = result; });
  ASSERT_TRUE(runUntil([&] { return refetched.has_value(); }));
  EXPECT_EQ(refetched->error(), DatabaseError::offline());
  ASSERT_TRUE(manager->currentFirebaseUser());
  EXPECT_EQ(manager->currentFirebaseUser()->uid(), uid);
  // Logged-in needs the loaded record and not just an accounts user, so a failed refetch leaves a
  // user who is signed in but not logged in.
  EXPECT_FALSE(manager->currentUserIsLoggedIn());

  // Back online, the record loads again for the same user.
  VXApplicationBackendHelpers::backendRecordsManager(*app)->backendOfflineHelper()->setOverridenIsOnline(true);
  refetched.reset();
  manager->refetchCurrentUser([&](const auto& result) { refetched = result; });
  ASSERT_TRUE(runUntil([&] { return refetched.has_value(); }));
  ASSERT_TRUE(refetched->succeeded());
  // value() is optional; a missing record would show as "(none)" through idOf(nullptr).
  EXPECT_EQ(idOf(refetched->value().value_or(nullptr)), uid);
  EXPECT_TRUE(manager->currentUserIsLoggedIn());
}

TEST_F(UserAuthTest, ARefetchWithoutAUserOrTheirRecordSucceedsWithNone) {
  const std::string uid = signUpUid("kim@example.com");
  // The returned optional stays empty if the refetch never completes, which the ASSERT below then
  // reports.
  auto refetch = [&] {
    std::optional<BackendCurrentUserHelper::UserRecordResult> refetched;
    manager->refetchCurrentUser([&](const auto& result) { refetched = result; });
    EXPECT_TRUE(runUntil([&] { return refetched.has_value(); }));
    return refetched;
  };
  // The record gone while the user stays signed in, then nobody signed in.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"no record",
       [&] {
         // Only the record is removed; the accounts user stays signed in.
         database(app)->reference()->child("data/" + userModel->uniqueId() + "/" + uid)->removeValue(nullptr);
         settle();
       }},
      {"nobody signed in", [&] { logout(); }},
  };
  // The cases run in order, so "nobody signed in" also starts from a removed record.
  for (const auto& [name, make] : cases) {
    make();
    auto refetched = refetch();
    ASSERT_TRUE(refetched && refetched->succeeded()) << name;
    // Success with no value marks "no user or no record", which is distinct from an error.
    EXPECT_FALSE(refetched->value().has_value()) << name;
  }
}

TEST_F(UserAuthTest, SettingUpTheUserModelFailsWithTheEditorsText) {
  struct Case {
    Ref<BackendUserAuthManager> manager;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {manager, "User Server Data Type already exists"},  // the application names its users' model
      {Manager::managerWithApplication(application(std::nullopt)), "Vexlune Server is not enabled yet."},
  };
  for (const auto& [made, expected] : cases) {
    std::string seen = "not called";
    made->createUserBackendModel([&](const Manager::CreateUserBackendModelResult& result) {
      seen = result.succeeded() ? "done" : result.error()->message.value_or("<none>");
    });
    // The completion may be asynchronous, so the loop settles before reading seen.
    settle();
    EXPECT_EQ(seen, expected);
  }
}

TEST_F(UserAuthTest, WithoutTheBackendProjectTheManagerWaitsForItsAppCreatedNotification) {
  auto waiting = application("users-later");
  waiting->applicationInfoHelper()->setFirebaseProjectFullyCreated(false);
  // The application's project is not fully created, so the manager starts without a current-user
  // helper and waits for the app-created notification.
  auto later = Manager::managerWithApplication(waiting);
  EXPECT_FALSE(later->currentUserHelper());
  EXPECT_FALSE(later->currentUserIsLoggedIn());
  EXPECT_FALSE(later->currentUserBackendModel());
  bool loggedOut = false;
  // Logout still completes with no helper.
  later->logoutCurrentUser([&] { loggedOut = true; });
  EXPECT_TRUE(runUntil([&] { return loggedOut; }));

  auto center = NSNotificationCenter::defaultCenter();
  auto info = [](const std::string& uniqueId) {
    auto dictionary = NSMutableDictionary::dictionary();
    dictionary->setObject(NSString::stringWithUTF8String(uniqueId), "vxAppUniqueId");
    return dictionary;
  };
  // A notification for another application and one with no info both leave the manager waiting.
  // Only its own unique id creates the helper, synchronously within the post.
  center->postNotificationName(BackendFirebaseAppCreatedNotification(), nullptr, info(app->uniqueId()));
  center->postNotificationName(BackendFirebaseAppCreatedNotification());
  EXPECT_FALSE(later->currentUserHelper());
  center->postNotificationName(BackendFirebaseAppCreatedNotification(), nullptr, info(waiting->uniqueId()));
  EXPECT_TRUE(later->currentUserHelper());

  // The client replacements are for tests only.
  const std::pair<const char*, std::function<void()>> stores[] = {
      {"sharedOverridenAuth", [] { Manager::setSharedOverridenAuth(nullptr); }},
      {"overridenAuth", [&] { later->setOverridenAuth(later->getAuth()); }},
      {"overridenDatabase", [&] { later->setOverridenDatabase(nullptr); }},
      {"overridenFunctions", [&] { later->setOverridenFunctions(nullptr); }},
  };
  // With running-tests off, each test-only setter must throw; the flag is set back to true
  // afterwards.
  VXFRunningTestsHelper::setRunningTests(false);
  for (const auto& [name, store] : stores) {
    try {
      store();
      ADD_FAILURE() << name << ": no broken invariant";
    } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Should only be used for testing") << name; }
  }
  VXFRunningTestsHelper::setRunningTests(true);
}

TEST_F(UserAuthTest, TheUserModesAnswerTheirResponses) {
  auto screen = VXViewController::screen();
  std::vector<std::string> answered;
  // Each request's responses land in a screen variable "<response>/<value>".
  auto make = [&](Mode mode, const std::string& email, const std::string& password) {
    auto request = Request::requestWithBackendModel(*userModel, mode, screen);
    request->setAutoShowInProgressSpinner(false);
    for (const auto& parameter : request->requestParameters()) {
      if (parameter->displayName() == "email")
        parameter->bindWithBindableValuePlaceholder(
            Binding(Binding::StaticValue{NSString::stringWithUTF8String(email)}));
      if (parameter->displayName() == "password")
        parameter->bindWithBindableValuePlaceholder(
            Binding(Binding::StaticValue{NSString::stringWithUTF8String(password)}));
    }
    for (const auto& response : request->responses())
      for (const auto& value : response->responseParameters()) {
        auto target = VXVariable::variableWithClass(NSObject::staticClass());
        // answered grows across every request, so the index prefix keeps names unique when the
        // same pair is bound again. The first binding, for "On Success"/"user", is named "0On
        // Success/user".
        target->setDisplayName(std::to_string(answered.size()) + response->displayName() + "/" + value->displayName());
        answered.push_back(response->displayName() + "/" + value->displayName());
        screen->setVariable(target);
        value->bindWithBindableValuePlaceholder(Binding(Binding::ModelVariablePath{target->uniqueId()}));
      }
    return request;
  };
  // What the screen received, as "<response>/<value>=<text>", then cleared.
  auto received = [&]() {
    std::string found;
    for (size_t i = 0; i < answered.size(); ++i) {
      Ref<VXVariable> variable = screen->getVariableWithName(std::to_string(i) + answered[i]);
      if (!variable || !variable->value()) continue;
      id value = variable->value();
      found += answered[i] + "=" + (cast<VXBackendModel>(value) ? "(user)" : value->description()) + ";";
      variable->setValue(nullptr);
    }
    return found;
  };
  struct Case {
    Mode mode;
    std::string email, password, expected;
  };
  // The cases share one account store and depend on their order. The first registration creates
  // mia, so the second collides with it; login and password reset then use that account.
  const std::vector<Case> cases = {
      {Mode::register_, "mia@example.com", "secret1", "On Success/user=(user);"},
      {Mode::register_, "mia@example.com", "secret1",
       "When Email Exists/error=The email address is already in use by another account.;"},
      {Mode::register_, "leo@example.com", "five5",
       "When Weak Password/error=The password must be 6 characters long or more.;"},
      {Mode::logout, "", "", "On Success/success=1;"},
      {Mode::login, "mia@example.com", "wrong-one", "When Wrong Password/error=The password is invalid.;"},
      {Mode::login, "bad", "secret1", "When Invalid Email/error=The email address is badly formatted.;"},
      {Mode::login, "mia@example.com", "secret1", "On Success/user=(user);"},
      {Mode::forgotPassword, "mia@example.com", "", "On Success/success=1;"},
  };
  for (const auto& each : cases) {
    auto request = make(each.mode, each.email, each.password);
    request->startRequest();
    std::string got;
    // Accumulates answers across turns and stops as soon as any have arrived.
    ASSERT_TRUE(runUntil([&] {
      got += received();
      return !got.empty();
    })) << each.email;
    EXPECT_EQ(got, each.expected) << each.email;
  }
  NetworkReachability::setReachable(false);
  // The same credentials that logged in above now get the "When Offline" response.
  auto offline = make(Mode::login, "mia@example.com", "secret1");
  offline->startRequest();
  std::string got;
  ASSERT_TRUE(runUntil([&] {
    got += received();
    return !got.empty();
  }));
  EXPECT_EQ(got, std::string("When Offline/error=") + offlineText + ";");
}

}  // namespace

}  // namespace BackendUserAuthManagerTests
