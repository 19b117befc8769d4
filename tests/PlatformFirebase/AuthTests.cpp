// The embedded accounts through FIRAuth: the error codes, the sign-in
// state listeners, the user's record written with the account, the
// device's sign-in across a restart, the lockout of repeated failures and
// the password reset mail.
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace AuthTests {

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, unconverted; a missing file gives an empty string.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What a completion gave: the user's id, or the error's code.
struct Answer {
  // Set only by answerOf, so it stays false until a completion runs; uid stays empty and code
  // stays 0 on the side that was not given.
  bool called = false;
  std::string uid;
  int64_t code = 0;
};

class AuthTest : public ::testing::Test {
 public:
  // Each test starts reachable, with no apps and a backend under its own folder; the minimum
  // libsodium hash limits keep each password hash short.
  AuthTest() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "backend").string());
    FIRAuth::setPasswordHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
  // Pending work is settled before the apps are dropped, so no completion runs against a reset
  // app; the process-wide settings then go back to their defaults.
  ~AuthTest() override {
    settle();
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
    FIRAuth::setPasswordHashLimitsForTesting(0, 0);
    NetworkReachability::setReachable(true);
  }

  /// The app's client; `restart` forgets the process's apps first, as a
  /// new process would start.
  Ref<FIRAuth> auth(bool restart = false) {
    // Settling first lets queued writes, such as the sign-in file, land before the apps are
    // forgotten, so the next client reads what a new process would find.
    if (restart) {
      settle();
      FIRApp::resetAppsForTesting();
    }
    // The app is configured only once per process; its PROJECT_ID users is the folder that
    // projectFolder and signInFile name.
    if (!FIRApp::appNamed("users-app"))
      FIRApp::configureWithNameOptions("users-app",
                                       FIROptions::optionsWithPropertyListData(
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                           "<key>PROJECT_ID</key><string>users</string></dict></plist>"));
    // Built without a restart, this gives the client of the one configured app; the selector test
    // checks that authWithApp: gives that same client.
    return FIRAuth::authWithApp(FIRApp::appNamed("users-app"));
  }
  // Six rounds give work queued by a completion, such as a database write or a listener call, its
  // own round to run; a chain longer than that would be left pending.
  static void settle() {
    for (int round = 0; round < 6; ++round) {
      FIRAuth::waitForAccounts();
      FIRApp::waitForDatabases();
      RunLoop::main().runUntilIdle();
    }
  }
  static Answer answerOf(const Ref<FIRUser>& user, const Ref<NSError>& error) {
    // A missing user leaves uid empty and a missing error leaves code 0, so a test can compare
    // either field alone.
    Answer answer{true, user ? user->uid() : "", error ? static_cast<int64_t>(error->code()) : 0};
    if (error) { EXPECT_EQ(error->domain(), FIRAuth::ErrorDomain); }
    return answer;
  }
  Answer signUp(const std::string& email, const std::string& password) {
    Answer answer;
    auth()->createUserWithEmail(email, password, [&](Ref<FIRUser> u, Ref<NSError> e) { answer = answerOf(u, e); });
    // The completion captures the local answer by reference; settling before the return lets it
    // run while answer still exists.
    EXPECT_FALSE(answer.called) << "a completion inside the call";
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  Answer signIn(const std::string& email, const std::string& password) {
    Answer answer;
    auth()->signInWithEmail(email, password, [&](Ref<FIRUser> u, Ref<NSError> e) { answer = answerOf(u, e); });
    EXPECT_FALSE(answer.called) << "a completion inside the call";
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  Answer sendReset(const std::string& email) {
    Answer answer;
    auth()->sendPasswordResetWithEmail(email, [&](Ref<NSError> e) { answer = answerOf(nullptr, e); });
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  Answer confirmReset(const std::string& code, const std::string& password) {
    Answer answer;
    auth()->confirmPasswordResetWithCode(code, password, [&](Ref<NSError> e) { answer = answerOf(nullptr, e); });
    settle();
    EXPECT_TRUE(answer.called);
    return answer;
  }
  std::string readJSON(const std::string& path) {
    // Stays "pending" if the read never answers, so the comparison shows a read that got no answer
    // apart from a null value.
    std::string result = "pending";
    FIRApp::appNamed("users-app")
        ->database()
        ->getValue(*DatabasePath::parse(path), DatabaseQuery(),
                   [&](const DatabaseSnapshot& s) { result = s.value.toJSON(); });
    settle();
    return result;
  }
  fs::path projectFolder() const { return folder.path / "backend" / "users"; }
  fs::path signInFile() const {
    return folder.path / "data" / "Library" / "Application Support" / "Backend" / "users" / "signin.json";
  }

  // Declared before dataRoot, so the folder exists when the data root is built from its path;
  // reordering the members would break that.
  ScopedTestFolder folder{"auth"};
  ScopedDataRoot dataRoot{(folder.path / "data").string()};
  ManualMainLoop loop;
};

TEST_F(AuthTest, ErrorCodesOfEachCall) {
  // The taken account is made here and signed out, so every case below starts with nobody signed
  // in.
  ASSERT_EQ(signUp("taken@example.com", "secret1").code, 0);
  auth()->signOut();
  struct Case {
    const char* what;
    std::function<Answer(AuthTest&)> call;
    int64_t code;
  };
  // Cases run in order on one account; only the last signs in, so the earlier sign-in cases never
  // find a current user.
  const std::vector<Case> cases = {
      {"sign-up, no address", [](AuthTest& t) { return t.signUp("not-an-address", "secret1"); }, 17008},
      {"sign-up, two @", [](AuthTest& t) { return t.signUp("a@b@example.com", "secret1"); }, 17008},
      {"sign-up, 5 characters", [](AuthTest& t) { return t.signUp("new@example.com", "12345"); }, 17026},
      {"sign-up, 5 characters of two bytes", [](AuthTest& t) { return t.signUp("new@example.com", "ééééé"); }, 17026},
      {"sign-up, address taken", [](AuthTest& t) { return t.signUp("taken@example.com", "another1"); }, 17007},
      {"sign-up, taken in other case", [](AuthTest& t) { return t.signUp("Taken@Example.com", "another1"); }, 17007},
      {"sign-in, bad address", [](AuthTest& t) { return t.signIn("nobody", "secret1"); }, 17008},
      {"sign-in, wrong password", [](AuthTest& t) { return t.signIn("taken@example.com", "secret2"); }, 17009},
      {"sign-in, no account", [](AuthTest& t) { return t.signIn("nobody@example.com", "secret1"); }, 17011},
      {"reset, no account", [](AuthTest& t) { return t.sendReset("nobody@example.com"); }, 17011},
      {"reset, bad address", [](AuthTest& t) { return t.sendReset("nobody"); }, 17008},
      {"reset code, unknown", [](AuthTest& t) { return t.confirmReset("NOSUCHCODE", "secret9"); }, 17030},
      {"sign-in, other case", [](AuthTest& t) { return t.signIn("TAKEN@example.com", "secret1"); }, 0},
  };
  // Each call settles before it returns, so a case's answer never leaks into the next one.
  for (const auto& c : cases) EXPECT_EQ(c.call(*this).code, c.code) << c.what;
  auth()->signOut();

  // While unreachable each call answers 17020 before any account check, and no user becomes
  // current.
  NetworkReachability::setReachable(false);
  EXPECT_EQ(signUp("offline@example.com", "secret1").code, 17020);
  EXPECT_EQ(signIn("taken@example.com", "secret1").code, 17020);
  EXPECT_EQ(sendReset("taken@example.com").code, 17020);
  EXPECT_EQ(auth()->currentUser(), nullptr);
  NetworkReachability::setReachable(true);
  // Once reachable again, the same address and password sign in.
  EXPECT_NE(signIn("taken@example.com", "secret1").uid, "");
}

TEST_F(AuthTest, ListenersHearRegistrationAndEachChange) {
  std::vector<std::string> heard, second;
  auto handle = auth()->addAuthStateDidChangeListener(
      [&](Ref<FIRAuth>, Ref<FIRUser> user) { heard.push_back(user ? user->email() : "-"); });
  EXPECT_TRUE(heard.empty()) << "called inside the registration";
  settle();
  // The first call comes after settling and gives the state at registration, which is signed out
  // here.
  EXPECT_EQ(heard, std::vector<std::string>{"-"});

  const Answer made = signUp("ada@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  ASSERT_TRUE(auth()->currentUser());
  EXPECT_EQ(auth()->currentUser()->uid(), made.uid);
  // A failed sign-in leaves the current user as it was, so neither listener hears anything.
  EXPECT_EQ(signIn("ada@example.com", "wrong-one").code, 17009);  // no change, no call
  auth()->addAuthStateDidChangeListener(
      [&](Ref<FIRAuth>, Ref<FIRUser> user) { second.push_back(user ? user->email() : "-"); });
  auth()->signOut();
  settle();
  EXPECT_EQ(heard, (std::vector<std::string>{"-", "ada@example.com", "-"}));
  // The second listener, added while signed in, hears that user first and then the sign-out.
  EXPECT_EQ(second, (std::vector<std::string>{"ada@example.com", "-"}))
      << "a listener hears the state of its registration, then the change";

  // A change asked just before the removal is not delivered after it.
  ASSERT_EQ(signIn("ada@example.com", "secret1").code, 0);
  // The sign-out is asked while the listener is registered, but its call is only delivered when
  // settled, which comes after the removal.
  auth()->signOut();
  auth()->removeAuthStateDidChangeListener(handle);
  settle();
  EXPECT_EQ(heard, (std::vector<std::string>{"-", "ada@example.com", "-", "ada@example.com"}))
      << "nothing after the removal, not even the sign-out asked before it";
  // The second listener heard ada, "-", ada and "-": the later sign-out still reaches it.
  EXPECT_EQ(second.size(), 4u);
}

TEST_F(AuthTest, SignUpWritesTheUsersRecordInTheSameTransaction) {
  // The id names the records' folder under data, which the observer and readJSON below use.
  auth()->setUserBackendModelUniqueId("people-model");
  settle();
  EXPECT_EQ(readJSON("info/userBackendModelUniqueId"), "\"people-model\"");
  std::vector<std::string> seen;
  auto database = FIRApp::appNamed("users-app")->database();
  database->observe(*DatabasePath::parse("data/people-model"), DatabaseQuery(), DatabaseEventType::ChildAdded,
                    [&](const DatabaseEvent& event) { seen.push_back(event.snapshot.key()); });
  settle();

  // Worked number: (700000000 + 978307200) * 1000 = 1678307200000, the value expected in both
  // createdAt and updatedAt.
  loop.clock->setDate(700000000);  // 2023-03-08T20:26:40Z
  const Answer made = signUp("grace@example.com", "secret1");
  ASSERT_EQ(made.code, 0);
  ASSERT_EQ(made.uid.size(), 28u);
  const int64_t ms = (700000000LL + 978307200LL) * 1000;
  // Keys come out in sorted order with an empty name, and the record's id is the account's uid.
  EXPECT_EQ(readJSON("data/people-model/" + made.uid),
            "{\"class\":\"people-model\",\"createdAt\":" + std::to_string(ms) + ",\"id\":\"" + made.uid +
                "\",\"name\":\"\",\"updatedAt\":" + std::to_string(ms) + "}");
  EXPECT_EQ(seen, std::vector<std::string>{made.uid}) << "the record's watchers hear of it";

  // A refused sign-up writes neither account nor record.
  EXPECT_EQ(signUp("grace@example.com", "secret2").code, 17007);
  EXPECT_EQ(auth()->accounts()->accounts().size(), 1u);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AuthTest, TheDevicesSignInOutlivesARestartAndSecretsAreKeptHashed) {
  const Answer made = signUp("lin@example.com", "pass-word-1");
  ASSERT_EQ(made.code, 0);
  struct stat info {};
  // The sign-in file is readable and writable by its owner only.
  ASSERT_EQ(::stat(signInFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);
  const std::string saved = fileText(signInFile());
  EXPECT_NE(saved.find(made.uid), std::string::npos);
  auto stored = DatabaseValue::fromJSON(saved);
  ASSERT_TRUE(stored && stored->child("refreshToken"));
  const std::string token = stored->child("refreshToken")->stringValue();
  // Kept for the later checks: it must appear in no project file, and it is written back after the
  // sign-out.
  EXPECT_GE(token.size(), 32u);

  // The restarted client reads the sign-in file back, so the user is current without a sign-in
  // call.
  auto restarted = auth(true);
  ASSERT_TRUE(restarted->currentUser());
  EXPECT_EQ(restarted->currentUser()->uid(), made.uid);
  EXPECT_EQ(restarted->currentUser()->email(), "lin@example.com");
  int calls = 0;
  // A call with a user adds 1 and a call without one adds 100, so 1 means a single call, and that
  // call had the user.
  restarted->addAuthStateDidChangeListener([&](Ref<FIRAuth>, Ref<FIRUser> user) { calls += user ? 1 : 100; });
  settle();
  EXPECT_EQ(calls, 1) << "the restored user is the first state heard";

  // Neither the password nor the token is in the project's files.
  settle();
  std::string files;
  for (const auto& entry : fs::directory_iterator(projectFolder()))
    if (entry.is_regular_file()) files += fileText(entry.path());
  EXPECT_EQ(files.find("pass-word-1"), std::string::npos);
  EXPECT_EQ(files.find(token), std::string::npos);
  // Only a hashed form of the password is stored, written as an argon2id string.
  EXPECT_NE(files.find("$argon2id$"), std::string::npos);

  restarted->signOut();
  // Signing out deletes the sign-in file, so the next restart finds nobody.
  EXPECT_FALSE(fs::exists(signInFile()));
  EXPECT_EQ(auth(true)->currentUser(), nullptr);

  // A file holding a token the project no longer knows signs nobody in.
  { std::ofstream(signInFile()) << saved; }
  EXPECT_EQ(auth(true)->currentUser(), nullptr);
  { std::ofstream(signInFile()) << "not json"; }
  // A file that is not JSON also signs nobody in.
  EXPECT_EQ(auth(true)->currentUser(), nullptr);
}

TEST_F(AuthTest, TenFailuresWithinFiveMinutesLockTheAddressForFiveMinutes) {
  ASSERT_EQ(signUp("max@example.com", "secret1").code, 0);
  auth()->signOut();
  // Failures come 20 s apart at 0, 20, ..., 180 s, and the clock ends at 200 s.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(signIn("max@example.com", "wrong-" + std::to_string(i)).code, 17009) << i;
    loop.clock->advance(20);  // the tenth failure at 180 s
  }
  // The correct password is refused too while the lock holds, so the lock is checked before the
  // password.
  EXPECT_EQ(signIn("max@example.com", "secret1").code, 17010) << "locked, the right password too";
  // The lock covers this one address; another still gets its own answer.
  EXPECT_EQ(signIn("other@example.com", "secret1").code, 17011) << "other addresses go on";
  // 200 + 279 = 479 s, which is 299 s after the failure at 180 s, so the lock still holds.
  loop.clock->advance(279);  // 299 s after the tenth failure
  EXPECT_EQ(signIn("max@example.com", "secret1").code, 17010);
  // At 480 s, 300 s after the tenth failure, the lock has ended and the right password works.
  loop.clock->advance(1);  // five minutes after it
  EXPECT_EQ(signIn("max@example.com", "secret1").code, 0);
  auth()->signOut();
  // A success starts the count again; failures spread over more than five
  // minutes lock nothing.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(signIn("max@example.com", "wrong").code, 17009);
  EXPECT_EQ(signIn("max@example.com", "secret1").code, 0);
  auth()->signOut();
  // At 40 s apart, ten failures span 360 s, and any 300 s holds at most eight, so all twelve stay
  // wrong-password answers.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(signIn("max@example.com", "wrong").code, 17009) << i;
    loop.clock->advance(40);
  }
}

TEST_F(AuthTest, AResetMailsAOneTimeCodeThatSetsANewPassword) {
  ASSERT_EQ(signUp("eve@example.com", "old-pass").code, 0);
  // The request uses another case, yet the mail goes to the address as it was signed up.
  ASSERT_EQ(sendReset("Eve@Example.com").code, 0);
  const fs::path mail = projectFolder() / "mail";
  std::vector<fs::path> mails;
  for (const auto& entry : fs::directory_iterator(mail)) mails.push_back(entry.path());
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].extension(), ".eml");
  const std::string text = fileText(mails[0]);
  EXPECT_NE(text.find("To: eve@example.com\r\n"), std::string::npos) << text;
  const std::string marker = "one-time code: ";
  const size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos) << text;
  // The code is taken as the ten characters after the marker.
  const std::string code = text.substr(at + marker.size(), 10);

  // A short password is refused before the code is used up, since the next confirm succeeds with
  // the same code.
  EXPECT_EQ(confirmReset(code, "short").code, 17026);
  EXPECT_EQ(confirmReset(code, "new-pass").code, 0);
  // Confirming the new password signs the account out here.
  EXPECT_EQ(auth()->currentUser(), nullptr) << "the account's sign-ins ended";
  EXPECT_EQ(signIn("eve@example.com", "old-pass").code, 17009);
  EXPECT_EQ(signIn("eve@example.com", "new-pass").code, 0);
  EXPECT_EQ(confirmReset(code, "third-pass").code, 17030) << "a code is used once";

  // A code is good for an hour.
  ASSERT_EQ(sendReset("eve@example.com").code, 0);
  std::string second;
  // Both mails are still in the folder; the one whose code differs from the first is the new one.
  for (const auto& entry : fs::directory_iterator(mail)) {
    const std::string content = fileText(entry.path());
    const std::string found = content.substr(content.find(marker) + marker.size(), 10);
    if (found != code) second = found;
  }
  ASSERT_EQ(second.size(), 10u);
  // One second past the lifetime, the unused code is refused as unknown.
  loop.clock->advance(AuthAccounts::ResetCodeLifetime + 1);
  EXPECT_EQ(confirmReset(second, "third-pass").code, 17030);
}

