// The hosted database's REST half on the wire: a loopback server that speaks
// the hosted protocols over an embedded project records each request, and
// its answers are compared with what the embedded store selects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"
#include "tests/SelfSignedTLSServer.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedDatabaseTests {

namespace {

/// A query in that order (by the child at `child` for Order::Child).
DatabaseQuery hostedQuery(DatabaseQuery::Order order, const char* child = "") {
  // The child path is set only for Order::Child; other orders ignore `child`.
  DatabaseQuery query;
  query.order = order;
  if (order == DatabaseQuery::Order::Child) query.childPath = pathOf(child);
  return query;
}

namespace fs = std::filesystem;
using Parameters = std::vector<std::pair<std::string, std::string>>;

// Anyone may read and write anywhere.
constexpr const char* OpenRules = R"({"rules": {".read": true, ".write": true}})";
// Reads and writes need a token the server accepts.
constexpr const char* SignedInRules = R"({"rules": {".read": "auth != null", ".write": "auth != null"}})";

/// Children with keys and texts that need encoding, and values to order by.
constexpr const char* Scores = R"({
  "k 1": {"score": 5, "name": "a&b", "meta": {"rank": 3}},
  "k2": {"score": 10, "name": "say \"hi\"", "meta": {"rank": 1}},
  "\u00e9t\u00e9": {"score": 5, "name": "x/y", "meta": {"rank": 2}},
  "k4": {"score": 7, "name": "caf\u00e9 au lait", "meta": {"rank": 4}},
  "k5": {"score": 10, "name": "a&b", "meta": {"rank": 5}}
})";

class HostedDatabaseTest : public ::testing::Test {
 protected:
  // Each test starts with the network reported reachable.
  HostedDatabaseTest() { NetworkReachability::setReachable(true); }
  // The database is reset before the server stops, and reachability is set back to true for the
  // next test.
  ~HostedDatabaseTest() override {
    database.reset();
    server.stop();
    NetworkReachability::setReachable(true);
  }

  // Can be called again after `server.stop()`; passing the old port in `options` brings the server
  // back at the same address.
  void startServer(const char* rules = OpenRules, HostedLoopbackServer::Options options = {}) {
    fs::create_directories(serverFolder.path / "demo-db");
    std::ofstream(serverFolder.path / "demo-db" / "database.rules.json") << rules;
    std::string error;
    ASSERT_TRUE(server.start(serverFolder.path.string(), "demo-db", &error, options)) << error;
  }

  /// The hosted database of the server, with `token` as the signed-in
  /// user's ID token (none: nobody is signed in).
  void open() {
    // The URL ends in a slash; requests must still come out as "/path.json".
    HostedDatabaseSettings settings;
    settings.databaseURL = server.baseURL() + "/";
    // Records each ask's forceRefresh flag. The reply is posted to the main loop and reads `token`
    // when it runs, so a test may set `token` after `open()`.
    settings.idToken = [this](bool forceRefresh, const HostedDatabaseSettings::TokenReply& reply) {
      tokenAsks.push_back(forceRefresh);
      RunLoop::main().post([this, forceRefresh, reply] {
        // Only a forced ask switches to `refreshedToken`, and only when one is set; otherwise the
        // same `token` is given again.
        if (forceRefresh && refreshedToken) token = *refreshedToken;
        reply(token, "");
      });
    };
    std::string error;
    database = HostedDatabase::openDatabase("demo-db", settings, &error);
    ASSERT_TRUE(database) << error;
    // Waits until opening is finished, then clears the log, so the tests count only their own
    // requests.
    ASSERT_TRUE(server.pumpUntil([&] { return !database->backend().isBusy(); }));
    server.clearRequests();
  }

  // Pumps until the client's backend reports no work.
  bool settled() {
    return server.pumpUntil([&] { return !database->backend().isBusy(); });
  }

  /// Writes on the server's own (embedded) database.
  void seed(const std::string& path, const std::string& json) {
    // Writes straight into the server's embedded database, not over the wire, so nothing appears
    // in the client's request log.
    bool done = false;
    server.database()->set(pathOf(path), parseJSON(json), [&](DatabaseResult) { done = true; });
    ASSERT_TRUE(server.pumpUntil([&] { return done; }));
  }

