// App descriptions whose calls never end or nest deeper than the stack
// allows, and taps that grow the navigation stack by thousands, run through
// the headless host from the fixtures in tests/fixtures/crashers. Each ends
// with a clear message and the app keeps answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Models/Invocations/VXCallDepth.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace RunawayCallsTests {

namespace fs = std::filesystem;

namespace {

const fs::path crashers = fs::path(VX_FIXTURES_DIR) / "crashers";

/// Runs the app described by the fixture `name` on the script.
AppRun runCrasher(const std::string& name, const std::string& script) {
  const fs::path folder = testFolder("zendry-crashers");
  const fs::path bundle = folder.string() + "-bundle";
  fs::remove_all(bundle);
  fs::create_directories(bundle / "VXApplication.bundle");
  fs::copy_file(crashers / (name + ".json"), bundle / "VXApplication.bundle" / "app.json");
  AppRun app = AppRun::run(folder, bundle, script);
  fs::remove_all(bundle);
  fs::remove_all(folder);
  return app;
}

const std::string tooDeep = "calls nest deeper than " + std::to_string(VXCallDepth::kMaximumDepth) + " levels";

}  // namespace

// Each fixture's status and message are checked by the replay of every
// crasher fixture (CrasherTests.cpp); these tests follow the runs further.

TEST(RunawayCalls, EndlessRecursionStopsTheEventOnceAndTheNextEventRunsAgain) {
  struct Case {
    const char* fixture;
    const char* tap;
    const char* function;  // the call refused
  };
  for (const Case& c :
       {Case{"self_recursion", "Loop", "VXFunction_LOOP"}, Case{"mutual_recursion", "Ping", "VXFunction_PING"}}) {
    SCOPED_TRACE(c.fixture);
    const std::string tap = std::string("tap ") + c.tap + "\n";
    AppRun app = runCrasher(c.fixture, tap + "dump --json\n" + tap + "dump --json\n");
    EXPECT_EQ(app.status, 0) << app.err;
    // One line per event, not one per level: the whole call unwinds.
    const std::string line =
        "uncaught exception VXCallDepthExceeded: Stopped the user function " + std::string(c.function) + ": " + tooDeep;
    EXPECT_EQ(occurrences(app.err, line), 2u) << app.err;
    EXPECT_EQ(occurrences(app.err, "\n"), 2u) << app.err;
    ASSERT_EQ(app.dumps().size(), 2u);
    EXPECT_EQ(Dump::screenIds(*app.dumps()[1]), std::vector<std::string>{"VXViewController_MAIN"});
  }
}

TEST(RunawayCalls, RecursionBelowTheLimitRunsAndAboveItLeavesTheScreenAsItWas) {
  // sumTo(500) nests 501 calls; sumTo(5000) would nest 5001.
  AppRun app = runCrasher("deep_recursion", "tap Sum5000\ndump --json\ntap Sum500\ndump --json\n");
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(occurrences(app.err, "Stopped the user function VXFunction_sumTo: " + tooDeep), 1u) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(Dump::texts(*dumps[0]), std::vector<std::string>{"0"});
  EXPECT_EQ(Dump::texts(*dumps[1]), std::vector<std::string>{"125250"});
}

TEST(RunawayCalls, AScreenThatShowsItselfAsItLoadsStopsAndTheAppRunsOn) {
  for (const char* fixture : {"present_loop", "set_root_loop"}) {
    SCOPED_TRACE(fixture);
    AppRun app = runCrasher(fixture, "dump --json\nwait 1\ndump --json\n");
    EXPECT_EQ(app.status, 0) << app.err;
    EXPECT_EQ(occurrences(app.err, tooDeep), 1u) << app.err;
    ASSERT_EQ(app.dumps().size(), 2u);
    const auto screens = Dump::screenIds(*app.dumps()[1]);
    EXPECT_FALSE(screens.empty());
    EXPECT_LE(screens.size(), 2u * VXCallDepth::kMaximumDepth);
  }
}

TEST(RunawayCalls, ARunawayInARecordRequestsResponseIsNamedAndTheRunKeepsItsOneResponse) {
  // Offline, the store answers the create inside its start: "When Offline"
  // shows itself, then calls a function that calls itself. Its failure
  // belongs to the tap, not to the start, which has answered already.
  AppRun app = runCrasher("offline_response_runaway",
                          "network off\ntype Name a\ntype Score 1\ntap Create\nwait 1\ndump --json\n"
                          "tap Create\nwait 1\ndump --json\n");
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(occurrences(app.err, "Stopped the user function VXFunction_LOOP: " + tooDeep), 2u) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  for (const auto& dump : dumps) {
    const auto texts = Dump::texts(*dump);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "When Offline"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "On Error"), texts.end());
  }
}

TEST(RunawayCalls, ARunawayInARecordRequestsBoundValueIsNamedAfterItsOneErrorResponse) {
  // The create's "body" is bound to a function that calls itself: the run
  // fails before the store is asked, answers "On Error" once (its actions
  // append to the label), and the runaway is named at the tap's boundary.
  AppRun app = runCrasher("create_body_runaway",
                          "type Name a\ntap Create\nwait 1\ndump --json\n"
                          "tap Create\nwait 1\ndump --json\nbackend get /data\n");
  EXPECT_EQ(app.status, 0) << app.err;
  EXPECT_EQ(occurrences(app.err, "uncaught exception VXCallDepthExceeded: Stopped the user function VXFunction_LOOP: " +
                                     tooDeep + "\n"),
            2u)
      << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  const auto first = Dump::texts(*dumps[0]), second = Dump::texts(*dumps[1]);
  EXPECT_NE(std::find(first.begin(), first.end(), "On Error;"), first.end());
  EXPECT_NE(std::find(second.begin(), second.end(), "On Error;On Error;"), second.end());
  // Nothing was written.
  EXPECT_NE(app.out.find("\nnull\n"), std::string::npos) << app.out;
}

TEST(RunawayCalls, ATapThatPushesThousandsOfScreensKeepsThemAll) {
  // 80 pushes of "Middle", each of which pushes 80 "Leaf" screens as it loads.
  AppRun app = runCrasher("many_pushes", "tap Push\ndump --json\n");
  EXPECT_EQ(app.status, 0) << app.err;
  ASSERT_EQ(app.dumps().size(), 1u);
  const auto screens = Dump::screenIds(*app.dumps()[0]);
  ASSERT_EQ(screens.size(), 2u + 80 * 81);  // the navigation controller, Main, then the pushed
  EXPECT_EQ(screens[1], "VXViewController_MAIN");
  EXPECT_EQ(screens[2], "VXViewController_MIDDLE");
  EXPECT_EQ(screens.back(), "VXViewController_LEAF");
}

}  // namespace RunawayCallsTests
