// A plain scroll view end to end: the fixture app "scroll" holds, in the
// scroll view "Page" (390 × 500 at y 100), the view "Content", pinned by
// constraints to the scroll view's four edges, 2,000 points high and as wide
// as the scroll view, with the labels "First line" (y 0) and "Last line"
// (y 1,950, 50 high) inside it. The content size comes from those
// constraints, so the host's `scroll` moves the content and holds it
// between the top and the end (1,500).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ScrollViewEndToEndTests {

namespace {

/// "offset", "size" or "frame" (in the window) of a view, its numbers
/// blank-separated, or a label's "text".
std::optional<std::string> field(const NSDictionary& dump, const std::string& name, const char* key) {
  Ref<NSDictionary> view = Dump::view(dump, name);
  if (!view) return std::nullopt;
  if (std::string_view(key) == "text") return Dump::textOf(dump, name);
  const std::string wanted = key;
  auto list = cast<NSArray>(view->objectForKey(wanted == "offset" ? "contentOffset"
                                               : wanted == "size" ? "contentSize"
                                                                  : key));
  if (!list) return std::nullopt;
  std::ostringstream text;
  for (size_t i = 0; i < list->count(); ++i)
    text << (i ? " " : "") << cast<NSNumber>(list->objectAtIndex(i))->doubleValue();
  return text.str();
}

TEST(ScrollViewEndToEndTest, ContentPinnedToTheEdgesScrollsToItsEndAndNoFurther) {
  using Journey::Step;
  const std::vector<Step> steps = {
      {"",
       {{"Page", "offset", "0 0"},
        {"Page", "size", "390 2000"},
        {"Page", "frame", "0 100 390 500"},
        {"Content", "frame", "0 100 390 2000"},
        {"Last line", "frame", "20 2050 350 50"}}},
      {"scroll Page 1500", {{"Page", "offset", "0 1500"}, {"Last line", "frame", "20 550 350 50"}}},
      {"scroll Page 5000", {{"Page", "offset", "0 1500"}, {"First line", "frame", "20 -1400 350 50"}}},
      // A view inside scrolls the scroll view it lies in; no horizontal room.
      {"scroll \"First line\" 80 200", {{"Page", "offset", "0 200"}}},
      {"scroll Page -40", {{"Page", "offset", "0 0"}, {"Page", "size", "390 2000"}}},
  };
  AppRun app = AppRun::run(testFolder("zendry-scroll"), AppRun::fixture("scroll"), Journey::script(steps));
  Journey::check(app, steps, field);
}

// The fixture "scroll-callbacks": the same content in the paging scroll view
// "Pages", whose screen writes the name of each delegate message it answers
// (the decelerations, the scroll to the top, the text field's end of
// editing) into the label "Heard"; the button "Done" resigns the field.
TEST(ScrollViewEndToEndTest, APagingDragSettlesOnAPageAndTheStatusBarTapGoesToTheTop) {
  using Journey::Step;
  const std::vector<Step> steps = {
      // Past the middle of the second page: it settles there, decelerating.
      {"scroll Pages 0 700", {{"Pages", "offset", "0 500"}, {"Heard", "text", "scrollViewDidEndDecelerating:"}}},
      {"scroll Pages 0 1100", {{"Pages", "offset", "0 1000"}}},
      {"scroll Pages top", {{"Pages", "offset", "0 0"}, {"Heard", "text", "scrollViewDidScrollToTop:"}}},
      {"type Field abc", {{"Field", "text", "abc"}}},
      {"tap Done", {{"Field", "text", "abc"}, {"Heard", "text", "textFieldDidEndEditing:"}}},
  };
  AppRun app =
      AppRun::run(testFolder("zendry-scroll-callbacks"), AppRun::fixture("scroll-callbacks"), Journey::script(steps));
  Journey::check(app, steps, field);
}

TEST(ScrollViewEndToEndTest, AScrollToTheTopThatCannotBeMadeSaysWhy) {
  // The same app with the status bar's tap turned off for "Pages".
  ScopedTestFolder folder("zendry-scroll-top");
  std::ifstream fixture(AppRun::fixture("scroll-callbacks") / "VXApplication.bundle/app.json", std::ios::binary);
  std::stringstream text;
  text << fixture.rdbuf();
  std::string app = text.str();
  const std::string on = R"("scrollsToTop": true)";
  ASSERT_NE(app.find(on), std::string::npos);
  app.replace(app.find(on), on.size(), R"("scrollsToTop": false)");
  std::filesystem::create_directories(folder.path / "bundle/VXApplication.bundle");
  std::ofstream(folder.path / "bundle/VXApplication.bundle/app.json", std::ios::binary) << app;

  const std::pair<const char*, const char*> cases[] = {
      {"scroll Pages top", "'Pages' does not scroll to the top: its scrolls-to-top is off"},
      {"scroll Heard top", "'Heard' does not scroll"},
  };
  for (const auto& [command, reason] : cases) {
    SCOPED_TRACE(command);
    AppRun run = AppRun::run(folder.path / "run", folder.path / "bundle", std::string(command) + "\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  }
}

}  // namespace

}  // namespace ScrollViewEndToEndTests
