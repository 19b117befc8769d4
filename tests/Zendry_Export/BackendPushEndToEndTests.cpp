// Push messages through the app: a payload received as the push service
// delivers it (`push receive`), the notification opened (`push open`), and
// two devices of the fixture app "backend-push" sharing one backend folder,
// one sending to a topic and to a user, the other receiving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendPushEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// The dump's "pushNotifications" → "received" as JSON text.
std::string receivedJSON(const NSDictionary& dump) {
  auto section = cast<NSDictionary>(dump.objectForKey("pushNotifications"));
  if (!section) return "(no section)";
  return NSJSONSerialization::dataWithJSONObject(section->objectForKey("received")).value_or("(not JSON)");
}

std::string messagingJSON(const NSDictionary& dump) {
  auto backend = cast<NSDictionary>(dump.objectForKey("backend"));
  if (!backend) return "(no section)";
  return NSJSONSerialization::dataWithJSONObject(backend->objectForKey("messaging")).value_or("(not JSON)");
}

size_t deliveredCount(const NSDictionary& dump) {
  auto notifications = cast<NSDictionary>(dump.objectForKey("notifications"));
  auto delivered = notifications ? cast<NSArray>(notifications->objectForKey("delivered")) : nullptr;
  return delivered ? delivered->count() : 0;
}

TEST(BackendPushEndToEnd, AReceivedMessageRunsTheHandlerAndOpeningItTheOpenedHandler) {
  const fs::path folder = testFolder("zendry-push-receive");
  const std::string message =
      R"({"aps": {"alert": {"title": "Hello", "body": "World"}, "badge": 2}, "appUniqueId": "VXApplication_PUSH", "n": 7})";
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-push"),
                           "dump --json\n"
                           "tap \"Allow push\"\nalert Allow\n"
                           "push receive " +
                               message +
                               "\n"
                               "push receive {\"aps\": {\"badge\": 1}, \"silent\": true}\n"
                               "dump --json\n"
                               "push open 1\n"
                               "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(receivedJSON(*dumps[0]), "[]");
  EXPECT_EQ(messagingJSON(*dumps[0]), R"({"token":null,"topics":[]})");

  EXPECT_EQ(receivedJSON(*dumps[1]),
            R"([{"title":"Hello","body":"World","badge":2,"data":{"appUniqueId":"VXApplication_PUSH","n":7}},)"
            R"({"title":null,"body":null,"badge":1,"data":{"silent":true}}])");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Push title"), "Hello");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Push body"), "World");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Push app"), "VXApplication_PUSH");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Opened"), "");
  // The silent one shows nothing; the other is listed.
  EXPECT_EQ(deliveredCount(*dumps[1]), 1u);
  // Registered: the token's start, and the application's topic "all".
  const std::string messaging = messagingJSON(*dumps[1]);
  EXPECT_NE(messaging.find(R"("topics":["VXApplication_PUSH_all"])"), std::string::npos) << messaging;
  EXPECT_EQ(messaging.find(R"("token":null)"), std::string::npos) << messaging;

  EXPECT_EQ(Dump::textOf(*dumps[2], "Opened"), "Hello");
  EXPECT_EQ(deliveredCount(*dumps[2]), 0u);
}

TEST(BackendPushEndToEnd, CommandsThatCannotBeDoneSayWhy) {
  const fs::path folder = testFolder("zendry-push-refused");
  const struct {
    const char* script;
    const char* reason;
  } cases[] = {
      {"push open 1\n", "there is no delivered notification 1 (0 delivered)"},
      {"push open 0\n", "N is a number from 1"},
      {"push receive [1, 2]\n", "push receive needs a JSON object, not an array"},
      {"push receive {\"aps\":\n", ": 1:8: not JSON: Invalid value."},
      {"push wait 1 0\n", "push wait: 0 received, not 1, within 0 seconds"},
      {"push sing\n", "usage: push receive JSON | push open N | push wait N [SECONDS]"},
  };
  for (const auto& c : cases) {
    AppRun app = AppRun::run(folder, AppRun::fixture("backend-push"), c.script);
    EXPECT_EQ(app.status, 1) << c.script;
    EXPECT_NE(app.err.find(c.reason), std::string::npos) << c.script << app.err;
  }
  // A message that cannot be read reaches the device, not the handler.
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-push"),
                           "push receive {\"aps\": {\"alert\": \"plain text\"}}\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  ASSERT_EQ(app.dumps().size(), 1u);
  EXPECT_EQ(receivedJSON(*app.dumps()[0]), R"([{"title":null,"body":null,"badge":null,"data":{}}])");
  EXPECT_EQ(Dump::textOf(*app.dumps()[0], "Push body"), "");
}

