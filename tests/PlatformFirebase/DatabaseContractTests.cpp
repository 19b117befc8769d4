// The database as a client sees it, whichever backend holds the data:
// writes and their completions, updates and their checks, reads with
// queries and their order, listeners and their events, the required path,
// refused values, the rules' refusals and the connection state. Every test
// runs on the embedded store and on the hosted client talking to a loopback
// server that serves the same embedded engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/Database/DatabaseRules.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRServerValue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"
#include "tests/PlatformFirebase/EngineContract.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace DatabaseContractTests {

namespace {

namespace fs = std::filesystem;

constexpr const char* ProjectId = "demo-project";

void writeRules(const fs::path& projectFolder, const std::optional<std::string>& rules) {
  fs::create_directories(projectFolder);
  fs::remove(projectFolder / DatabaseRules::FileName);
  if (rules) std::ofstream(projectFolder / DatabaseRules::FileName) << *rules;
}

/// Where a test's Database keeps its data, and how the test waits for it.
class ContractBackend {
 public:
  virtual ~ContractBackend() = default;
  /// A database over a fresh project in `folder` whose rules file holds
  /// `rules` (none: no rules file, all is allowed). Opening again closes
  /// the database opened before.
  virtual std::shared_ptr<Database> open(const fs::path& folder, const std::optional<std::string>& rules) = 0;
  /// Turns the main loop, and waits for what the backend waits for, until
  /// `done` answers true (or a broken run gives up); answers done().
  virtual bool pumpUntil(const std::function<bool()>& done) = 0;
  /// Until nothing the database asked for is still on its way.
  virtual void settle() = 0;
  /// The user the project's rules see; none: nobody is signed in.
  virtual void signIn(const std::optional<std::string>& uid) = 0;
  /// Writes the value straight into the project's data, as another client
  /// would, and waits until it is stored.
  virtual void serverSet(const DatabasePath& path, const DatabaseValue& value) = 0;
  /// The project's data at `path` as JSON, read beside the client.
  virtual std::string serverRead(const DatabasePath& path) = 0;
};

/// The embedded store: the database is the store itself. Another client
/// is another connection to its file.
class EmbeddedBackend : public ContractBackend {
 public:
  ~EmbeddedBackend() override {
    if (database_) database_->waitUntilIdle();
  }
  std::shared_ptr<Database> open(const fs::path& folder, const std::optional<std::string>& rules) override {
    if (database_) database_->waitUntilIdle();
    database_.reset();
    store_.reset();
    writeRules(folder / ProjectId, rules);
    std::string error;
    store_ = Database::openEmbedded(folder.string(), ProjectId, &error);
    EXPECT_TRUE(store_) << error;
    database_ = store_ ? store_->database() : nullptr;
    return database_;
  }
  bool pumpUntil(const std::function<bool()>& done) override {
    for (int round = 0; round < 50 && !done(); ++round) settle();
    return done();
  }
  void settle() override {
    if (!database_) return;
    database_->checkReachability();
    for (int round = 0; round < 4; ++round) {
      database_->waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
  }
  void signIn(const std::optional<std::string>& uid) override {
    database_->setAuth(uid ? std::optional<DatabaseAuth>(DatabaseAuth{*uid}) : std::nullopt);
  }
  void serverSet(const DatabasePath& path, const DatabaseValue& value) override {
    {
      DatabaseStore other(store_->file());
      other.begin();
      other.set(path, value);
      other.recordChange(path);
      other.commit();
    }
    // What the file watcher does when it next looks, done now.
    store_->pollNow();
    settle();
  }
  std::string serverRead(const DatabasePath& path) override {
    database_->waitUntilIdle();
    return DatabaseStore(store_->file()).read(path).toJSON();
  }

 private:
  std::shared_ptr<Database> database_;
  std::shared_ptr<EmbeddedDatabase> store_;
};

/// The hosted client, talking to a loopback server that serves an embedded
/// project of its own. Another client writes through the server's
/// database; the signed-in user is an ID token the server issued.
class HostedBackend : public ContractBackend {
 public:
  ~HostedBackend() override { close(); }
  std::shared_ptr<Database> open(const fs::path& folder, const std::optional<std::string>& rules) override {
    close();
    const fs::path serverFolder = folder / "server";
    writeRules(serverFolder / ProjectId, rules);
    server_ = std::make_unique<HostedLoopbackServer>();
    std::string error;
    if (!server_->start(serverFolder.string(), ProjectId, &error)) {
      ADD_FAILURE() << "the loopback server does not start: " << error;
      return nullptr;
    }
    HostedDatabaseSettings settings;
    settings.databaseURL = server_->baseURL();
    settings.idToken = [this](bool, HostedDatabaseSettings::TokenReply reply) {
      RunLoop::main().post([reply = std::move(reply), token = token_] { reply(token, std::string()); });
    };
    database_ = HostedDatabase::openDatabase(ProjectId, std::move(settings), &error);
    EXPECT_TRUE(database_) << error;
    return database_;
  }
  bool pumpUntil(const std::function<bool()>& done) override {
    if (!server_) return done();
    if (database_) database_->checkReachability();
    return server_->pumpUntil(done, PumpLimitSeconds);
  }
  void settle() override {
    if (!server_ || !database_) return;
    database_->checkReachability();
    const bool idle = server_->pumpUntil([&] { return !database_->backend().isBusy(); }, PumpLimitSeconds);
    EXPECT_TRUE(idle) << "the hosted database still has requests on their way";
  }
  void signIn(const std::optional<std::string>& uid) override {
    token_ = uid ? std::optional<std::string>(server_->issueIdToken(*uid)) : std::nullopt;
  }
  void serverSet(const DatabasePath& path, const DatabaseValue& value) override {
    bool stored = false;
    server_->database()->set(path, value, [&](DatabaseResult error) {
      EXPECT_FALSE(error) << error->message;
      stored = true;
    });
    EXPECT_TRUE(server_->pumpUntil([&] { return stored; }, PumpLimitSeconds));
  }
  std::string serverRead(const DatabasePath& path) override {
    server_->database()->waitUntilIdle();
    return DatabaseStore(server_->store()->file()).read(path).toJSON();
  }

