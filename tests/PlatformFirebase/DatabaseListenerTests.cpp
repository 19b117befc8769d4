// The embedded store's own watching: another process's commits wake it, and
// each update of a watch is tagged with the change it shows. (The events a
// client's listeners get are in DatabaseContractTests.)
#include <chrono>
#include <functional>
#include <thread>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Runtime/Errors.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseListenerTests {

TEST_F(DatabaseTest, AnotherConnectionsCommitWakesTheStoreByItself) {
  // The store polls only where the file cannot be watched; here it can, so
  // the commit alone must bring the change, without pollNow().
  ASSERT_TRUE(store().wakesOnFileChanges());
  std::vector<std::string> values;
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settle();
  {
    DatabaseStore other(store().file());
    other.begin();
    other.set(pathOf("/shared"), parseJSON("1"));
    other.recordChange(pathOf("/shared"));
    other.commit();
  }
  // Runs the loops until the change arrives; the deadline only ends a
  // broken run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (values.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    database->waitUntilIdle();
    RunLoop::main().runUntilIdle();
    std::this_thread::yield();
  }
  EXPECT_EQ(values, (std::vector<std::string>{"null", "1"}));
}

TEST_F(DatabaseTest, EveryListenerHearsItsEventsWhateverACallbackBeforeItDid) {
  // Two listeners of one place; the first one's callback fails each time,
  // as the app's code in it can.
  std::vector<std::string> failing, next;
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value, [&](const DatabaseEvent& event) {
    failing.push_back(event.snapshot.value.toJSON());
    throw NSException(NSException::InvalidArgument, "the callback failed");
  });
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { next.push_back(event.snapshot.value.toJSON()); });
  // The failures go on to whoever turns the loop.
  size_t failures = 0;
  const auto turn = [&] {
    for (int round = 0; round < 4; ++round) {
      database->waitUntilIdle();
      try {
        RunLoop::main().runUntilIdle();
      } catch (const NSException&) { ++failures; }
    }
  };
  turn();
  database->set(pathOf("/shared"), parseJSON("1"), nullptr);
  turn();
  EXPECT_EQ(failing, (std::vector<std::string>{"null", "1"}));
  EXPECT_EQ(next, (std::vector<std::string>{"null", "1"}));
  EXPECT_EQ(failures, 2u);
}

TEST(EmbeddedDatabaseWatch, EachUpdateShowsTheChangeItIsTaggedWith) {
  ScopedTestFolder folder{"backend-engine"};
  ManualMainLoop loop;
  std::filesystem::create_directories(folder.path);
  std::vector<std::pair<int64_t, std::string>> updates;
  EmbeddedDatabase engine(
      (folder.path / "backend.sqlite").string(),
      [&](uint64_t, int64_t sequence, DatabaseValue value) { updates.emplace_back(sequence, value.toJSON()); });
  engine.watch(1, pathOf("/n"), DatabaseQuery());
  engine.waitUntilIdle();
  RunLoop::main().runUntilIdle();
  // The k-th write records change k and writes k: an update tagged k shows
  // k, whichever writes its read took in together.
  for (int k = 1; k <= 50; ++k) engine.write({{pathOf("/n"), DatabaseValue::number(k)}}, nullptr);
  engine.waitUntilIdle();
  RunLoop::main().runUntilIdle();
  ASSERT_GE(updates.size(), 2u);
  EXPECT_EQ(updates.front(), std::make_pair(int64_t{0}, std::string("null")));
  for (const auto& [sequence, value] : updates) EXPECT_EQ(sequence == 0 ? "null" : std::to_string(sequence), value);
  EXPECT_EQ(updates.back(), std::make_pair(int64_t{50}, std::string("50")));
}

}  // namespace DatabaseListenerTests
