// App descriptions whose calls never end or nest deeper than the stack
// allows, and taps that grow the navigation stack by thousands, run through
// the headless host from the fixtures in tests/fixtures/crashers. Each ends
// with a clear message and the app keeps answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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

/// Runs self_recursion with its function VXFunction_LOOP replaced by
/// `function` (its JSON), under `limit` (a shell command), on the script.
AppRun runSelfRecursionWith(const std::string& function, const std::string& script, const std::string& limit) {
  std::ifstream in(crashers / "self_recursion.json");
  std::string app((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "\"VXFunction_LOOP\": {", to = "\n  \"archivedSeguesIndexer\"";
  const size_t begin = app.find(from, app.find("\"archivedFunctionsIndexer\"")), end = app.find(to);
  app.replace(begin, end - begin, "\"VXFunction_LOOP\": " + function + "},");
  ScopedTestFolder bundle("zendry-wide-recursion-bundle");
  fs::create_directories(bundle.path / "VXApplication.bundle");
  std::ofstream(bundle.path / "VXApplication.bundle" / "app.json") << app;
  ScopedTestFolder folder("zendry-wide-recursion");
  AppRunOptions options;
  options.wrapper = limit;
  return AppRun::run(folder.path, bundle.path, script, options);
}

/// `count` copies of `item`, comma-separated.
std::string repeated(const std::string& item, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + item;
  return list;
}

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

TEST(RunawayCalls, ARecursionThroughAWideBodyCostsEachLevelWhatItRuns) {
  // Each level takes the function afresh: a level must not cost a reading
  // of all of it (a wide else part, the descriptors of many arguments).
  const std::string self = R"({"functionParameter": {"parameterIndex": -1}})";
  const std::string call = R"({"class": "VXFunctionInvocation", "invocationObject": )" + self +
                           R"(, "functionUniqueId": "VXFunction_LOOP", "argumentsArray": [)";
  const std::string sum =
      R"({"class": "VXMethodInvocation", "invocationObject": {"foundationObject": 1}, "argumentsArray": )"
      R"([{"foundationObject": 2}, {"foundationObject": "ADD"}], "methodUniqueIdentifier": )"
      R"("NSNumber|binaryOperationWithSecondNum:operation:", "returnValueVariable": {"class": "VXVariable", )"
      R"("uniqueId": "VXVariable_SUM", "variableClass": "NSNumber"}})";
  const auto function = [&](const std::string& arguments, const std::string& body) {
    return R"({"class": "VXFunction", "uniqueId": "VXFunction_LOOP", "objectClass": "VXViewController", )"
           R"("functionName": "loop", "functionArgumentsArray": [)" +
           arguments +
           R"(], "variablesArray": [{"class": "VXVariable", "uniqueId": "VXVariable_SUM", "variableClass": )"
           R"("NSNumber"}], "invocationsArray": [)" +
           body + "]}";
  };
  // An if whose condition fails (1 <= 0), so its else part runs.
  const auto otherwise = [&](const std::string& statements) {
    return R"({"class": "VXIfInvocation", "invocationObject": {"foundationObjectDict": {"class": "NSNull"}}, )"
           R"("conditionalInvocations": [{"conditionInvocation": {"foundationObjectDict": {"class": )"
           R"("VXMethodInvocation", "invocationObject": {"className": "BooleanNumber"}, "argumentsArray": )"
           R"([{"foundationObject": 1}, {"foundationObject": 0}, {"foundationObject": "LTE"}], )"
           R"("methodUniqueIdentifier": "BooleanNumber|boolCompareWithFirstObject:secondObject:compareOperation:"}}, )"
           R"("successInvocationsArray": []}], "elseInvocations": [)" +
           statements + "]}";
  };
  const std::string number = R"({"canBeNil": false, "type": 0, "argumentClassName": "NSNumber"})";
  struct Case {
    const char* name;
    std::string function;
  };
  const Case cases[] = {
      // The call first: the rest of the else part never runs.
      {"a call before 2,000 statements", function("", otherwise(call + "]}," + repeated(sum, 2000)))},
      // The call last: every level runs all of the else part first.
      {"a call after 1,000 statements", function("", otherwise(repeated(sum, 1000) + "," + call + "]}"))},
      {"a call of 4,000 arguments",
       function(repeated(number, 4000), call + repeated(R"({"foundationObject": 7})", 4000) + "]}")},
  };
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reserves terabytes at start, so no limit; and it
  // keeps freed memory aside for a while, which would count as held here.
  const std::string limit = R"(export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0")";
#else
  const std::string limit = "ulimit -v 2097152";  // a level that reads the whole function dies of it
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AppRun idle = runSelfRecursionWith(c.function, "dump --json\n", limit);
    ASSERT_EQ(idle.status, 0) << idle.err;
    const AppRun app = runSelfRecursionWith(c.function, "tap Loop\ndump --json\n", limit);
    EXPECT_EQ(app.signal, 0);
    EXPECT_EQ(app.status, 0) << app.err;
    EXPECT_EQ(occurrences(app.err,
                          "uncaught exception VXCallDepthExceeded: Stopped the user function "
                          "VXFunction_LOOP: " +
                              tooDeep + "\n"),
              1u)
        << app.err;
    EXPECT_EQ(app.dumps().size(), 1u);
    // 512 levels of a reading of the function would take gigabytes.
    EXPECT_LT(app.peakResidentKiB - idle.peakResidentKiB, 128 * 1024) << "KiB over the idle run's peak";
  }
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
