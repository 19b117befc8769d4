// Writes, reads and what the store refuses.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "Platform/Firebase/DatabaseStore.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseWriteTests {

TEST_F(DatabaseTest, SetUpdateAndRemoveShapeTheTree) {
  EXPECT_EQ(setNow("/", R"({"users": {"u1": {"name": "Ann", "age": 30}}, "n": 1})"), "ok");
  EXPECT_EQ(readNow("/"), R"({"n":1,"users":{"u1":{"age":30,"name":"Ann"}}})");
  // A leaf on the way becomes an object; setting below makes the objects.
  EXPECT_EQ(setNow("/n/deep/er", "true"), "ok");
  EXPECT_EQ(readNow("/n"), R"({"deep":{"er":true}})");
  // Null removes, and objects left empty go with it.
  EXPECT_EQ(setNow("/n/deep/er", "null"), "ok");
  EXPECT_EQ(readNow("/n"), "null");
  EXPECT_EQ(setNow("/users/u1/empty", "{}"), "ok");
  EXPECT_EQ(readNow("/users/u1"), R"({"age":30,"name":"Ann"})");

  std::string result;
  Database::Updates updates = {{pathOf("u1/name"), parseJSON("\"Bo\"")},
                               {pathOf("u2"), parseJSON(R"({"name": "Cy", "tags": ["x", "y"]})")},
                               {pathOf("u1/age"), DatabaseValue()}};
  database->update(pathOf("/users"), updates, [&](DatabaseResult error) { result = error ? error->message : "ok"; });
  settle();
  EXPECT_EQ(result, "ok");
  EXPECT_EQ(readNow("/users"), R"({"u1":{"name":"Bo"},"u2":{"name":"Cy","tags":{"0":"x","1":"y"}}})");
  EXPECT_EQ(readNow("/users/u2/tags/1"), R"("y")");
  EXPECT_EQ(readNow("/missing/path"), "null");
}

TEST_F(DatabaseTest, KeysThatExtendASiblingsKeyReadBackWhole) {
  // "a-b" and "a b" sort between "a" and "a/..." as stored paths: the rows
  // of a's subtree do not follow a's own, at the location and deeper.
  const std::string tree =
      R"({"a":{"n":1,"x":{"y":1,"y-z":{"w":2},"y z":3}},"a b":{"n":3},"a-b":{"n":2,"m":{"k":1}},"b":{"n":4}})";
  ASSERT_EQ(setNow("/list", tree), "ok");
  EXPECT_EQ(readNow("/list"),
            R"({"a":{"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}},"a b":{"n":3},"a-b":{"m":{"k":1},"n":2},"b":{"n":4}})");
  EXPECT_EQ(readNow("/list/a"), R"({"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}})");
  DatabaseQuery byN;
  byN.order = DatabaseQuery::Order::Child;
  byN.childPath = pathOf("/n");
  byN.start = DatabaseQuery::Bound{DatabaseValue::number(1), std::nullopt};
  byN.limitToFirst = 3;
  for (int pass = 0; pass < 2; ++pass)  // the first makes the order index, the second reads it
    EXPECT_EQ(readNow("/list", byN),
              R"({"a":{"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}},"a b":{"n":3},"a-b":{"m":{"k":1},"n":2}})");
}

