// A plain scroll view end to end: the fixture app "scroll" holds, in the
// scroll view "Page" (390 × 500 at y 100), the view "Content", pinned by
// constraints to the scroll view's four edges, 2,000 points high and as wide
// as the scroll view, with the labels "First line" (y 0) and "Last line"
// (y 1,950, 50 high) inside it. The content size comes from those
// constraints, so the host's `scroll` moves the content and holds it
// between the top and the end (1,500).
#include <gtest/gtest.h>

#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace ScrollViewEndToEndTests {

namespace {

/// "offset", "size" or "frame" (in the window) of a view, its numbers
/// blank-separated.
std::optional<std::string> field(const NSDictionary& dump, const std::string& name, const char* key) {
  Ref<NSDictionary> view = Dump::view(dump, name);
  if (!view) return std::nullopt;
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

}  // namespace

}  // namespace ScrollViewEndToEndTests
