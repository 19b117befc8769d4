// The backend's attachment as the app shows it: screens' analytics events
// in the data folder, an app description with backend models and a record
// image variable launching, and records made into models whose field's
// "didSet " function fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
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

std::string textIn(const NSDictionary& dictionary, const char* key) {
  auto text = cast<NSString>(dictionary.objectForKey(key));
  return text ? text->UTF8String() : "";
}

/// The overlays the screen's root view shows: "none", or their count.
std::string overlaysOf(const NSDictionary& dump) {
  auto root = Dump::view(dump, "Root");
  auto count = root ? root->objectForKey("progressOverlay") : nullptr;
  return count ? count->description() : "none";
}

/// The "Row score" texts of the list, top to bottom.
void collectRowScores(const Ref<NSDictionary>& view, std::vector<std::string>& scores) {
  if (!view) return;
  if (textIn(*view, "displayName") == "Row score") scores.push_back(textIn(*view, "text"));
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews) collectRowScores(cast<NSDictionary>(subview), scores);
}
std::vector<std::string> rowScoresOf(const NSDictionary& dump) {
  std::vector<std::string> scores;
  collectRowScores(cast<NSDictionary>(dump.objectForKey("views")), scores);
  return scores;
}

/// The signed-in user's uid ("backend.user.uid"), or "nobody".
std::string signedInUidOf(const NSDictionary& dump) {
  auto backend = cast<NSDictionary>(dump.objectForKey("backend"));
  auto user = backend ? cast<NSDictionary>(backend->objectForKey("user")) : nullptr;
  return user ? textIn(*user, "uid") : "nobody";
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

// The fixture "backend-failing-field": every backend model's "didSet name"
// function sends `addObject:` to a text, so each record the store hands
// over fails it as it becomes a model. Each request answers all the same:
// its "On Success" takes the model (the score shown in "Held", the list's
// rows, the user's id in "User") and runs its action (the text in
// "Result"), the progress overlay goes, and each failure is named once. A
// create makes two models: the store's own check of the stored record's
// relationships (an item has an owner) makes one, the answer the other.
TEST(BackendModelsEndToEnd, ARecordWhoseFieldsDidSetFailsIsStillHandedOverAsAModel) {
  const std::string storeItems =
      "backend set /data/VXBackendModel_ITEM/r1 {\"id\": \"r1\", \"class\": \"VXBackendModel_ITEM\", "
      "\"name\": \"alpha\", \"VXVariable_ITEMSCORE\": 1, \"createdAt\": 1, \"updatedAt\": 1}\n"
      "backend set /data/VXBackendModel_ITEM/r2 {\"id\": \"r2\", \"class\": \"VXBackendModel_ITEM\", "
      "\"name\": \"beta\", \"VXVariable_ITEMSCORE\": 7, \"createdAt\": 2, \"updatedAt\": 2}\n";
  const std::string account = "type Email ada@example.com\ntype Password secret1\n";
  const std::string signedUpAndOut = account + "tap Register\nwait 1\ntap Logout\nwait 1\n";
  struct Case {
    const char* request;
    std::string setUp;  // a run before on the same folders; empty: none
    std::string script;
    const char* result;
    const char* held;  // "Held" once answered
    std::vector<std::string> rows;
    bool signedIn;    // "User" shows the signed-in user's uid
    size_t failures;  // the models made, each failing once
  };
  const std::vector<Case> cases = {
      {"create", "", "type Score 4\ntap Create\n", "created", "4", {}, false, 2},
      {"update", "", storeItems + "type Id r1\ntype Score 8\ntap Update\n", "updated", "8", {}, false, 1},
      {"getOne", "", storeItems + "type Id r2\ntap One\n", "read one", "7", {}, false, 1},
      // Both records fail; the list is made whole, then the first failure goes on.
      {"getMultiple", "", storeItems + "tap Many\n", "read many", "", {"1", "7"}, false, 1},
      {"register", "", account + "tap Register\n", "registered", "", {}, true, 1},
      {"login", signedUpAndOut, account + "tap Login\n", "logged in", "", {}, true, 1},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.request);
    const ScopedTestFolder folder(std::string("zendry-backend-failing-field-") + each.request);
    const fs::path data = folder.path / "data";
    if (!each.setUp.empty()) {
      AppRun setUp = AppRun::run(folder.path / "set-up", AppRun::fixture("backend-failing-field"), each.setUp,
                                 {.dataDirectory = data, .arguments = {}});
      ASSERT_EQ(setUp.status, 0) << setUp.err;
    }
    AppRun app = AppRun::run(folder.path / "run", AppRun::fixture("backend-failing-field"),
                             each.script + "wait 1\ndump --json\n", {.dataDirectory = data, .arguments = {}});
    ASSERT_EQ(app.status, 0) << app.err;
    auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 1U) << app.out;
    const NSDictionary& dump = *dumps[0];
    EXPECT_EQ(overlaysOf(dump), "none");
    EXPECT_EQ(Dump::textOf(dump, "Result"), each.result);
    EXPECT_EQ(Dump::textOf(dump, "Error"), "");
    EXPECT_EQ(Dump::textOf(dump, "Held"), each.held);
    EXPECT_EQ(rowScoresOf(dump), each.rows);
    const std::string uid = signedInUidOf(dump);
    EXPECT_EQ(uid == "nobody", !each.signedIn) << uid;
    EXPECT_EQ(Dump::textOf(dump, "User"), each.signedIn ? uid : "");
    EXPECT_EQ(occurrences(app.err, kAddObjectToTextFailure), each.failures) << app.err;
  }
}

// An update request sets its fields in a model of its own first: the
// "didSet name" that fails there stops that function alone. The name and
// the score are both set and stored, the request answers "On Success"
// (the stored score in "Held"), the overlay goes, and the failure is named
// once; the answer's model fails again where it is made, named once too.
TEST(BackendModelsEndToEnd, AnUpdateWhoseFieldsDidSetFailsStillStoresEveryField) {
  const ScopedTestFolder folder("zendry-backend-failing-field-rename");
  AppRun app =
      AppRun::run(folder.path / "run", AppRun::fixture("backend-failing-field"),
                  "backend set /data/VXBackendModel_ITEM/r1 {\"id\": \"r1\", \"class\": \"VXBackendModel_ITEM\", "
                  "\"name\": \"alpha\", \"VXVariable_ITEMSCORE\": 1, \"createdAt\": 1, \"updatedAt\": 1}\n"
                  "type Id r1\ntype Name gamma\ntype Score 9\ntap Rename\nwait 1\ndump --json\n"
                  "backend get /data/VXBackendModel_ITEM/r1\n",
                  {.dataDirectory = folder.path / "data", .arguments = {}});
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();  // the screen, then the stored record
  ASSERT_EQ(dumps.size(), 2U) << app.out;
  const NSDictionary& dump = *dumps[0];
  EXPECT_EQ(overlaysOf(dump), "none");
  EXPECT_EQ(Dump::textOf(dump, "Result"), "renamed");
  EXPECT_EQ(Dump::textOf(dump, "Error"), "");
  EXPECT_EQ(Dump::textOf(dump, "Held"), "9");
  EXPECT_EQ(textIn(*dumps[1], "name"), "gamma");
  EXPECT_EQ(dumps[1]->objectForKey("VXVariable_ITEMSCORE")->description(), "9");
  // Both failures come while the tap's command runs (its answer too).
  EXPECT_EQ(occurrences(app.err, "line 5: " + kAddObjectToTextFailure), 2U) << app.err;
}

}  // namespace BackendModelsEndToEndTests
