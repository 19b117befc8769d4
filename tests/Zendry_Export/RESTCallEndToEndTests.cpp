// REST calls end to end: the app of tests/fixtures/rest/calls_app.json,
// pointed at the test's own loopback server, is driven through the headless
// host. Each button starts a data request; the dump shows what the
// responses wrote and the alerts, and the server shows what went over the
// wire.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace RESTCallEndToEndTests {

namespace {

namespace fs = std::filesystem;

/// The fixture app served by `server`, with the image asset it uploads.
fs::path restAppServedBy(const LoopbackServer& server, const fs::path& folder) {
  const fs::path bundle = folder / "app" / "VXApplication.bundle";
  fs::create_directories(bundle / "VXImageAssets");
  fs::copy_file(AppRun::fixture("views") / "VXApplication.bundle" / "VXImageAssets" / "VXImageAsset_DOT.png",
                bundle / "VXImageAssets" / "VXImageAsset_DOT.png");
  std::stringstream text;
  text << std::ifstream(fs::path(VX_FIXTURES_DIR) / "rest" / "calls_app.json").rdbuf();
  std::ofstream(bundle / "app.json") << server.withServerURL(text.str());
  return folder / "app";
}

/// "title|message|actions" of each alert of a dump.
std::vector<std::string> alertsOf(const NSDictionary& dump) {
  std::vector<std::string> alerts;
  for (const id& alert : *cast<NSArray>(dump.objectForKey("alerts"))) {
    auto entry = cast<NSDictionary>(alert);
    auto message = cast<NSString>(entry->objectForKey("message"));
    alerts.push_back(cast<NSString>(entry->objectForKey("title"))->UTF8String() + "|" +
                     (message ? message->UTF8String() : "") + "|" +
                     NSJSONSerialization::dataWithJSONObject(entry->objectForKey("actions")).value_or(""));
  }
  return alerts;
}

TEST(RESTCallEndToEnd, ButtonsSendRequestsWhoseResponsesFillLabelsAndWhoseFailuresAlert) {
  LoopbackServer server;
  server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
  server.record("/api/users", R"({"id": "u-7"})", 201);
  server.record("/api/forms", R"({"result": "ok"})");
  server.record("/api/photos", R"({"stored": "yes"})");
  server.record("/api/broken", "", 500);
  ScopedTestFolder folder("zendry-rest");
  const std::string retryAlert = R"(|Please check your Internet connection and try again.|["Retry","OK"])";

  const std::vector<std::string> script = {
      "tap Search",  "tap Save",    "tap Send",   "tap Upload",              // dump 0
      "tap Fail",    "wait 0.1",                                             // dump 1
      "alert OK",    "tap Slow",    "wait 0.1",                              // dump 2
      "alert Retry", "wait 0.1",                                             // dump 3
      "alert OK",    "network off", "tap Search", "wait 0.1",                // dump 4
      "alert Retry", "wait 2",      "wait 0.1",                              // dump 5
      "network on",  "alert Retry", "wait 2",     "tap Evil",   "wait 0.1",  // dump 6
  };
  const std::set<size_t> dumpAfter = {3, 5, 8, 10, 14, 17, 22};
  std::string text;
  for (size_t i = 0; i < script.size(); ++i) text += script[i] + "\n" + (dumpAfter.count(i) ? "dump --json\n" : "");
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path), text);
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 7u) << app.out;

  // The responses wrote their labels.
  EXPECT_EQ(Dump::textOf(*dumps[0], "Name"), "Ada Lovelace");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Saved"), "u-7");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Form"), "ok");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Uploaded"), "yes");
  EXPECT_TRUE(alertsOf(*dumps[0]).empty());
  // A 500 that no response takes; a timeout, asked again after a retry; offline.
  EXPECT_EQ(alertsOf(*dumps[1]), std::vector<std::string>{R"(Error|Status code: 500|["OK"])"});
  EXPECT_EQ(alertsOf(*dumps[2]), std::vector<std::string>{"Slow Internet connection" + retryAlert});
  EXPECT_EQ(alertsOf(*dumps[3]), std::vector<std::string>{"Slow Internet connection" + retryAlert});
  EXPECT_EQ(alertsOf(*dumps[4]), std::vector<std::string>{"No Internet connection" + retryAlert});
  EXPECT_EQ(alertsOf(*dumps[5]), std::vector<std::string>{"No Internet connection" + retryAlert});
  // Back online, the retry went through; the request with a line break in
  // a header was never sent.
  EXPECT_TRUE(alertsOf(*dumps[6]).empty());
  EXPECT_EQ(app.dumps()[6]->description().find("progressOverlay"), std::string::npos);

  auto received = server.received();
  std::map<std::string, std::vector<LoopbackServer::Received>> byTarget;
  for (const auto& request : received)
    byTarget[request.method + " " + request.target.substr(0, request.target.find('?'))].push_back(request);
  // Search: the path value is one segment; query names and values keep
  // their "&", "=", "+" and "%"; the Boolean is "true"; the number header
  // is decimal text. Sent twice (before and after going offline).
  const auto& searches = byTarget["GET /api/users/..%2Fadmin%3Fx"];
  ASSERT_EQ(searches.size(), 2u) << received.size();
  EXPECT_EQ(searches[0].target, "/api/users/..%2Fadmin%3Fx?q=ada%20%26%20co%3D1%2B2%20100%25&verbose=true");
  EXPECT_EQ(searches[0].header("X-Client"), "7");
  EXPECT_EQ(searches[0].header("Accept"), "application/json");
  // Save: a JSON body.
  ASSERT_EQ(byTarget["POST /api/users"].size(), 1u);
  EXPECT_EQ(byTarget["POST /api/users"][0].body, R"({"name":"Ada","age":36,"admin":false})");
  EXPECT_EQ(byTarget["POST /api/users"][0].header("Content-Type"), "application/json");
  // Send: a URL-encoded form.
  ASSERT_EQ(byTarget["POST /api/forms"].size(), 1u);
  EXPECT_EQ(byTarget["POST /api/forms"][0].body, "note=x%20y%26z%3D1&n=2");
  // Upload: the image asset as a PNG part, and the caption.
  ASSERT_EQ(byTarget["POST /api/photos"].size(), 1u);
  const auto& files = byTarget["POST /api/photos"][0].files;
  ASSERT_EQ(files.count("photo"), 1u);
  EXPECT_EQ(files.find("photo")->second.content_type, "image/png");
  EXPECT_EQ(files.find("photo")->second.content.substr(1, 3), "PNG");
  ASSERT_EQ(files.count("caption"), 1u);
  EXPECT_EQ(files.find("caption")->second.content, "a dot");
  EXPECT_EQ(byTarget["GET /api/broken"].size(), 1u);
  // The header with a line break: nothing sent.
  EXPECT_EQ(byTarget.count("GET /api/users"), 0u);
  for (const auto& request : received) EXPECT_EQ(request.header("X-Injected"), "(none)");
}

