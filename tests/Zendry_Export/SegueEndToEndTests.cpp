// Segues and tab bars end to end: taps on tappable views whose event action
// performs a segue, and taps on tabs, through the headless host, read back
// from `dump --json` after every step.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace SegueEndToEndTests {

namespace {

using Names = std::vector<std::string>;

/// Each screen of a dump, root first: its display name, or its class for a
/// container (navigation and tab bar controllers have no model to name).
/// The host lists a tab bar controller followed by its selected tab only,
/// so the entry after "UITabBarController" tells which tab is selected; the
/// last entry is the screen on top.
Names screenNames(const NSDictionary& dump) {
  Names names;
  auto screens = cast<NSArray>(dump.objectForKey("screens"));
  if (!screens) return names;
  for (const id& entry : *screens) {
    auto screen = cast<NSDictionary>(entry);
    if (!screen) continue;
    auto name = cast<NSString>(screen->objectForKey("displayName"));
    if (!name || std::string(name->UTF8String()).empty()) name = cast<NSString>(screen->objectForKey("class"));
    names.push_back(name ? name->UTF8String() : "(none)");
  }
  return names;
}

/// One host command and what the dump after it shows: the screens, views
/// (by display name) that are in the window and views that are not.
struct Step {
  std::string command;  // empty: the launch itself
  Names screens;
  Names inWindow = {};
  Names notInWindow = {};
};

struct Journey {
  const char* name;
  const char* fixture;
  std::vector<Step> steps;
};

class SegueEndToEndTest : public ::testing::Test {
 protected:
  AppRun run(const std::string& fixture, const std::string& script) {
    return AppRun::run(testFolder("zendry-segues"), AppRun::fixture(fixture), script);
  }

  void follow(const Journey& journey) {
    SCOPED_TRACE(journey.name);
    std::string script;
    for (const Step& step : journey.steps)
      script += (step.command.empty() ? "" : step.command + "\n") + "dump --json\n";
    AppRun app = run(journey.fixture, script);
    ASSERT_EQ(app.status, 0) << app.err;
    auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), journey.steps.size()) << app.out;
    for (size_t i = 0; i < dumps.size(); ++i) {
      const Step& step = journey.steps[i];
      SCOPED_TRACE(step.command.empty() ? "launch" : step.command);
      EXPECT_EQ(screenNames(*dumps[i]), step.screens);
      for (const auto& view : step.inWindow)
        EXPECT_TRUE(Dump::view(*dumps[i], view)) << view << " is not in the window";
      for (const auto& view : step.notInWindow)
        EXPECT_FALSE(Dump::view(*dumps[i], view)) << view << " is in the window";
    }
  }
};

const char* const Nav = "UINavigationController";
const char* const Tabs = "UITabBarController";

TEST_F(SegueEndToEndTest, EachStyleShowsTheDestinationScreen) {
  // "Home" launches inside a navigation controller; each of its tappable
  // views performs one segue. A full-screen presentation takes the
  // presenter's views out of the window, an over-full-screen one leaves them.
  const Journey journeys[] = {
      {"cover vertical presents",
       "segues",
       {{"", {Nav, "Home"}, {"Home text", "Cover"}},
        {"tap Cover", {Nav, "Home", "Covered"}, {"Covered text"}, {"Home text"}}}},
      {"flip horizontal presents the destination in its own navigation controller",
       "segues",
       {{"tap Flip", {Nav, "Home", Nav, "Flipped"}, {"Flipped text"}, {"Home text"}}}},
      {"cross dissolve presents",
       "segues",
       {{"tap Dissolve", {Nav, "Home", "Dissolved"}, {"Dissolved text"}, {"Home text"}}}},
      {"transparent presents over full screen, then set root clears the presentation",
       "segues",
       {{"tap Transparent", {Nav, "Home", "Overlay"}, {"Overlay text", "Home text"}},
        {"tap Swap", {"Second"}, {"Second text"}, {"Overlay text", "Home text"}}}},
      {"push grows the navigation stack",
       "segues",
       {{"tap Push", {Nav, "Home", "Details"}, {"Details text"}, {"Home text"}}}},
      {"set root replaces the navigation controller and its screen",
       "segues",
       {{"tap Replace", {"Second"}, {"Second text"}, {"Home text"}}}},
      {"push without a navigation controller shows nothing", "tabs", {{"tap Push", {"Start"}, {"Start text"}}}},
      // A presentation covers the whole navigation stack, whichever screen
      // of it presented.
      {"a screen presented from a pushed one is on top",
       "segues",
       {{"tap Push", {Nav, "Home", "Details"}},
        {"tap \"Cover from details\"", {Nav, "Home", "Details", "Covered"}, {"Covered text"}, {"Details text"}}}},
  };
  for (const Journey& journey : journeys) follow(journey);
}

