// Controls end to end: taps, picks and typing through the headless host
// fire the controls' actions in order, and `dump --json` shows the labels'
// texts, the buttons' current titles and the other controls' values after
// every step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ControlsEndToEndTests {

namespace {

/// A field of a view in a dump, found by display name, as text ("text" of
/// a label, "title" of a button, a control's "value"; a whole number in
/// decimals); none when the view or the field is missing.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  Ref<NSDictionary> entry = Dump::view(dump, view);
  id value = entry ? entry->objectForKey(key) : nullptr;
  if (auto number = cast<NSNumber>(value)) return std::to_string(number->longLongValue());
  auto text = cast<NSString>(value);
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
  follow("add",
         {{"",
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

TEST_F(ControlsEndToEndTest, PicksAndTypingChangeTheValuesAndFireTheirActionsInOrder) {
  // The switch, the segments and the pages each run a screen function that
  // reads the control's new value into Echo; the date picker sets Status,
  // then copies the text field's text into Echo.
  follow("values",
         {{"",
           {{"Toggle", "value", "off"},
            {"Size", "value", "0"},
            {"Pages", "value", "1"},
            {"Day", "value", "2026-03-14T00:00:00Z"},
            {"Name", "value", ""},
            {"Notes", "value", "Notes here"},
            {"Find", "value", ""}}},
          {"tap Toggle", {{"Toggle", "value", "on"}, {"Status", "text", "Switch changed"}, {"Echo", "text", "1"}}},
          {"select Toggle on", {{"Toggle", "value", "on"}, {"Echo", "text", "1"}}},
          {"select Toggle off", {{"Toggle", "value", "off"}, {"Echo", "text", "0"}}},
          {"select Size 2", {{"Size", "value", "2"}, {"Echo", "text", "2"}}},
          {"select Pages 3", {{"Pages", "value", "3"}, {"Echo", "text", "3"}}},
          {"select Size 1", {{"Size", "value", "1"}, {"Echo", "text", "1"}}},
          {"select Pages 3", {{"Pages", "value", "3"}, {"Echo", "text", "1"}}},  // no change, no action
          {"paste Name \"Ada Lovelace\"", {{"Name", "value", "Ada Lovelace"}, {"Name", "text", "Ada Lovelace"}}},
          {"select Day 2026-05-01T10:30:00+02:00",
           {{"Day", "value", "2026-05-01T08:30:00Z"},
            {"Status", "text", "Date changed"},
            {"Echo", "text", "Ada Lovelace"}}},
          {"select Day 2027-06-01", {{"Day", "value", "2026-12-31T00:00:00Z"}}},  // the picker's maximum
          {"paste Notes \"New notes\"", {{"Notes", "value", "New notes"}, {"Notes", "text", "New notes"}}},
          {"type Find abc", {{"Find", "value", "abc"}}}});
}

TEST_F(ControlsEndToEndTest, ASecureTextFieldShowsDotsAndNeverItsText) {
  AppRun app = run("dump --json\npaste PIN 98765\ndump --json\ndump\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  EXPECT_EQ(field(*dumps[0], "PIN", "text"), "\u2022\u2022\u2022\u2022");
  EXPECT_EQ(field(*dumps[1], "PIN", "value"), "\u2022\u2022\u2022\u2022\u2022");
  EXPECT_EQ(field(*dumps[1], "PIN", "placeholder"), "PIN");
  // Made ids (the window's) are random hex, which may hold the digits.
  const std::string shown = std::regex_replace(app.out, std::regex("_[0-9A-F]{32}"), "_ID");
  for (const char* secret : {"1234", "98765"}) EXPECT_EQ(shown.find(secret), std::string::npos) << secret;
}

/// "1234", then "\u00E9\U0001F600" (one code unit, then a surrogate pair)
/// until the text is `units` UTF-16 code units long (4 + a multiple of 3).
std::string mixedText(size_t units) {
  std::string text = "1234";
  for (size_t length = 4; length < units; length += 3) text += "\u00E9\U0001F600";
  return text;
}

/// Whether a dumped text is the expected one; only lengths and the first
/// difference are printed, since the texts run to megabytes.
testing::AssertionResult sameText(const std::optional<std::string>& shown, const std::string& expected) {
  if (!shown) return testing::AssertionFailure() << "no text";
  if (*shown == expected) return testing::AssertionSuccess();
  const auto first = std::mismatch(shown->begin(), shown->end(), expected.begin(), expected.end());
  return testing::AssertionFailure() << shown->size() << " bytes shown, " << expected.size()
                                     << " expected; first difference at byte " << (first.first - shown->begin());
}

TEST_F(ControlsEndToEndTest, LongTextsOfEveryKindOfCharacterAreShownAndTypedWhole) {
  // The secure field starts with the text and shows one dot per code unit;
  // the same text typed into the plain field shows as it is.
  std::stringstream fixture;
  fixture << std::ifstream(AppRun::fixture("controls") / "VXApplication.bundle" / "app.json").rdbuf();
  const std::string pin = R"("text": "1234")";
  ASSERT_NE(fixture.str().find(pin), std::string::npos);
  for (size_t units : {10000, 100000, 1000000}) {
    SCOPED_TRACE(units);
    const std::string text = mixedText(units);
    ScopedTestFolder folder("zendry-long-text");
    const auto bundle = folder.path / "bundle" / "VXApplication.bundle";
    std::filesystem::create_directories(bundle.parent_path());
    std::filesystem::copy(AppRun::fixture("controls") / "VXApplication.bundle", bundle,
                          std::filesystem::copy_options::recursive);
    std::string app = fixture.str();
    app.replace(app.find(pin), pin.size(), "\"text\": \"" + text + "\"");
    std::ofstream(bundle / "app.json", std::ios::binary) << app;

    AppRun run =
        AppRun::run(folder.path / "run", folder.path / "bundle", "dump --json\ntype Name " + text + "\ndump --json\n");
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 1000);
    auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    std::string dots;
    for (size_t i = 0; i < units; ++i) dots += "\u2022";
    EXPECT_TRUE(sameText(field(*dumps[0], "PIN", "text"), dots));
    EXPECT_TRUE(sameText(field(*dumps[0], "PIN", "value"), dots));
    EXPECT_TRUE(sameText(field(*dumps[1], "Name", "text"), text));
    EXPECT_TRUE(sameText(field(*dumps[1], "Name", "value"), text));
    EXPECT_TRUE(sameText(field(*dumps[1], "PIN", "text"), dots));
  }
}

TEST_F(ControlsEndToEndTest, PicksAUserCannotMakeFailAndSayWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"select Size 5", "segment 5 is out of range (3 segments)"},
      {"select Pages 4", "page 4 is out of range (4 pages)"},
      {"select Toggle maybe", "a switch is set 'on' or 'off', not 'maybe'"},
      {"select Day tomorrow", "DATE must be ISO 8601"},
      {"select Size 1 2", "usage: select TARGET VALUE"},
      {"type Status hi", "'Status' does not take text"},
  };
  for (const auto& [command, reason] : cases) {
    SCOPED_TRACE(command);
    AppRun app = run(std::string(command) + "\n");
    EXPECT_EQ(app.status, 1);
    EXPECT_NE(app.err.find(reason), std::string::npos) << app.err;
  }
}

}  // namespace

}  // namespace ControlsEndToEndTests
