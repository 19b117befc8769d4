// The application's users as a user meets them: the fixture app
// "backend-users" (register, login, forgot-password and logout requests, a
// label showing the signed-in user's name, the auto-login on start, the push
// permission) driven through the host on the embedded backend, across
// restarts, a kill, the network going away and a password reset.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendUsersEndToEndTests {

namespace fs = std::filesystem;

namespace {

using Journey::Shown;
using Journey::Step;

constexpr const char* userModel = "VXBackendModel_USER";
constexpr const char* offlineText = "It appears you are offline. Please check your internet connection and try again.";

std::string textIn(const NSDictionary& dictionary, const char* key) {
  auto text = cast<NSString>(dictionary.objectForKey(key));
  return text ? text->UTF8String() : "";
}

/// The signed-in user of a dump's "backend" section ("backend.user"): none
/// when it is null.
Ref<NSDictionary> signedInUser(const NSDictionary& dump) {
  auto backend = cast<NSDictionary>(dump.objectForKey("backend"));
  return backend ? cast<NSDictionary>(backend->objectForKey("user")) : nullptr;
}

/// A view's key, or with the view "user" the signed-in user's e-mail
/// ("nobody" when no user is signed in).
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  if (view == "user") {
    auto user = signedInUser(dump);
    return user ? textIn(*user, key) : "nobody";
  }
  auto found = Dump::view(dump, view);
  auto text = found ? cast<NSString>(found->objectForKey(key)) : nullptr;
  if (!text) return std::nullopt;
  return text->UTF8String();
}

Shown result(const char* text) { return {"Result", "text", text}; }
Shown error(const char* text) { return {"Error", "text", text}; }
Shown user(const char* email) { return {"user", "email", email}; }

/// Types the e-mail and the password into the emptied fields and taps the
/// button.
std::string submit(const std::string& button, const std::string& email, const std::string& password) {
  return "key Email clear\ntype Email " + email + "\nkey Password clear\ntype Password " + password + "\ntap " +
         button + "\nwait 1";
}

std::string lastUserId(const AppRun& app) {
  auto dumps = app.dumps();
  auto signedIn = dumps.empty() ? nullptr : signedInUser(*dumps.back());
  return signedIn ? textIn(*signedIn, "uid") : "";
}

/// The lines of the output that are not dumps (command answers, watched
/// values), in order.
std::vector<std::string> answerLines(const AppRun& app) {
  std::vector<std::string> lines;
  std::istringstream in(app.out);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"views\":") == std::string::npos) lines.push_back(line);
  return lines;
}

/// The run with only its dumps in its output, for a script whose commands
/// also print JSON.
AppRun dumpsOnly(const AppRun& app) {
  AppRun dumps = app;
  dumps.out.clear();
  std::istringstream in(app.out);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"views\":") != std::string::npos) dumps.out += line + "\n";
  return dumps;
}

AppRun run(const fs::path& folder, const fs::path& data, const std::string& script,
           std::vector<std::string> arguments = {}) {
  return AppRun::run(folder, AppRun::fixture("backend-users"), script,
                     {.dataDirectory = data, .arguments = std::move(arguments)});
}