  /// The error's message, or "ok".
  std::string setNow(const std::string& path, const DatabaseValue& value) {
    // Returns "ok", the error's message, or "no answer" if the pump ran out.
    std::optional<std::string> result;
    database->set(pathOf(path), value, [&](DatabaseResult error) { result = error ? error->message : "ok"; });
    EXPECT_TRUE(server.pumpUntil([&] { return result.has_value(); }));
    return result.value_or("no answer");
  }

  struct Read {
    std::optional<DatabaseValue> value;
    std::optional<DatabaseError> error;
  };
  // Static and given both the server and a database, so the same query can be read from the client
  // and from the embedded store and the two answers compared.
  static Read readFrom(HostedLoopbackServer& server, Database& database, const std::string& path,
                       const DatabaseQuery& query) {
    Read read;
    bool answered = false;
    database.getValue(
        pathOf(path), query,
        [&](const DatabaseSnapshot& snapshot) {
          read.value = snapshot.value;
          answered = true;
        },
        [&](const DatabaseError& error) {
          read.error = error;
          answered = true;
        });
    EXPECT_TRUE(server.pumpUntil([&] { return answered; }));
    return read;
  }

  /// The requests of the database's own operations (not its probes).
  std::vector<HostedLoopbackServer::LoggedRequest> operations() const {
    // Leaves out requests that carry a shallow parameter, which the tests treat as connection
    // probes.
    std::vector<HostedLoopbackServer::LoggedRequest> found;
    for (auto& request : server.requests())
      if (!request.queryValue("shallow")) found.push_back(std::move(request));
    return found;
  }

  /// The request's query without its auth parameter.
  static Parameters withoutAuth(const HostedLoopbackServer::LoggedRequest& request) {
    // Keeps the other parameters in their order, so the comparison also checks the order they were
    // sent in.
    Parameters parameters;
    for (const auto& entry : request.query)
      if (entry.first != "auth") parameters.push_back(entry);
    return parameters;
  }

  ScopedTestFolder serverFolder{"hosted-db-server"};
  ManualMainLoop loop;
  HostedLoopbackServer server;
  std::shared_ptr<Database> database;
  // Unset means nobody is signed in, and the reply carries no token.
  std::optional<std::string> token;
  // Handed out only on a forced refresh, and only when set.
  std::optional<std::string> refreshedToken;
  std::vector<bool> tokenAsks;
};

// A bound's value as JSON, with an optional key for a bound that also names a key.
DatabaseQuery::Bound boundOf(const std::string& json, std::optional<std::string> key = std::nullopt) {
  return DatabaseQuery::Bound{parseJSON(json), std::move(key)};
}

}  // namespace

