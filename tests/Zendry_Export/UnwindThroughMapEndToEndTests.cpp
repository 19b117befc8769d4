// A failing user function called by a map, end to end
// (tests/fixtures/apps/maps): the failure stops the app's code and is named
// once; the map's own work is done all the same, and every dump prints.
//
// The fixture's failing functions send `addObject:` to a text. From the
// screen "Maps", "Moves", "Loads" and "Titles" present a screen with a map
// at the region 52.52, 13.405 (span 0.05, 0.08), whose delegate the screen
// is. On "Moves" the function "mapView:regionWillChangeAnimated:" fails,
// "mapView:regionDidChangeAnimated:" writes "moved" into "Said", and "Move"
// sets the region 48.85, 2.35 (span 0.1, 0.1). On "Loads"
// "mapViewWillStartLoadingMap:" fails and "mapViewDidFinishLoadingMap:"
// writes "loaded" into "Said". On "Titles", "Drop" pins the screen on its
// map: its "coordinate" function answers, its "title" function fails. On
// "Images", "Drop" pins the screen, whose "coordinate" and "title"
// functions answer and whose "imageForAnnotation" fails, then would move
// the map to 48.85, 2.35.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnwindThroughMapEndToEndTests {

namespace {

using Journey::Step;

/// A view's "text", or its "region", "annotations" (titles) or
/// "annotationViews" as values apart by blanks: "null" for a missing title,
/// a view's kind followed by "+callout" when a tap shows its callout and
/// "+image" when it shows an image.
std::optional<std::string> field(const NSDictionary& dump, const std::string& view, const char* key) {
  Ref<NSDictionary> found = Dump::view(dump, view);
  if (!found) return std::nullopt;
  if (std::string_view(key) == "text") return Dump::textOf(dump, view);
  auto values = cast<NSArray>(found->objectForKey(key));
  if (!values) return std::nullopt;
  std::ostringstream line;
  for (const id& value : *values) {
    if (line.tellp() > 0) line << ' ';
    if (auto number = cast<NSNumber>(value)) line << number->doubleValue();
    else if (auto text = cast<NSString>(value)) line << text->UTF8String();
    else if (auto view = cast<NSDictionary>(value))
      line << cast<NSString>(view->objectForKey("kind"))->UTF8String()
           << (cast<NSNumber>(view->objectForKey("callout"))->boolValue() ? "+callout" : "")
           << (view->objectForKey("image") ? "+image" : "");
    else line << (NSNull::isNull(value) ? "null" : "?");
  }
  return line.str();
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  /// How many failures are named on standard error, one a failing command.
  size_t failures;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const char* const kFirstRegion = "52.52 13.405 0.05 0.08";

const Case kCases[] = {
    // The region changes and "did change" is told, although the delegate
    // failed as it heard "will change".
    {"RegionWillChange",
     {{"tap Moves", {{"Map", "region", kFirstRegion}, {"Said", "text", "-"}}},
      {"tap Move", {{"Map", "region", "48.85 2.35 0.1 0.1"}, {"Said", "text", "moved"}}}},
     1},
    // The map finishes loading at its first layout, although the delegate
    // failed as it heard "will start loading".
    {"WillStartLoadingMap", {{"tap Loads", {{"Map", "region", kFirstRegion}, {"Said", "text", "loaded"}}}}, 1},
    // Every dump prints, text and JSON: the pin whose title fails shows
    // untitled; each dump names the failure.
    {"AnnotationTitle",
     {{"tap Titles", {{"Map", "annotations", ""}}},
      {"tap Drop", {{"Map", "annotations", "null"}}},
      {"dump", {{"Map", "annotations", "null"}, {"Map", "region", kFirstRegion}}}},
     3},
    // The pin keeps the view made for it, as when its image function
    // answers: a plain view with a callout, here without an image. The
    // failure stops the tap's function: the map does not move.
    {"AnnotationImage",
     {{"tap Images", {{"Map", "annotationViews", ""}}},
      {"tap Drop",
       {{"Map", "annotationViews", "view+callout"}, {"Map", "annotations", "Here"}, {"Map", "region", kFirstRegion}}}},
     1},
};

class UnwindThroughMap : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(UnwindThroughMap, TheMapFinishesItsWorkAndTheFailureIsNamedOnce) {
  const Case& c = GetParam();
  AppRun app = AppRun::run(testFolder("zendry-unwind-map"), AppRun::fixture("maps"), Journey::script(c.steps));
  Journey::check(app, c.steps, field);

  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), c.failures) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), c.failures) << app.err;
  // Each text dump printed in full.
  const auto textDumps = std::ranges::count(c.steps, std::string("dump"), &Step::command);
  EXPECT_EQ(occurrences(app.out, "\nViews:\n"), static_cast<size_t>(textDumps)) << app.out;
  EXPECT_EQ(occurrences(app.out, " MKMapView ("), static_cast<size_t>(textDumps)) << app.out;
}

INSTANTIATE_TEST_SUITE_P(Callbacks, UnwindThroughMap, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace UnwindThroughMapEndToEndTests
