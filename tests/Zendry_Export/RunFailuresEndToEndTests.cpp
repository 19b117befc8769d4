// A platform exception raised in a user function, end to end
// (tests/fixtures/apps/failures): the function G sets L1, sends
// `addObject:` to a text, which has no such method, and would set L1 again;
// MAIN calls G, then sets L2. The launch screen's "viewLoaded" actions call
// MAIN, then set L3; the tap "Fail" calls MAIN; "Next" resets L1 and sets
// L3; "Open" pushes a screen whose own load fails, then another.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace RunFailuresEndToEndTests {

namespace {

using Journey::Step;

std::optional<std::string> text(const NSDictionary& dump, const std::string& view, const char*) {
  if (!Dump::view(dump, view)) return std::nullopt;
  return Dump::textOf(dump, view);
}

}  // namespace

TEST(RunFailuresEndToEnd, AFailingFunctionStopsItsCallersAndTheEventIsNamedWhereItsRunBegan) {
  const std::vector<Step> steps = {
      // The launch screen's load: G stopped at the failure, MAIN did not go
      // on, nor did the load's next action; the launch went on.
      {"", {{"L1", "text", "G before"}, {"L2", "text", "-"}, {"L3", "text", "-"}}},
      {"tap Next", {{"L1", "text", "-"}, {"L3", "text", "next"}}},
      {"tap Fail", {{"L1", "text", "G before"}, {"L2", "text", "-"}, {"L3", "text", "next"}}},
      {"tap Next", {{"L1", "text", "-"}, {"L3", "text", "next"}}},
  };
  AppRun app = AppRun::run(testFolder("zendry-failures"), AppRun::fixture("failures"), Journey::script(steps));
  Journey::check(app, steps, text);

  // Named once where each run began: the launch, then the tap's command.
  EXPECT_EQ(occurrences(app.err, "\n"), 2u) << app.err;
  EXPECT_EQ(app.err.find("launch: " + kAddObjectToTextFailure), 0u) << app.err;
  EXPECT_NE(app.err.find("\nline 4: " + kAddObjectToTextFailure), std::string::npos) << app.err;

  // The launch completed: the window is shown with the launch screen.
  const auto dumps = app.dumps();
  ASSERT_FALSE(dumps.empty());
  const auto window = cast<NSDictionary>(dumps[0]->objectForKey("views"));
  ASSERT_TRUE(window) << app.out;
  EXPECT_EQ(cast<NSNumber>(window->objectForKey("hidden"))->boolValue(), false);
  const auto screens = Dump::screenIds(*dumps[0]);
  EXPECT_EQ(std::find(screens.begin(), screens.end(), "VXViewController_MAIN"), screens.end() - 1);
}

TEST(RunFailuresEndToEnd, AScreenLoadedByATapBelongsToTheTapsRun) {
  // "Open" pushes Second, whose load fails, then Third: the failure stops
  // the tap's actions, so Third is not pushed; it is named once, at the tap.
  AppRun app = AppRun::run(testFolder("zendry-failures"), AppRun::fixture("failures"), "tap Open\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  ASSERT_EQ(app.dumps().size(), 1u) << app.out;
  const auto screens = Dump::screenIds(*app.dumps()[0]);
  EXPECT_EQ(std::find(screens.begin(), screens.end(), "VXViewController_THIRD"), screens.end());
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 2u) << app.err;  // the launch's and the tap's
  EXPECT_NE(app.err.find("\nline 1: " + kAddObjectToTextFailure), std::string::npos) << app.err;
}

}  // namespace RunFailuresEndToEndTests