 private:
  /// Real seconds a wait may take before the test gives up on it.
  static constexpr double PumpLimitSeconds = 10;
  void close() {
    database_.reset();
    if (server_) server_->stop();
    server_.reset();
  }
  std::unique_ptr<HostedLoopbackServer> server_;
  std::shared_ptr<Database> database_;
  std::optional<std::string> token_;
};

std::unique_ptr<ContractBackend> makeBackend(BackendEngines::Mode mode) {
  switch (mode) {
    case BackendEngines::Mode::Embedded: return std::make_unique<EmbeddedBackend>();
    case BackendEngines::Mode::Hosted: return std::make_unique<HostedBackend>();
  }
  return nullptr;
}

std::string resultText(const DatabaseResult& error) {
  return error ? std::to_string(error->code) + " " + error->message : "ok";
}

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

std::string childKeys(const DatabaseSnapshot& snapshot) {
  std::string keys;
  for (const auto& child : snapshot.children()) keys += (keys.empty() ? "" : ",") + child.key();
  return keys;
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

DatabaseQuery byScoreFrom(double score) {
  DatabaseQuery q;
  q.order = DatabaseQuery::Order::Child;
  q.childPath = pathOf("/score");
  q.start = DatabaseQuery::Bound{DatabaseValue::number(score), std::nullopt};
  return q;
}

const std::vector<DatabaseEventType> allTypes = {DatabaseEventType::ChildRemoved, DatabaseEventType::ChildAdded,
                                                 DatabaseEventType::ChildMoved, DatabaseEventType::ChildChanged,
                                                 DatabaseEventType::Value};

const std::string Denied = std::to_string(DatabaseError::PermissionDenied) + " Permission denied";

class DatabaseContract : public ::testing::TestWithParam<BackendEngines::Mode> {
 protected:
  DatabaseContract() {
    NetworkReachability::setReachable(true);
    open();
  }
  ~DatabaseContract() override {
    database.reset();
    backend.reset();
    NetworkReachability::setReachable(true);
  }

  /// Opens the project again with `rules` as its rules file.
  void open(const std::optional<std::string>& rules = std::nullopt) {
    database.reset();
    database = backend->open(folder.path, rules);
  }
  void settle() { backend->settle(); }
  /// Waits until `done`, then for what else is on its way.
  bool settleUntil(const std::function<bool()>& done) {
    const bool reached = backend->pumpUntil(done);
    backend->settle();
    return reached;
  }
  /// Sets a value and waits for its completion; answers the error text.
  std::string setNow(const std::string& path, const std::string& json) {
    std::string result = "pending";
    database->set(pathOf(path), parseJSON(json), [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    EXPECT_EQ(result, "pending") << "answered inside the call";
    settleUntil([&] { return result != "pending"; });
    return result;
  }
  /// Updates and waits for the completion; answers the code and the text.
  std::string updateNow(const std::string& path, Database::Updates updates) {
    std::string result = "pending";
    database->update(pathOf(path), std::move(updates), [&](DatabaseResult error) { result = resultText(error); });
    EXPECT_EQ(result, "pending") << "answered inside the call";
    settleUntil([&] { return result != "pending"; });
    return result;
  }
  std::string readNow(const std::string& path, const DatabaseQuery& query = DatabaseQuery()) {
    std::string result = "pending";
    database->getValue(
        pathOf(path), query, [&](const DatabaseSnapshot& s) { result = s.value.toJSON(); },
        [&](const DatabaseError& error) { result = "cancelled: " + error.message; });
    EXPECT_EQ(result, "pending") << "answered inside the call";
    settleUntil([&] { return result != "pending"; });
    return result;
  }

  ScopedTestFolder folder{"backend-contract"};
  ManualMainLoop loop;
  std::unique_ptr<ContractBackend> backend = makeBackend(GetParam());
  std::shared_ptr<Database> database;
};

}  // namespace

TEST_P(DatabaseContract, SetUpdateAndRemoveShapeTheTree) {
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

  Database::Updates updates = {{pathOf("u1/name"), parseJSON("\"Bo\"")},
                               {pathOf("u2"), parseJSON(R"({"name": "Cy", "tags": ["x", "y"]})")},
                               {pathOf("u1/age"), DatabaseValue()}};
  EXPECT_EQ(updateNow("/users", updates), "ok");
  EXPECT_EQ(readNow("/users"), R"({"u1":{"name":"Bo"},"u2":{"name":"Cy","tags":{"0":"x","1":"y"}}})");
  EXPECT_EQ(readNow("/users/u2/tags/1"), R"("y")");
  EXPECT_EQ(readNow("/missing/path"), "null");
  // What the client read is what the project holds.
  EXPECT_EQ(backend->serverRead(pathOf("/")),
            R"({"users":{"u1":{"name":"Bo"},"u2":{"name":"Cy","tags":{"0":"x","1":"y"}}}})");
}

TEST_P(DatabaseContract, KeysThatExtendASiblingsKeyReadBackWhole) {
  // "a-b" and "a b" sort between "a" and "a/..." as stored paths: the rows
  // of a's subtree do not follow a's own, at the location and deeper.
  const std::string tree =
      R"({"a":{"n":1,"x":{"y":1,"y-z":{"w":2},"y z":3}},"a b":{"n":3},"a-b":{"n":2,"m":{"k":1}},"b":{"n":4}})";
  ASSERT_EQ(setNow("/list", tree), "ok");
  EXPECT_EQ(readNow("/list"),
            R"({"a":{"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}},"a b":{"n":3},"a-b":{"m":{"k":1},"n":2},"b":{"n":4}})");
  EXPECT_EQ(readNow("/list/a"), R"({"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}})");
  EXPECT_EQ(readNow("/list/a b"), R"({"n":3})");
  DatabaseQuery byN;
  byN.order = DatabaseQuery::Order::Child;
  byN.childPath = pathOf("/n");
  byN.start = DatabaseQuery::Bound{DatabaseValue::number(1), std::nullopt};
  byN.limitToFirst = 3;
  for (int pass = 0; pass < 2; ++pass)  // the embedded store makes an order index first, then reads it
    EXPECT_EQ(readNow("/list", byN),
              R"({"a":{"n":1,"x":{"y":1,"y z":3,"y-z":{"w":2}}},"a b":{"n":3},"a-b":{"m":{"k":1},"n":2}})");
}

