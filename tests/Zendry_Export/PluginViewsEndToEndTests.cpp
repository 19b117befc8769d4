// The plugin views end to end: the plugins fixture app run through the
// headless host on the virtual clock, driven by taps and waits, read back
// from `dump --json`.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "tests/SmallAnimation.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace PluginViewsEndToEndTests {

namespace {

/// A field of a view in a dump, found by display name: a key of the view
/// ("text", "value") or, as "state/KEY", of its "state". Texts as they are,
/// anything else as JSON; none when missing.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, std::string_view key) {
  Ref<NSDictionary> entry = Dump::view(dump, view);
  if (key.starts_with("state/")) entry = entry ? cast<NSDictionary>(entry->objectForKey("state")) : nullptr;
  id value = entry ? entry->objectForKey(key.starts_with("state/") ? key.substr(6) : key) : nullptr;
  if (!value) return std::nullopt;
  if (auto text = cast<NSString>(value)) return text->UTF8String();
  return NSJSONSerialization::dataWithJSONObject(value, NSJSONSerialization::WritingFragmentsAllowed);
}

using Journey::Step;

class PluginViewsEndToEndTest : public ::testing::Test {
 protected:
  /// Follows the steps in the app of `bundle` (none: the plugins fixture).
  void follow(const std::vector<Step>& steps, const std::optional<std::filesystem::path>& bundle = std::nullopt) {
    Journey::check(
        AppRun::run(folder.path / "run", bundle.value_or(AppRun::fixture("plugins")), Journey::script(steps)), steps,
        field);
  }

  ScopedTestFolder folder{"zendry-plugin-views"};
};

TEST_F(PluginViewsEndToEndTest, CountdownStopwatchAndDialRunOnTheClock) {
  follow({
      {"",
       {{"Countdown", "text", "05"},
        {"Stopwatch", "text", "00:00"},
        {"Status", "text", "Waiting"},
        {"Dial", "value", "0.0"},
        {"Banner", "text", "Google Ads Test Mode\nAd Unit ID: Not Provided\nKeys: a=1 - Ad Size: 320x100"}}},
      // The first step of the dial comes at once, then one every 50 ms.
      {"tap Start", {{"Countdown", "text", "05"}, {"Dial", "value", "0.5"}}},
      {"wait 0.5", {{"Dial", "value", "5.5"}}},
      {"wait 3.5",
       {{"Countdown", "text", "01"},
        {"Stopwatch", "text", "00:04"},
        {"Status", "text", "Waiting"},
        {"Dial", "value", "10.0"}}},
      {"wait 1", {{"Countdown", "text", "00"}, {"Stopwatch", "text", "00:05"}, {"Status", "text", "Time is up"}}},
      // "Pause" stops the stopwatch (and pauses the video).
      {"tap Pause", {{"Stopwatch", "text", "00:05"}, {"Video", "state/state", "paused"}}},
      {"wait 3", {{"Countdown", "text", "00"}, {"Stopwatch", "text", "00:05"}}},
  });
}

TEST_F(PluginViewsEndToEndTest, ADragOfTheDialIsHeldInItsRange) {
  follow({{"select Dial 40", {{"Dial", "value", "40.0"}}},
          {"select Dial 250.5", {{"Dial", "value", "100.0"}}},
          {"select Dial -3", {{"Dial", "value", "0.0"}}}});
  AppRun app = AppRun::run(folder.path / "refused", AppRun::fixture("plugins"), "select Dial far\n");
  EXPECT_EQ(app.status, 1);
  EXPECT_NE(app.err.find("VALUE must be a number, not 'far'"), std::string::npos) << app.err;
}

TEST_F(PluginViewsEndToEndTest, TheStopwatchRunsForAHundredMinutes) {
  // A tick sets the label's text, which lays the label out again: six
  // thousand of them in one run, the label still placed by its text.
  follow({
      {"tap Start", {{"Stopwatch", "text", "00:00"}}},
      {"wait 600", {{"Stopwatch", "text", "10:00"}, {"Countdown", "text", "00"}, {"Status", "text", "Time is up"}}},
      {"wait 5400", {{"Stopwatch", "text", "100:00"}, {"Status", "text", "Time is up"}}},
  });
}

TEST_F(PluginViewsEndToEndTest, TheVideoStartsOnceReadyWithItsPlayerVariables) {
  follow({{"",
           {{"Video", "state/videoId", "abc_DEF-123"},
            {"Video", "state/state", "playing"},
            {"Video", "state/playerVars", R"({"playsinline":1,"controls":1,"modestbranding":1})"}}}});
}

TEST_F(PluginViewsEndToEndTest, AnimationsShowTheirRealFrames) {
  // The app with "Pulse" reading an animation file written here: 90 frames
  // at 30 a second, repeated 3 times at twice the speed (4.45 s).
  const std::filesystem::path animation = writeSmallAnimation(folder.path / "pulse.json", 90, 30);
  std::ifstream fixture(AppRun::fixture("plugins") / "VXApplication.bundle/app.json", std::ios::binary);
  std::stringstream text;
  text << fixture.rdbuf();
  std::string app = text.str();
  const std::string placeholder = "file:///nonexistent/pulse.json";
  app.replace(app.find(placeholder), placeholder.size(), NSURL::fileURLWithPath(animation.string())->absoluteString());
  std::filesystem::create_directories(folder.path / "bundle/VXApplication.bundle");
  std::ofstream(folder.path / "bundle/VXApplication.bundle/app.json", std::ios::binary) << app;

  follow({{"",
           {{"Default animation", "state/currentFrame", "160"},
            {"Default animation", "state/isPlaying", "false"},
            {"Pulse", "state/currentFrame", "0"},
            {"Pulse", "state/isPlaying", "true"},
            {"Pulse", "state/animation", R"({"frames":90,"frameRate":30.0,"duration":2.967})"}}},
          {"wait 1", {{"Pulse", "state/currentFrame", "60"}, {"Pulse", "state/isPlaying", "true"}}},
          {"wait 4", {{"Pulse", "state/currentFrame", "89"}, {"Pulse", "state/isPlaying", "false"}}}},
         folder.path / "bundle");
}

}  // namespace

}  // namespace PluginViewsEndToEndTests
