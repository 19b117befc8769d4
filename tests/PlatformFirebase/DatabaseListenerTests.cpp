// Listener events on the manual main loop: which, in what order, with which
// previous keys.
#include <chrono>
#include <functional>
#include <thread>

#include "Platform/Firebase/DatabaseEngine.h"
#include "Platform/Firebase/DatabaseStore.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseListenerTests {

namespace {

std::string describe(const DatabaseEvent& event) {
  switch (event.type) {
    case DatabaseEventType::Value: return "value " + event.snapshot.value.toJSON();
    case DatabaseEventType::ChildAdded: return "added " + event.snapshot.key() + "<" + event.previousKey.value_or("");
    case DatabaseEventType::ChildRemoved: return "removed " + event.snapshot.key();
    case DatabaseEventType::ChildChanged:
      return "changed " + event.snapshot.key() + "<" + event.previousKey.value_or("") + " " +
             event.snapshot.value.toJSON();
    case DatabaseEventType::ChildMoved: return "moved " + event.snapshot.key() + "<" + event.previousKey.value_or("");
  }
  return "";
}

DatabaseQuery byValue() {
  DatabaseQuery q;
  q.order = DatabaseQuery::Order::Value;
  return q;
}

DatabaseQuery lastTwoByValue() {
  DatabaseQuery q = byValue();
  q.limitToLast = 2;
  return q;
}

const std::vector<DatabaseEventType> allTypes = {DatabaseEventType::ChildRemoved, DatabaseEventType::ChildAdded,
                                                 DatabaseEventType::ChildMoved, DatabaseEventType::ChildChanged,
                                                 DatabaseEventType::Value};

}  // namespace