TEST(BackendUsersEndToEnd, ASignUpWritesTheUsersRecordAndEachWrongAnswerShowsItsText) {
  const fs::path folder = testFolder("zendry-backend-users");
  const fs::path data = folder / "data";
  const std::vector<Step> steps = {
      {"", {{"Auto", "text", "No AutoLogin"}, user("nobody")}},
      {submit("Register", "ada@example.com", "five5"),
       {result("When Weak Password"), error("The password must be 6 characters long or more."), user("nobody")}},
      {submit("Register", "ada@example.com", "secret1"), {result("On Success"), error(""), user("ada@example.com")}},
      {"tap Register\nwait 1",
       {result("When Email Exists"), error("The email address is already in use by another account.")}},
      {"tap Logout\nwait 1", {result("On Success"), user("nobody")}},
      {submit("Login", "ada@example.com", "wrong-one"),
       {result("When Wrong Password"), error("The password is invalid."), user("nobody")}},
      {submit("Login", "ada@", "secret1"),
       {result("When Invalid Email"), error("The email address is badly formatted.")}},
      {submit("Login", "ADA@example.com", "secret1"), {result("On Success"), error(""), user("ada@example.com")}},
  };
  AppRun first = run(folder / "run1", data, Journey::script(steps));
  Journey::check(first, steps, field);
  const std::string uid = lastUserId(first);
  ASSERT_FALSE(uid.empty());

  // Started again on the same folders: the auto-login finds the user; the
  // record is the one the service wrote with the account.
  const std::string record = std::string("/data/") + userModel + "/" + uid;
  AppRun second = run(
      folder / "run2", data,
      "dump --json\nbackend get " + record + "\nbackend users\nbackend update " + record + " {\"name\": \"Ada\"}\n");
  ASSERT_EQ(second.status, 0) << second.err;
  auto dumps = dumpsOnly(second).dumps();
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(field(*dumps[0], "Auto", "text"), "success");
  const auto answers = answerLines(second);
  ASSERT_EQ(answers.size(), 3U) << second.out;
  auto stored = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(answers[0]));
  ASSERT_TRUE(stored) << answers[0];
  EXPECT_EQ(textIn(*stored, "id"), uid);
  EXPECT_EQ(textIn(*stored, "class"), userModel);
  EXPECT_EQ(textIn(*stored, "name"), "");
  EXPECT_TRUE(cast<NSNumber>(stored->objectForKey("createdAt")));
  EXPECT_TRUE(cast<NSNumber>(stored->objectForKey("updatedAt")));
  // The accounts as the host lists them: no hash, no token.
  EXPECT_EQ(answers[1].rfind(uid + "\tada@example.com\t20", 0), 0U) << answers[1];
  EXPECT_EQ(answers[1].find("argon2"), std::string::npos);
  EXPECT_EQ(answers[2], "ok");

  // The name given to the record reaches the auto-login's block, and the
  // label bound to the current user's name after a sign-in.
  const std::vector<Step> third = {
      {"", {{"Auto", "text", "success"}, {"Name", "text", "Ada"}, user("ada@example.com")}},
      {"tap Logout\nwait 1", {{"Name", "text", ""}, user("nobody")}},
      {submit("Login", "ada@example.com", "secret1"), {result("On Success"), {"Name", "text", "Ada"}}},
  };
  Journey::check(run(folder / "run3", data, Journey::script(third)), third, field);
  fs::remove_all(folder);
}