TEST(RESTCallEndToEnd, StartingOfflineShowsTheOfflineAlertAndSendsNothing) {
  LoopbackServer server;
  server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
  ScopedTestFolder folder("zendry-rest-offline");
  AppRunOptions options;
  options.arguments = {"--offline"};
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path),
                           "tap Search\nwait 0.1\ndump --json\nalert OK\ndump --json\n", options);
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  EXPECT_EQ(alertsOf(*dumps[0]).size(), 1u);
  EXPECT_TRUE(alertsOf(*dumps[0])[0].starts_with("No Internet connection|"));
  // "OK": the failure reaches the data request, which has no "offline"
  // response: the overlay goes and nothing is shown.
  EXPECT_TRUE(alertsOf(*dumps[1]).empty());
  EXPECT_EQ(Dump::textOf(*dumps[1], "Name"), "");
  EXPECT_EQ(dumps[1]->description().find("progressOverlay"), std::string::npos);
  EXPECT_TRUE(server.received().empty());
}

TEST(RESTCallEndToEnd, AMachineWithoutARouteIsOfflineUntilTheNetworkComesBack) {
  LoopbackServer server;
  server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
  ScopedTestFolder folder("zendry-rest-no-route");
  const fs::path routes = folder.path / "route";
  fs::create_directories(folder.path);
  std::ofstream(routes) << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  AppRunOptions options;
  options.arguments = {"--route-table", routes.string()};
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path),
                           "tap Search\nwait 0.1\ndump --json\nalert OK\n"
                           "tap Save\nwait 0.1\nalert OK\ndump --json\n"
                           "network on\ntap Search\nwait 0.1\ndump --json\n",
                           options);
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out;
  ASSERT_EQ(alertsOf(*dumps[0]).size(), 1u);
  EXPECT_TRUE(alertsOf(*dumps[0])[0].starts_with("No Internet connection|"));
  // "OK" on a request with an "offline" response: that response answers.
  EXPECT_TRUE(alertsOf(*dumps[1]).empty());
  EXPECT_EQ(Dump::textOf(*dumps[1], "Saved"), "offline");
  // With the network back the request is sent and answered.
  EXPECT_TRUE(alertsOf(*dumps[2]).empty());
  EXPECT_EQ(Dump::textOf(*dumps[2], "Name"), "Ada Lovelace");
  EXPECT_EQ(server.received().size(), 1u);
}

