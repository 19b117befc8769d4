// The queries the store ran, as the host shows them: reads and new watches
// once each when they run, newest last, the last twenty.
#include <string>
#include <vector>

#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseRecentQueriesTests {

namespace {

std::vector<std::string> recent(const Database& database) {
  std::vector<std::string> texts;
  for (const auto& query : database.recentQueries())
    texts.push_back(query.path.toString() + " " + query.query.description());
  return texts;
}

DatabaseQuery byScoreFrom(double score) {
  DatabaseQuery q;
  q.order = DatabaseQuery::Order::Child;
  q.childPath = pathOf("/score");
  q.start = DatabaseQuery::Bound{DatabaseValue::number(score), std::nullopt};
  return q;
}

}  // namespace

TEST_F(DatabaseTest, RecentQueriesAreTheReadsAndNewWatchesTheStoreRan) {
  ASSERT_EQ(setNow("/people", R"({"a": {"score": 1}, "b": {"score": 9}})"), "ok");
  EXPECT_TRUE(database->recentQueries().empty());  // writes are no queries

  // A read in each way the store answers it: one that needs a new order
  // index (the store's thread) and the same again (the main thread's
  // connection), then a plain read.
  EXPECT_EQ(readNow("/people", byScoreFrom(3)), R"({"b":{"score":9}})");
  EXPECT_EQ(readNow("/people", byScoreFrom(3)), R"({"b":{"score":9}})");
  EXPECT_EQ(readNow("/people/a"), R"({"score":1})");

  // A watch is a query once; a listener joining its window asks nothing.
  DatabaseQuery lastOne;
  lastOne.order = DatabaseQuery::Order::Key;
  lastOne.end = DatabaseQuery::Bound{DatabaseValue::string("b"), std::nullopt};
  lastOne.start = lastOne.end;
  lastOne.limitToLast = 1;
  auto ignore = [](const DatabaseEvent&) {};
  const auto first = database->observe(pathOf("/people"), lastOne, DatabaseEventType::Value, ignore);
  const auto second = database->observe(pathOf("/people"), lastOne, DatabaseEventType::ChildAdded, ignore);
  settle();
  // The client's own ".info" is no query of the store.
  EXPECT_EQ(readNow("/.info/connected"), "true");

  // Offline, a read waits and is a query once it runs.
  NetworkReachability::setReachable(false);
  std::string offline = "pending";
  database->getValue(pathOf("/people"), byScoreFrom(9), [&](const DatabaseSnapshot& s) { offline = s.value.toJSON(); });
  settle();
  EXPECT_EQ(offline, "pending");
  EXPECT_EQ(recent(*database).size(), 4U);
  NetworkReachability::setReachable(true);
  settle();
  EXPECT_EQ(offline, R"({"b":{"score":9}})");

  EXPECT_EQ(recent(*database),
            (std::vector<std::string>{"/people orderBy=score startAt=3", "/people orderBy=score startAt=3",
                                      "/people/a ", "/people orderBy=$key equalTo=\"b\" limitToLast=1",
                                      "/people orderBy=score startAt=9"}));
  database->removeObserver(first);
  database->removeObserver(second);

  // The last twenty are kept, the oldest dropped first.
  for (int n = 0; n < 25; ++n) readNow("/people/n" + std::to_string(n));
  const auto kept = recent(*database);
  ASSERT_EQ(kept.size(), Database::RecentQueryCount);
  EXPECT_EQ(kept.front(), "/people/n5 ");
  EXPECT_EQ(kept.back(), "/people/n24 ");
}

}  // namespace DatabaseRecentQueriesTests