TEST_F(AuthTest, AnswersTheSelectorsTheBackendCalls) {
  struct Entry {
    const char* cls;
    const char* selector;
    bool classMethod;
  };
  // Flags which are checked as class methods and which as instance methods.
  const Entry entries[] = {
      {"FIRAuth", "authWithApp:", true},
      {"FIRAuth", "createUserWithEmail:password:completion:", false},
      {"FIRAuth", "signInWithEmail:password:completion:", false},
      {"FIRAuth", "sendPasswordResetWithEmail:completion:", false},
      {"FIRAuth", "signOut:", false},
      {"FIRAuth", "currentUser", false},
      {"FIRAuth", "addAuthStateDidChangeListener:", false},
      {"FIRAuth", "removeAuthStateDidChangeListener:", false},
      {"FIRUser", "uid", false},
      {"FIRUser", "email", false},
  };
  for (const auto& e : entries) {
    ObjCClass* cls = objc::classNamed(e.cls);
    ASSERT_TRUE(cls) << e.cls;
    EXPECT_TRUE(e.classMethod ? cls->classMethod(e.selector) != nullptr : cls->instancesRespondToSelector(e.selector))
        << e.cls << " " << e.selector;
  }

  // A sign-up and the state listener through messages, as the backend sends them.
  auto client = objc::send<Ref<FIRAuth>>(FIRAuth::staticClass()->self(), "authWithApp:", auth()->app());
  ASSERT_EQ(client, auth());
  std::vector<std::string> states;
  // The block listener is answered like a function listener, first with the signed-out state, "-".
  id handle =
      objc::send<id>(client, "addAuthStateDidChangeListener:", NSBlock::make([&](Ref<FIRAuth>, Ref<FIRUser> user) {
                       states.push_back(user ? objc::send<std::string>(user, "email") : "-");
                     }));
  std::string uid;
  objc::send<void>(client, "createUserWithEmail:password:completion:", std::string("msg@example.com"),
                   std::string("secret1"), NSBlock::make([&](Ref<FIRUser> user, Ref<NSError> error) {
                     // On failure this writes the error code, so the size check below prints what
                     // went wrong.
                     uid = user ? objc::send<std::string>(user, "uid") : "error " + std::to_string(error->code());
                   }));
  settle();
  EXPECT_EQ(uid.size(), 28u) << uid;
  EXPECT_EQ(objc::send<Ref<FIRUser>>(client, "currentUser")->uid(), uid);
  // signOut: with an empty error argument answers true.
  EXPECT_TRUE(objc::send<bool>(client, "signOut:", id()));
  // Removed before settling, so the sign-out's call is never delivered and states ends at the
  // signed-up address.
  objc::send<void>(client, "removeAuthStateDidChangeListener:", handle);
  settle();
  EXPECT_EQ(states, (std::vector<std::string>{"-", "msg@example.com"}));
}

}  // namespace

}  // namespace AuthTests
