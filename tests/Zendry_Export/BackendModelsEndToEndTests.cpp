// The backend's attachment as the app shows it: screens' analytics events
// in the data folder, and an app description with backend models and a
// record image variable launching.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendModelsEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// The lines of the backend's analytics events file, each parsed.
std::vector<Ref<NSDictionary>> backendEvents(const fs::path& data) {
  std::vector<Ref<NSDictionary>> events;
  std::ifstream file(data / "Analytics" / "backend-events.jsonl");
  for (std::string line; std::getline(file, line);)
    events.push_back(cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(std::string_view(line))));
  return events;
}

}  // namespace

TEST(BackendModelsEndToEnd, ShowingAScreenLogsItsScreenEvent) {
  const fs::path folder = testFolder("zendry-backend-screen-events");
  const fs::path data = folder / "data";
  AppRun app = AppRun::run(folder, AppRun::fixture("backend"), "dump --json\n",
                           {.dataDirectory = data, .arguments = {"--backend-dir", (folder / "backend").string()}});
  ASSERT_EQ(app.status, 0) << app.err;
  std::vector<Ref<NSDictionary>> events = backendEvents(data);
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(events[0]);
  EXPECT_EQ(events[0]->objectForKey("name")->description(), "screen_view");
  auto parameters = cast<NSDictionary>(events[0]->objectForKey("parameters"));
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->objectForKey("screen_name")->description(), "Home");

  // An app without a backend logs no backend event.
  const fs::path plainData = folder / "plain-data";
  AppRun plain = AppRun::run(folder / "plain", AppRun::fixture("launch"), "dump --json\n",
                             {.dataDirectory = plainData, .arguments = {}});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(fs::exists(plainData / "Analytics" / "backend-events.jsonl"));
}

TEST(BackendModelsEndToEnd, AnAppWithBackendModelsAndARecordImageVariableLaunches) {
  const fs::path folder = testFolder("zendry-backend-images");
  AppRun app =
      AppRun::run(folder, AppRun::fixture("backend-images"), "dump --json\n",
                  {.dataDirectory = std::nullopt, .arguments = {"--backend-dir", (folder / "backend").string()}});
  ASSERT_EQ(app.status, 0) << app.err;
  std::vector<Ref<NSDictionary>> dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1u);
  Ref<NSDictionary> photo = Dump::view(*dumps[0], "Photo");
  ASSERT_TRUE(photo);
  EXPECT_FALSE(photo->objectForKey("image"));  // the variable holds no record image yet
}

}  // namespace BackendModelsEndToEndTests
