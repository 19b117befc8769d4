// A hosted app against the hosted service's own auth and functions
// emulators: sign-up, the sign-in errors, a password reset through a mailed
// code, and a callable that answers with the caller's uid.
//
// Opt-in: the tests run only with VX_BACKEND_EMULATORS=1 and the emulators
// running on the ports of tests/emulators/firebase.json; the script starts
// them, runs the tests and stops them:
//
//   tests/emulators/run.sh build/bin/PlatformFirebaseTests --gtest_filter='HostedEmulator*'
//
// Without the variable every test here is skipped, so a plain run of the
// executable (and CI) never needs them.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedEmulatorTests {

namespace {

// As in tests/emulators/firebase.json and run.sh.
constexpr const char* EmulatorHost = "127.0.0.1";
constexpr int AuthPort = 9199;
constexpr int FunctionsPort = 5101;
constexpr const char* Project = "demo-zendry";

std::string emulatorBase(int port) { return "http://" + std::string(EmulatorHost) + ":" + std::to_string(port); }

std::string emulatorJSONOf(const id& object) {
  if (!object) return "<none>";
  return NSJSONSerialization::dataWithJSONObject(
             object, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("<not JSON>");
}

class HostedEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* enabled = std::getenv("VX_BACKEND_EMULATORS");
    if (!enabled || std::string(enabled) != "1")
      GTEST_SKIP() << "needs the hosted service's emulators: run tests/emulators/run.sh <this executable>, "
                      "which starts them and sets VX_BACKEND_EMULATORS=1";
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    // Each test starts from no accounts and no reset codes.
    auto cleared = admin().Delete(std::string("/emulator/v1/projects/") + Project + "/accounts");
    ASSERT_TRUE(cleared) << "the auth emulator does not answer on " << emulatorBase(AuthPort);
    ASSERT_EQ(cleared->status, 200) << cleared->body;
    setEmailPrivacy(false);

    HostedBackendConfig config;
    config.identityURL = emulatorBase(AuthPort) + "/identitytoolkit.googleapis.com";
    config.secureTokenURL = emulatorBase(AuthPort) + "/securetoken.googleapis.com";
    config.functionsURL = emulatorBase(FunctionsPort) + "/" + Project + "/us-central1";
    configureApp(config);
  }
  /// Configures the hosted app (again after FIRApp::resetAppsForTesting,
  /// as a restart would) and makes its auth client.
  void configureApp(const HostedBackendConfig& config) {
    FIRApp::configureWithNameOptions("emulated",
                                     FIROptions::optionsWithPropertyListData(
                                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                         "<key>API_KEY</key><string>any-key</string>"
                                         "<key>PROJECT_ID</key><string>demo-zendry</string></dict></plist>"));
    app = FIRApp::appNamed("emulated");
    std::string error;
    ASSERT_TRUE(app->configureHosted(config, &error)) << error;
    auth = FIRAuth::authWithApp(app);
  }
  void TearDown() override {
    if (!app) return;
    pumpUntil([] { return false; }, 0);
    setEmailPrivacy(false);
    FIRApp::resetAppsForTesting();
  }

  static httplib::Client admin() {
    httplib::Client client(EmulatorHost, AuthPort);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
  }

  /// Turns the emulator's e-mail enumeration protection on or off: with it,
  /// a wrong password and an unknown address both answer
  /// INVALID_LOGIN_CREDENTIALS.
  static void setEmailPrivacy(bool on) {
    auto answer = admin().Patch(
        std::string("/identitytoolkit.googleapis.com/v2/projects/") + Project + "/config?updateMask=emailPrivacyConfig",
        httplib::Headers{{"Authorization", "Bearer owner"}},
        std::string(R"({"emailPrivacyConfig": {"enableImprovedEmailPrivacy": )") + (on ? "true" : "false") + "}}",
        "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
  }

  /// Turns the main loop until `done`, waiting for the fetch worker, whose
  /// requests go to the emulators (other processes) and never wait for
  /// this loop. False when `limitSeconds` of real time passed first.
  static bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (true) {
      Worker::shared().waitUntilIdle();
      RunLoop::main().runUntilIdle();
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
    }
  }

