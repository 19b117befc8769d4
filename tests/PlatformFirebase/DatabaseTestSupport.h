#pragma once
// A database in the test's own folder, on the manual main loop.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

inline DatabaseValue parseJSON(const std::string& text) {
  auto value = DatabaseValue::fromJSON(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : DatabaseValue();
}

inline DatabasePath pathOf(const std::string& text) { return *DatabasePath::parse(text); }

// Queries for tables of cases.
inline DatabaseQuery queryByChild(const std::string& path) {
  DatabaseQuery query;
  query.order = DatabaseQuery::Order::Child;
  query.childPath = pathOf(path);
  return query;
}
/// `query` as `change` leaves it.
template <class Change> DatabaseQuery queryWith(DatabaseQuery query, Change change) {
  change(query);
  return query;
}
inline DatabaseQuery::Bound queryBound(const std::string& json, std::optional<std::string> key = std::nullopt) {
  return DatabaseQuery::Bound{parseJSON(json), std::move(key)};
}

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest() {
    NetworkReachability::setReachable(true);
    std::string error;
    auto opened = Database::openEmbedded(folder.path.string(), "demo-project", &error);
    EXPECT_TRUE(opened) << error;
    if (opened) database = opened->database();
    embedded = opened;
  }
  ~DatabaseTest() override {
    if (database) database->waitUntilIdle();
    NetworkReachability::setReachable(true);
  }

  /// Lets the store's thread and the main loop finish what they were asked.
  /// Takes the network's answer as the host does when it settles.
  void settle() {
    if (database) database->checkReachability();
    for (int round = 0; round < 4; ++round) {
      if (database) database->waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
  }
  /// Sets a value and waits for its completion; answers the error text.
  std::string setNow(const std::string& path, const std::string& json) {
    std::string result = "pending";
    database->set(pathOf(path), parseJSON(json), [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    settle();
    return result;
  }
  std::string readNow(const std::string& path, const DatabaseQuery& query = DatabaseQuery()) {
    std::string result = "pending";
    database->getValue(pathOf(path), query, [&](const DatabaseSnapshot& s) { result = s.value.toJSON(); });
    settle();
    return result;
  }

  ScopedTestFolder folder{"backend"};
  ManualMainLoop loop;
  /// The database's embedded store, while the database is open.
  EmbeddedDatabase& store() const { return *embedded.lock(); }

  std::shared_ptr<Database> database;
  std::weak_ptr<EmbeddedDatabase> embedded;
};