TEST_F(DatabaseTest, RefusedWritesChangeNothing) {
  ASSERT_EQ(setNow("/keep", R"({"a": 1})"), "ok");
  std::string deep = "1";
  for (int i = 0; i < 32; ++i) deep = "{\"k\":" + deep + "}";
  struct Case {
    const char* name;
    std::string path;
    DatabaseValue value;
    const char* message;
  };
  const Case cases[] = {
      {"key with a dot", "/keep", parseJSON(R"({"a.b": 1})"), "must not hold '.'"},
      {"key with $", "/keep", parseJSON(R"({"$x": 1})"), "must not hold '$'"},
      {"key with #", "/keep", parseJSON(R"({"x#": 1})"), "must not hold '#'"},
      {"key with [", "/keep", parseJSON(R"({"[": 1})"), "must not hold '['"},
      {"key with ]", "/keep", parseJSON(R"({"]": 1})"), "must not hold ']'"},
      {"key with /", "/keep", parseJSON(R"({"a/b": 1})"), "must not hold '/'"},
      {"empty key", "/keep", parseJSON(R"({"": 1})"), "must not be empty"},
      {"control character", "/keep", parseJSON(R"({"a\u0001": 1})"), "control characters"},
      {"deeper than 32", "/keep", parseJSON(deep), "deeper than 32"},
      {"NaN", "/keep", DatabaseValue::number(std::nan("")), "finite"},
      {"infinity", "/keep", DatabaseValue::number(INFINITY), "finite"},
      {"over 16 MB", "/keep", DatabaseValue::string(std::string(16 * 1024 * 1024 + 1, 'x')), "16 MB"},
      {".info is read-only", "/.info/connected", DatabaseValue::boolean(false), "read-only"},
  };
  for (const auto& c : cases) {
    std::string result = "pending";
    database->set(pathOf(c.path), c.value, [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    EXPECT_EQ(result, "pending") << c.name << ": answered inside the call";
    settle();
    EXPECT_NE(result.find(c.message), std::string::npos) << c.name << ": " << result;
  }
  EXPECT_EQ(readNow("/keep"), R"({"a":1})");

  // An update is all or nothing: one bad value, or paths that overlap,
  // refuse the whole of it.
  const std::vector<std::pair<const char*, Database::Updates>> updates = {
      {"invalid", {{pathOf("a"), parseJSON("2")}, {pathOf("b"), parseJSON(R"({"x.y": 1})")}}},
      {"overlap", {{pathOf("a"), parseJSON("2")}, {pathOf("a/b"), parseJSON("3")}}},
      {"same path twice", {{pathOf("c"), parseJSON("2")}, {pathOf("c"), parseJSON("3")}}},
  };
  for (const auto& [name, update] : updates) {
    std::string result = "pending";
    database->update(pathOf("/keep"), update, [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    settle();
    EXPECT_NE(result, "ok") << name;
    EXPECT_NE(result, "pending") << name;
  }
  EXPECT_EQ(readNow("/keep"), R"({"a":1})");
}

TEST(DatabaseOpen, ChecksTheProjectIdAndMakesAPrivateFolder) {
  ScopedTestFolder folder("backend-open");
  for (const char* bad : {"", "Upper", "a/b", "..", "a_b", "has space",
                          "x234567890123456789012345678901234567890123456789012345678901234"}) {
    std::string error;
    EXPECT_FALSE(Database::open(folder.path.string(), bad, &error)) << bad;
    EXPECT_NE(error.find("project id"), std::string::npos) << error;
  }
  std::string error;
  auto database = Database::open(folder.path.string(), "my-app-42", &error);
  ASSERT_TRUE(database) << error;
  struct stat info {};
  ASSERT_EQ(::stat((folder.path / "my-app-42").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(folder.path / "my-app-42" / "backend.sqlite"));
}

TEST(DatabaseOpen, RefusesAFileOfANewerSchemaAndLeavesIt) {
  ScopedTestFolder folder("backend-newer");
  std::filesystem::create_directories(folder.path / "p");
  const std::string file = (folder.path / "p" / "backend.sqlite").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE future(x); PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  std::string error;
  EXPECT_FALSE(Database::open(folder.path.string(), "p", &error));
  EXPECT_NE(error.find("newer version"), std::string::npos) << error;
  // Still the newer file, untouched.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 99);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST(DatabaseOpen, TakesAFileOfTheVersionBeforeTheLinkServiceAndRaisesIt) {
  ScopedTestFolder folder("backend-older");
  std::filesystem::create_directories(folder.path / "p");
  const std::string file = (folder.path / "p" / "backend.sqlite").string();
  {
    DatabaseStore store(file);
    store.begin();
    store.set(pathOf("/a"), parseJSON(R"({"b": 1})"));
    store.commit();
  }
  // As a build of before the link service left it: version 2, no links table.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE IF EXISTS relationlinks; PRAGMA user_version=2", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string error;
  {
    auto database = Database::open(folder.path.string(), "p", &error);
    ASSERT_TRUE(database) << error;
    database->waitUntilIdle();
  }
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  auto number = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const int value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
  };
  // Raised, so that a build of before the link service refuses it from now on.
  EXPECT_EQ(number("PRAGMA user_version"), 3);
  EXPECT_EQ(number("SELECT count(*) FROM sqlite_master WHERE name = 'relationlinks'"), 1);
  EXPECT_EQ(number("SELECT count(*) FROM nodes WHERE path = '/a/b'"), 1);
  sqlite3_close(db);
}

TEST(DatabaseStoreFile, KeepsOneRowPerNodeAndSurvivesReopening) {
  ScopedTestFolder folder("backend-rows");
  std::filesystem::create_directories(folder.path);
  const std::string file = (folder.path / "store.sqlite").string();
  {
    DatabaseStore store(file);
    store.begin();
    store.set(pathOf("/a"), parseJSON(R"({"b": {"c": 1, "d": "x"}, "e": false, "f": {}})"));
    store.commit();
  }
  DatabaseStore store(file);
  EXPECT_EQ(store.read(pathOf("/")).toJSON(), R"({"a":{"b":{"c":1,"d":"x"},"e":false}})");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT group_concat(path, ' ') FROM (SELECT path FROM nodes ORDER BY path)", -1, &statement,
                     nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // The root, the objects and the leaves; no row for the empty object.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), " /a /a/b /a/b/c /a/b/d /a/e");
  sqlite3_finalize(statement);
  sqlite3_close(db);
  EXPECT_EQ(store.integrityCheck(), "ok");
}

}  // namespace DatabaseWriteTests
