// A screen whose appearance or disappearance function fails, end to end
// (tests/fixtures/apps/screen-appearance): the screen's own steps run
// whatever showed it or took it away, as they do for the launch screen,
// while the run that did it stops there.
//
// The screen "Shown" has one function that fails (it sends `addObject:` to
// a text); the test names it after the step under test ("viewWillAppear",
// "viewDidAppear", "viewWillDisappear" or "viewDidDisappear", each taking
// the animated flag). Its "viewLoaded", "viewAppeared" and
// "viewDisappeared" actions each open a URL ("step://loaded", ...), so
// the opened URLs are the journal of what the screen saw, in order. Each
// tappable view's first action shows or takes away a screen without
// animation, in the tap's run, and its second opens "step://after-" and
// its name, so the journal tells whether the tap went on.
//
// The launch screen "Main" (in a navigation controller) pushes or
// presents Shown. Shown pops or dismisses itself, pushes or presents the
// screen "Later" over itself, or makes Later the window's root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ScreenAppearanceEndToEndTests {

namespace {

namespace fs = std::filesystem;

const std::string kContainer = "";  // a navigation controller has no id
const std::string kMain = "VXViewController_MAIN";
const std::string kShown = "VXViewController_SHOWN";
const std::string kLater = "VXViewController_LATER";

const std::string kLoaded = "step://loaded";
const std::string kAppeared = "step://appeared";
const std::string kDisappeared = "step://disappeared";

struct Case {
  std::string name;
  /// The screen function that fails: the step under test.
  std::string failing;
  /// The launch screen.
  std::string launch;
  /// Host commands; the last one's tap is the run the failure stops.
  std::vector<std::string> commands;
  /// The opened URLs after them, in order.
  std::vector<std::string> journal;
  /// The screens after them, root first.
  std::vector<std::string> screens;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

/// Shown appears, its `failing` function fails: it was loaded, and it
/// fires its "viewAppeared" actions. Opened by a tap, the tap's second
/// action never runs.
std::vector<Case> appearing(const std::string& failing) {
  const std::vector<std::string> journal = {kLoaded, kAppeared};
  return {
      {failing + "_Launch", failing, kShown, {}, journal, {kContainer, kShown}},
      {failing + "_Push", failing, kMain, {"tap Push"}, journal, {kContainer, kMain, kShown}},
      {failing + "_Present", failing, kMain, {"tap Present"}, journal, {kContainer, kMain, kShown}},
  };
}

/// Shown, pushed or presented (its tap goes on: "after-push" or
/// "after-present"), is taken away or covered by a tap of its own, and its
/// `failing` function fails: it fires its "viewDisappeared" actions, and
/// the tap's second action never runs.
std::vector<Case> disappearing(const std::string& failing) {
  auto journal = [](const std::string& opening) {
    return std::vector<std::string>{kLoaded, kAppeared, "step://after-" + opening, kDisappeared};
  };
  return {
      {failing + "_Pop", failing, kMain, {"tap Push", "tap Pop"}, journal("push"), {kContainer, kMain}},
      {failing + "_Dismiss", failing, kMain, {"tap Present", "tap Dismiss"}, journal("present"), {kContainer, kMain}},
      {failing + "_PushOver",
       failing,
       kMain,
       {"tap Push", "tap Cover"},
       journal("push"),
       {kContainer, kMain, kShown, kLater}},
      {failing + "_PresentOver",
       failing,
       kMain,
       {"tap Push", "tap CoverPresent"},
       journal("push"),
       {kContainer, kMain, kShown, kLater}},
      {failing + "_SetRoot", failing, kMain, {"tap Push", "tap Reroot"}, journal("push"), {kLater}},
  };
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* step : {"viewWillAppear", "viewDidAppear"})
    for (Case& c : appearing(step)) all.push_back(std::move(c));
  for (const char* step : {"viewWillDisappear", "viewDidDisappear"})
    for (Case& c : disappearing(step)) all.push_back(std::move(c));
  return all;
}

/// Replaces the one occurrence of `from` in `text` by `to`.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
    ADD_FAILURE() << "the fixture does not hold " << from << " once";
    return;
  }
  text.replace(at, from.size(), to);
}

/// The fixture app with Shown's failing function named `failing` and the
/// launch screen `launch`.
fs::path appFor(const Case& c, const fs::path& folder) {
  std::stringstream text;
  text << std::ifstream(AppRun::fixture("screen-appearance") / "VXApplication.bundle" / "app.json").rdbuf();
  std::string app = text.str();
  replaceOnce(app, "\"functionName\": \"viewDidAppear\"", "\"functionName\": \"" + c.failing + "\"");
  replaceOnce(app, "\"LaunchSegueVcUniqueId\": \"" + kMain + "\"", "\"LaunchSegueVcUniqueId\": \"" + c.launch + "\"");
  fs::create_directories(folder / "app" / "VXApplication.bundle");
  std::ofstream(folder / "app" / "VXApplication.bundle" / "app.json") << app;
  return folder / "app";
}

std::vector<std::string> openedURLs(const NSDictionary& dump) {
  std::vector<std::string> urls;
  if (auto list = cast<NSArray>(dump.objectForKey("openedURLs")))
    for (const id& url : *list)
      if (auto text = cast<NSString>(url)) urls.push_back(text->UTF8String());
  return urls;
}

class ScreenAppearance : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ScreenAppearance, TheScreenFiresItsActionsAndTheTapStops) {
  const Case& c = GetParam();
  ScopedTestFolder folder("zendry-screen-appearance");
  std::string script;
  for (const std::string& command : c.commands) script += command + "\n";
  AppRun app = AppRun::run(folder.path / "run", appFor(c, folder.path), script + "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out << app.err;

  // The screen saw every step of its own, and the tap that showed it or
  // took it away stopped at the failure: no "after-" URL of it.
  EXPECT_EQ(openedURLs(*dumps[0]), c.journal);
  EXPECT_EQ(Dump::screenIds(*dumps[0]), c.screens);
  // The failure is named once, and nothing else.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), 1u) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), 1u) << app.err;
}

INSTANTIATE_TEST_SUITE_P(Steps, ScreenAppearance, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace ScreenAppearanceEndToEndTests