// A pure function test, with no server: each path segment is percent-encoded, the parameters
// follow in order, and auth comes last.
TEST(HostedDatabaseWire, EncodesLocationsParametersAndTokens) {
  struct Case {
    std::vector<std::string> keys;
    Parameters parameters;
    std::optional<std::string> token;
    std::string url;
  };
  // In the third case, "100%" becomes "100%25" and "x&y=1" becomes "x%26y%3D1"; each segment is
  // encoded on its own.
  const std::vector<Case> cases = {
      {{}, {}, std::nullopt, "https://db.example/.json"},
      {{"data", "m"}, {}, std::nullopt, "https://db.example/data/m.json"},
      {{"a b", "\xC3\xA9t\xC3\xA9", "x&y=1", "100%"},
       {},
       std::nullopt,
       "https://db.example/a%20b/%C3%A9t%C3%A9/x%26y%3D1/100%25.json"},
      {{"data"},
       {{"orderBy", "\"$key\""}, {"equalTo", "\"a&b \\\"c\\\"/d \xC3\xA9\""}},
       std::nullopt,
       "https://db.example/data.json?orderBy=%22%24key%22&equalTo=%22a%26b%20%5C%22c%5C%22%2Fd%20%C3%A9%22"},
      {{}, {}, "t/k+=?&", "https://db.example/.json?auth=t%2Fk%2B%3D%3F%26"},
      {{"d"},
       {{"orderBy", "\"score\""}, {"limitToLast", "2"}},
       "tok",
       "https://db.example/d.json?orderBy=%22score%22&limitToLast=2&auth=tok"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HostedDatabase::requestURL("https://db.example", DatabasePath(c.keys), c.parameters, c.token), c.url);
  // The base's trailing slash is not doubled.
  EXPECT_EQ(HostedDatabase::locationURL("https://db.example/", pathOf("a/b")), "https://db.example/a/b.json");
}

// How each query becomes REST parameters.
TEST(HostedDatabaseWire, SaysEachQueryAsTheRestParameters) {
  using Order = DatabaseQuery::Order;
  struct Case {
    const char* name;
    DatabaseQuery query;
    Parameters parameters;
  };
  std::vector<Case> cases;
  cases.push_back({"everything", DatabaseQuery(), {}});
  // Ordering by a child with no bounds or limits sends nothing, since the whole location is asked
  // for anyway.
  cases.push_back({"ordered by a child, nothing left out", hostedQuery(Order::Child, "score"), {}});
  {
    DatabaseQuery q = hostedQuery(Order::Key);
    q.limitToFirst = 2;
    cases.push_back({"key order with a limit", q, {{"orderBy", "\"$key\""}, {"limitToFirst", "2"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "meta/rank");
    q.start = boundOf("2");
    q.end = boundOf("4");
    q.limitToLast = 1;
    cases.push_back({"child path bounds",
                     q,
                     {{"orderBy", "\"meta/rank\""}, {"startAt", "2"}, {"endAt", "4"}, {"limitToLast", "1"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Value);
    q.start = q.end = boundOf("\"a&b\"");
    // Equal start and end bounds become a single equalTo.
    cases.push_back({"equal bounds", q, {{"orderBy", "\"$value\""}, {"equalTo", "\"a&b\""}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "score");
    q.start = boundOf("5", "k2");
    q.limitToFirst = 2;
    // A start bound that names a key sends only the value, and the limit is left out too.
    cases.push_back({"a keyed bound: the value alone, no limit", q, {{"orderBy", "\"score\""}, {"startAt", "5"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "score");
    q.start = q.end = boundOf("10", "k5");
    // Equal bounds that name keys stay as startAt and endAt, not equalTo.
    cases.push_back({"equal keyed bounds", q, {{"orderBy", "\"score\""}, {"startAt", "10"}, {"endAt", "10"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Key);
    q.start = boundOf("\"k2\"");
    cases.push_back({"key order bound", q, {{"orderBy", "\"$key\""}, {"startAt", "\"k2\""}}});
  }
  for (const auto& c : cases) EXPECT_EQ(HostedDatabase::queryParameters(c.query), c.parameters) << c.name;
}

// Sets the token after opening; the token callback reads it when each request is made.
TEST_F(HostedDatabaseTest, WritesArePutsAndUpdatesOnePatchAtTheRoot) {
  startServer();
  open();
  token = server.issueIdToken("writer");
  // A write of one location is a PUT; its key is one encoded segment.
  EXPECT_EQ(setNow("data/k 1/\xC3\xA9&x", parseJSON(R"({"n": 1, "t": "a/b \"q\""})")), "ok");
  // An update is one PATCH at the root, its paths relative to it.
  std::optional<std::string> updated;
  // The update's paths, under "data", are sent as root-relative keys, such as "data/m/a".
  database->update(pathOf("data"), {{pathOf("m/a"), parseJSON("1")}, {pathOf("m/b/c"), parseJSON("\"x\"")}},
                   [&](DatabaseResult error) { updated = error ? error->message : "ok"; });
  ASSERT_TRUE(server.pumpUntil([&] { return updated.has_value(); }));
  EXPECT_EQ(*updated, "ok");
  // A removal is a PUT of null.
  EXPECT_EQ(setNow("data/m/a", DatabaseValue()), "ok");

  auto sent = operations();
  ASSERT_EQ(sent.size(), 3u);
  struct Expected {
    const char* method;
    const char* path;
    const char* body;
  };
  const Expected expected[] = {
      {"PUT", "/data/k 1/\xC3\xA9&x.json", R"({"n":1,"t":"a/b \"q\""})"},
      {"PATCH", "/.json", R"({"data/m/a":1,"data/m/b/c":"x"})"},
      {"PUT", "/data/m/a.json", "null"},
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].method, expected[i].method) << i;
    EXPECT_EQ(sent[i].path, expected[i].path) << i;
    // Bodies are compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(parseJSON(sent[i].body), parseJSON(expected[i].body)) << i;
    // Every operation carries the signed-in token.
    EXPECT_EQ(sent[i].queryValue("auth"), token) << i;
    EXPECT_EQ(sent[i].header("Content-Type"), "application/json") << i;
  }
  // The server stored the encoded key "k 1" and the non-ASCII key as their decoded text.
  EXPECT_EQ(readFrom(server, *server.database(), "data", DatabaseQuery()).value,
            parseJSON(R"({"k 1": {"\u00e9&x": {"n": 1, "t": "a/b \"q\""}}, "m": {"b": {"c": "x"}}})"));
  EXPECT_EQ(database->pendingWrites(), 0u);
}

// With a required path, the update first GETs that path. If nothing is stored there, the update
// fails with WriteFailed and no PATCH is sent.
TEST_F(HostedDatabaseTest, ARequiredPathIsReadFirstAndNothingIsSentWithoutIt) {
  startServer();
  open();
  seed("data/m/k1", R"({"class": "m", "n": 1})");
  struct Case {
    const char* required;
    const char* result;
    std::vector<std::string> methods;
  };
  const Case cases[] = {
      {"data/m/k1/class", "ok", {"GET", "PATCH"}},
      {"data/m/k2/class", "Nothing is stored at the required path: /data/m/k2/class", {"GET"}},
  };
  for (const auto& c : cases) {
    server.clearRequests();
    std::optional<DatabaseResult> result;
    database->update(
        pathOf("data/m"), {{pathOf("k1/n"), parseJSON("2")}, {pathOf("k2/n"), parseJSON("3")}},
        [&](DatabaseResult error) { result = error; }, pathOf(c.required));
    // Counted as pending at once, before the loop runs the first GET.
    EXPECT_EQ(database->pendingWrites(), 1u);
    ASSERT_TRUE(server.pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->has_value() ? (*result)->message : "ok", c.result) << c.required;
    // Only a failed update has a code to check.
    if (result->has_value()) { EXPECT_EQ((*result)->code, DatabaseError::WriteFailed); }
    auto sent = operations();
    std::vector<std::string> methods;
    for (const auto& request : sent) methods.push_back(request.method);
    EXPECT_EQ(methods, c.methods) << c.required;
    ASSERT_FALSE(sent.empty());
    // The first request is always the read of the required path.
    EXPECT_EQ(sent.front().path, "/" + std::string(c.required) + ".json");
    EXPECT_EQ(database->pendingWrites(), 0u);
  }
  // The first update went through, the second not at all.
  EXPECT_EQ(readFrom(server, *server.database(), "data/m", DatabaseQuery()).value,
            parseJSON(R"({"k1": {"class": "m", "n": 2}, "k2": {"n": 3}})"));
}

// Each query is read from the client and from the embedded store; the answers and their order must
// match, and exactly one GET goes out, with the listed parameters.
TEST_F(HostedDatabaseTest, ReadsSayTheQueryAndSelectAsTheEmbeddedStore) {
  startServer();
  open();
  seed("scores", Scores);
  using Order = DatabaseQuery::Order;
  struct Case {
    const char* name;
    DatabaseQuery query;
    Parameters sent;
  };
  std::vector<Case> cases;
  cases.push_back({"everything", DatabaseQuery(), {}});
  {
    DatabaseQuery q = hostedQuery(Order::Child, "score");
    // By score the children are 5, 5, 7, 10, 10, so the last three are k4 (7), k2 (10) and k5
    // (10).
    q.limitToLast = 3;
    cases.push_back({"the last three by score", q, {{"orderBy", "\"score\""}, {"limitToLast", "3"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "name");
    q.start = q.end = boundOf("\"a&b\"");
    cases.push_back({"equal to a text with &", q, {{"orderBy", "\"name\""}, {"equalTo", "\"a&b\""}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "name");
    q.start = q.end = boundOf("\"say \\\"hi\\\"\"");
    cases.push_back({"equal to a text with quotes", q, {{"orderBy", "\"name\""}, {"equalTo", "\"say \\\"hi\\\"\""}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "name");
    q.start = boundOf("\"caf\xC3\xA9 au lait\"");
    q.end = boundOf("\"x/y\"");
    cases.push_back({"non-ASCII text, a space and a slash",
                     q,
                     {{"orderBy", "\"name\""}, {"startAt", "\"caf\xC3\xA9 au lait\""}, {"endAt", "\"x/y\""}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "meta/rank");
    q.limitToFirst = 2;
    cases.push_back({"a nested child", q, {{"orderBy", "\"meta/rank\""}, {"limitToFirst", "2"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Key);
    q.start = boundOf("\"k 1\"");
    q.limitToFirst = 2;
    cases.push_back(
        {"keys from one with a space", q, {{"orderBy", "\"$key\""}, {"startAt", "\"k 1\""}, {"limitToFirst", "2"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "score");
    // The server is sent only startAt 5, yet the answer matches the store's, so the key bound and
    // the limit are applied on the client.
    q.start = boundOf("5", "k2");
    q.limitToFirst = 2;
    cases.push_back({"a keyed bound is selected here", q, {{"orderBy", "\"score\""}, {"startAt", "5"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Child, "score");
    q.end = boundOf("10", "k2");
    q.limitToLast = 2;
    cases.push_back({"a keyed end bound, the last two", q, {{"orderBy", "\"score\""}, {"endAt", "10"}}});
  }
  {
    DatabaseQuery q = hostedQuery(Order::Value);
    q.limitToLast = 1;
    cases.push_back({"by value", q, {{"orderBy", "\"$value\""}, {"limitToLast", "1"}}});
  }
  for (const auto& c : cases) {
    server.clearRequests();
    Read hosted = readFrom(server, *database, "scores", c.query);
    // The same query on the server's own store gives the expected answer.
    Read embedded = readFrom(server, *server.database(), "scores", c.query);
    ASSERT_FALSE(hosted.error) << c.name << ": " << hosted.error->message;
    ASSERT_TRUE(embedded.value) << c.name;
    EXPECT_EQ(hosted.value, embedded.value) << c.name << ": " << hosted.value->toJSON();
    // In the same order, as the listeners see it.
    std::vector<std::string> hostedKeys, embeddedKeys;
    // The order that `ordered` gives, so ties in the order value are compared too.
    for (const auto& child : c.query.ordered(*hosted.value)) hostedKeys.push_back(child.first);
    for (const auto& child : c.query.ordered(*embedded.value)) embeddedKeys.push_back(child.first);
    EXPECT_EQ(hostedKeys, embeddedKeys) << c.name;
    auto sent = operations();
    // Exactly one request per read: no retries, and probes are already filtered out.
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/scores.json");
    EXPECT_EQ(withoutAuth(sent[0]), c.sent) << c.name;
  }
}

// With no one signed in, a read and a write are refused with PermissionDenied. A query the server
// rejects is ReadFailed with the server's text, and a write it rejects is WriteFailed.
TEST_F(HostedDatabaseTest, RefusalsAreTheClientsErrors) {
  startServer(SignedInRules);
  open();
  // Nobody signed in: the rules refuse (401).
  EXPECT_EQ(setNow("data/x", parseJSON("1")), "Permission denied");
  // The read's refusal keeps the server's text "Permission denied".
  Read refused = readFrom(server, *database, "data", DatabaseQuery());
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->code, DatabaseError::PermissionDenied);
  EXPECT_EQ(refused.error->message, "Permission denied");

  // A query the server refuses (400) reaches the read's cancel with its text.
  token = server.issueIdToken("u1");
  DatabaseQuery byKey;
  byKey.start = boundOf("5");  // ordered by key, a bound must be a text
  ::testing::internal::CaptureStderr();
  Read badQuery = readFrom(server, *database, "data", byKey);
  // Standard error is read before the checks, which ends the capture whether or not they pass.
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(badQuery.error);
  EXPECT_EQ(badQuery.error->code, DatabaseError::ReadFailed);
  EXPECT_EQ(badQuery.error->message, "orderBy \"$key\" must be combined with string values");
  // Exactly one log line, with the path and the server's text.
  EXPECT_EQ(logged, "Hosted database: a read of /data failed: orderBy \"$key\" must be combined with string values\n");
  EXPECT_EQ(setNow("data/x", parseJSON("1")), "ok");

  // A write the server refuses (400) fails with its text.
  std::optional<DatabaseResult> refusedWrite;
  // Goes straight to the backend, because Database::checkWrite refuses ".sv": "increment", as
  // shown further below; this way the server's own 400 is reached.
  database->backend().write({{pathOf("data/y"), parseJSON(R"({".sv": "increment"})")}},
                            [&](DatabaseResult error) { refusedWrite = error; });
  ASSERT_TRUE(server.pumpUntil([&] { return refusedWrite.has_value(); }));
  ASSERT_TRUE(refusedWrite->has_value());
  EXPECT_EQ((*refusedWrite)->code, DatabaseError::WriteFailed);
  EXPECT_EQ((*refusedWrite)->message, "Invalid data; couldn't parse server value.");
}

// An expired token gets a 401; one forced refresh and a retry with the new token succeed.
TEST_F(HostedDatabaseTest, ARefusedTokenIsRefreshedOnceThenDenied) {
  startServer(SignedInRules);
  open();
  token = server.issueIdToken("u1");
  server.expireIdTokens();
  refreshedToken = server.issueIdToken("u1");
  tokenAsks.clear();
  EXPECT_EQ(setNow("data/x", parseJSON("1")), "ok");
  // One plain ask, then one forced ask after the 401.
  EXPECT_EQ(tokenAsks, (std::vector<bool>{false, true}));
  auto sent = operations();
  ASSERT_EQ(sent.size(), 2u);
  // The retry used a different token from the first attempt.
  EXPECT_NE(sent[0].queryValue("auth"), sent[1].queryValue("auth"));
  EXPECT_EQ(sent[1].queryValue("auth"), refreshedToken);

  // A refreshed token that is refused too: denied, no third try.
  server.expireIdTokens();
  // With no refreshed token, the forced ask returns the same expired token, so the retry is
  // refused too.
  refreshedToken.reset();
  server.clearRequests();
  tokenAsks.clear();
  Read denied = readFrom(server, *database, "data", DatabaseQuery());
  ASSERT_TRUE(denied.error);
  EXPECT_EQ(denied.error->code, DatabaseError::PermissionDenied);
  EXPECT_EQ(tokenAsks, (std::vector<bool>{false, true}));
  // Two GETs: the first try and one retry, no third.
  EXPECT_EQ(operations().size(), 2u);
}

// A timestamp placeholder is sent as is and the server fills in its own time. Database::checkWrite
// accepts the placeholder only when its third argument is true.
TEST_F(HostedDatabaseTest, ServerTimestampsGoToTheServerAsPlaceholders) {
  startServer();
  open();
  // Only the date moves: no timer falls due (the server's keep-alive among
  // them), so the loop never steps its clock back through their due times
  // while the server's thread stamps the write, and the stamp is the date
  // the write is made at.
  loop.clock->setDate(1000);
  auto object = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("at"),
       std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
           {NSString::stringWithUTF8String(".sv"), NSString::stringWithUTF8String("timestamp")}})}});
  // Without a time the placeholder stays; with one it is that time.
  auto kept = DatabaseObjects::toValue(object, std::nullopt);
  // With no time given, the ".sv" object is kept as a placeholder.
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, parseJSON(R"({"at": {".sv": "timestamp"}})"));
  // Given a time, the placeholder is replaced by it, here 42.
  EXPECT_EQ(DatabaseObjects::toValue(object, 42), parseJSON(R"({"at": 42})"));

  // Sent from the client, which may carry the placeholder.
  EXPECT_EQ(setNow("data/t", *kept), "ok");
  auto sent = operations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(parseJSON(sent[0].body), parseJSON(R"({"at": {".sv": "timestamp"}})"));
  Read stored = readFrom(server, *server.database(), "data/t/at", DatabaseQuery());
  ASSERT_TRUE(stored.value);
  // The server stamped it from the date of 1000 set on the loop's clock, worked through this
  // expression.
  EXPECT_EQ(stored.value->numberValue(), (978307200.0 + 1000) * 1000);
  // Only the exact placeholder passes the check; ".sv" stays refused
  // elsewhere, and the embedded store refuses it whole.
  EXPECT_FALSE(Database::checkWrite(pathOf("a"), *kept, true));
  EXPECT_TRUE(Database::checkWrite(pathOf("a"), *kept, false));
  // A truthy result is a refusal: any other ".sv" object is refused, and so is a placeholder with
  // extra keys.
  EXPECT_TRUE(Database::checkWrite(pathOf("a"), parseJSON(R"({".sv": "increment"})"), true));
  EXPECT_TRUE(Database::checkWrite(pathOf("a"), parseJSON(R"({".sv": "timestamp", "b": 1})"), true));
}

// When the server stops, a write fails with Disconnected and .info/connected turns false. Back at
// the same port, the server is found again by one shallow GET of the root, sent a second later on
// the loop's clock.
TEST_F(HostedDatabaseTest, LosingTheServerIsUnavailableAndAProbeFindsItAgain) {
  startServer();
  open();
  EXPECT_TRUE(database->isConnected());
  std::vector<bool> connected;
  database->observe(pathOf(".info/connected"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { connected.push_back(event.snapshot.value.boolValue()); });
  ASSERT_TRUE(server.pumpUntil([&] { return !connected.empty(); }));
  const int port = server.port();
  // Stopped while the database is connected; the next operation finds the server gone.
  server.stop();

  std::optional<DatabaseResult> result;
  database->set(pathOf("data/x"), parseJSON("1"), [&](DatabaseResult error) { result = error; });
  ASSERT_TRUE(server.pumpUntil([&] { return result.has_value(); }));
  ASSERT_TRUE(result->has_value());
  // Disconnected, unlike the TLS case at the end, where a refused certificate gives Unavailable.
  EXPECT_EQ((*result)->code, DatabaseError::Disconnected);
  EXPECT_FALSE(database->isConnected());
  EXPECT_EQ(connected, (std::vector<bool>{true, false}));

  // The server comes back where it was; the probe after a second finds it.
  HostedLoopbackServer::Options options;
  options.port = port;
  startServer(OpenRules, options);
  ASSERT_TRUE(settled());
  // No probe has gone out yet: its timer is due only after the clock moves.
  EXPECT_TRUE(operations().empty());
  EXPECT_TRUE(server.requests().empty());
  // One second brings the first probe.
  loop.clock->advance(1);
  ASSERT_TRUE(server.pumpUntil([&] { return database->isConnected(); }));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/.json");
  // A probe is a shallow read of the root, which `operations()` leaves out.
  EXPECT_EQ(requests[0].queryValue("shallow"), "true");
  EXPECT_EQ(connected, (std::vector<bool>{true, false, true}));
}

// Probes back off by doubling: after 1 s, then 2 s, then 4 s, with none in between.
TEST_F(HostedDatabaseTest, TheProbeBacksOffWhileTheServerIsAway) {
  startServer();
  open();
  const int port = server.port();
  server.stop();
  EXPECT_NE(setNow("data/x", parseJSON("1")), "ok");
  EXPECT_FALSE(database->isConnected());
  // Probes 1 s and then 2 s later find nobody.
  for (double wait : {1.0, 2.0}) {
    // Each wait is exactly the next probe's delay, and each of these probes fails.
    loop.clock->advance(wait);
    ASSERT_TRUE(settled());
    EXPECT_FALSE(database->isConnected());
  }
  // The server is back: nothing asks before the next probe, 4 s after the
  // last (a probe every second would have come three times by then).
  HostedLoopbackServer::Options options;
  options.port = port;
  startServer(OpenRules, options);
  // 0.01 short of the third probe's 4 s: nothing has been sent.
  loop.clock->advance(3.99);
  ASSERT_TRUE(settled());
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(database->isConnected());
  // The remaining 0.01 brings the probe, which finds the server again.
  loop.clock->advance(0.01);
  ASSERT_TRUE(server.pumpUntil([&] { return database->isConnected(); }));
  EXPECT_EQ(server.requests().size(), 1u);
}

// Six sets of one location, then a read, reach the server in the order asked, and their callbacks
// run in that order.
TEST_F(HostedDatabaseTest, WritesAskedTogetherReachTheServerInOrder) {
  startServer();
  open();
  std::vector<std::string> done;
  // `i` is captured by value, so each callback reports its own number.
  for (int i = 1; i <= 6; ++i)
    database->set(pathOf("data/a"), DatabaseValue::number(i), [&done, i](DatabaseResult error) {
      done.push_back(std::to_string(i) + (error ? " " + error->message : ""));
    });
  // A read asked after them sees the last.
  Read read = readFrom(server, *database, "data/a", DatabaseQuery());
  EXPECT_EQ(read.value, DatabaseValue::number(6));
  // Every write finished before the read was answered.
  EXPECT_EQ(done, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(database->pendingWrites(), 0u);
  std::vector<std::string> sent;
  for (const auto& request : operations()) sent.push_back(request.method + " " + request.body);
  // The GET has no body, so its line is "GET " with a trailing space.
  EXPECT_EQ(sent, (std::vector<std::string>{"PUT 1", "PUT 2", "PUT 3", "PUT 4", "PUT 5", "PUT 6", "GET "}));
}

// While a listener's stream is open, its connection attempts decide .info/connected. While the
// server is away, no shallow probe is sent.
TEST_F(HostedDatabaseTest, WhileAListenerStreamsItsStreamTellsTheConnection) {
  startServer();
  open();
  seed("data/a", "1");
  std::vector<std::string> values;
  std::vector<bool> connected;
  database->observe(pathOf("data"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { values.push_back(event.snapshot.value.toJSON()); });
  database->observe(pathOf(".info/connected"), DatabaseQuery(), DatabaseEventType::Value,
                    [&](const DatabaseEvent& event) { connected.push_back(event.snapshot.value.boolValue()); });
  ASSERT_TRUE(server.pumpUntil([&] { return !values.empty() && server.openStreams() == 1; }));
  EXPECT_EQ(values, (std::vector<std::string>{R"({"a":1})"}));
  // The loop's clock goes on a second at a time while `done` is not true.
  auto advanceUntil = [&](const std::function<bool()>& done) {
    // At most 120 one-second steps; each step pumps for 0.2 or until `done` is true.
    for (int second = 0; second < 120 && !done(); ++second) {
      loop.clock->advance(1);
      server.pumpUntil(done, 0.2);
    }
    return done();
  };
  const int port = server.port();
  server.stop();
  // The dropped stream alone turns connected to false.
  ASSERT_TRUE(advanceUntil([&] { return !database->isConnected(); }));
  EXPECT_EQ(connected, (std::vector<bool>{true, false}));

  HostedLoopbackServer::Options options;
  options.port = port;
  startServer(OpenRules, options);
  seed("data/a", "2");
  // The stream reconnects and shows the value seeded while it was away.
  ASSERT_TRUE(advanceUntil([&] { return database->isConnected() && values.back() == R"({"a":2})"; }));
  EXPECT_EQ(connected, (std::vector<bool>{true, false, true}));
  // The stream's own attempts told it: no probe went meanwhile.
  for (const auto& request : server.requests()) EXPECT_FALSE(request.queryValue("shallow")) << request.path;
}

// The token must not appear in standard error, whether the failure is a refusal, a failed refresh,
// an unreachable server or a probe.
TEST_F(HostedDatabaseTest, TheTokenNeverReachesStandardError) {
  startServer(SignedInRules);
  open();
  const std::string secret = server.issueIdToken("u1");
  token = secret;
  refreshedToken = "refreshed-" + secret;  // unknown to the server: denied
  ::testing::internal::CaptureStderr();
  server.expireIdTokens();
  // The refreshed token is unknown to the server too, so the write is denied after one retry.
  EXPECT_EQ(setNow("data/x", parseJSON("1")), "Permission denied");
  server.stop();
  // With the server stopped, this write fails without reaching it.
  EXPECT_NE(setNow("data/x", parseJSON("2")), "ok");
  Read failed = readFrom(server, *database, "data", DatabaseQuery());
  loop.clock->advance(1);
  settled();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed.error);
  // The secret does not appear anywhere in what was logged.
  EXPECT_EQ(log.find(secret), std::string::npos) << log;
  EXPECT_NE(log.find("cannot be reached"), std::string::npos) << log;
}

// A server whose TLS certificate is refused fails each read and write with Unavailable, but the
// database stays connected and no probe starts.
TEST_F(HostedDatabaseTest, ARefusedCertificateFailsEachOperationAndIsNoLostServer) {
  SelfSignedTLSServer untrusted;
  ASSERT_TRUE(untrusted.isValid());
  startServer();  // pumps the main loop
  HostedDatabaseSettings settings;
  settings.databaseURL = untrusted.url("/");
  std::string error;
  database = HostedDatabase::openDatabase("demo-db", settings, &error);
  ASSERT_TRUE(database) << error;
  ASSERT_TRUE(settled());

  ::testing::internal::CaptureStderr();
  Read read = readFrom(server, *database, "data", DatabaseQuery());
  const std::string written = setNow("data/x", parseJSON("1"));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(read.error);
  // Not Disconnected, which the records answer as offline.
  EXPECT_EQ(read.error->code, DatabaseError::Unavailable);
  EXPECT_NE(read.error->message.find("TLS certificate is refused"), std::string::npos) << read.error->message;
  EXPECT_NE(written.find("TLS certificate is refused"), std::string::npos) << written;
  // Still connected: a refused certificate does not count as a lost server.
  EXPECT_TRUE(database->isConnected());
  EXPECT_NE(logged.find("Hosted database: a read of /data failed: The database server cannot be used: the server's TLS "
                        "certificate is refused: "),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("Hosted database: a write to /data/x failed: "), std::string::npos) << logged;
  EXPECT_EQ(logged.find("cannot be reached"), std::string::npos) << logged;
  // The untrusted server answered no request, since each connection was refused before any request
  // was sent.
  EXPECT_EQ(untrusted.answered(), 0);
}

}  // namespace HostedDatabaseTests
