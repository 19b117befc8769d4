// A failing user function inside the platform's own work on views, end to
// end (tests/fixtures/apps/unwind): the failure stops the app's code and
// is named, and the work it passed through is finished all the same.
//
// The fixture's user functions fail by sending `addObject:` to a text.
// "Push", "Present" and "Reroot" show the screen "Next" by a push, a modal
// presentation and a set-root; Next's load fails, and each tap's second
// action would then show the screen "Later". "RerootWrapped" and
// "PresentWrapped" do the same with Next wrapped in a navigation
// controller; "Tabs" shows a tab bar of Next and Later, "TabsWrapped" one
// of Later and Next wrapped in a navigation controller. Next's "Fine"
// writes "fine" into its label. "Cells", "Selects" and "Tiles" push a list (a table, a
// table, a grid) of three names through a template whose "awakeFromNib"
// (Cells, Tiles) or "setSelected" (Selects) fails; selecting a row writes
// its name into "Picked". "Counts" and "Rows" push a table fed by the
// screen's functions: a failing row count, or a count of 2 and a failing
// cell function. "Inputs" pushes a text field "Entry" whose should-change
// function fails; "Wheels" a picker of one wheel of three rows whose title
// function fails; "Sizes" a grid of the three names whose item size
// function fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace UnwindThroughViewsEndToEndTests {

namespace {

using Texts = std::vector<std::string>;

struct Case {
  const char* name;
  /// The command whose user code fails, then the next command; a dump
  /// follows each. `opening` (no dump) comes first.
  std::string opening, failing, next;
  /// After the failing command: the screens (root first; a navigation
  /// controller has no id) and the texts the window shows.
  std::vector<std::string> screens;
  Texts shown;
  /// After the next command: the texts the window shows.
  Texts shownNext;
  /// The height of the content of the list "List"; negative: no list or
  /// none that scrolls.
  double listHeight = -1;
  /// How many failures are named on standard error.
  size_t failures = 1;
  /// After the next command: the screens, when they differ from `screens`.
  std::vector<std::string> screensNext = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kNav = "";
const std::string kTabs = "";
const std::string kMain = "VXViewController_MAIN";
const std::string kNext = "VXViewController_NEXT";
const std::string kLater = "VXViewController_LATER";

const Case kCases[] = {
    // The destination is shown; the tap's next action (showing Later) does
    // not run; the destination's own controls work.
    {"Push", "", "tap Push", "tap Fine", {kNav, kMain, kNext}, {"next"}, {"fine"}},
    {"Present", "", "tap Present", "tap Fine", {kNav, kMain, kNext}, {"next"}, {"fine"}},
    {"SetRoot", "", "tap Reroot", "tap Fine", {kNext}, {"next"}, {"fine"}},
    // The same through the containers a destination is shown in: its
    // navigation controller, or the tab bar whose tab it is, is whole and
    // shown, and its tabs switch.
    {"SetRootWrapped", "", "tap RerootWrapped", "tap Fine", {kNav, kNext}, {"next"}, {"fine"}},
    {"PresentWrapped", "", "tap PresentWrapped", "tap Fine", {kNav, kMain, kNav, kNext}, {"next"}, {"fine"}},
    {"TabBarFirstTab", "", "tap Tabs", "tap Fine", {kTabs, kNext}, {"next"}, {"fine"}},
    {"TabBarWrappedTab", "", "tap TabsWrapped", "tab 1", {kTabs, kLater}, {}, {"next"}, -1, 1, {kTabs, kNav, kNext}},
    // Every row is hosted and shows its name; a selection fires "On Select".
    {"TableAwakeFromNib",
     "",
     "tap Cells",
     "select List 1",
     {kNav, kMain, "VXViewController_CELLS"},
     {"-", "Ann", "Bob", "Cid"},
     {"Bob", "Ann", "Bob", "Cid"},
     180},
    {"GridAwakeFromNib",
     "",
     "tap Tiles",
     "select List 1",
     {kNav, kMain, "VXViewController_TILES"},
     {"-", "Ann", "Bob", "Cid"},
     {"Bob", "Ann", "Bob", "Cid"},
     60},
    // Hosting tells each cell it is not selected, and the selection tells
    // the picked one: both fail, neither stops the list.
    {"TableSetSelected",
     "",
     "tap Selects",
     "select List 1",
     {kNav, kMain, "VXViewController_SELECTS"},
     {"-", "Ann", "Bob", "Cid"},
     {"Bob", "Ann", "Bob", "Cid"},
     180,
     2},
    // The dump's layout completes and every dump prints.
    {"RowCount", "", "tap Counts", "dump", {kNav, kMain, "VXViewController_COUNTS"}, {"Counts"}, {"Counts"}, 0},
    {"CellFunction", "", "tap Rows", "dump", {kNav, kMain, "VXViewController_ROWS"}, {"Rows"}, {"Rows"}, 88},
    // Every item is placed, at the layout's own size.
    {"GridItemSize",
     "",
     "tap Sizes",
     "dump",
     {kNav, kMain, "VXViewController_SIZES"},
     {"Sizes", "Ann", "Bob", "Cid"},
     {"Sizes", "Ann", "Bob", "Cid"},
     60},
    // Every key is typed, a question the function fails to answer taking
    // its default (the change is allowed); the first failure is named.
    {"TextFieldShouldChange",
     "tap Inputs",
     "type Entry abc",
     "type Entry d",
     {kNav, kMain, "VXViewController_INPUTS"},
     {"Inputs", "abc"},
     {"Inputs", "abcd"},
     -1,
     2},
    // A picker whose title fails is dumped whole, the title as none; every
    // dump prints and names the failure.
    {"PickerTitle",
     "",
     "tap Wheels",
     "select List 0:1",
     {kNav, kMain, "VXViewController_WHEELS"},
     {"Wheels"},
     {"Wheels"},
     -1,
     2},
};

double listHeight(const NSDictionary& dump) {
  Ref<NSDictionary> list = Dump::view(dump, "List");
  auto size = list ? cast<NSArray>(list->objectForKey("contentSize")) : nullptr;
  return size ? cast<NSNumber>(size->objectAtIndex(1))->doubleValue() : -1;
}

class UnwindThroughViews : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(UnwindThroughViews, TheNativeWorkCompletesAndTheNextCommandWorks) {
  const Case& c = GetParam();
  AppRun app = AppRun::run(testFolder("zendry-unwind"), AppRun::fixture("unwind"),
                           c.opening + "\n" + c.failing + "\ndump --json\n" + c.next + "\ndump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 2u) << app.out << app.err;

  EXPECT_EQ(Dump::screenIds(*dumps[0]), c.screens);
  EXPECT_EQ(Dump::texts(*dumps[0]), c.shown);
  EXPECT_EQ(listHeight(*dumps[0]), c.listHeight);
  EXPECT_EQ(Dump::screenIds(*dumps[1]), c.screensNext.empty() ? c.screens : c.screensNext);
  EXPECT_EQ(Dump::texts(*dumps[1]), c.shownNext);

  // Named where the command's run began, once for each failing run; the
  // window, once shown, stays shown.
  EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), c.failures) << app.err;
  EXPECT_EQ(occurrences(app.err, "\n"), c.failures) << app.err;
  const auto window = cast<NSDictionary>(dumps[1]->objectForKey("views"));
  ASSERT_TRUE(window) << app.out;
  EXPECT_FALSE(cast<NSNumber>(window->objectForKey("hidden"))->boolValue());
}

INSTANTIATE_TEST_SUITE_P(Paths, UnwindThroughViews, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace UnwindThroughViewsEndToEndTests
