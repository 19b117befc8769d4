// Opening the embedded store's file: the project folder, the schema
// versions, the rows. (What a client's writes and reads do is in
// DatabaseContractTests.)
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"

namespace DatabaseWriteTests {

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