  /// What a sign-up or sign-in answered: the uid, or the error's code.
  struct Answer {
    bool called = false;
    std::string uid;
    int64_t code = 0;
  };
  template <class Call> static Answer run(Call call) {
    Answer answer;
    call([&](Ref<FIRUser> user, Ref<NSError> error) {
      answer = {true, user ? user->uid() : "", error ? static_cast<int64_t>(error->code()) : 0};
    });
    EXPECT_TRUE(pumpUntil([&] { return answer.called; })) << "no answer";
    return answer;
  }
  /// The error code a send or reset answered (0: none).
  template <class Call> static int64_t send(Call call) {
    std::optional<int64_t> code;
    call([&](Ref<NSError> error) { code = error ? static_cast<int64_t>(error->code()) : 0; });
    EXPECT_TRUE(pumpUntil([&] { return code.has_value(); })) << "no answer";
    return code.value_or(-1);
  }
  Answer signUp(const std::string& email, const std::string& password) {
    return run([&](auto done) { auth->createUserWithEmail(email, password, done); });
  }
  Answer signIn(const std::string& email, const std::string& password) {
    return run([&](auto done) { auth->signInWithEmail(email, password, done); });
  }

  /// The newest password reset code the emulator holds for `email`.
  static std::string resetCodeFor(const std::string& email) {
    auto answer = admin().Get(std::string("/emulator/v1/projects/") + Project + "/oobCodes");
    EXPECT_TRUE(answer);
    if (!answer) return {};
    EXPECT_EQ(answer->status, 200) << answer->body;
    auto body = DatabaseValue::fromJSON(answer->body);
    const DatabaseValue* codes = body ? body->child("oobCodes") : nullptr;
    EXPECT_TRUE(codes) << answer->body;
    std::string code;
    if (codes)
      for (const auto& [key, entry] : codes->children()) {
        const DatabaseValue* to = entry.child("email");
        const DatabaseValue* type = entry.child("requestType");
        const DatabaseValue* oob = entry.child("oobCode");
        if (to && type && oob && to->stringValue() == email && type->stringValue() == "PASSWORD_RESET")
          code = oob->stringValue();
      }
    return code;
  }

  /// A callable's answer as JSON, or the error's code.
  std::string call(const std::string& name, const id& data) {
    std::optional<std::string> result;
    FIRFunctions::functionsForApp(app)->HTTPSCallableWithName(name)->callWithObject(
        data, [&](Ref<FIRHTTPSCallableResult> r, Ref<NSError> e) {
          result = e ? "error " + std::to_string(e->code()) : emulatorJSONOf(r->data());
        });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); })) << "no answer";
    return result.value_or("<none>");
  }

  ScopedTestFolder folder{"hosted-emulator"};
  ScopedDataRoot dataRoot{(folder.path / "device").string()};
  Ref<FIRApp> app;
  Ref<FIRAuth> auth;
};

