// Backend data requests as a user meets them: the fixture app
// "backend-records" (a list of items filtered by a condition tree, sorted by
// score, with a limited variant; create and update; a detail screen that
// reads and deletes one item) driven through the host on the embedded
// backend.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace BackendRecordRequestsEndToEndTests {

namespace fs = std::filesystem;

namespace {

/// The host commands that store the five items r1..r5 as records.
std::string storeItems() {
  const std::vector<std::pair<std::string, int>> items = {
      {"alpha", 1}, {"beta", 7}, {"Alpine", 9}, {"gamma", 6}, {"alps", 3}};
  std::string script;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string id = "r" + std::to_string(i + 1);
    script += "backend set /data/VXBackendModel_ITEM/" + id + " {\"id\": \"" + id +
              "\", \"class\": \"VXBackendModel_ITEM\", \"name\": \"" + items[i].first +
              "\", \"VXVariable_ITEMSCORE\": " + std::to_string(items[i].second) +
              ", \"createdAt\": " + std::to_string(i) + ", \"updatedAt\": " + std::to_string(i) + "}\n";
  }
  return script;
}

std::string textIn(const NSDictionary& view, const char* key) {
  auto text = cast<NSString>(view.objectForKey(key));
  return text ? text->UTF8String() : "";
}

/// The list's rows as "name score", top to bottom.
void collectRows(const Ref<NSDictionary>& view, std::vector<std::string>& rows) {
  if (!view) return;
  const std::string name = textIn(*view, "displayName");
  if (name == "Row name") rows.push_back(textIn(*view, "text"));
  if (name == "Row score" && !rows.empty()) rows.back() += " " + textIn(*view, "text");
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews) collectRows(cast<NSDictionary>(subview), rows);
}
std::vector<std::string> rowsOf(const NSDictionary& dump) {
  std::vector<std::string> rows;
  collectRows(cast<NSDictionary>(dump.objectForKey("views")), rows);
  return rows;
}

/// The messages of the alerts shown.
std::vector<std::string> alertsOf(const NSDictionary& dump) {
  std::vector<std::string> messages;
  if (auto alerts = cast<NSArray>(dump.objectForKey("alerts")))
    for (const id& alert : *alerts) messages.push_back(textIn(*cast<NSDictionary>(alert), "message"));
  return messages;
}

/// The "query" of each query the store ran, oldest first.
std::vector<std::string> recentQueriesOf(const NSDictionary& dump) {
  std::vector<std::string> queries;
  auto backend = cast<NSDictionary>(dump.objectForKey("backend"));
  if (auto list = backend ? cast<NSArray>(backend->objectForKey("recentQueries")) : nullptr)
    for (const id& entry : *list) {
      auto query = cast<NSDictionary>(entry);
      queries.push_back(textIn(*query, "path") + " " + textIn(*query, "query"));
    }
  return queries;
}