TEST_P(DatabaseContract, RefusedWritesChangeNothing) {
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
    DatabaseError::Code code{};
    database->set(pathOf(c.path), c.value, [&](DatabaseResult error) {
      result = error ? error->message : "ok";
      if (error) code = error->code;
    });
    EXPECT_EQ(result, "pending") << c.name << ": answered inside the call";
    settleUntil([&] { return result != "pending"; });
    EXPECT_NE(result.find(c.message), std::string::npos) << c.name << ": " << result;
    EXPECT_EQ(code, DatabaseError::InvalidData) << c.name;
  }
  EXPECT_EQ(readNow("/keep"), R"({"a":1})");

  // An update is all or nothing: one bad value, or paths that overlap,
  // refuse the whole of it.
  const std::vector<std::pair<const char*, Database::Updates>> updates = {
      {"invalid", {{pathOf("a"), parseJSON("2")}, {pathOf("b"), parseJSON(R"({"x.y": 1})")}}},
      {"overlap", {{pathOf("a"), parseJSON("2")}, {pathOf("a/b"), parseJSON("3")}}},
      {"same path twice", {{pathOf("c"), parseJSON("2")}, {pathOf("c"), parseJSON("3")}}},
      {"the location itself", {{pathOf("a"), parseJSON("2")}, {pathOf("/"), parseJSON(R"({"z": 1})")}}},
  };
  for (const auto& [name, update] : updates) {
    const std::string result = updateNow("/keep", update);
    EXPECT_EQ(result.rfind(std::to_string(DatabaseError::InvalidData) + " ", 0), 0u) << name << ": " << result;
  }
  // An update of no path writes nothing, and says so.
  EXPECT_EQ(updateNow("/keep", {}), "ok");
  EXPECT_EQ(readNow("/keep"), R"({"a":1})");
  EXPECT_EQ(backend->serverRead(pathOf("/keep")), R"({"a":1})");
}

