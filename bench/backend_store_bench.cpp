// The embedded database's speed, one measurement per run, printed as
// "name seconds" lines for compare_backend_store.py, which runs the same
// work in Python's sqlite3 beside it.
//
//   backend_store_bench sequential N DIR   N sets, each awaited
//   backend_store_bench batch N DIR        N sets issued at once, then awaited
//   backend_store_bench reads N DIR        N single reads, each awaited
//   backend_store_bench query N DIR        N records, then orderByChild("createdAt")
//                                          + limitToLast(20): the first query and the warm median
//   backend_store_bench fanout N DIR       one write's latency to its completion, and to the last
//                                          of 100 value listeners on a limit-20 query and 100
//                                          child listeners, over N records
//   backend_store_bench locations N DIR    N locations users/u*/posts of 10 records: 2,000
//                                          writes at once, the first and the warm
//                                          orderByChild + limitToLast(5) at each location,
//                                          then the 2,000 writes again with N order indexes
//   backend_store_bench links N DIR        the link service's cost: N awaited record creates
//                                          without links, N with a to-one link both ways to a
//                                          record of their own, and N with a link to one of 100
//                                          records whose field holds many, in ten alternating
//                                          rounds; medians of the rounds
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

using Steady = std::chrono::steady_clock;

double since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

/// The record every bench writes: ten fields, as the Python side's JSON row.
DatabaseValue record(int n) {
  std::vector<DatabaseValue::Child> fields;
  fields.emplace_back("createdAt", DatabaseValue::number(1700000000000.0 + n));
  fields.emplace_back("name", DatabaseValue::string("name " + std::to_string(n)));
  fields.emplace_back("email", DatabaseValue::string("user" + std::to_string(n) + "@example.com"));
  fields.emplace_back("age", DatabaseValue::number(n % 90));
  fields.emplace_back("score", DatabaseValue::number(n * 0.5));
  fields.emplace_back("active", DatabaseValue::boolean(n % 2 == 0));
  fields.emplace_back("city", DatabaseValue::string("city " + std::to_string(n % 100)));
  fields.emplace_back("country", DatabaseValue::string("country " + std::to_string(n % 10)));
  fields.emplace_back("tag", DatabaseValue::string("tag" + std::to_string(n % 7)));
  fields.emplace_back("notes", DatabaseValue::string("some notes about record " + std::to_string(n)));
  return DatabaseValue::object(std::move(fields));
}

DatabasePath recordPath(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "r%07d", n);
  return DatabasePath({"records", key});
}

/// Turns the main loop until `done` holds.
template <class Done> void await(Database& database, Done done) {
  while (!done()) {
    database.waitUntilIdle();
    RunLoop::main().runUntilIdle();
  }
}

/// Fills the collection straight through the store, in one transaction.
void fill(const std::string& dir, int count) {
  std::filesystem::create_directories(dir + "/bench");
  DatabaseStore store(dir + "/bench/backend.sqlite");
  std::vector<DatabaseValue::Child> records;
  records.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) records.emplace_back(recordPath(n).key(), record(n));
  store.begin();
  store.set(DatabasePath({"records"}), DatabaseValue::object(std::move(records)));
  store.commit();
}

DatabasePath postsPath(int user) { return DatabasePath({"users", "u" + std::to_string(user), "posts"}); }