/// Starts the app with `arguments` on its script file (standard error to
/// `errors`); `out` reads its standard output. Answers its process id.
pid_t startPushDevice(const std::vector<std::string>& arguments, const fs::path& errors, FILE*& out) {
  // Made before the fork: the child of a process with threads allocates
  // nothing before its exec.
  std::vector<char*> argv{const_cast<char*>(ZENDRY_EXPORT_PATH)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errorFile, 2);
    close(pipeEnds[0]);
    execv(ZENDRY_EXPORT_PATH, argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  out = fdopen(pipeEnds[0], "r");
  return child;
}

/// The next `dump --json` line of a device, read as it is printed.
Ref<NSDictionary> nextDump(FILE* out) {
  std::string line;
  for (int c; (c = fgetc(out)) != EOF;) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    if (!line.empty() && line[0] == '{') return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(line));
    line.clear();
  }
  return nullptr;
}

std::string fileText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(BackendPushEndToEnd, AMessageSentOnOneDeviceReachesTheOtherByTopicAndByUser) {
  const fs::path folder = testFolder("zendry-push-two");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path backend = folder / "Backend";
  const std::string bundle = AppRun::fixture("backend-push").string();
  // Device B allows notifications, subscribes to "news", and waits for
  // each message (the waits end as soon as it arrives).
  std::ofstream(folder / "receive.txt") << "tap \"Allow push\"\nalert Allow\ntap \"Subscribe news\"\ndump --json\n"
                                           "push wait 1 30\ndump --json\n"
                                           "push open 1\ndump --json\n"
                                           "push wait 2 30\ndump --json\n";
  FILE* deviceB = nullptr;
  const pid_t receiver =
      startPushDevice({"--virtual-clock", "--bundle", bundle, "--data-dir", (folder / "b").string(), "--backend-dir",
                       backend.string(), "--script", (folder / "receive.txt").string()},
                      folder / "b.err", deviceB);
  ASSERT_GT(receiver, 0);
  ASSERT_TRUE(deviceB);
  const auto stopB = [&] {
    kill(receiver, SIGTERM);
    fclose(deviceB);
    int status = 0;
    waitpid(receiver, &status, 0);
  };
  Ref<NSDictionary> subscribed = nextDump(deviceB);
  ASSERT_TRUE(subscribed) << fileText(folder / "b.err");
  EXPECT_EQ(Dump::textOf(*subscribed, "Status"), "Allowed");
  EXPECT_NE(messagingJSON(*subscribed).find(R"("VXApplication_PUSH_news")"), std::string::npos);

  // Device A sends "Hello"/"World" to "news".
  const AppRunOptions options{.dataDirectory = folder / "a", .arguments = {"--backend-dir", backend.string()}};
  AppRun sender = AppRun::run(folder / "run-a", bundle, "tap \"Send news\"\ndump --json\n", options);
  ASSERT_EQ(sender.status, 0) << sender.err;
  ASSERT_EQ(sender.dumps().size(), 1u);
  EXPECT_EQ(Dump::textOf(*sender.dumps()[0], "Status"), "Sent");
  EXPECT_EQ(receivedJSON(*sender.dumps()[0]), "[]");  // the sender is not on the topic

  Ref<NSDictionary> received = nextDump(deviceB);
  ASSERT_TRUE(received) << fileText(folder / "b.err");
  EXPECT_EQ(Dump::textOf(*received, "Push title"), "Hello");
  EXPECT_EQ(Dump::textOf(*received, "Push body"), "World");
  EXPECT_EQ(Dump::textOf(*received, "Push app"), "VXApplication_PUSH");
  EXPECT_EQ(Dump::textOf(*received, "Opened"), "");
  Ref<NSDictionary> opened = nextDump(deviceB);
  ASSERT_TRUE(opened) << fileText(folder / "b.err");
  EXPECT_EQ(Dump::textOf(*opened, "Opened"), "Hello");

  // By user id: B's token stored under its user, as the register helper
  // stores it for a signed-in user.
  const std::string token = fileText(folder / "b" / "Messaging" / "registration-token");
  ASSERT_EQ(token.size(), 43u);
  AppRun toUser =
      AppRun::run(folder / "run-a2", bundle,
                  "backend set /fcmTokens/u1/" + token + " true\ntap \"Send user\"\ndump --json\n", options);
  ASSERT_EQ(toUser.status, 0) << toUser.err;
  EXPECT_EQ(Dump::textOf(*toUser.dumps().at(0), "Status"), "Sent");
  Ref<NSDictionary> byUser = nextDump(deviceB);
  ASSERT_TRUE(byUser) << fileText(folder / "b.err");
  EXPECT_EQ(Dump::textOf(*byUser, "Push title"), "Hi");
  EXPECT_EQ(Dump::textOf(*byUser, "Push body"), "You");
  EXPECT_EQ(receivedJSON(*byUser).find("\"Hi\""), receivedJSON(*byUser).rfind("\"Hi\""));  // once
  stopB();
  fs::remove_all(folder);
}

}  // namespace

}  // namespace BackendPushEndToEndTests