TEST_F(DatabaseTest, ListenerEventsFollowTheWrites) {
  struct Step {
    const char* path;  // relative to /list
    const char* json;
    std::vector<std::string> events;
  };
  struct Case {
    const char* name;
    const char* initial;
    DatabaseQuery query;
    std::vector<std::string> first;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"empty location: value null, no child",
       "null",
       DatabaseQuery(),
       {"value null"},
       {{"a", "1", {"added a<", "value {\"a\":1}"}}}},
      {"children in key order with previous keys",
       R"({"b": 2, "a": 1, "10": 0})",
       DatabaseQuery(),
       {"added 10<", "added a<10", "added b<a", R"(value {"10":0,"a":1,"b":2})"},
       {{"c", "3", {"added c<b", R"(value {"10":0,"a":1,"b":2,"c":3})"}},
        {"a", "null", {"removed a", R"(value {"10":0,"b":2,"c":3})"}},
        {"b", "5", {"changed b<10 5", R"(value {"10":0,"b":5,"c":3})"}},
        {"b", "5", {}}}},
      {"a change that reorders is moved, then changed",
       R"({"a": 1, "b": 2, "c": 3})",
       byValue(),
       {"added a<", "added b<a", "added c<b", R"(value {"a":1,"b":2,"c":3})"},
       {{"a", "4", {"moved a<c", "changed a<c 4", R"(value {"a":4,"b":2,"c":3})"}},
        {"b", "3.5", {"moved b<c", "changed b<c 3.5", R"(value {"a":4,"b":3.5,"c":3})"}}}},
      {"a window: leaving it is removed, entering it added",
       R"({"a": 1, "b": 2, "c": 3})",
       lastTwoByValue(),
       {"added b<", "added c<b", R"(value {"b":2,"c":3})"},
       {{"a", "9", {"removed b", "added a<c", R"(value {"a":9,"c":3})"}},
        {"z", "0", {}},
        {"", R"({"x": 5})", {"removed c", "removed a", "added x<", R"(value {"x":5})"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(setNow("/list", c.initial), "ok");
    std::vector<std::string> log;
    std::vector<Database::Handle> handles;
    for (auto type : allTypes)
      handles.push_back(database->observe(pathOf("/list"), c.query, type,
                                          [&](const DatabaseEvent& event) { log.push_back(describe(event)); }));
    EXPECT_TRUE(log.empty()) << "delivered inside the call";
    settle();
    EXPECT_EQ(log, c.first);
    for (const auto& step : c.steps) {
      log.clear();
      ASSERT_EQ(setNow(std::string("/list/") + step.path, step.json), "ok");
      EXPECT_EQ(log, step.events) << step.path << " = " << step.json;
    }
    for (auto handle : handles) database->removeObserver(handle);
    ASSERT_EQ(setNow("/list", "null"), "ok");
  }
}

TEST_F(DatabaseTest, ListenersAddedDuringAWriteAndRemovedWithDeliveriesPending) {
  ASSERT_EQ(setNow("/n", "1"), "ok");
  std::vector<std::string> early, late;
  database->observe(pathOf("/n"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { early.push_back(describe(event)); });
  // Asked while the write is queued: first what was there, then the write.
  database->set(pathOf("/n"), parseJSON("2"), nullptr);
  settle();
  EXPECT_EQ(early, (std::vector<std::string>{"value 1", "value 2"}));

  // A listener sharing the window gets its first value from it.
  auto handle = database->observe(pathOf("/n"), DatabaseQuery(), DatabaseEventType::Value,
                                  [&](const DatabaseEvent& event) { late.push_back(describe(event)); });
  settle();
  EXPECT_EQ(late, std::vector<std::string>{"value 2"});
  // Removed while its delivery is on the way: nothing more arrives.
  database->set(pathOf("/n"), parseJSON("3"), nullptr);
  database->waitUntilIdle();
  database->removeObserver(handle);
  settle();
  EXPECT_EQ(late, std::vector<std::string>{"value 2"});
  EXPECT_EQ(early.back(), "value 3");

  // A listener that removes itself in its callback hears nothing more, and
  // the others of the same update still do.
  std::vector<std::string> once;
  Database::Handle self = 0;
  self = database->observe(pathOf("/n"), DatabaseQuery(), DatabaseEventType::Value, [&](const DatabaseEvent& event) {
    once.push_back(describe(event));
    database->removeObserver(self);
  });
  settle();
  ASSERT_EQ(setNow("/n", "4"), "ok");
  EXPECT_EQ(once, std::vector<std::string>{"value 3"});
  EXPECT_EQ(early.back(), "value 4");
}

TEST_F(DatabaseTest, ConnectionFollowsReachabilityAndHoldsOperations) {
  std::vector<std::string> connected, values;
  database->observe(pathOf("/.info/connected"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { connected.push_back(event.snapshot.value.toJSON()); });
  database->observe(pathOf("/items"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settle();
  EXPECT_EQ(connected, std::vector<std::string>{"true"});

  NetworkReachability::setReachable(false);
  settle();
  EXPECT_EQ(connected, (std::vector<std::string>{"true", "false"}));
  std::vector<std::string> done;
  database->set(pathOf("/items/a"), parseJSON("1"), [&](DatabaseResult e) { done.push_back(e ? "error" : "a"); });
  database->set(pathOf("/items/b"), parseJSON("2"), [&](DatabaseResult e) { done.push_back(e ? "error" : "b"); });
  settle();
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(database->pendingWrites(), 2u);
  EXPECT_EQ(values, std::vector<std::string>{"null"});

  NetworkReachability::setReachable(true);
  settle();
  EXPECT_EQ(connected.back(), "true");
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(database->pendingWrites(), 0u);
  EXPECT_EQ(values.back(), R"({"a":1,"b":2})");
}

TEST_F(DatabaseTest, AnotherConnectionsWritesReachTheListeners) {
  std::vector<std::string> values;
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settle();
  // A second process's store: another connection to the same file.
  {
    DatabaseStore other(database->file());
    other.begin();
    other.set(pathOf("/shared"), parseJSON(R"({"from": "other"})"));
    other.recordChange(pathOf("/shared"));
    other.commit();
  }
  // What the watcher does at its next poll, done now.
  database->engine().pollNow();
  settle();
  EXPECT_EQ(values, (std::vector<std::string>{"null", R"({"from":"other"})"}));
}

TEST_F(DatabaseTest, AnotherConnectionsCommitWakesTheStoreByItself) {
  // The store polls only where the file cannot be watched; here it can, so
  // the commit alone must bring the change, without pollNow().
  ASSERT_TRUE(database->engine().wakesOnFileChanges());
  std::vector<std::string> values;
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settle();
  {
    DatabaseStore other(database->file());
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

TEST(DatabaseEngineWatch, EachUpdateShowsTheChangeItIsTaggedWith) {
  ScopedTestFolder folder{"backend-engine"};
  ManualMainLoop loop;
  std::filesystem::create_directories(folder.path);
  std::vector<std::pair<int64_t, std::string>> updates;
  DatabaseEngine engine(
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
