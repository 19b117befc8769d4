// Sending push messages from user functions, as the app runs them: the
// fixture app "backend-push-send" (project "push-demo") sends to a topic and to
// the user "u1" and shows "Sent" or the error text in its label "Status";
// the project's inbox holds one row per token addressed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Foundation/NSDictionary.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace PushSendEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// What the sqlite3 shell prints for a query of the project's file.
std::string query(const fs::path& backend, const std::string& sql) {
  FILE* rows = popen(
      ("sqlite3 '" + (backend / "push-demo" / "backend.sqlite").string() + "' \"" + sql + "\" 2>&1").c_str(), "r");
  if (!rows) return "(no sqlite3)";
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, rows)) out += buffer;
  pclose(rows);
  return out;
}

std::string statusAfterEachDump(const AppRun& app) {
  std::string texts;
  for (const auto& dump : app.dumps()) texts += Dump::textOf(*dump, "Status") + ";";
  return texts;
}

TEST(PushSendEndToEnd, UserFunctionsSendToTopicsAndUsers) {
  const fs::path folder = testFolder("zendry-push-send");
  const fs::path backend = testFolder("zendry-push-send-backend");
  fs::remove_all(backend);
  const AppRunOptions options{.dataDirectory = std::nullopt, .arguments = {"--backend-dir", backend.string()}};

  // Another device's token under the user, and a true value that is not
  // this user's token under another one.
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-push-send"),
                           "backend set /fcmTokens {\"u1\": {\"tokenU1\": true, \"tokenOld\": false}, "
                           "\"u2\": {\"tokenU2\": true}}\n"
                           "tap \"Send user\"\n"
                           "dump --json\n"
                           "tap \"Send news\"\n"
                           "dump --json\n",
                           options);
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(statusAfterEachDump(app), "Sent;Sent;");
  // Nobody is on "news": the user's one true token got the message.
  EXPECT_EQ(
      query(backend, "SELECT token, payload, delivered FROM messaging_inbox"),
      "tokenU1|{\"appUniqueId\":\"VXApplication_PUSH\",\"aps\":{\"alert\":{\"body\":\"You\",\"title\":\"Hi\"}}}|0\n");

  // The project's own send function answers in place of the built-in: a
  // refusal reaches the error block with its text.
  const fs::path functions = backend / "push-demo" / "functions";
  fs::create_directories(functions);
  std::ofstream(functions / "vxAppPush_requestSendPushNotification")
      << "#!/bin/sh\ncat >/dev/null\nprintf '%s' '{\"result\": {\"success\": false, \"error\": \"Quota reached\"}}'\n";
  ::chmod((functions / "vxAppPush_requestSendPushNotification").c_str(), 0755);
  AppRun refused =
      AppRun::run(folder, AppRun::fixture("backend-push-send"), "tap \"Send news\"\ndump --json\n", options);
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_EQ(statusAfterEachDump(refused), "Quota reached;");

  fs::remove_all(folder);
  fs::remove_all(backend);
}

}  // namespace

}  // namespace PushSendEndToEndTests