// "Poll" starts a request whose answer starts it again, as a poll does: the
// host takes each command all the same, and `quit` ends the run.
TEST(RESTCallEndToEnd, APollThatNeverEndsLetsEachCommandEnd) {
  LoopbackServer server;
  server.record("/api/poll", R"({"state": "waiting"})");
  server.record("/api/users/.*", R"({"user": {"name": "Ada Lovelace"}})");
  ScopedTestFolder folder("zendry-rest-poll");
  AppRunOptions options;
  // Waits half a minute of real time at most: AppRun kills an app still
  // running after four such waits, so a host that hangs fails the test.
  // Each command lets the poll go on for its budget, up to 5 s.
  options.pump = [](const std::function<bool()>& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!until() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path),
                           "tap Poll\ndump --json\ntap Search\ndump --json\nquit\n", options);
  ASSERT_EQ(app.signal, 0) << "the host hung while the poll went on; it printed:\n" << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(occurrences(app.err, "host: the app's work keeps posting work"), 1u) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  EXPECT_EQ(Dump::textOf(*dumps[0], "Polled"), "waiting");
  EXPECT_EQ(Dump::textOf(*dumps[1], "Name"), "Ada Lovelace");
  size_t polls = 0;
  for (const auto& request : server.received()) polls += request.target == "/api/poll";
  EXPECT_GT(polls, 1u);
}

// The host counts a command's work, not its time: each command lets a poll
// that never ends have ten answers, `quit` (the end's drain) ten more, on
// any machine.
TEST(RESTCallEndToEnd, APollHasTenAnswersACommand) {
  LoopbackServer server;
  server.record("/api/poll", R"({"state": "waiting"})");
  ScopedTestFolder folder("zendry-rest-poll-count");
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path), "tap Poll\ndump --json\nquit\n");
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  ASSERT_EQ(app.dumps().size(), 1u) << app.out;
  EXPECT_EQ(Dump::textOf(*app.dumps()[0], "Polled"), "waiting");
  EXPECT_EQ(server.received().size(), 30u);
}

// Requests one after the other, each answered within the host's wait for a
// request, all answer in the command that started them, however long they
// take together: each of the poll's answers starts it again, until one has
// a status no response takes.
TEST(RESTCallEndToEnd, SlowRequestsOneAfterTheOtherAllAnswerInTheirCommand) {
  using std::chrono::seconds;
  LoopbackServer server;
  server.answerInTurn("/api/poll", {{200, R"({"state": "waiting"})", seconds(3)},
                                    {200, R"({"state": "done"})", seconds(3)},
                                    {500, "{}", seconds(0)}});
  ScopedTestFolder folder("zendry-rest-slow-chain");
  AppRun app = AppRun::run(folder.path / "run", restAppServedBy(server, folder.path), "tap Poll\ndump --json\n");
  ASSERT_EQ(app.signal, 0) << app.out << app.err;
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(app.err, "");
  ASSERT_EQ(app.dumps().size(), 1u) << app.out;
  EXPECT_EQ(Dump::textOf(*app.dumps()[0], "Polled"), "done");
  EXPECT_EQ(server.received().size(), 3u);
}

}  // namespace

}  // namespace RESTCallEndToEndTests