TEST_F(SegueEndToEndTest, ASegueFromAScreenNoLongerShownShowsNothingAndTheAppGoesOn) {
  // "Handoff" and "HandoffPresent" make Second the root, then push Details
  // or present Covered from Home, which the window no longer shows. Home
  // keeps its controller, now in no navigation controller and no window, so
  // the second segue builds its destination and shows nothing.
  const Journey journeys[] = {
      {"push", "segues", {{"tap Handoff", {"Second"}, {"Second text"}, {"Home text", "Details text"}}}},
      {"present", "segues", {{"tap HandoffPresent", {"Second"}, {"Second text"}, {"Home text", "Covered text"}}}},
  };
  for (const Journey& journey : journeys) follow(journey);
}

TEST_F(SegueEndToEndTest, ATabBarSegueBuildsTheTabsAndTheUserSwitchesThem) {
  // "Tabs" on "Start" builds three tabs: Home in a navigation controller,
  // Feed, and Compose, which presents its screen instead of being selected.
  // Only the selected tab is listed after the tab bar controller.
  const Journey journeys[] = {
      {"switching tabs keeps each tab's navigation stack",
       "tabs",
       {{"", {"Start"}, {"Start text"}},
        {"tap Tabs", {Tabs, Nav, "Home"}, {"Home text"}, {"Start text", "Feed text"}},
        {"tap Next", {Tabs, Nav, "Home", "Details"}, {"Details text"}},
        {"tab 1", {Tabs, "Feed"}, {"Feed text"}, {"Details text"}},
        {"tab 0", {Tabs, Nav, "Home", "Details"}, {"Details text"}, {"Feed text"}}}},
      {"a modal tab presents full screen and the first tab stays selected",
       "tabs",
       {{"tap Tabs", {Tabs, Nav, "Home"}}, {"tab 2", {Tabs, Nav, "Home", "Compose"}, {"Compose text"}, {"Home text"}}}},
      {"a modal tab keeps the tab selected before it",
       "tabs",
       {{"tap Tabs", {Tabs, Nav, "Home"}},
        {"tab 1", {Tabs, "Feed"}},
        {"tab 2", {Tabs, "Feed", "Compose"}, {"Compose text"}}}},
      {"a modal tab over a pushed screen is on top",
       "tabs",
       {{"tap Tabs", {Tabs, Nav, "Home"}},
        {"tap Next", {Tabs, Nav, "Home", "Details"}},
        {"tab 2", {Tabs, Nav, "Home", "Details", "Compose"}, {"Compose text"}, {"Details text"}}}},
  };
  for (const Journey& journey : journeys) follow(journey);
}

TEST_F(SegueEndToEndTest, TheTextDumpListsTheScreenOnTopLast) {
  AppRun app = run("segues", "tap Push\ntap \"Cover from details\"\ndump\n");
  ASSERT_EQ(app.status, 0) << app.err;
  const size_t details = app.out.find(" \"Details\" #VXViewController_SEGDETAILS\n");
  const size_t covered = app.out.find(" \"Covered\" #VXViewController_SEGCOVERED\nViews:\n");
  EXPECT_NE(details, std::string::npos) << app.out;
  EXPECT_NE(covered, std::string::npos) << app.out;
  EXPECT_LT(details, covered) << app.out;
}

/// The frame of the first view with that display name, as [x, y, w, h].
std::vector<double> frameOf(const NSDictionary& dump, const std::string& displayName) {
  std::vector<double> frame;
  auto view = Dump::view(dump, displayName);
  auto values = view ? cast<NSArray>(view->objectForKey("frame")) : nullptr;
  if (values)
    for (const id& value : *values) frame.push_back(cast<NSNumber>(value) ? cast<NSNumber>(value)->doubleValue() : -1);
  return frame;
}

TEST_F(SegueEndToEndTest, ScreenContentStartsBelowAnOpaqueNavigationBar) {
  // The navigation controllers of app descriptions have opaque bars (44 pt),
  // which content is not extended under; a screen without one fills the
  // window.
  using Frame = std::vector<double>;
  AppRun nav = run("segues", "dump --json\ntap Push\ndump --json\n");
  ASSERT_EQ(nav.status, 0) << nav.err;
  auto dumps = nav.dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(frameOf(*dumps[0], "Root"), (Frame{0, 44, 390, 800}));
  EXPECT_EQ(frameOf(*dumps[1], "Root"), (Frame{0, 44, 390, 800}));
  EXPECT_EQ(Dump::view(*dumps[1], "Root")->objectForKey("uniqueId")->description(), "VXView_SEGDETAILSROOT");

  AppRun plain = run("tabs", "dump --json\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(plain.dumps().size(), 1u);
  EXPECT_EQ(frameOf(*plain.dumps()[0], "Root"), (Frame{0, 0, 390, 844}));
}

TEST_F(SegueEndToEndTest, APushThatAsksForANavigationControllerStopsTheApp) {
  AppRun app = run("segues", "tap PushWrapped\ndump --json\n");
  EXPECT_EQ(app.status, 1);
  EXPECT_NE(app.err.find("Fatal error: Cannot push a navigationController"), std::string::npos) << app.err;
  EXPECT_TRUE(app.dumps().empty()) << app.out;
}

}  // namespace

}  // namespace SegueEndToEndTests