TEST_P(DatabaseContract, AnUpdateRequiringAPathIsMadeOnlyWhileItHoldsSomething) {
  ASSERT_EQ(setNow("/data/m/k1", R"({"name": "one"})"), "ok");
  // Sent together (the embedded store commits them in one batch): the
  // refused update is lost alone, and whole; the others are made.
  std::vector<std::string> results(3, "pending");
  auto update = [&](size_t index, const std::string& key) {
    Database::Updates updates;
    updates.emplace_back(pathOf("/data/m/" + key + "/name"), parseJSON(R"("new")"));
    updates.emplace_back(pathOf("/links/" + key), parseJSON("true"));
    database->update(
        pathOf("/"), updates,
        [&results, index](DatabaseResult error) { results[index] = error ? error->message : "ok"; },
        pathOf("/data/m/" + key));
  };
  update(0, "k1");
  update(1, "k2");  // nothing stored there
  database->set(pathOf("/other"), parseJSON("1"),
                [&results](DatabaseResult error) { results[2] = error ? error->message : "ok"; });
  settleUntil([&] { return std::find(results.begin(), results.end(), "pending") == results.end(); });
  EXPECT_EQ(results[0], "ok");
  EXPECT_EQ(results[1], std::string(EmbeddedDatabase::NothingAtRequiredPath) + ": /data/m/k2");
  EXPECT_EQ(results[2], "ok");
  EXPECT_EQ(readNow("/"), R"({"data":{"m":{"k1":{"name":"new"}}},"links":{"k1":true},"other":1})");
}