/// Starts the app on the fixture reading its script from `in` (standard
/// error to /dev/null); `out` reads its standard output.
pid_t startUsersApp(const fs::path& data, FILE*& in, FILE*& out) {
  int input[2], output[2];
  if (pipe(input) != 0 || pipe(output) != 0) return -1;
  const std::string bundle = AppRun::fixture("backend-users").string(), dataDir = data.string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(output[1], 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    close(input[1]);
    close(output[0]);
    execl(ZENDRY_EXPORT_PATH, ZENDRY_EXPORT_PATH, "--virtual-clock", "--bundle", bundle.c_str(), "--data-dir",
          dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  in = fdopen(input[1], "w");
  out = fdopen(output[0], "r");
  return child;
}

TEST(BackendUsersEndToEnd, AnAccountKilledRightAfterItsSignUpSignsInWithItsPasswordOnly) {
  const fs::path folder = testFolder("zendry-backend-users-kill");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path data = folder / "data";
  FILE* in = nullptr;
  FILE* out = nullptr;
  const pid_t child = startUsersApp(data, in, out);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(in && out);
  std::fputs((submit("Register", "kim@example.com", "secret1") + "\ndump --json\n").c_str(), in);
  std::fflush(in);
  // The sign-up has completed once the dump shows its answer; the app is
  // killed then, still waiting for commands.
  std::string line;
  for (char chunk[4096]; std::fgets(chunk, sizeof chunk, out);) {
    line += chunk;
    if (!line.ends_with('\n')) continue;
    if (line.find("\"views\":") != std::string::npos) break;
    line.clear();
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  std::fclose(in);
  std::fclose(out);
  auto dump = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line));
  ASSERT_TRUE(dump) << line;
  ASSERT_EQ(field(*dump, "Result", "text"), "On Success");

  const std::vector<Step> steps = {
      {"", {{"Auto", "text", "success"}, user("kim@example.com")}},
      {"tap Logout\nwait 1", {user("nobody")}},
      {submit("Login", "kim@example.com", "secret2"), {result("When Wrong Password"), user("nobody")}},
      {submit("Login", "kim@example.com", "secret1"), {result("On Success"), user("kim@example.com")}},
  };
  Journey::check(run(folder / "after", data, Journey::script(steps)), steps, field);
  fs::remove_all(folder);
}

TEST(BackendUsersEndToEnd, AResetMailHoldsACodeThatSetsANewPasswordOnce) {
  const fs::path folder = testFolder("zendry-backend-users-reset");
  const fs::path data = folder / "data";
  const std::vector<Step> asked = {
      {submit("Register", "grace@example.com", "secret1") + "\ntap Logout\nwait 1", {user("nobody")}},
      {"tap Forgot\nwait 1", {result("On Success"), error("")}},
  };
  Journey::check(run(folder / "ask", data, Journey::script(asked)), asked, field);

  // One mail, to the account's address, holding the code.
  const fs::path mailFolder = data / "Backend" / "backend-users" / "mail";
  std::vector<fs::path> mails;
  for (const auto& entry : fs::directory_iterator(mailFolder))
    if (entry.path().extension() == ".eml") mails.push_back(entry.path());
  ASSERT_EQ(mails.size(), 1U);
  fs::create_directories(folder / "attachments");
  const std::string mail = emlSummary(mails[0], folder / "attachments", folder / "scratch");
  EXPECT_NE(mail.find("To: grace@example.com\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("Subject: Reset your password\n"), std::string::npos) << mail;
  const std::string marker = "Your one-time code: ";
  const size_t at = mail.find(marker);
  ASSERT_NE(at, std::string::npos) << mail;
  const std::string code = mail.substr(at + marker.size(), mail.find_first_of("\r\n", at) - at - marker.size());
  ASSERT_FALSE(code.empty());

  const std::vector<Step> reset = {
      {"auth reset " + code + " new-pass", {}},
      {submit("Login", "grace@example.com", "secret1"), {result("When Wrong Password"), user("nobody")}},
      {submit("Login", "grace@example.com", "new-pass"), {result("On Success"), user("grace@example.com")}},
  };
  AppRun applied = run(folder / "reset", data, Journey::script(reset));
  Journey::check(applied, reset, field);
  EXPECT_EQ(answerLines(applied), std::vector<std::string>{"ok"});

  // A code is used once.
  AppRun again = run(folder / "again", data, "auth reset " + code + " other-pass\n");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("The code is unknown, used or expired. (17030)"), std::string::npos) << again.err;
  EXPECT_EQ(again.err.find(code), std::string::npos) << "the code is never shown: " << again.err;
  fs::remove_all(folder);
}

TEST(BackendUsersEndToEnd, AFailedCommandIsNamedWithoutItsSecretsAndWithItsLongArgumentsCut) {
  const fs::path folder = testFolder("zendry-backend-users-failed");
  const std::string code = "931845", password = "n3w-Secret", big(50 * 1024 * 1024, 'a');
  struct Case {
    const char* app;
    std::string script;
    std::string named;  // how standard error names the command, with its reason
  };
  const Case cases[] = {
      {"backend-users", "auth reset " + code + " " + password + "\n",
       "line 1: auth reset *** ***: The code is unknown, used or expired. (17030)"},
      {"launch", "auth reset " + code + " \"" + password + "\"\n",
       "line 1: auth reset *** ***: no backend configuration"},
      {"backend-users", "auth reset " + code + " \"" + password + "\n", "line 1: auth ...: unterminated quote"},
      {"backend-users", "backend set /big {\"v\": \"" + big + "\"}\n",
       // As typed, the long word cut: the text and the brace.
       "line 1: backend set /big {\"v\": " + std::string(40, 'a') +
           "...(52428801 bytes): Invalid write at /big: larger "
           "than 16 MB"},
  };
  for (const Case& c : cases) {
    AppRun app = AppRun::run(folder, AppRun::fixture(c.app), c.script);
    EXPECT_EQ(app.status, 1) << c.named;
    EXPECT_NE(app.err.find(c.named), std::string::npos) << app.err.substr(0, 4000);
    EXPECT_EQ(app.err.find(code), std::string::npos) << app.err.substr(0, 4000);
    EXPECT_EQ(app.err.find(password), std::string::npos) << app.err.substr(0, 4000);
    EXPECT_LT(app.err.size(), 4000U) << c.named;
  }
  fs::remove_all(folder);
}

TEST(BackendUsersEndToEnd, OfflineALoginAnswersWhenOfflineAndTheSignedInUserStays) {
  const fs::path folder = testFolder("zendry-backend-users-offline");
  const fs::path data = folder / "data";
  const std::vector<Step> signedUp = {
      {submit("Register", "ida@example.com", "secret1"), {result("On Success")}},
  };
  Journey::check(run(folder / "online", data, Journey::script(signedUp)), signedUp, field);

  // Started without a network: the record cannot be read, so the auto-login
  // runs its other block, but the user stays signed in.
  const std::vector<Step> offline = {
      {"", {{"Auto", "text", "No AutoLogin"}, user("ida@example.com")}},
      {submit("Login", "ida@example.com", "secret1"),
       {result("When Offline"), error(offlineText), user("ida@example.com")}},
      {"network on\n" + submit("Login", "ida@example.com", "secret1"), {result("On Success"), user("ida@example.com")}},
  };
  Journey::check(run(folder / "offline", data, Journey::script(offline), {"--offline"}), offline, field);
  fs::remove_all(folder);
}

TEST(BackendUsersEndToEnd, ThePushTokenFollowsTheSignedInUserAndComesBackAtTheNextLaunch) {
  const fs::path folder = testFolder("zendry-backend-users-push");
  const fs::path data = folder / "data";
  const std::vector<Step> steps = {
      {"backend watch /fcmTokens\n" + submit("Register", "ada@example.com", "secret1"),
       {result("On Success"), {"Push", "text", ""}}},
      {"tap \"Notify me\"\nalert Allow\nwait 1", {{"Push", "text", "granted"}}},
      {"tap Logout\nwait 1", {user("nobody")}},
      {submit("Register", "bob@example.com", "secret1"), {user("bob@example.com")}},
      {"backend delete /fcmTokens", {}},
  };
  AppRun first = run(folder / "run1", data, Journey::script(steps));
  Journey::check(dumpsOnly(first), steps, field);
  auto dumps = dumpsOnly(first).dumps();
  ASSERT_EQ(dumps.size(), steps.size());
  const std::string ada = textIn(*signedInUser(*dumps[1]), "uid"), bob = textIn(*signedInUser(*dumps[3]), "uid");
  auto messaging = cast<NSDictionary>(cast<NSDictionary>(dumps[1]->objectForKey("backend"))->objectForKey("messaging"));
  const std::string shown = textIn(*messaging, "token");
  ASSERT_EQ(shown.size(), 8U);

  // The watched tokens: the first user's once the permission is given, none
  // after the logout, the second user's after the sign-up; then deleted.
  std::vector<std::string> watched;
  for (const std::string& line : answerLines(first))
    if ((line == "null" || line.starts_with('{')) && (watched.empty() || watched.back() != line))
      watched.push_back(line);
  ASSERT_EQ(watched.size(), 5U) << first.out;
  const std::string tokenKey = watched[1].substr(watched[1].find(":{\"") + 3, 43);
  EXPECT_EQ(tokenKey.substr(0, 8), shown);
  EXPECT_EQ(watched, (std::vector<std::string>{"null", "{\"" + ada + "\":{\"" + tokenKey + "\":true}}", "null",
                                               "{\"" + bob + "\":{\"" + tokenKey + "\":true}}", "null"}));

  // The permission was given: the next launch registers again without
  // asking, and the signed-in user's entry comes back.
  AppRun second = run(folder / "run2", data, "backend watch /fcmTokens\ndump --json\n");
  ASSERT_EQ(second.status, 0) << second.err;
  const auto lines = answerLines(second);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "{\"" + bob + "\":{\"" + tokenKey + "\":true}}");
  dumps = dumpsOnly(second).dumps();
  ASSERT_EQ(dumps.size(), 1U);
  EXPECT_EQ(cast<NSArray>(dumps[0]->objectForKey("alerts"))->count(), 0U);
  fs::remove_all(folder);
}

}  // namespace

}  // namespace BackendUsersEndToEndTests
