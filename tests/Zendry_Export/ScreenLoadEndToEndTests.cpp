// A screen whose "viewDidLoad" function fails, end to end
// (tests/fixtures/apps/screen-load, pointed at the test's own loopback
// server): the screen's own load steps run whatever opened it, as they do
// for the launch screen, while the run that opened it stops there.
//
// The screen "Loaded" has a "viewDidLoad" function that fails (it sends
// `addObject:` to a text), a data request that starts on load (GET
// /api/ping, whose answer writes "fetched" into its label "Fetched") and a
// "viewLoaded" action that writes "loaded" into its label "Loaded". Each
// tappable view of the launch screen "Main" shows Loaded in one way, and
// its second action would then make the screen "Later" the window's root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ScreenLoadEndToEndTests {

namespace {

namespace fs = std::filesystem;

const std::string kContainer = "";  // a navigation or tab bar controller has no id
const std::string kMain = "VXViewController_MAIN";
const std::string kLoaded = "VXViewController_LOADED";

struct Case {
  const char* name;
  /// The command that opens Loaded; empty: Loaded is the launch screen.
  std::string command;
  /// The screens after it, root first.
  std::vector<std::string> screens;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"Launch", "", {kContainer, kLoaded}},
    {"Push", "tap Push", {kContainer, kMain, kLoaded}},
    {"Present", "tap Present", {kContainer, kMain, kLoaded}},
    {"SetRoot", "tap Reroot", {kLoaded}},
    {"SetRootWrapped", "tap RerootWrapped", {kContainer, kLoaded}},
    {"PresentWrapped", "tap PresentWrapped", {kContainer, kMain, kContainer, kLoaded}},
    {"TabBar", "tap Tabs", {kContainer, kLoaded}},
    {"TabBarWrappedTab", "tap TabsWrapped", {kContainer, kContainer, kLoaded}},
};

/// The fixture app served by `server`; `launch` is the unique id of its
/// launch screen.
fs::path appServedBy(const LoopbackServer& server, const fs::path& folder, const std::string& launch) {
  std::stringstream text;
  text << std::ifstream(AppRun::fixture("screen-load") / "VXApplication.bundle" / "app.json").rdbuf();
  std::string app = server.withServerURL(text.str());
  const std::string launchKey = "\"LaunchSegueVcUniqueId\": \"" + kMain + "\"";
  const size_t at = app.find(launchKey);
  if (at == std::string::npos) ADD_FAILURE() << "the fixture has no launch screen " << kMain;
  else app.replace(at, launchKey.size(), "\"LaunchSegueVcUniqueId\": \"" + launch + "\"");
  fs::create_directories(folder / "app" / "VXApplication.bundle");
  std::ofstream(folder / "app" / "VXApplication.bundle" / "app.json") << app;
  return folder / "app";
}

class ScreenLoad : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ScreenLoad, TheScreenStartsItsRequestsAndFiresItsActionsAndTheTapStops) {
  const Case& c = GetParam();
  LoopbackServer server;
  server.record("/api/ping", "{}");
  ScopedTestFolder folder("zendry-screen-load");
  AppRun app = AppRun::run(folder.path / "run", appServedBy(server, folder.path, c.command.empty() ? kLoaded : kMain),
                           c.command + "\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out << app.err;

  // Loaded is shown, and the tap's second action did not run: Later is
  // not the root.
  EXPECT_EQ(Dump::screenIds(*dumps[0]), c.screens);
  // Its load went on past the failed function: the request started on
  // load and its answer was shown, the "viewLoaded" action fired.
  EXPECT_EQ(server.received().size(), 1u);
  EXPECT_EQ(Dump::textOf(*dumps[0], "Fetched"), "fetched");
  EXPECT_EQ(Dump::textOf(*dumps[0], "Loaded"), "loaded");
  // The failure is named once, and nothing else.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 1u) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), 1u) << app.err;
}

INSTANTIATE_TEST_SUITE_P(Openings, ScreenLoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace ScreenLoadEndToEndTests