TEST(BackendRecordRequestsEndToEnd, TheListFiltersSortsAndLimitsAndTheRecordsChange) {
  const fs::path folder = testFolder("zendry-backend-record-requests");
  const fs::path data = folder / "data";
  AppRun app = AppRun::run(folder / "run1", AppRun::fixture("backend-records"),
                           storeItems() +
                               "type Filter al\n"
                               "tap Load\n"
                               "wait 1\n"
                               "dump --json\n"
                               "tap Top\n"
                               "wait 1\n"
                               "dump --json\n"
                               "type Id r5\n"
                               "type Score 8\n"
                               "tap Update\n"
                               "wait 1\n"
                               "tap Load\n"
                               "wait 1\n"
                               "dump --json\n",
                           {.dataDirectory = data, .arguments = {}});
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 3U) << app.out;
  // [name starts with "al", any case, OR score > 8] AND [score >= 3], by score.
  EXPECT_EQ(rowsOf(*dumps[0]), (std::vector<std::string>{"alps 3", "Alpine 9"}));
  // One query for each condition group: the name is tested on the device,
  // the scores go to the store; none is limited.
  EXPECT_EQ(recentQueriesOf(*dumps[0]),
            (std::vector<std::string>{"/data/VXBackendModel_ITEM orderBy=VXVariable_ITEMSCORE",
                                      "/data/VXBackendModel_ITEM orderBy=VXVariable_ITEMSCORE startAt=9",
                                      "/data/VXBackendModel_ITEM orderBy=VXVariable_ITEMSCORE startAt=3"}));
  EXPECT_EQ(rowsOf(*dumps[1]), (std::vector<std::string>{"alps 3"}));
  EXPECT_EQ(rowsOf(*dumps[2]), (std::vector<std::string>{"alps 8", "Alpine 9"}));
  EXPECT_TRUE(alertsOf(*dumps[2]).empty());

  // Started again on the same folders, the list shows the same rows; then
  // the detail reads, deletes and no longer finds the item, and refuses an
  // id that names no single record.
  AppRun again = AppRun::run(folder / "run2", AppRun::fixture("backend-records"),
                             "type Filter al\n"
                             "tap Load\n"
                             "wait 1\n"
                             "dump --json\n"
                             "tap Open\n"
                             "type Record r5\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n"
                             "tap Delete\n"
                             "wait 1\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n"
                             "alert OK\n"
                             "key Record clear\n"
                             "type Record a/b\n"
                             "tap Show\n"
                             "wait 1\n"
                             "dump --json\n",
                             {.dataDirectory = data, .arguments = {}});
  ASSERT_EQ(again.status, 0) << again.err;
  dumps = again.dumps();
  ASSERT_EQ(dumps.size(), 4U) << again.out;
  EXPECT_EQ(rowsOf(*dumps[0]), (std::vector<std::string>{"alps 8", "Alpine 9"}));
  EXPECT_EQ(Dump::textOf(*dumps[1], "Detail"), "alps");
  EXPECT_TRUE(alertsOf(*dumps[1]).empty());
  EXPECT_EQ(alertsOf(*dumps[2]), (std::vector<std::string>{"Record not found."}));
  EXPECT_EQ(alertsOf(*dumps[3]), (std::vector<std::string>{"Record used to filter results has no value."}));
  fs::remove_all(folder);
}

TEST(BackendRecordRequestsEndToEnd, ACreatedItemIsListed) {
  const fs::path folder = testFolder("zendry-backend-record-create");
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-records"),
                           storeItems() +
                               "type Name delta\n"
                               "type Score 4\n"
                               "tap Create\n"
                               "wait 5\n"
                               "tap Load\n"
                               "wait 1\n"
                               "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1U) << app.out;
  // Without a filter text every name matches; scores of 3 and more.
  EXPECT_EQ(rowsOf(*dumps[0]), (std::vector<std::string>{"alps 3", "delta 4", "gamma 6", "beta 7", "Alpine 9"}));
  EXPECT_TRUE(alertsOf(*dumps[0]).empty());
  fs::remove_all(folder);
}

TEST(BackendRecordRequestsEndToEnd, OfflineTheListShowsTheOfflineAlert) {
  const fs::path folder = testFolder("zendry-backend-record-offline");
  AppRun app = AppRun::run(folder, AppRun::fixture("backend-records"),
                           storeItems() +
                               "network off\n"
                               "tap Load\n"
                               "wait 1\n"
                               "dump --json\n");
  ASSERT_EQ(app.status, 0) << app.err;
  auto dumps = app.dumps();
  ASSERT_EQ(dumps.size(), 1U) << app.out;
  EXPECT_EQ(
      alertsOf(*dumps[0]),
      (std::vector<std::string>{"It appears you are offline. Please check your internet connection and try again."}));
  EXPECT_TRUE(rowsOf(*dumps[0]).empty());
  fs::remove_all(folder);
}

}  // namespace

}  // namespace BackendRecordRequestsEndToEndTests