/// `users` locations of ten records each, straight through the store.
void fillLocations(const std::string& dir, int users) {
  std::filesystem::create_directories(dir + "/bench");
  DatabaseStore store(dir + "/bench/backend.sqlite");
  store.begin();
  for (int user = 0; user < users; ++user) {
    std::vector<DatabaseValue::Child> posts;
    for (int n = 0; n < 10; ++n) posts.emplace_back("p" + std::to_string(n), record(user * 10 + n));
    store.set(postsPath(user), DatabaseValue::object(std::move(posts)));
  }
  store.commit();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s sequential|batch|reads|query|fanout|locations|links N DIR\n", argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const int count = std::stoi(argv[2]);
  const std::string dir = argv[3];
  if (mode == "reads" || mode == "query" || mode == "fanout") fill(dir, count);
  if (mode == "locations") fillLocations(dir, count);
  std::string error;
  auto database = Database::open(dir, "bench", &error);
  if (!database) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (mode == "sequential") {
    auto start = Steady::now();
    for (int n = 0; n < count; ++n) {
      bool done = false;
      database->set(recordPath(n), record(n), [&](DatabaseResult) { done = true; });
      await(*database, [&] { return done; });
    }
    std::printf("seconds %.6f\n", since(start));
  } else if (mode == "batch") {
    auto start = Steady::now();
    int done = 0;
    for (int n = 0; n < count; ++n) database->set(recordPath(n), record(n), [&](DatabaseResult) { ++done; });
    await(*database, [&] { return done == count; });
    std::printf("seconds %.6f\n", since(start));
  } else if (mode == "reads") {
    auto start = Steady::now();
    for (int n = 0; n < count; ++n) {
      bool done = false;
      database->getValue(recordPath(n), DatabaseQuery(), [&](const DatabaseSnapshot&) { done = true; });
      await(*database, [&] { return done; });
    }
    std::printf("seconds %.6f\n", since(start));
  } else if (mode == "query") {
    DatabaseQuery query;
    query.order = DatabaseQuery::Order::Child;
    query.childPath = DatabasePath({"createdAt"});
    query.limitToLast = 20;
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
      auto start = Steady::now();
      size_t got = 0;
      bool done = false;
      database->getValue(DatabasePath({"records"}), query, [&](const DatabaseSnapshot& s) {
        got = s.value.children().size();
        done = true;
      });
      await(*database, [&] { return done; });
      times.push_back(since(start));
      if (got != 20) {
        std::fprintf(stderr, "the query answered %zu records\n", got);
        return 1;
      }
    }
    std::printf("first %.6f\n", times[0]);
    std::printf("seconds %.6f\n", median(std::vector<double>(times.begin() + 1, times.end())));
  } else if (mode == "fanout") {
    std::vector<double> plain, fanned;
    int next = count;
    auto oneWrite = [&](int expected, int& delivered) {
      auto start = Steady::now();
      bool done = false;
      delivered = 0;
      database->set(recordPath(next), record(next), [&](DatabaseResult) { done = true; });
      ++next;
      await(*database, [&] { return done && delivered >= expected; });
      return since(start);
    };
    int delivered = 0;
    for (int i = 0; i < 11; ++i) plain.push_back(oneWrite(0, delivered));
    DatabaseQuery query;
    query.order = DatabaseQuery::Order::Child;
    query.childPath = DatabasePath({"createdAt"});
    query.limitToLast = 20;
    for (int i = 0; i < 100; ++i) {
      database->observe(DatabasePath({"records"}), query, DatabaseEventType::Value,
                        [&](const DatabaseEvent&) { ++delivered; });
      database->observe(DatabasePath({"records"}), query, DatabaseEventType::ChildAdded,
                        [&](const DatabaseEvent&) { ++delivered; });
    }
    // The first events of the new listeners.
    await(*database, [&] { return delivered >= 100 + 100 * 20; });
    for (int i = 0; i < 11; ++i) fanned.push_back(oneWrite(200, delivered));
    std::printf("plain %.6f\n", median(plain));
    std::printf("seconds %.6f\n", median(fanned));
  } else if (mode == "locations") {
    int written = 0;
    auto writeBatch = [&] {
      auto start = Steady::now();
      int done = 0;
      for (int i = 0; i < 2000; ++i, ++written) {
        DatabasePath path = postsPath((written * 7919) % count).child("w" + std::to_string(written));
        database->set(path, record(written), [&](DatabaseResult) { ++done; });
      }
      await(*database, [&] { return done == 2000; });
      return since(start);
    };
    DatabaseQuery query;
    query.order = DatabaseQuery::Order::Child;
    query.childPath = DatabasePath({"createdAt"});
    query.limitToLast = 5;
    auto queryEach = [&] {
      auto start = Steady::now();
      for (int user = 0; user < count; ++user) {
        bool done = false;
        database->getValue(postsPath(user), query, [&](const DatabaseSnapshot&) { done = true; });
        await(*database, [&] { return done; });
      }
      return since(start);
    };
    std::printf("writes %.6f\n", writeBatch());
    std::printf("first %.6f\n", queryEach());
    std::printf("warm %.6f\n", queryEach());
    std::printf("seconds %.6f\n", writeBatch());
  } else if (mode == "links") {
    // Awaits one multi-path update at the root, as the records manager sends it.
    auto updateNow = [&](Database::Updates updates) {
      bool done = false;
      database->update(DatabasePath(), std::move(updates), [&](DatabaseResult) { done = true; });
      await(*database, [&] { return done; });
    };
    auto text = [](const std::string& value) { return DatabaseValue::string(value); };
    // A.one <-> B.back, one record each side; A.many -> C.backs, many A's per C.
    updateNow({{DatabasePath({"schema", "B", "A|one"}), text("1")},
               {DatabasePath({"schema", "A", "B|back"}), text("1")},
               {DatabasePath({"schema", "C", "A|many"}), text("1")},
               {DatabasePath({"schema", "A", "C|backs"}), text("M")}});
    const int rounds = 10;
    const int perRound = std::max(1, count / rounds);
    {
      Database::Updates related;
      for (int n = 0; n < perRound * rounds; ++n)
        related.emplace_back(DatabasePath({"data", "B", "b" + std::to_string(n)}), record(n));
      for (int n = 0; n < 100; ++n)
        related.emplace_back(DatabasePath({"data", "C", "c" + std::to_string(n)}), record(n));
      updateNow(std::move(related));
    }
    std::vector<double> plain, one, many;
    int made = 0;
    for (int round = 0; round < rounds; ++round) {
      auto start = Steady::now();
      for (int i = 0; i < perRound; ++i) {
        const std::string key = "p" + std::to_string(made + i);
        updateNow({{DatabasePath({"data", "A", key}), record(made + i)}});
      }
      plain.push_back(since(start));
      start = Steady::now();
      for (int i = 0; i < perRound; ++i) {
        const std::string key = "o" + std::to_string(made + i);
        const std::string related = "b" + std::to_string(made + i);
        updateNow({{DatabasePath({"data", "A", key}), record(made + i)},
                   {DatabasePath({"relationships", "B", "A|one", key}), text(related)},
                   {DatabasePath({"relationships", "A", "B|back", related}), text(key)}});
      }
      one.push_back(since(start));
      start = Steady::now();
      for (int i = 0; i < perRound; ++i) {
        const std::string key = "m" + std::to_string(made + i);
        const std::string related = "c" + std::to_string((made + i) % 100);
        updateNow({{DatabasePath({"data", "A", key}), record(made + i)},
                   {DatabasePath({"relationships", "C", "A|many", key}), text(related)},
                   {DatabasePath({"relationships", "A", "C|backs", related, key}), DatabaseValue::boolean(true)}});
      }
      many.push_back(since(start));
      made += perRound;
    }
    std::printf("plain %.6f\n", median(plain) * rounds);
    std::printf("toone %.6f\n", median(one) * rounds);
    std::printf("seconds %.6f\n", median(many) * rounds);
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  return 0;
}
