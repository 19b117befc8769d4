// Opening the embedded store's file: the project folder, the schema
// versions, files that are not a store, processes opening together, the
// rows. (What a client's writes and reads do is in
// DatabaseContractTests.)
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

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

namespace {

std::string contentsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs `sql` on the file through a connection of its own.
void runSQL(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << sql << ": " << message;
  sqlite3_free(message);
  sqlite3_close(db);
}

/// The numbers a query answers on the file, first column of the first row.
int64_t numberFrom(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return -1;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  const int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

}  // namespace

TEST(DatabaseOpen, RefusesFilesNotItsOwnOrNewerAndLeavesThemByteForByte) {
  ScopedTestFolder folder("backend-foreign");
  struct Case {
    const char* name;
    std::function<void(const std::string& file)> make;
    const char* reason;
  };
  // A store of a newer version, as a self-contained file (its log copied
  // in), so that a switch to the write-ahead log would show in its header.
  auto newerStore = [](const std::string& file) {
    { DatabaseStore store(file); }
    runSQL(file, "PRAGMA journal_mode=DELETE; PRAGMA user_version=99");
  };
  const Case cases[] = {
      {"newer", newerStore, "newer version (schema 99"},
      {"another program's",
       [](const std::string& file) {
         runSQL(file, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes(text) VALUES('mine')");
       },
       "is not a database of this backend"},
      {"another program's, with tables of the same names",
       [](const std::string& file) {
         runSQL(file,
                "PRAGMA application_id=1234; CREATE TABLE nodes(path, parent, key, keyorder, kind, value);"
                "CREATE TABLE changes(seq, path); PRAGMA user_version=1");
       },
       "application id 1234"},
      {"another program's, empty but versioned", [](const std::string& file) { runSQL(file, "PRAGMA user_version=7"); },
       "is not a database of this backend"},
      {"text", [](const std::string& file) { std::ofstream(file) << std::string(5000, 'x'); }, "not a database"},
  };
  for (const auto& c : cases) {
    const std::string project = "p" + std::to_string(&c - cases);
    std::filesystem::create_directories(folder.path / project);
    const std::filesystem::path file = folder.path / project / "backend.sqlite";
    c.make(file.string());
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.name;
    const std::string before = contentsOf(file);
    std::string error;
    EXPECT_FALSE(Database::open(folder.path.string(), project, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(contentsOf(file), before) << c.name;
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << c.name;
  }
}

TEST(DatabaseOpen, TakesAStoreMadeBeforeTheMarkAndRaisesIt) {
  ScopedTestFolder folder("backend-older");
  // As builds of before left them: unmarked, version 3, or version 2
  // without the links table (made before the link service).
  struct Older {
    const char* project;
    const char* sql;  // leaves the file as that build did
  };
  for (const Older& older : {Older{"v3", "PRAGMA application_id=0"},
                             Older{"v2", "DROP TABLE relationlinks; PRAGMA application_id=0; PRAGMA user_version=2"}}) {
    const std::string project = older.project;
    std::filesystem::create_directories(folder.path / project);
    const std::string file = (folder.path / project / "backend.sqlite").string();
    {
      std::string error;
      ASSERT_TRUE(Database::open(folder.path.string(), project, &error)) << error;
      DatabaseStore store(file);
      store.begin();
      store.set(pathOf("/a"), parseJSON(R"({"b": 1})"));
      store.commit();
    }
    runSQL(file, older.sql);
    ASSERT_EQ(numberFrom(file, "PRAGMA application_id"), 0);
    std::string error;
    {
      auto database = Database::open(folder.path.string(), project, &error);
      ASSERT_TRUE(database) << project << ": " << error;
      database->waitUntilIdle();
    }
    // Marked, and raised, so that a build of before the link service
    // refuses it from now on; its data kept.
    EXPECT_EQ(numberFrom(file, "PRAGMA application_id"), DatabaseStore::ApplicationId) << project;
    EXPECT_EQ(numberFrom(file, "PRAGMA user_version"), 3) << project;
    EXPECT_EQ(numberFrom(file, "SELECT count(*) FROM sqlite_master WHERE name = 'relationlinks'"), 1) << project;
    EXPECT_EQ(numberFrom(file, "SELECT count(*) FROM nodes WHERE path = '/a/b'"), 1) << project;
  }
}

namespace {

/// Whether the thread is sleeping (std::this_thread::sleep_for, or SQLite's
/// wait for a lock), as the system tells.
bool isSleeping(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  in >> number;
  return number == SYS_clock_nanosleep || number == SYS_nanosleep;
}

}  // namespace

TEST(DatabaseOpen, WaitsForAnotherProcessWritingTheNewFile) {
  // Another process has begun a write on the new, empty file, as one that
  // opens it at the same moment does to switch it to the log. Switching
  // then answered "database is locked" at once (SQLite does not wait where
  // waiting could deadlock); the opening waits for the other process.
  ScopedTestFolder folder("backend-locked");
  std::filesystem::create_directories(folder.path);
  const std::string file = (folder.path / "backend.sqlite").string();
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(locked[0]);
    close(release[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      _exit(1);
    (void)!write(locked[1], "x", 1);
    char ignored;
    (void)!read(release[0], &ignored, 1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  close(locked[1]);
  close(release[0]);
  char ignored;
  ASSERT_EQ(read(locked[0], &ignored, 1), 1);
  close(locked[0]);
  std::atomic<pid_t> thread{0};
  std::atomic<bool> done{false};
  std::string error;
  std::thread opening([&] {
    thread = static_cast<pid_t>(syscall(SYS_gettid));
    try {
      DatabaseStore store(file);
    } catch (const std::exception& failure) { error = failure.what(); }
    done = true;
  });
  // Once the opening waits, the other process ends its write.
  while (!done && (thread == 0 || !isSleeping(thread))) std::this_thread::yield();
  close(release[1]);
  opening.join();
  int status = 0;
  waitpid(other, &status, 0);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DatabaseOpen, ProcessesOpeningOneNewFolderTogetherAllOpen) {
  // Each round, several processes open one new folder at the same moment
  // (they wait on one pipe, closed at once) and write a value each.
  constexpr int Rounds = 6, Processes = 6;
  ScopedTestFolder folder("backend-together");
  for (int round = 0; round < Rounds; ++round) {
    const std::string backendDir = (folder.path / ("round" + std::to_string(round))).string();
    int start[2], errors[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(errors), 0);
    std::vector<pid_t> children;
    for (int n = 0; n < Processes; ++n) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(start[1]);
        close(errors[0]);
        char ignored;
        (void)!read(start[0], &ignored, 1);
        RunLoop::main().reset();
        std::string error;
        auto database = Database::open(backendDir, "p", &error);
        std::string result = database ? "pending" : error;
        if (database) {
          database->set(pathOf("/c" + std::to_string(n)), DatabaseValue::number(n),
                        [&](DatabaseResult failed) { result = failed ? failed->message : "ok"; });
          database->waitUntilIdle();
          RunLoop::main().runUntilIdle();
        }
        if (result != "ok") {
          result += "\n";
          (void)!write(errors[1], result.data(), result.size());
        }
        _exit(result == "ok" ? 0 : 1);
      }
      children.push_back(child);
    }
    close(start[0]);
    close(errors[1]);
    close(start[1]);  // all start
    int failed = 0;
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    std::string messages;
    char buffer[4096];
    for (ssize_t count; (count = read(errors[0], buffer, sizeof buffer)) > 0;) messages.append(buffer, count);
    close(errors[0]);
    ASSERT_EQ(failed, 0) << "round " << round << ": " << messages;
    DatabaseStore store(backendDir + "/p/backend.sqlite");
    EXPECT_EQ(store.read(pathOf("/")).children().size(), static_cast<size_t>(Processes)) << "round " << round;
    EXPECT_EQ(store.integrityCheck(), "ok");
  }
}

TEST(DatabaseStoreFile, AWriteTheFileRefusesNamesWhatWasAsked) {
  ScopedTestFolder folder("backend-refused");
  std::filesystem::create_directories(folder.path);
  DatabaseStore store((folder.path / "store.sqlite").string());
  store.begin();
  store.set(pathOf("/y/z"), DatabaseValue::number(1));
  store.commit();
  const auto queryOnly = [&](bool on) {
    const std::string pragma = std::string("PRAGMA query_only = ") + (on ? "1" : "0");
    ASSERT_EQ(sqlite3_exec(store.connection(), pragma.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  };
  const struct {
    const char* path;
    DatabaseValue value;
    const char* named;
  } cases[] = {
      {"/z", DatabaseValue::number(1), "cannot write /z: "},
      {"/y/z/deep", DatabaseValue::string("x"), "cannot write /y/z/deep: "},
      {"/y/z", DatabaseValue(), "cannot delete /y/z: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    store.begin();
    queryOnly(true);  // the file takes no more writes, as a read-only one does
    try {
      store.set(pathOf(c.path), c.value);
      ADD_FAILURE() << "the write was taken";
    } catch (const DatabaseStoreError& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with(c.named)) << error.what();
    }
    queryOnly(false);
    store.rollback();
  }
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
