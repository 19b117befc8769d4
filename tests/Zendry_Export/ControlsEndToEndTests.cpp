// Buttons and labels end to end: taps through the headless host fire a
// button's "On Click" actions in order, and `dump --json` shows the labels'
// texts and the buttons' current titles after every step.
#include <gtest/gtest.h>

#include "../VXFCore/TestSupport.h"
#include "AppRun.h"
#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"

namespace {

/// A text field of a view in a dump, found by display name: "text" of a
/// label, "title" of a button; none when the view or the field is missing.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  Ref<NSDictionary> entry = Dump::view(dump, view);
  auto text = entry ? cast<NSString>(entry->objectForKey(key)) : nullptr;
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

using Journey::Step;

class ControlsEndToEndTest : public ::testing::Test {
 protected:
  AppRun run(const std::string& script) {
    return AppRun::run(testFolder("zendry-controls"), AppRun::fixture("controls"), script);
  }

  void follow(const char* name, const std::vector<Step>& steps) {
    SCOPED_TRACE(name);
    Journey::check(run(Journey::script(steps)), steps, field);
  }
};

TEST_F(ControlsEndToEndTest, TapsFireTheOnClickActionsInOrder) {
  // "Add" sets Status, then copies Status into Echo (which shows the new
  // text only when the first action ran first), then retitles itself.
  follow("add", {{"",
                  {{"Status", "text", "Waiting"},
                   {"Echo", "text", std::nullopt},
                   {"Add", "title", "Add"},
                   {"Off", "title", "Unavailable"},  // disabled: its disabled title
                   {"Picture", "title", std::nullopt}}},
                 {"tap Add", {{"Status", "text", "Clicked"}, {"Echo", "text", "Clicked"}, {"Add", "title", "Clicked once"}}}});
  // "Legacy" keeps its user function in the older "controlEvents" form.
  follow("legacy", {{"tap Legacy", {{"Status", "text", "Legacy"}, {"Legacy", "title", "Legacy"}}}});
}

TEST_F(ControlsEndToEndTest, AnAutoWidthLabelPinnedRightGrowsToTheLeftWithItsText) {
  AppRun app = run("dump --json\ntap Grow\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  auto frameOf = [](const NSDictionary& dump) {
    std::vector<double> frame;
    Ref<NSDictionary> badge = Dump::view(dump, "Badge");
    if (auto values = badge ? cast<NSArray>(badge->objectForKey("frame")) : nullptr)
      for (const id& value : *values) frame.push_back(cast<NSNumber>(value)->doubleValue());
    return frame;
  };
  const std::vector<double> before = frameOf(*dumps[0]), after = frameOf(*dumps[1]);
  ASSERT_EQ(before, (std::vector<double>{320, 600, 50, 30}));
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(field(*dumps[1], "Badge", "text"), "A much longer badge");
  EXPECT_GT(after[2], 100);             // as wide as the longer text
  EXPECT_EQ(after[0] + after[2], 370);  // the right edge stays
  EXPECT_EQ(after[1], 600);             // so does the top
  EXPECT_LT(after[3], 30);              // one line high
}

TEST_F(ControlsEndToEndTest, ATapOnADisabledButtonFailsAndFiresNothing) {
  AppRun app = run("tap Off\n");
  EXPECT_EQ(app.status, 1);
  EXPECT_NE(app.err.find("'Off' is disabled"), std::string::npos) << app.err;
}

}  // namespace