TEST_P(DatabaseContract, ServerTimestampsBecomeTheTimeOfTheWrite) {
  loop.clock->setDate(800000000);
  const int64_t expected = (800000000LL + 978307200LL) * 1000;
  // The placeholder as the runtime classes hand it to the database: the
  // embedded store is its own server and takes the time at once; the
  // hosted service fills it in.
  auto stamp = [&] {
    std::string error;
    auto value = DatabaseObjects::toValue(
        FIRServerValue::timestamp(),
        database->isEmbedded() ? std::optional<int64_t>(DatabaseObjects::serverTimeNow()) : std::nullopt, &error);
    EXPECT_TRUE(value) << error;
    return value ? *value : DatabaseValue();
  };
  std::string listened = "pending";
  database->observe(pathOf("/posts/p1"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { listened = event.snapshot.value.toJSON(); });
  settleUntil([&] { return listened != "pending"; });

  std::string result = "pending";
  database->set(
      pathOf("/posts/p1"),
      DatabaseValue::object(
          {{"at", stamp()}, {"meta", DatabaseValue::object({{"at", stamp()}})}, {"title", DatabaseValue::string("a")}}),
      [&](DatabaseResult error) { result = resultText(error); });
  settleUntil([&] { return result != "pending"; });
  ASSERT_EQ(result, "ok");
  const std::string written =
      R"({"at":)" + std::to_string(expected) + R"(,"meta":{"at":)" + std::to_string(expected) + R"(},"title":"a"})";
  EXPECT_EQ(readNow("/posts/p1"), written);
  settleUntil([&] { return listened == written; });
  EXPECT_EQ(listened, written);

  // An update's placeholders, later.
  loop.clock->advance(5);
  const std::string later = std::to_string(expected + 5000);
  EXPECT_EQ(updateNow("/posts", {{pathOf("p1/editedAt"), stamp()}, {pathOf("p2/at"), stamp()}}), "ok");
  EXPECT_EQ(readNow("/posts"), R"({"p1":{"at":)" + std::to_string(expected) + R"(,"editedAt":)" + later +
                                   R"(,"meta":{"at":)" + std::to_string(expected) + R"(},"title":"a"},"p2":{"at":)" +
                                   later + "}}");

  // Only the timestamp is a server value: another ".sv" is a key like any.
  const std::string refused = updateNow("/posts", {{pathOf("p3"), parseJSON(R"({".sv": "increment"})")}});
  EXPECT_EQ(refused.rfind(std::to_string(DatabaseError::InvalidData) + " ", 0), 0u) << refused;
  EXPECT_EQ(readNow("/posts/p3"), "null");
}

TEST_P(DatabaseContract, QueriesSelectAndOrderTheChildren) {
  // Texts that must reach the server whole: '&', '"', '/', spaces and
  // characters beyond ASCII.
  ASSERT_EQ(setNow("/items", R"({
    "a": {"score": 3, "tag": "x & y"},
    "b": {"score": 1, "tag": "say \"hi\""},
    "c": {"score": "text", "tag": "a/b"},
    "d": {"score": true, "tag": "x & y"},
    "e": {"tag": "caf\u00e9 au lait"},
    "f": {"score": 1, "meta": {"rank": 2}},
    "g": {"score": {"n": 1}},
    "h": {"score": false, "meta": {"rank": 1}},
    "1": {"score": 3},
    "b c": {"score": 2}
  })"),
            "ok");
  using Q = DatabaseQuery;
  struct Case {
    const char* name;
    Q query;
    const char* expected;
  };
  const Case cases[] = {
      {"by key", Q(), "1,a,b,b c,c,d,e,f,g,h"},
      {"by child: missing, false, true, numbers (ties by key), texts, objects", queryByChild("score"),
       "e,h,d,b,f,b c,1,a,c,g"},
      {"nested child path", queryByChild("meta/rank"), "1,a,b,b c,c,d,e,g,h,f"},
      {"startAt value and key", queryWith(queryByChild("score"), [&](Q& q) { q.start = queryBound("1", "f"); }),
       "f,b c,1,a,c,g"},
      {"endAt value and key", queryWith(queryByChild("score"), [&](Q& q) { q.end = queryBound("3", "1"); }),
       "e,h,d,b,f,b c,1"},
      {"equalTo", queryWith(queryByChild("score"), [&](Q& q) { q.start = q.end = queryBound("3"); }), "1,a"},
      {"equalTo null selects missing children",
       queryWith(queryByChild("score"), [&](Q& q) { q.start = q.end = queryBound("null"); }), "e"},
      {"equalTo a text with '&'",
       queryWith(queryByChild("tag"), [&](Q& q) { q.start = q.end = queryBound("\"x & y\""); }), "a,d"},
      {"equalTo a text with quotes",
       queryWith(queryByChild("tag"), [&](Q& q) { q.start = q.end = queryBound(R"("say \"hi\"")"); }), "b"},
      {"equalTo a text with '/'",
       queryWith(queryByChild("tag"), [&](Q& q) { q.start = q.end = queryBound("\"a/b\""); }), "c"},
      {"startAt a text beyond ASCII",
       queryWith(queryByChild("tag"), [&](Q& q) { q.start = queryBound("\"caf\u00e9\""); }), "e,b,a,d"},
      {"limitToFirst", queryWith(queryByChild("score"), [&](Q& q) { q.limitToFirst = 2; }), "e,h"},
      {"limitToLast", queryWith(queryByChild("score"), [&](Q& q) { q.limitToLast = 2; }), "c,g"},
      {"bounds then limitToFirst",
       queryWith(queryByChild("score"),
                 [&](Q& q) {
                   q.start = queryBound("true");
                   q.end = queryBound("3");
                   q.limitToFirst = 3;
                 }),
       "d,b,f"},
      {"by key with bounds",
       queryWith(Q(),
                 [&](Q& q) {
                   q.start = queryBound("\"b\"");
                   q.end = queryBound("\"d\"");
                 }),
       "b,b c,c,d"},
      {"by key, a bound with a space", queryWith(Q(), [&](Q& q) { q.start = q.end = queryBound("\"b c\""); }), "b c"},
      {"by key, limitToLast", queryWith(Q(), [&](Q& q) { q.limitToLast = 3; }), "f,g,h"},
      {"by value", queryWith(byValue(), [&](Q& q) { q.limitToFirst = 2; }), "1,a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A single read, and a listener's first value.
    std::string read = "pending", listened = "pending";
    database->getValue(
        pathOf("/items"), c.query, [&](const DatabaseSnapshot& s) { read = childKeys(s); },
        [&](const DatabaseError& error) { read = "cancelled: " + error.message; });
    auto handle = database->observe(
        pathOf("/items"), c.query, DatabaseEventType::Value,
        [&](const DatabaseEvent& event) { listened = childKeys(event.snapshot); },
        [&](const DatabaseError& error) { listened = "cancelled: " + error.message; });
    settleUntil([&] { return read != "pending" && listened != "pending"; });
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(listened, c.expected);
    database->removeObserver(handle);
  }
}

TEST_P(DatabaseContract, ListenerEventsFollowTheWrites) {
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
        {"b", "5", {}},
        {"c", "null", {"removed c", R"(value {"10":0,"b":5})"}}}},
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
    settleUntil([&] { return log.size() >= c.first.size(); });
    EXPECT_EQ(log, c.first);
    // Events come only while the loop turns: one that a step brings late,
    // or should not bring at all, shows in the next step's log (so no case
    // ends with a step that expects nothing).
    for (const auto& step : c.steps) {
      log.clear();
      ASSERT_EQ(setNow(std::string("/list/") + step.path, step.json), "ok");
      settleUntil([&] { return log.size() >= step.events.size(); });
      EXPECT_EQ(log, step.events) << step.path << " = " << step.json;
    }
    for (auto handle : handles) database->removeObserver(handle);
    ASSERT_EQ(setNow("/list", "null"), "ok");
  }
}

TEST_P(DatabaseContract, ListenersAddedDuringAWriteAndRemovedWithDeliveriesPending) {
  ASSERT_EQ(setNow("/n", "1"), "ok");
  std::vector<std::string> early, late;
  database->observe(pathOf("/n"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { early.push_back(describe(event)); });
  // Asked while the write is queued: the write's value comes last.
  database->set(pathOf("/n"), parseJSON("2"), nullptr);
  settleUntil([&] { return !early.empty() && early.back() == "value 2"; });
  if (GetParam() == BackendEngines::Mode::Embedded) {
    // The store answers in the order it was asked: first what was there.
    EXPECT_EQ(early, (std::vector<std::string>{"value 1", "value 2"}));
  } else {
    // The listener's stream and the write are two requests: the server may
    // take the write first, and the stream then starts with its value.
    EXPECT_TRUE(early == (std::vector<std::string>{"value 1", "value 2"}) ||
                early == std::vector<std::string>{"value 2"})
        << ::testing::PrintToString(early);
  }

  // A listener sharing the window gets its first value from it.
  auto handle = database->observe(pathOf("/n"), DatabaseQuery(), DatabaseEventType::Value,
                                  [&](const DatabaseEvent& event) { late.push_back(describe(event)); });
  settleUntil([&] { return !late.empty(); });
  EXPECT_EQ(late, std::vector<std::string>{"value 2"});
  // Removed while its delivery is on the way: nothing more arrives.
  database->set(pathOf("/n"), parseJSON("3"), nullptr);
  database->waitUntilIdle();
  database->removeObserver(handle);
  settleUntil([&] { return early.back() == "value 3"; });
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
  settleUntil([&] { return !once.empty(); });
  ASSERT_EQ(setNow("/n", "4"), "ok");
  settleUntil([&] { return early.back() == "value 4"; });
  EXPECT_EQ(once, std::vector<std::string>{"value 3"});
  EXPECT_EQ(early.back(), "value 4");
}

TEST_P(DatabaseContract, AnotherClientsWritesReachTheListeners) {
  std::vector<std::string> values;
  database->observe(pathOf("/shared"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settleUntil([&] { return !values.empty(); });
  backend->serverSet(pathOf("/shared"), parseJSON(R"({"from": "other"})"));
  settleUntil([&] { return values.size() >= 2; });
  EXPECT_EQ(values, (std::vector<std::string>{"null", R"({"from":"other"})"}));
}

TEST_P(DatabaseContract, ConnectionFollowsReachabilityAndHoldsOperations) {
  std::vector<std::string> connected, values;
  database->observe(pathOf("/.info/connected"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { connected.push_back(event.snapshot.value.toJSON()); });
  database->observe(pathOf("/items"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  settleUntil([&] { return !values.empty() && !connected.empty() && connected.back() == "true"; });
  if (GetParam() == BackendEngines::Mode::Embedded) {
    EXPECT_EQ(connected, std::vector<std::string>{"true"});
  } else {
    // Connected once the server first answered: false may come before.
    EXPECT_TRUE(connected == std::vector<std::string>{"true"} ||
                connected == (std::vector<std::string>{"false", "true"}))
        << ::testing::PrintToString(connected);
  }
  EXPECT_TRUE(database->isConnected());

  NetworkReachability::setReachable(false);
  settleUntil([&] { return connected.back() == "false"; });
  EXPECT_EQ(connected.back(), "false");
  const size_t connectedEvents = connected.size();
  std::vector<std::string> done;
  database->set(pathOf("/items/a"), parseJSON("1"), [&](DatabaseResult e) { done.push_back(e ? "error" : "a"); });
  database->set(pathOf("/items/b"), parseJSON("2"), [&](DatabaseResult e) { done.push_back(e ? "error" : "b"); });
  settle();
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(database->pendingWrites(), 2u);
  EXPECT_EQ(values, std::vector<std::string>{"null"});
  EXPECT_EQ(backend->serverRead(pathOf("/items")), "null");

  NetworkReachability::setReachable(true);
  settleUntil([&] { return done.size() >= 2 && values.back() == R"({"a":1,"b":2})"; });
  EXPECT_EQ(connected.size(), connectedEvents + 1);
  EXPECT_EQ(connected.back(), "true");
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(database->pendingWrites(), 0u);
  EXPECT_EQ(values.back(), R"({"a":1,"b":2})");
}

TEST_P(DatabaseContract, RecentQueriesAreTheReadsAndNewWatchesTheClientRan) {
  auto recent = [&] {
    std::vector<std::string> texts;
    for (const auto& query : database->recentQueries())
      texts.push_back(query.path.toString() + " " + query.query.description());
    return texts;
  };
  ASSERT_EQ(setNow("/people", R"({"a": {"score": 1}, "b": {"score": 9}})"), "ok");
  EXPECT_TRUE(database->recentQueries().empty());  // writes are no queries

  // The same read twice (the embedded store answers the first on its
  // thread, making an order index, the second from the main thread's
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
  std::string watched = "pending";
  const auto first = database->observe(pathOf("/people"), lastOne, DatabaseEventType::Value,
                                       [&](const DatabaseEvent& event) { watched = event.snapshot.value.toJSON(); });
  const auto second =
      database->observe(pathOf("/people"), lastOne, DatabaseEventType::ChildAdded, [](const DatabaseEvent&) {});
  settleUntil([&] { return watched != "pending"; });
  EXPECT_EQ(watched, R"({"b":{"score":9}})");
  // The client's own ".info" is no query.
  EXPECT_EQ(readNow("/.info/connected"), "true");

  // Offline, a read waits and is a query once it runs.
  NetworkReachability::setReachable(false);
  std::string offline = "pending";
  database->getValue(pathOf("/people"), byScoreFrom(9), [&](const DatabaseSnapshot& s) { offline = s.value.toJSON(); });
  settle();
  EXPECT_EQ(offline, "pending");
  EXPECT_EQ(recent().size(), 4U);
  NetworkReachability::setReachable(true);
  settleUntil([&] { return offline != "pending"; });
  EXPECT_EQ(offline, R"({"b":{"score":9}})");

  EXPECT_EQ(recent(), (std::vector<std::string>{"/people orderBy=score startAt=3", "/people orderBy=score startAt=3",
                                                "/people/a ", "/people orderBy=$key equalTo=\"b\" limitToLast=1",
                                                "/people orderBy=score startAt=9"}));
  database->removeObserver(first);
  database->removeObserver(second);

  // The last twenty are kept, the oldest dropped first.
  for (int n = 0; n < 25; ++n) readNow("/people/n" + std::to_string(n));
  const auto kept = recent();
  ASSERT_EQ(kept.size(), Database::RecentQueryCount);
  EXPECT_EQ(kept.front(), "/people/n5 ");
  EXPECT_EQ(kept.back(), "/people/n24 ");
}

TEST_P(DatabaseContract, RefusedWritesWriteNothingAndRefusedReadsAreCancelled) {
  open(R"({"rules": {"open": {".read": true, ".write": true}, "seen": {".read": true},
                      "users": {"$uid": {".read": "auth.uid === $uid", ".write": "auth.uid === $uid"}}}})");
  auto set = [&](const std::string& path, const std::string& json) {
    std::string result = "pending";
    database->set(pathOf(path), parseJSON(json), [&](DatabaseResult error) { result = resultText(error); });
    settleUntil([&] { return result != "pending"; });
    return result;
  };
  // What a value listener and a single read get: the value, or the refusal.
  auto read = [&](const std::string& path) {
    std::string listened = "pending", got = "pending";
    auto handle = database->observe(
        pathOf(path), DatabaseQuery(), DatabaseEventType::Value,
        [&](const DatabaseEvent& event) { listened = event.snapshot.value.toJSON(); },
        [&](const DatabaseError& error) { listened = "cancelled: " + error.message; });
    database->getValue(
        pathOf(path), DatabaseQuery(), [&](const DatabaseSnapshot& s) { got = s.value.toJSON(); },
        [&](const DatabaseError& error) { got = "cancelled: " + error.message; });
    settleUntil([&] { return listened != "pending" && got != "pending"; });
    database->removeObserver(handle);
    return std::make_pair(listened, got);
  };
  EXPECT_EQ(set("/open/a", "1"), "ok");
  EXPECT_EQ(set("/seen/a", "1"), Denied);
  EXPECT_EQ(set("/", R"({"open": {"b": 2}})"), Denied);  // a grant below opens no write above
  // An update is all or nothing: one refused path refuses it.
  EXPECT_EQ(updateNow("/", {{pathOf("open/c"), parseJSON("3")}, {pathOf("seen/c"), parseJSON("3")}}), Denied);
  EXPECT_EQ(read("/open"), std::make_pair(std::string(R"({"a":1})"), std::string(R"({"a":1})")));
  EXPECT_EQ(read("/seen"), std::make_pair(std::string("null"), std::string("null")));
  EXPECT_EQ(read("/"),
            std::make_pair(std::string("cancelled: Permission denied"), std::string("cancelled: Permission denied")));
  EXPECT_TRUE(database->listeners().empty());
  EXPECT_EQ(backend->serverRead(pathOf("/")), R"({"open":{"a":1}})");
  // The connection state is the client's own: always readable.
  EXPECT_EQ(read("/.info/connected").first, "true");
  // The signed-in user is an input of its own, read at each operation.
  EXPECT_EQ(set("/users/ada/name", "\"Ada\""), Denied);
  backend->signIn("ada");
  EXPECT_EQ(set("/seen/a", "1"), Denied);
  EXPECT_EQ(set("/users/ada/name", "\"Ada\""), "ok");
  EXPECT_EQ(set("/users/bob/name", "\"Ada\""), Denied);
  EXPECT_EQ(read("/users/ada"), std::make_pair(std::string(R"({"name":"Ada"})"), std::string(R"({"name":"Ada"})")));
  EXPECT_EQ(read("/users/bob").second, "cancelled: Permission denied");
  backend->signIn(std::nullopt);
  EXPECT_EQ(read("/users/ada").second, "cancelled: Permission denied");
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseContract, bothEngines(), engineTestName);

}  // namespace DatabaseContractTests
