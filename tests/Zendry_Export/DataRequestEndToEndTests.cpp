// Data requests and REST descriptions end to end: the app of
// tests/fixtures/datarequests run through the headless host, as described
// and with a broken REST description.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "tests/VXFCore/TestSupport.h"
#include "tests/Zendry_Export/AppRun.h"

namespace DataRequestEndToEndTests {

namespace fs = std::filesystem;

namespace {

// Reads the fixture's app description whole and in binary, so the text reaches the bundle byte for
// byte; an unreadable file yields empty text, which the broken test's ASSERT_NE then catches.
std::string fixtureText() {
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "datarequests" / "app.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// A bundle folder holding `appJSON` as its app description.
fs::path bundleWith(const std::string& name, const std::string& appJSON) {
  // Each test passes its own `name`, so the plain and broken bundles sit side by side under one
  // test folder without overwriting each other.
  fs::path bundle = testFolder("zendry-datarequests") / name;
  fs::create_directories(bundle / "VXApplication.bundle");
  std::ofstream(bundle / "VXApplication.bundle" / "app.json") << appJSON;
  return bundle;
}

/// Every view of a dump that shows a progress overlay.
size_t viewsWithOverlays(const NSDictionary& view) {
  // Counts this view if it carries a "progressOverlay" key, then adds the counts of all its
  // subviews recursively; a view without "subviews" adds nothing more.
  size_t count = view.objectForKey("progressOverlay") ? 1 : 0;
  if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
    for (const id& subview : *subviews) count += viewsWithOverlays(*cast<NSDictionary>(subview));
  return count;
}

TEST(DataRequestEndToEnd, ARequestStartedOnLoadThatCannotBeSentLeavesNoOverlay) {
  AppRun app = AppRun::run(testFolder("zendry-datarequests-run"), bundleWith("app", fixtureText()), "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u) << app.out;
  EXPECT_EQ(Dump::screenIds(*dumps[0]), std::vector<std::string>{"VXViewController_DR"});
  EXPECT_EQ(Dump::texts(*dumps[0]), (std::vector<std::string>{"from label", ""}));
  // The request started on load fails before it is sent, so no view anywhere in the tree may still
  // show an overlay.
  EXPECT_EQ(viewsWithOverlays(*cast<NSDictionary>(dumps[0]->objectForKey("views"))), 0u);
}

TEST(DataRequestEndToEnd, ABrokenRESTDescriptionStopsTheLaunchNamingIt) {
  std::string broken = fixtureText();
  // The "path" line is part of the match, so the find lands on the reference that is followed by
  // the "search" path and not on some other mention of the same server id.
  const std::string server = "\"serverUniqueId\": \"VXAPIServer_DR\",\n      \"path\": \"search\"";
  const size_t at = broken.find(server);
  ASSERT_NE(at, std::string::npos);
  // Only the id changes, to one that no server of the app has; the rest of the text keeps its
  // layout.
  broken.replace(at, server.size(), "\"serverUniqueId\": \"VXAPIServer_GONE\",\n      \"path\": \"search\"");
  AppRun app = AppRun::run(testFolder("zendry-datarequests-broken"), bundleWith("broken", broken), "dump --json\n");
  EXPECT_EQ(app.status, 1);
  EXPECT_NE(
      app.err.find("Fatal error: The REST request VXAPIRequest_SEARCH needs \"serverUniqueId\" as the unique id "
                   "of a server of the application, not \"VXAPIServer_GONE\", in VXAPIRequest VXAPIRequest_SEARCH"),
      std::string::npos)
      << app.err;
  EXPECT_TRUE(app.dumps().empty());
}

}  // namespace

}  // namespace DataRequestEndToEndTests
