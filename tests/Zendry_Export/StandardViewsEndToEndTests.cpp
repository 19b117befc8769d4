// Image, stack, blur, web and map views end to end: the fixture app
// "views" runs through the headless host, its web view loading a page from
// the test's own loopback server, and `dump --json` shows what each view
// holds; the fixture app "maps" pins a screen on its map, and "marks" marks a
// point on a map and picks a picker's row by the identities of their
// described methods.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/LoopbackServer.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace StandardViewsEndToEndTests {

namespace {

namespace fs = std::filesystem;

/// The fixture app "views" copied into `folder`, its web view pointed at the server.
fs::path viewsAppServedBy(const LoopbackServer& server, const fs::path& folder) {
  fs::path bundle = folder / "app";
  fs::create_directories(bundle);
  fs::copy(AppRun::fixture("views") / "VXApplication.bundle", bundle / "VXApplication.bundle",
           fs::copy_options::recursive);
  const fs::path description = bundle / "VXApplication.bundle" / "app.json";
  std::stringstream text;
  text << std::ifstream(description).rdbuf();
  std::string json = text.str();
  const std::string placeholder = "__SERVER__";
  json.replace(json.find(placeholder), placeholder.size(), server.url(""));
  std::ofstream(description, std::ios::trunc) << json;
  return bundle;
}

std::vector<double> numbers(const NSDictionary& entry, const char* key) {
  std::vector<double> values;
  if (auto list = cast<NSArray>(entry.objectForKey(key)))
    for (const id& value : *list) values.push_back(cast<NSNumber>(value)->doubleValue());
  return values;
}

std::string textOf(const NSDictionary& entry, const char* key) {
  auto value = cast<NSString>(entry.objectForKey(key));
  return value ? value->UTF8String() : "(none)";
}

TEST(StandardViewsEndToEnd, DumpShowsImagesStacksPagesAndMaps) {
  LoopbackServer server;
  server.serve("/page", "<html><head><title>Served page</title></head><body>Hi</body></html>");
  ScopedTestFolder folder("zendry-views");
  // The page is 640 points tall; the web view follows it once measured.
  AppRunOptions options;
  options.arguments = {"--page-height", "640"};
  AppRun app =
      AppRun::run(folder.path / "run", viewsAppServedBy(server, folder.path), "wait 5\ndump --json\n", options);
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  const NSDictionary& dump = *dumps[0];

  Ref<NSDictionary> logo = Dump::view(dump, "Logo");
  ASSERT_TRUE(logo);
  auto image = cast<NSDictionary>(logo->objectForKey("image"));
  ASSERT_TRUE(image);
  EXPECT_EQ(textOf(*image, "source"), "asset VXImageAsset_DOT");
  EXPECT_EQ(numbers(*image, "size").size(), 2u);

  // The column stacks its two spinners, centred, 8 points apart.
  EXPECT_EQ(numbers(*Dump::view(dump, "One"), "frame"), (std::vector<double>{120, 60, 20, 20}));
  EXPECT_EQ(numbers(*Dump::view(dump, "Two"), "frame")[1], 88);
  EXPECT_EQ(textOf(*Dump::view(dump, "Frost"), "class"), "UIVisualEffectView");

  Ref<NSDictionary> page = Dump::view(dump, "Page");
  EXPECT_EQ(textOf(*page, "url"), server.url("/page"));
  EXPECT_EQ(textOf(*page, "title"), "Served page");
  EXPECT_EQ(page->objectForKey("loading"), NSNumber::numberWithBool(false));
  EXPECT_EQ(numbers(*page, "frame")[3], 640);

  Ref<NSDictionary> map = Dump::view(dump, "Map");
  EXPECT_EQ(numbers(*map, "region"), (std::vector<double>{52.52, 13.405, 0.05, 0.08}));
  EXPECT_TRUE(cast<NSArray>(map->objectForKey("annotations")));
}

TEST(StandardViewsEndToEnd, TheTextDumpIsOneViewALine) {
  LoopbackServer server;
  server.serve("/page", "<html><head><title>Served page</title></head><body>Hi</body></html>");
  ScopedTestFolder folder("zendry-views-text");
  AppRun app = AppRun::run(folder.path / "run", viewsAppServedBy(server, folder.path), "wait 5\ndump\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const size_t views = app.out.find("Views:\n");
  ASSERT_NE(views, std::string::npos) << app.out;
  std::istringstream lines(app.out.substr(views + 7));
  size_t count = 0;
  bool logo = false;
  for (std::string line; std::getline(lines, line) && line.starts_with("  "); ++count) {
    // Each line: indentation, the view's class, its frame.
    const size_t start = line.find_first_not_of(' ');
    EXPECT_TRUE(start != std::string::npos && std::isalpha(static_cast<unsigned char>(line[start])) &&
                line.find(" (") != std::string::npos)
        << line;
    if (line.find("#VXImageView_LOGO") != std::string::npos) logo = line.ends_with(" imageSize 2 2");
  }
  EXPECT_GE(count, 8u) << app.out;
  EXPECT_TRUE(logo) << app.out;
}

// The fixture app "maps": tapping "Pin" adds the screen to its map (its
// "coordinate" and "title" functions place it) and moves the map, whose
// delegate, the screen, shows the move in its label.
TEST(StandardViewsEndToEnd, AScreenPinnedOnItsMapShowsAsATitledPinAndHearsTheMove) {
  ScopedTestFolder folder("zendry-maps");
  AppRun app = AppRun::run(folder.path / "run", AppRun::fixture("maps"), "dump --json\ntap Pin\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out;
  EXPECT_EQ(cast<NSArray>(Dump::view(*dumps[0], "Map")->objectForKey("annotations"))->count(), 0u);
  EXPECT_EQ(textOf(*Dump::view(*dumps[0], "Status"), "text"), "still");

  Ref<NSDictionary> map = Dump::view(*dumps[1], "Map");
  ASSERT_TRUE(map);
  EXPECT_EQ(numbers(*map, "region"), (std::vector<double>{48.85, 2.35, 0.1, 0.1}));
  auto titles = cast<NSArray>(map->objectForKey("annotations"));
  ASSERT_TRUE(titles && titles->count() == 1u);
  EXPECT_EQ(cast<NSString>(titles->objectAtIndex(0))->UTF8String(), "Here");
  auto views = cast<NSArray>(map->objectForKey("annotationViews"));
  ASSERT_TRUE(views && views->count() == 1u);
  auto pin = cast<NSDictionary>(views->objectAtIndex(0));
  EXPECT_EQ(textOf(*pin, "kind"), "pin");
  EXPECT_EQ(pin->objectForKey("callout"), NSNumber::numberWithBool(true));
  EXPECT_EQ(textOf(*Dump::view(*dumps[1], "Status"), "text"), "moved");
}

/// The picker's selected row of each component, from its dump.
std::vector<double> pickedRows(const NSDictionary& dump) {
  Ref<NSDictionary> picker = Dump::view(dump, "Colours");
  auto state = picker ? cast<NSDictionary>(picker->objectForKey("state")) : nullptr;
  return state ? numbers(*state, "selectedRows") : std::vector<double>{};
}

// The fixture app "marks": its event actions name the map's simple
// annotation and the picker's row selection by their identities, so the app
// launches, "Mark" puts a titled point on the map and "Pick" turns the wheel;
// a row beyond the wheel ("Beyond") is logged and changes nothing.
TEST(StandardViewsEndToEnd, EventActionsNamingTheMapsAndThePickersMethodsMarkAndPick) {
  ScopedTestFolder folder("zendry-marks");
  AppRun app = AppRun::run(folder.path / "run", AppRun::fixture("marks"),
                           "dump --json\ntap Mark\ntap Pick\ndump --json\ntap Beyond\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3u) << app.out;
  EXPECT_EQ(cast<NSArray>(Dump::view(*dumps[0], "Map")->objectForKey("annotations"))->count(), 0u);
  EXPECT_EQ(pickedRows(*dumps[0]), std::vector<double>{0});

  Ref<NSDictionary> map = Dump::view(*dumps[1], "Map");
  ASSERT_TRUE(map);
  auto titles = cast<NSArray>(map->objectForKey("annotations"));
  ASSERT_TRUE(titles && titles->count() == 1u);
  EXPECT_EQ(cast<NSString>(titles->objectAtIndex(0))->UTF8String(), "Louvre");
  // A plain point, not a model: the map's standard view shows it.
  auto views = cast<NSArray>(map->objectForKey("annotationViews"));
  ASSERT_TRUE(views && views->count() == 1u);
  EXPECT_EQ(textOf(*cast<NSDictionary>(views->objectAtIndex(0)), "kind"), "standard");
  EXPECT_EQ(pickedRows(*dumps[1]), std::vector<double>{2});

  EXPECT_EQ(pickedRows(*dumps[2]), std::vector<double>{2});
  EXPECT_NE(app.err.find("no row 7 in component 0"), std::string::npos) << app.err;
}

}  // namespace

}  // namespace StandardViewsEndToEndTests