TEST_F(HostedEmulator, SignUpAndTheSignInErrors) {
  const Answer made = signUp("ada@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  EXPECT_FALSE(made.uid.empty());
  ASSERT_TRUE(auth->currentUser());
  EXPECT_EQ(auth->currentUser()->uid(), made.uid);
  EXPECT_EQ(auth->currentUser()->email(), "ada@example.com");

  EXPECT_EQ(signUp("ada@example.com", "secret2").code, FIRAuth::EmailAlreadyInUse);
  EXPECT_EQ(signUp("bob@example.com", "five5").code, FIRAuth::WeakPassword);
  EXPECT_EQ(signUp("not an address", "secret1").code, FIRAuth::InvalidEmail);
  auth->signOut();

  // With the enumeration protection the service answers
  // INVALID_LOGIN_CREDENTIALS for both, which the client takes as the wrong
  // password.
  struct Case {
    bool privacy;
    const char* email;
    const char* password;
    int64_t code;
  };
  const Case cases[] = {
      {false, "ada@example.com", "wrong-1", FIRAuth::WrongPassword},
      {false, "nobody@example.com", "secret1", FIRAuth::UserNotFound},
      {true, "ada@example.com", "wrong-1", FIRAuth::WrongPassword},
      {true, "nobody@example.com", "secret1", FIRAuth::WrongPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + (c.privacy ? " with enumeration protection" : ""));
    setEmailPrivacy(c.privacy);
    const Answer refused = signIn(c.email, c.password);
    EXPECT_EQ(refused.code, c.code);
    EXPECT_EQ(refused.uid, "");
    EXPECT_EQ(auth->currentUser(), nullptr);
  }

  const Answer back = signIn("ada@example.com", "secret1");
  EXPECT_EQ(back.code, 0);
  EXPECT_EQ(back.uid, made.uid);
  // The sign-in's ID token is renewed by the secure token service.
  std::optional<std::string> token;
  bool answered = false;
  auth->idToken(true, [&](std::optional<std::string> t, const std::string& error) {
    answered = true;
    token = std::move(t);
    EXPECT_EQ(error, "");
  });
  ASSERT_TRUE(pumpUntil([&] { return answered; }));
  EXPECT_TRUE(token && !token->empty());
  ASSERT_TRUE(auth->currentUser());
  EXPECT_EQ(auth->currentUser()->uid(), made.uid);
}

TEST_F(HostedEmulator, PasswordResetWithTheMailedCode) {
  const Answer made = signUp("grace@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  auth->signOut();

  EXPECT_EQ(send([&](auto done) { auth->sendPasswordResetWithEmail("nobody@example.com", done); }),
            FIRAuth::UserNotFound);
  EXPECT_EQ(send([&](auto done) { auth->sendPasswordResetWithEmail("grace@example.com", done); }), 0);
  const std::string code = resetCodeFor("grace@example.com");
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(send([&](auto done) { auth->confirmPasswordResetWithCode("not-a-code", "newpass1", done); }),
            FIRAuth::InvalidActionCode);
  // A weak password is refused and leaves the code usable.
  EXPECT_EQ(send([&](auto done) { auth->confirmPasswordResetWithCode(code, "abc", done); }), FIRAuth::WeakPassword);
  EXPECT_EQ(send([&](auto done) { auth->confirmPasswordResetWithCode(code, "newpass1", done); }), 0);
  // The code is used up.
  EXPECT_EQ(send([&](auto done) { auth->confirmPasswordResetWithCode(code, "newpass2", done); }),
            FIRAuth::InvalidActionCode);

  EXPECT_EQ(signIn("grace@example.com", "secret1").code, FIRAuth::WrongPassword);
  const Answer back = signIn("grace@example.com", "newpass1");
  EXPECT_EQ(back.code, 0);
  EXPECT_EQ(back.uid, made.uid);
}

TEST_F(HostedEmulator, ACallableAnswersWithTheSignedInUser) {
  const id data = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("n"), NSNumber::numberWithLongLong(7)},
      {NSString::stringWithUTF8String("text"), NSString::stringWithUTF8String("a & \"b\" / é")}});

  // Nobody signed in: no token, no uid.
  EXPECT_EQ(call("whoami", data), R"({"echo":{"n":7,"text":"a & \"b\" / é"},"uid":null})");

  const Answer made = signUp("linus@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  EXPECT_EQ(call("whoami", data), R"({"echo":{"n":7,"text":"a & \"b\" / é"},"uid":")" + made.uid + R"("})");
  EXPECT_EQ(call("whoami", nullptr), R"({"echo":null,"uid":")" + made.uid + R"("})");
  // The emulator answers an unknown function 404 with a text page.
  EXPECT_EQ(call("nosuch", nullptr), "error " + std::to_string(FIRFunctions::notFound));
}

TEST_F(HostedEmulator, AKeptSignInIsRenewedByTheServiceAfterARestart) {
  const Answer made = signUp("edsger@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  const HostedBackendConfig config = *app->hostedConfig();

  // The app starts again: the device's sign-in file brings the user back,
  // and the first ID token is asked of the secure token service.
  FIRApp::resetAppsForTesting();
  configureApp(config);
  ASSERT_TRUE(auth->currentUser());
  EXPECT_EQ(auth->currentUser()->uid(), made.uid);
  EXPECT_EQ(auth->currentUser()->email(), "edsger@example.com");
  EXPECT_EQ(call("whoami", nullptr), R"({"echo":null,"uid":")" + made.uid + R"("})");

  // Once the service forgets the account, its next renewal ends the
  // device's sign-in.
  const auto signInFile = folder.path / "device/Library/Application Support/Backend/demo-zendry/signin.json";
  EXPECT_TRUE(std::filesystem::exists(signInFile));
  ASSERT_TRUE(admin().Delete(std::string("/emulator/v1/projects/") + Project + "/accounts"));
  bool answered = false;
  std::optional<std::string> token = "none yet";
  auth->idToken(true, [&](std::optional<std::string> t, const std::string&) {
    answered = true;
    token = std::move(t);
  });
  ASSERT_TRUE(pumpUntil([&] { return answered; }));
  EXPECT_FALSE(token);
  EXPECT_EQ(auth->currentUser(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(signInFile));
}

}  // namespace

}  // namespace HostedEmulatorTests
