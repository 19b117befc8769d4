// A hosted app's user signs up, signs out, fails and then succeeds to sign
// in, and gets ID tokens, against the loopback server that speaks the
// hosted protocols over an embedded project's accounts.
#include <gtest/gtest.h>
#include <sodium.h>

#include <optional>
#include <string>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedAuthJourneyTests {

namespace {

// Each test gets a fresh data root, manual main loop and loopback server, with app registration
// and password-hash limits set on entry and undone on exit.
class HostedAuthJourney : public ::testing::Test {
 public:
  HostedAuthJourney() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    // The libsodium minimum operation and memory limits keep each password hash in sign-up and
    // sign-in cheap, so the journey runs quickly.
    FIRAuth::setPasswordHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
  ~HostedAuthJourney() override {
    // The server is stopped before the apps are reset, so no request is still being served for an
    // app that is being torn down.
    server.stop();
    FIRApp::resetAppsForTesting();
    FIRAuth::setPasswordHashLimitsForTesting(0, 0);
  }

  /// What a sign-up or sign-in answered: the uid, or the error's code.
  struct Answer {
    bool called = false;
    std::string uid;
    int64_t code = 0;
  };
  // Hands `call` a completion that records the user's uid or the error's code, then pumps the
  // server until that completion has run. If pumping gives up, the failure is recorded and the
  // returned answer still has `called` false.
  template <class Call> Answer run(Call call) {
    Answer answer;
    call([&](Ref<FIRUser> user, Ref<NSError> error) {
      // With no user the uid is empty, and with no error the code is 0.
      answer = {true, user ? user->uid() : "", error ? static_cast<int64_t>(error->code()) : 0};
    });
    EXPECT_TRUE(server.pumpUntil([&] { return answer.called; }));
    return answer;
  }
  // Asks for the current ID token of "journey-app" and pumps until the callback runs. Any
  // non-empty error string counts as a failure.
  std::optional<std::string> idToken() {
    bool called = false;
    std::optional<std::string> token;
    currentIdToken(*FIRApp::appNamed("journey-app"), [&](std::optional<std::string> t, const std::string& error) {
      called = true;
      token = std::move(t);
      EXPECT_EQ(error, "");
    });
    EXPECT_TRUE(server.pumpUntil([&] { return called; }));
    return token;
  }

  ScopedTestFolder folder{"hosted-auth-journey"};
  // This member is declared after `folder` because it is built from `folder`'s path, so `folder`
  // must already exist.
  ScopedDataRoot dataRoot{(folder.path / "device").string()};
  ManualMainLoop loop;
  HostedLoopbackServer server;
};

TEST_F(HostedAuthJourney, SignUpThenSignInOverTheEmbeddedAccounts) {
  HostedLoopbackServer::Options options;
  options.apiKey = "journey-key";
  std::string error;
  // The server is given the same API key as the plist. That key is later expected as the `key`
  // query value on token refreshes.
  ASSERT_TRUE(server.start((folder.path / "server").string(), "journey", &error, options)) << error;
  FIRApp::configureWithNameOptions(
      "journey-app",
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>PROJECT_ID</key><string>journey</string>"
                                              "<key>API_KEY</key><string>journey-key</string></dict></plist>"));
  HostedBackendConfig config;
  // Both the identity and the secure-token endpoints point at the one loopback server, which keeps
  // the accounts.
  config.identityURL = server.baseURL();
  config.secureTokenURL = server.baseURL();
  ASSERT_TRUE(FIRApp::appNamed("journey-app")->configureHosted(config, &error)) << error;
  auto auth = FIRAuth::authWithApp(FIRApp::appNamed("journey-app"));

  const Answer made = run([&](auto done) { auth->createUserWithEmail("grace@example.com", "secret1", done); });
  ASSERT_EQ(made.code, 0);
  ASSERT_EQ(server.accounts()->accounts().size(), 1u);
  EXPECT_EQ(server.accounts()->accounts()[0].uid, made.uid);
  EXPECT_EQ(server.accounts()->accounts()[0].email, "grace@example.com");
  // Signing up again with an email that is already taken answers 17007.
  EXPECT_EQ(run([&](auto done) { auth->createUserWithEmail("grace@example.com", "secret2", done); }).code, 17007);

  auth->signOut();
  EXPECT_EQ(run([&](auto done) { auth->signInWithEmail("grace@example.com", "wrong-1", done); }).code, 17009);
  EXPECT_EQ(run([&](auto done) { auth->signInWithEmail("nobody@example.com", "secret1", done); }).code, 17011);
  // `signOut` cleared the user, and neither failed sign-in set one.
  EXPECT_EQ(auth->currentUser(), nullptr);
  const Answer back = run([&](auto done) { auth->signInWithEmail("grace@example.com", "secret1", done); });
  EXPECT_EQ(back.code, 0);
  // Signing in again gives back the uid created at sign-up, so both calls reached the same stored
  // account.
  EXPECT_EQ(back.uid, made.uid);

  // The ID token of the sign-in, then after it expired a refreshed one.
  const auto first = idToken();
  ASSERT_TRUE(first);
  // The manual clock is advanced by 3600, so the next request cannot just reuse the first token.
  loop.clock->advance(3600);
  const auto second = idToken();
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  bool refreshed = false;
  // Every request to `/v1/token` must be a POST that carries the app's key, and at least one such
  // request must appear.
  for (const auto& request : server.requests())
    if (request.path == "/v1/token") {
      refreshed = true;
      EXPECT_EQ(request.method, "POST");
      EXPECT_EQ(request.queryValue("key"), "journey-key");
    }
  EXPECT_TRUE(refreshed);
}

}  // namespace

}  // namespace HostedAuthJourneyTests
