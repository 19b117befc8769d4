// A user's taps logging analytics events through the app: the app shell sets
// the live mode at launch, so each button's event lands in the data folder's
// events file, after the screen's own event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendAnalyticsEndToEndTests {

namespace fs = std::filesystem;

TEST(BackendAnalyticsEndToEnd, EachTapLogsItsEventWithItsParameters) {
  const fs::path folder = testFolder("zendry-backend-analytics");
  const fs::path data = folder / "data";
  // Plain is tapped, the virtual clock moves on five seconds, and then five more buttons are
  // tapped; the fixed data folder tells where the events file lands.
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-analytics"),
                           "tap Plain\nwait 5\ntap Text\ntap Pair\ntap Number\ntap Boolean\ntap Dictionary\n",
                           {.dataDirectory = data, .arguments = {"--backend-dir", (folder / "backend").string()}});
  ASSERT_EQ(app.status, 0) << app.err;

  std::vector<std::string> events;
  std::vector<double> times;
  // The file holds one JSON object per line, and each line must parse to a dictionary.
  std::ifstream file(data / "Analytics" / "backend-events.jsonl");
  for (std::string line; std::getline(file, line);) {
    auto event = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(line)));
    ASSERT_TRUE(event) << line;
    id parameters = event->objectForKey("parameters");
    // NSNull parameters print as "null"; any other parameters are serialized back to JSON, with
    // "?" when that fails.
    events.push_back(event->objectForKey("name")->description() + " " +
                     (NSNull::isNull(parameters) ? std::string("null")
                                                 : NSJSONSerialization::dataWithJSONObject(parameters).value_or("?")));
    times.push_back(cast<NSNumber>(event->objectForKey("time"))->doubleValue());
  }
  // The screen's own event comes first, then one event per tap in tap order: app_opened from
  // Plain, then level_start from Text after the wait, and so on.
  EXPECT_EQ(events, (std::vector<std::string>{
                        R"(screen_view {"screen_name":"Analytics"})",
                        "app_opened null",
                        R"(level_start {"level_name":"Caves"})",
                        R"(share {"content_type":"image","method":"mail"})",
                        R"(score {"points":1250.5})",
                        R"(tutorial {"completed":true})",
                        R"(purchase {"item":"Lantern","quantity":2,"gift":false})",
                    }));
  ASSERT_EQ(times.size(), 7u);
  // Entries 1 and 2 are the events of Plain and Text, which fall on either side of `wait 5`.
  EXPECT_NEAR(times[2] - times[1], 5, 1e-3);  // the run loop's clock, which `wait` moved on
}

}  // namespace BackendAnalyticsEndToEndTests
