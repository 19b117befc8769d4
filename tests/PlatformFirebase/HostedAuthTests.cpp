// FIRAuth on the hosted identity and secure token services, against a
// loopback server that keeps each request: the requests' wire format, the
// service's errors as the client's codes, the ID token renewed before it
// expires (manual clock), the refresh token kept across a restart, and no
// token or password in a log line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/LoopbackServer.h"
#include "tests/SelfSignedTLSServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedAuthTests {

namespace fs = std::filesystem;

namespace {

constexpr const char* SignInAnswer =
    R"({"kind":"identitytoolkit#VerifyPasswordResponse","localId":"uid-1","email":"ada@example.com",)"
    R"("displayName":"","idToken":"id-token-1","registered":true,"refreshToken":"refresh-token-1","expiresIn":"3600"})";
constexpr const char* RefreshAnswer =
    R"({"expires_in":"3600","token_type":"Bearer","refresh_token":"refresh-token-2","id_token":"id-token-2",)"
    R"("user_id":"uid-1","project_id":"1234"})";

std::string serviceError(const std::string& message) {
  return R"({"error":{"code":400,"message":")" + message + R"(","errors":[{"message":")" + message +
         R"(","domain":"global","reason":"invalid"}]}})";
}

/// A JSON text in one spelling (keys in order), to compare bodies.
std::string canonical(const std::string& json) {
  auto value = DatabaseValue::fromJSON(json);
  return value ? value->toJSON() : "(not JSON: " + json + ")";
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What a completion gave.
struct Answer {
  bool called = false;
  std::string uid;
  int64_t code = 0;
};

/// What currentIdToken gave.
struct TokenAnswer {
  bool called = false;
  std::optional<std::string> token;
  std::string error;
};

class HostedAuthTest : public ::testing::Test {
 public:
  HostedAuthTest() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "backend").string());
  }
  ~HostedAuthTest() override {
    settle();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    NetworkReachability::setReachable(true);
  }

  static void settle() {
    do RunLoop::main().runUntilIdle();
    while (Worker::shared().waitUntilIdle() || RunLoop::main().hasReadyTasks());
  }

  /// The hosted app `name`, its services under `prefix` on the server;
  /// `restart` forgets the process's apps first, as a new process would.
  Ref<FIRApp> app(const std::string& prefix = "", const std::string& name = "hosted-app", bool restart = false) {
    if (restart) {
      settle();
      FIRApp::resetAppsForTesting();
    }
    if (auto made = FIRApp::appNamed(name)) return made;
    FIRApp::configureWithNameOptions(name, FIROptions::optionsWithPropertyListData(
                                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                               "<key>PROJECT_ID</key><string>hosted-project</string>"
                                               "<key>API_KEY</key><string>key+1/2</string></dict></plist>"));
    HostedBackendConfig config;
    config.identityURL = server.url(prefix + "/identity");
    config.secureTokenURL = server.url(prefix + "/securetoken");
    std::string error;
    EXPECT_TRUE(FIRApp::appNamed(name)->configureHosted(config, &error)) << error;
    return FIRApp::appNamed(name);
  }
  Ref<FIRAuth> auth(const std::string& prefix = "", const std::string& name = "hosted-app") {
    return FIRAuth::authWithApp(app(prefix, name));
  }

  static Answer answerOf(const Ref<FIRUser>& user, const Ref<NSError>& error) {
    Answer answer{true, user ? user->uid() : "", error ? static_cast<int64_t>(error->code()) : 0};
    if (error) { EXPECT_EQ(error->domain(), FIRAuth::ErrorDomain); }
    return answer;
  }
  Answer signUp(const Ref<FIRAuth>& client, const std::string& email, const std::string& password) {
    Answer answer;
    client->createUserWithEmail(email, password, [&](Ref<FIRUser> u, Ref<NSError> e) { answer = answerOf(u, e); });
    EXPECT_FALSE(answer.called) << "a completion inside the call";
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  Answer signIn(const Ref<FIRAuth>& client, const std::string& email, const std::string& password) {
    Answer answer;
    client->signInWithEmail(email, password, [&](Ref<FIRUser> u, Ref<NSError> e) { answer = answerOf(u, e); });
    EXPECT_FALSE(answer.called) << "a completion inside the call";
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  Answer sendReset(const Ref<FIRAuth>& client, const std::string& email) {
    Answer answer;
    client->sendPasswordResetWithEmail(email, [&](Ref<NSError> e) { answer = answerOf(nullptr, e); });
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  TokenAnswer idToken(const Ref<FIRApp>& hosted, bool force = false) {
    TokenAnswer answer;
    currentIdToken(
        *hosted,
        [&](std::optional<std::string> token, std::string error) {
          answer = {true, std::move(token), std::move(error)};
        },
        force);
    EXPECT_FALSE(answer.called) << "an answer inside the call";
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  /// The requests received under `path` (the part before the query).
  std::vector<LoopbackServer::Received> requestsTo(const std::string& path) {
    std::vector<LoopbackServer::Received> found;
    for (auto& request : server.received())
      if (request.target.substr(0, request.target.find('?')) == path) found.push_back(request);
    return found;
  }
  fs::path signInFile() const {
    return folder.path / "data" / "Library" / "Application Support" / "Backend" / "hosted-project" / "signin.json";
  }

  ScopedTestFolder folder{"hosted-auth"};
  ScopedDataRoot dataRoot{(folder.path / "data").string()};
  ManualMainLoop loop;
  LoopbackServer server;
};

TEST_F(HostedAuthTest, SignUpSignInAndResetSendTheDocumentedRequests) {
  server.record("/identity/v1/accounts:signUp", SignInAnswer);
  server.record("/identity/v1/accounts:signInWithPassword", SignInAnswer);
  server.record("/identity/v1/accounts:sendOobCode", R"({"kind":"identitytoolkit#GetOobConfirmationCodeResponse",)"
                                                     R"("email":"ada@example.com"})");
  testing::internal::CaptureStderr();

  const Answer made = signUp(auth(), "ada@example.com", "secret \"1\"");
  EXPECT_EQ(made.code, 0);
  EXPECT_EQ(made.uid, "uid-1");
  ASSERT_TRUE(auth()->currentUser());
  EXPECT_EQ(auth()->currentUser()->email(), "ada@example.com");
  auth()->signOut();
  EXPECT_EQ(signIn(auth(), "ada@example.com", "secret1").uid, "uid-1");
  EXPECT_EQ(sendReset(auth(), "ada@example.com").code, 0);

  const std::string log = testing::internal::GetCapturedStderr();
  const auto requests = server.received();
  ASSERT_EQ(requests.size(), 3u);
  struct Expected {
    const char* target;
    std::string body;
  };
  const std::vector<Expected> expected = {
      {"/identity/v1/accounts:signUp?key=key%2B1%2F2",
       R"({"email":"ada@example.com","password":"secret \"1\"","returnSecureToken":true})"},
      {"/identity/v1/accounts:signInWithPassword?key=key%2B1%2F2",
       R"({"email":"ada@example.com","password":"secret1","returnSecureToken":true})"},
      {"/identity/v1/accounts:sendOobCode?key=key%2B1%2F2",
       R"({"requestType":"PASSWORD_RESET","email":"ada@example.com"})"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(requests[i].method, "POST") << i;
    EXPECT_EQ(requests[i].target, expected[i].target);
    EXPECT_EQ(requests[i].header("Content-Type"), "application/json") << i;
    EXPECT_EQ(requests[i].header("Authorization"), "(none)") << i;
    EXPECT_EQ(canonical(requests[i].body), canonical(expected[i].body)) << i;
  }
  for (const char* secret : {"id-token-1", "refresh-token-1", "secret1", "key+1/2"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;
}

TEST_F(HostedAuthTest, ServiceErrorsBecomeTheClientsCodes) {
  struct Case {
    const char* what;
    std::string answer;
    int status;
    bool signUp;
    int64_t code;
  };
  const std::vector<Case> cases = {
      {"EMAIL_EXISTS", serviceError("EMAIL_EXISTS"), 400, true, 17007},
      {"INVALID_EMAIL", serviceError("INVALID_EMAIL"), 400, false, 17008},
      {"INVALID_PASSWORD", serviceError("INVALID_PASSWORD"), 400, false, 17009},
      {"INVALID_LOGIN_CREDENTIALS", serviceError("INVALID_LOGIN_CREDENTIALS"), 400, false, 17009},
      {"EMAIL_NOT_FOUND", serviceError("EMAIL_NOT_FOUND"), 400, false, 17011},
      {"TOO_MANY_ATTEMPTS", serviceError("TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been disabled"), 400,
       false, 17010},
      {"WEAK_PASSWORD", serviceError("WEAK_PASSWORD : Password should be at least 6 characters"), 400, true, 17026},
      {"an unknown code", serviceError("OPERATION_NOT_ALLOWED"), 400, true, 17999},
      {"a server fault without JSON", "<html>oops</html>", 500, false, 17999},
      {"a success without a sign-in", R"({"kind":"x"})", 200, false, 17999},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string prefix = "/case" + std::to_string(++n);
    server.record(prefix + "/identity/v1/accounts:.*", c.answer, c.status);
    auto client = auth(prefix, "app" + std::to_string(n));
    const Answer answer =
        c.signUp ? signUp(client, "ada@example.com", "secret1") : signIn(client, "ada@example.com", "secret1");
    EXPECT_EQ(answer.code, c.code) << c.what;
    EXPECT_EQ(client->currentUser(), nullptr) << c.what;
  }
  server.record("/reset/identity/v1/accounts:sendOobCode", serviceError("EMAIL_NOT_FOUND"), 400);
  EXPECT_EQ(sendReset(auth("/reset", "reset-app"), "nobody@example.com").code, 17011);

  // No answer at all: nothing listens there, or the network is off.
  auto unreachable = FIRApp::appNamed("app1");
  ASSERT_TRUE(unreachable);
  {
    LoopbackServer gone;
    const std::string url = gone.url("");
    HostedBackendConfig config;
    config.identityURL = url;
    FIRApp::configureWithNameOptions("gone-app", unreachable->options());
    ASSERT_TRUE(FIRApp::appNamed("gone-app")->configureHosted(config));
  }
  EXPECT_EQ(signIn(FIRAuth::authWithApp(FIRApp::appNamed("gone-app")), "ada@example.com", "secret1").code, 17020);
  // A server whose certificate is refused was reached: not a network error.
  SelfSignedTLSServer untrusted;
  ASSERT_TRUE(untrusted.isValid());
  HostedBackendConfig untrustedConfig;
  untrustedConfig.identityURL = untrusted.url("/identity");
  FIRApp::configureWithNameOptions("untrusted-app", unreachable->options());
  ASSERT_TRUE(FIRApp::appNamed("untrusted-app")->configureHosted(untrustedConfig));
  testing::internal::CaptureStderr();
  EXPECT_EQ(signIn(FIRAuth::authWithApp(FIRApp::appNamed("untrusted-app")), "ada@example.com", "secret1").code, 17999);
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      logged.find(
          "FIRAuth \"untrusted-app\": the identity service cannot be used: the server's TLS certificate is refused: "),
      std::string::npos)
      << logged;
  EXPECT_EQ(untrusted.answered(), 0);
  NetworkReachability::setReachable(false);
  server.clearReceived();
  EXPECT_EQ(signIn(auth("/case1", "app1"), "ada@example.com", "secret1").code, 17020);
  EXPECT_TRUE(server.received().empty()) << "a request while offline";
}

TEST_F(HostedAuthTest, IdTokenIsRenewedBeforeItExpires) {
  server.record("/identity/v1/accounts:signInWithPassword", SignInAnswer);
  server.record("/securetoken/v1/token", RefreshAnswer);
  EXPECT_EQ(idToken(app()).token, std::nullopt) << "nobody signed in";
  EXPECT_EQ(idToken(app()).error, "");
  ASSERT_EQ(signIn(auth(), "ada@example.com", "secret1").code, 0);

  EXPECT_EQ(idToken(app()).token, "id-token-1");
  loop.clock->advance(3600 - FIRAuth::IdTokenRenewalMargin - 1);
  EXPECT_EQ(idToken(app()).token, "id-token-1") << "more than the margin left";
  EXPECT_TRUE(requestsTo("/securetoken/v1/token").empty());

  loop.clock->advance(2);
  // Two callers at once share one refresh.
  std::vector<std::optional<std::string>> heard;
  for (int i = 0; i < 2; ++i)
    currentIdToken(*app(), [&](std::optional<std::string> token, const std::string&) { heard.push_back(token); });
  settle();
  EXPECT_EQ(heard, (std::vector<std::optional<std::string>>{"id-token-2", "id-token-2"}));
  const auto refreshes = requestsTo("/securetoken/v1/token");
  ASSERT_EQ(refreshes.size(), 1u);
  EXPECT_EQ(refreshes[0].method, "POST");
  EXPECT_EQ(refreshes[0].target, "/securetoken/v1/token?key=key%2B1%2F2");
  EXPECT_EQ(refreshes[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(refreshes[0].body, "grant_type=refresh_token&refresh_token=refresh-token-1");
  EXPECT_NE(readText(signInFile()).find("\"refreshToken\":\"refresh-token-2\""), std::string::npos)
      << "the service's new refresh token is kept";

  EXPECT_EQ(idToken(app()).token, "id-token-2");
  EXPECT_EQ(requestsTo("/securetoken/v1/token").size(), 1u) << "the new token is fresh";
  EXPECT_EQ(idToken(app(), true).token, "id-token-2");
  EXPECT_EQ(requestsTo("/securetoken/v1/token").size(), 2u) << "a forced refresh asks";
  EXPECT_EQ(requestsTo("/securetoken/v1/token")[1].body, "grant_type=refresh_token&refresh_token=refresh-token-2");

  // Signing out forgets both tokens.
  auth()->signOut();
  EXPECT_FALSE(fs::exists(signInFile()));
  const TokenAnswer after = idToken(app());
  EXPECT_EQ(after.token, std::nullopt);
  EXPECT_EQ(after.error, "");
  EXPECT_EQ(requestsTo("/securetoken/v1/token").size(), 2u);
}

TEST_F(HostedAuthTest, KeptSignInSurvivesARestartAndEndsWhenTheServiceRefusesIt) {
  server.record("/identity/v1/accounts:signInWithPassword", SignInAnswer);
  server.record("/securetoken/v1/token", RefreshAnswer);
  server.record("/refused/securetoken/v1/token", serviceError("TOKEN_EXPIRED"), 400);
  ASSERT_EQ(signIn(auth(), "ada@example.com", "secret1").code, 0);
  struct stat info {};
  ASSERT_EQ(::stat(signInFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  EXPECT_EQ(canonical(readText(signInFile())),
            canonical(R"({"uid":"uid-1","refreshToken":"refresh-token-1","email":"ada@example.com"})"));

  // A new process: the user is back, the ID token comes from the kept refresh token.
  auto restarted = app("", "hosted-app", true);
  ASSERT_TRUE(FIRAuth::authWithApp(restarted)->currentUser());
  EXPECT_EQ(FIRAuth::authWithApp(restarted)->currentUser()->uid(), "uid-1");
  EXPECT_EQ(FIRAuth::authWithApp(restarted)->currentUser()->email(), "ada@example.com");
  EXPECT_EQ(idToken(restarted).token, "id-token-2");
  ASSERT_EQ(requestsTo("/securetoken/v1/token").size(), 1u);
  EXPECT_EQ(requestsTo("/securetoken/v1/token")[0].body, "grant_type=refresh_token&refresh_token=refresh-token-1");

  // Another restart whose service has ended the sign-in: the device signs out.
  settle();
  FIRApp::resetAppsForTesting();
  auto refusing = app("/refused", "hosted-app");
  std::vector<std::string> heard;
  FIRAuth::authWithApp(refusing)->addAuthStateDidChangeListener(
      [&](Ref<FIRAuth>, Ref<FIRUser> user) { heard.push_back(user ? user->uid() : "-"); });
  const TokenAnswer refused = idToken(refusing);
  EXPECT_EQ(refused.token, std::nullopt);
  EXPECT_NE(refused.error, "");
  EXPECT_EQ(FIRAuth::authWithApp(refusing)->currentUser(), nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"uid-1", "-"}));
  EXPECT_FALSE(fs::exists(signInFile()));

  // A refresh that finds no network keeps the sign-in.
  ASSERT_EQ(signIn(auth("", "second-app"), "ada@example.com", "secret1").code, 0);
  loop.clock->advance(3600);
  NetworkReachability::setReachable(false);
  const TokenAnswer offline = idToken(app("", "second-app"));
  EXPECT_EQ(offline.token, std::nullopt);
  EXPECT_EQ(offline.error, "The network cannot be reached.");
  EXPECT_TRUE(auth("", "second-app")->currentUser());
}

TEST_F(HostedAuthTest, ResetWithACodeEndsTheSignInOfItsAccount) {
  server.record("/identity/v1/accounts:signInWithPassword", SignInAnswer);
  server.record(
      "/identity/v1/accounts:resetPassword",
      R"({"kind":"identitytoolkit#ResetPasswordResponse","email":"Ada@Example.com","requestType":"PASSWORD_RESET"})");
  server.record("/bad/identity/v1/accounts:resetPassword", serviceError("EXPIRED_OOB_CODE"), 400);
  ASSERT_EQ(signIn(auth(), "ada@example.com", "secret1").code, 0);

  Answer refused;
  auth("/bad", "bad-app")->confirmPasswordResetWithCode("old-code", "secret2", [&](Ref<NSError> e) {
    refused = answerOf(nullptr, e);
  });
  settle();
  EXPECT_EQ(refused.code, 17030);

  Answer reset;
  auth()->confirmPasswordResetWithCode("the-code", "secret2", [&](Ref<NSError> e) { reset = answerOf(nullptr, e); });
  settle();
  EXPECT_TRUE(reset.called);
  EXPECT_EQ(reset.code, 0);
  const auto requests = requestsTo("/identity/v1/accounts:resetPassword");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/identity/v1/accounts:resetPassword?key=key%2B1%2F2");
  EXPECT_EQ(canonical(requests[0].body), canonical(R"({"oobCode":"the-code","newPassword":"secret2"})"));
  EXPECT_EQ(auth()->currentUser(), nullptr) << "the account's sign-ins ended, this device's too";
  EXPECT_FALSE(fs::exists(signInFile()));
}

TEST_F(HostedAuthTest, EmbeddedAppsHaveNoIdTokens) {
  FIRApp::configureWithNameOptions(
      "embedded-app",
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>PROJECT_ID</key><string>embedded</string></dict></plist>"));
  auto embedded = FIRApp::appNamed("embedded-app");
  EXPECT_FALSE(embedded->hostedConfig());
  const TokenAnswer answer = idToken(embedded);
  EXPECT_EQ(answer.token, std::nullopt);
  EXPECT_NE(answer.error, "");
  std::string error;
  EXPECT_FALSE(embedded->configureHosted(HostedBackendConfig{}, &error)) << "no API_KEY";
  EXPECT_NE(error.find("API_KEY"), std::string::npos) << error;
  EXPECT_FALSE(embedded->hostedConfig());
}

}  // namespace

}  // namespace HostedAuthTests
