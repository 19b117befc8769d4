// The hosted database's listeners: a Database whose watches are kept by
// HostedDatabaseStreams, against the loopback server's event streams over
// an embedded project (and a small event-stream server of the test's own
// for answers the loopback server never gives).
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseBackend.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Firebase/Database/HostedDatabaseStreams.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedDatabaseStreamTests {

// Written into the project before the server starts. Anyone may read and write /public, but
// /users/$uid only with a token whose uid is that key, so a watch of /users/u2 with no one signed
// in is refused.
constexpr const char* Rules = R"({"rules": {
  "public": {".read": true, ".write": true},
  "users": {"$uid": {".read": "auth.uid === $uid", ".write": "auth.uid === $uid"}}
}})";

/// A backend that only watches, through the streams; its writes and reads
/// go to the embedded store beside the server.
class StreamsBackend : public DatabaseBackend {
 public:
  // The third argument records each report of whether the server was reached, in order, so a test
  // can compare the whole history with {true} or {false}.
  StreamsBackend(HostedDatabaseSettings settings, Events events)
      : streams(std::move(settings), std::move(events), [this](bool reached) { reachedServer.push_back(reached); }) {}

  // Fails by posting to the main loop rather than calling `done` at once, so the caller's callback
  // runs on a later turn of the loop, as a network answer would.
  void write(Write, WriteDone done, std::optional<DatabasePath>) override {
    RunLoop::main().post([done] { done(DatabaseError{DatabaseError::Unavailable, "not here"}); });
  }
  void read(DatabasePath, DatabaseQuery, ReadDone done) override {
    RunLoop::main().post([done] { done(DatabaseValue(), DatabaseError{DatabaseError::Unavailable, "not here"}); });
  }
  // The watch id the Database gives is passed on unchanged, and `unwatch` below stops the same id,
  // so the streams keep their own table of watches.
  void watch(uint64_t watch, DatabasePath path, DatabaseQuery query) override {
    streams.watch(watch, std::move(path), std::move(query));
  }
  void unwatch(uint64_t watch) override { streams.unwatch(watch); }
  size_t pendingWrites() const override { return 0; }
  bool waitUntilIdle() override { return false; }
  // Busy while the streams are settling; the tests see this stay true while a dropped stream waits
  // out its backoff, and `settled()` waits for it to clear.
  bool isBusy() const override { return streams.isSettling(); }

  HostedDatabaseStreams streams;
  // One entry per call of the streams' reached callback, kept for the whole life of the backend.
  std::vector<bool> reachedServer;
};

/// What one listener was told, as "added a=1", "value {...}", "cancel ...".
struct Heard {
  std::vector<std::string> lines;
  void clear() { lines.clear(); }
  // Counts exact matches only, so a test can check a line was told once and not repeated after a
  // reconnect.
  size_t count(const std::string& line) const { return std::count(lines.begin(), lines.end(), line); }
};

// The key and the value's JSON make each line unique enough that tests can compare whole sequences
// of events.
std::string streamTestEventLine(const DatabaseEvent& event) {
  switch (event.type) {
    case DatabaseEventType::ChildAdded: return "added " + event.snapshot.key() + "=" + event.snapshot.value.toJSON();
    case DatabaseEventType::ChildChanged:
      return "changed " + event.snapshot.key() + "=" + event.snapshot.value.toJSON();
    case DatabaseEventType::ChildRemoved: return "removed " + event.snapshot.key();
    // Value events, and any other type, fall here, so a Value listener's line carries the whole
    // snapshot's JSON.
    default: return "value " + event.snapshot.value.toJSON();
  }
}

class HostedDatabaseStreamTest : public ::testing::Test {
 protected:
  // The rules file goes into the folder given to `start`, so it must be written first; a failed
  // start is reported through `error` without stopping the fixture.
  HostedDatabaseStreamTest() {
    NetworkReachability::setReachable(true);
    std::filesystem::create_directories(folder.path / "demo-hosted");
    std::ofstream(folder.path / "demo-hosted" / "database.rules.json") << Rules;
    std::string error;
    EXPECT_TRUE(server.start(folder.path.string(), "demo-hosted", &error)) << error;
  }
  // The database goes first, so its backend and streams are gone before the server they talk to
  // stops.
  ~HostedDatabaseStreamTest() override {
    database.reset();
    server.stop();
  }

  /// The client's database, whose listeners stream from `url`.
  void open(const std::string& url) {
    HostedDatabaseSettings settings;
    settings.databaseURL = url;
    // Each ask records its forceRefresh flag. Signed out gives no token; `refusedToken` gives one
    // the server rejects. Otherwise a new server token is issued only on a forced refresh or the
    // first ask, so unforced asks reuse the last one.
    settings.idToken = [this](bool forceRefresh, const HostedDatabaseSettings::TokenReply& reply) {
      tokenAsks.push_back(forceRefresh);
      // The reply is posted rather than called, so the backend never sees its token arrive inside
      // its own request for it.
      if (!uid) return RunLoop::main().post([reply] { reply(std::nullopt, ""); });
      if (refusedToken) token = "not-a-token";
      else if (forceRefresh || token.empty()) token = server.issueIdToken(*uid);
      // The token is captured by value here, so a later change to `token` cannot alter a reply
      // already on its way.
      RunLoop::main().post([reply, given = token] { reply(given, ""); });
    };
    std::string error;
    // The factory runs inside `openWith`; it keeps a raw pointer to the backend it makes, while
    // the database owns the backend.
    database = Database::openWith(
        "demo-hosted",
        [&](DatabaseBackend::Events events) {
          auto made = std::make_unique<StreamsBackend>(settings, std::move(events));
          backend = made.get();
          return made;
        },
        &error);
    ASSERT_TRUE(database) << error;
  }
  Database::Handle listen(const std::string& path, DatabaseEventType type, Heard& heard,
                          const DatabaseQuery& query = DatabaseQuery()) {
    // Every callback appends to `heard`, and a cancel is told as "cancel <code> <message>", so
    // tests compare the error code and text in one string.
    return database->observe(
        pathOf(path), query, type,
        [&heard](const DatabaseEvent& event) { heard.lines.push_back(streamTestEventLine(event)); },
        [&heard](const DatabaseError& error) {
          heard.lines.push_back("cancel " + std::to_string(error.code) + " " + error.message);
        });
  }
  // Goes straight to the embedded store behind the server and pumps until the write completes, so
  // the client's streams see it only as the server's events.
  void writeOnServer(const std::string& path, const std::string& json) {
    // As the owner of /users/u1 (the rules let anyone write /public).
    bool done = false;
    server.database()->setAuth(DatabaseAuth{"u1"});
    server.database()->set(pathOf(path), parseJSON(json), [&](DatabaseResult result) {
      EXPECT_FALSE(result) << result->message;
      done = true;
    });
    server.database()->setAuth(std::nullopt);
    server.pumpUntil([&] { return done; });
  }
  // The pump stops as soon as the line has been heard at least once, or when the limit of 10 runs
  // out.
  bool hears(const Heard& heard, const std::string& line) {
    return server.pumpUntil([&] { return heard.count(line) > 0; }, 10);
  }
  bool settled() {
    // Watches the streams themselves, not the Database, so it waits out reconnects and backoffs.
    return server.pumpUntil([&] { return !backend->streams.isSettling(); }, 10);
  }

  ScopedTestFolder folder{"hosted-streams"};
  // The tests move this loop's clock by hand, so backoff timers and keep-alives fall due only when
  // a test advances it.
  ManualMainLoop loop;
  HostedLoopbackServer server;
  std::shared_ptr<Database> database;
  // Owned by `database`; it is valid only while `database` is set and becomes dangling after
  // `database.reset()`.
  StreamsBackend* backend = nullptr;
  std::optional<std::string> uid;
  std::string token;
  /// Hands out a token the server does not know.
  bool refusedToken = false;
  // The forceRefresh flag of each token ask, in order; {false, true} means one plain ask followed
  // by a forced refresh.
  std::vector<bool> tokenAsks;
};

// The data is written before the database opens, so the first events carry both children, told in
// key order as a then b.
TEST_F(HostedDatabaseStreamTest, ValueAndChildListenersSeeTheServersChanges) {
  writeOnServer("/public/notes", R"({"a":{"text":"one"},"b":{"text":"two"}})");
  open(server.baseURL());
  Heard value, children;
  listen("/public/notes", DatabaseEventType::Value, value);
  listen("/public/notes", DatabaseEventType::ChildAdded, children);
  listen("/public/notes", DatabaseEventType::ChildChanged, children);
  listen("/public/notes", DatabaseEventType::ChildRemoved, children);
  ASSERT_TRUE(hears(value, R"(value {"a":{"text":"one"},"b":{"text":"two"}})"));
  EXPECT_EQ((std::vector<std::string>{R"(added a={"text":"one"})", R"(added b={"text":"two"})"}), children.lines);
  // A single report: connecting once reached the server once.
  EXPECT_EQ(std::vector<bool>{true}, backend->reachedServer);
  // Nobody is signed in: the stream goes without a token.
  auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ("/public/notes.json", requests.back().path);
  // `uid` is unset, so the token callback replied with no token and the request carries no auth
  // parameter at all.
  EXPECT_FALSE(requests.back().queryValue("auth"));
  EXPECT_EQ("text/event-stream", requests.back().header("Accept"));

  // A put at a child, a patch of several, a deep change and a removal.
  children.clear();
  writeOnServer("/public/notes/c", R"({"text":"three"})");
  ASSERT_TRUE(hears(children, R"(added c={"text":"three"})"));
  // One update changes a nested child of a and adds d, so a single server change must produce both
  // a "changed" and an "added" event.
  bool done = false;
  server.database()->update(pathOf("/public/notes"),
                            {{pathOf("a/text"), parseJSON(R"("uno")")}, {pathOf("d"), parseJSON(R"({"text":"four"})")}},
                            [&](DatabaseResult) { done = true; });
  ASSERT_TRUE(server.pumpUntil([&] { return done; }));
  ASSERT_TRUE(hears(children, R"(added d={"text":"four"})"));
  // Exactly once: a patch that touches a's inner text tells a's change a single time.
  EXPECT_EQ(1u, children.count(R"(changed a={"text":"uno"})"));
  writeOnServer("/public/notes/b", "null");
  ASSERT_TRUE(hears(children, "removed b"));
  ASSERT_TRUE(hears(value, R"(value {"a":{"text":"uno"},"c":{"text":"three"},"d":{"text":"four"}})"));
  // Four listeners on one location, one stream between them.
  EXPECT_EQ(1u, backend->streams.openStreams());
}

// Both queries are at the same location, so the server holds one stream and each query's window is
// chosen from it on the client.
TEST_F(HostedDatabaseStreamTest, WatchesOfOneLocationShareOneStreamAndTheLastOneStopsIt) {
  writeOnServer("/public/scores", R"({"ann":3,"bob":1,"cid":2})");
  open(server.baseURL());
  Heard all, top;
  DatabaseQuery highest;
  highest.order = DatabaseQuery::Order::Value;
  // By value the children are bob 1, cid 2 and ann 3; the last one is ann, so `top` hears
  // {"ann":3} until bob becomes 5.
  highest.limitToLast = 1;
  auto first = listen("/public/scores", DatabaseEventType::Value, all);
  auto second = listen("/public/scores", DatabaseEventType::Value, top, highest);
  ASSERT_TRUE(hears(all, R"(value {"ann":3,"bob":1,"cid":2})"));
  ASSERT_TRUE(hears(top, R"(value {"ann":3})"));
  // The server has one open stream even though two different queries watch this location.
  EXPECT_EQ(1u, server.openStreams());
  EXPECT_EQ(1u, backend->streams.openStreams());

  writeOnServer("/public/scores/bob", "5");
  ASSERT_TRUE(hears(top, R"(value {"bob":5})"));
  ASSERT_TRUE(hears(all, R"(value {"ann":3,"bob":5,"cid":2})"));

  database->removeObserver(first);
  // The stream stays while any watch of the location remains; only the last `removeObserver`
  // closes it.
  EXPECT_EQ(1u, backend->streams.openStreams());
  database->removeObserver(second);
  EXPECT_EQ(0u, backend->streams.openStreams());
  // The server finds the connection closed when it next writes to it (a
  // keep-alive: the first write may still be taken by the socket).
  for (int keepAlive = 0; keepAlive < 3 && server.openStreams() > 0; ++keepAlive) {
    // Each round moves the clock past a keep-alive; at most three rounds are run, so a server that
    // never notices the closed stream fails the check below instead of waiting forever.
    loop.clock->advance(30);
    server.pumpUntil([&] { return server.openStreams() == 0; }, 1);
  }
  EXPECT_EQ(0u, server.openStreams());
}

// While the stream is down, the server adds c, removes a and changes b. After the backoff, one
// fresh stream must tell each of these as a single event.
TEST_F(HostedDatabaseStreamTest, ADroppedStreamReconnectsAfterTheBackoffAndTellsTheChangesOnce) {
  writeOnServer("/public/list", R"({"a":1,"b":2})");
  open(server.baseURL());
  Heard children;
  listen("/public/list", DatabaseEventType::ChildAdded, children);
  listen("/public/list", DatabaseEventType::ChildRemoved, children);
  listen("/public/list", DatabaseEventType::ChildChanged, children);
  ASSERT_TRUE(hears(children, "added b=2"));
  ASSERT_TRUE(server.pumpUntil([&] { return server.openStreams() == 1; }, 10));

  // The server drops its streams; the client sees its stream end and starts a backoff instead of
  // reconnecting at once.
  server.dropStreams();
  ASSERT_TRUE(server.pumpUntil([&] { return backend->streams.openStreams() == 0; }, 10));
  EXPECT_TRUE(backend->streams.isSettling());
  // Three changes made while no stream is open; the listeners must learn them only from the state
  // seen on reconnecting.
  writeOnServer("/public/list/c", "3");
  writeOnServer("/public/list/a", "null");
  writeOnServer("/public/list/b", "20");
  // Nothing connects before the backoff has passed on the loop's clock.
  server.pumpUntil([] { return false; }, 0.2);
  // A pump of 0.2 on a condition that is never true only runs the loop; no clock time passes, so
  // the backoff timer has not fired yet.
  EXPECT_EQ(0u, server.openStreams());
  EXPECT_EQ((std::vector<std::string>{"added a=1", "added b=2"}), children.lines);

  // One second on the loop's clock is enough to pass the backoff in this test.
  loop.clock->advance(1);
  ASSERT_TRUE(settled());
  ASSERT_TRUE(hears(children, "added c=3"));
  // The differences between the old state {a:1,b:2} and the new one {b:20,c:3} are each told once.
  EXPECT_EQ((std::vector<std::string>{"added a=1", "added b=2", "removed a", "added c=3", "changed b=20"}),
            children.lines);
  // The stream is as good as before.
  writeOnServer("/public/list/d", "4");
  ASSERT_TRUE(hears(children, "added d=4"));
  // The later put of d did not make the stream tell c again.
  EXPECT_EQ(1u, children.count("added c=3"));
}

// When the server revokes a stream's auth, the client asks for a forced token refresh and
// reconnects with the new token.
TEST_F(HostedDatabaseStreamTest, RevokedAuthAsksForARefreshedTokenAndConnectsAgain) {
  uid = "u1";
  writeOnServer("/users/u1", R"({"name":"Ann"})");
  open(server.baseURL());
  Heard value;
  listen("/users/u1", DatabaseEventType::Value, value);
  ASSERT_TRUE(hears(value, R"(value {"name":"Ann"})"));
  const std::string firstToken = token;
  // Opening the stream asked for a token once, without forcing a refresh.
  EXPECT_EQ(std::vector<bool>{false}, tokenAsks);
  EXPECT_EQ(firstToken, server.requests().back().queryValue("auth").value_or("(none)"));

  server.clearRequests();
  // Requests are cleared first, so the checks below see only the reconnect's request.
  server.revokeStreamAuth();
  ASSERT_TRUE(server.pumpUntil([&] { return tokenAsks.size() == 2 && server.openStreams() == 1; }, 10));
  EXPECT_EQ((std::vector<bool>{false, true}), tokenAsks);
  // The forced ask issued a fresh server token, so the reconnect's token differs from the first.
  EXPECT_NE(firstToken, token);
  ASSERT_FALSE(server.requests().empty());
  EXPECT_EQ(token, server.requests().back().queryValue("auth").value_or("(none)"));
  writeOnServer("/users/u1/name", R"("Anne")");
  ASSERT_TRUE(hears(value, R"(value {"name":"Anne"})"));
}

// Listeners whose location is refused get a single cancel, and no stream is kept for them.
TEST_F(HostedDatabaseStreamTest, RefusedLocationsCancelTheirListeners) {
  open(server.baseURL());
  // The rules refuse the location: the server cancels the stream.
  Heard refused;
  listen("/users/u2", DatabaseEventType::Value, refused);
  // With no one signed in, the rules refuse /users/u2.
  ASSERT_TRUE(hears(refused, "cancel 5 Permission denied"));
  EXPECT_EQ(1u, refused.lines.size());
  // A cancelled watch leaves no stream open and no retry scheduled.
  EXPECT_EQ(0u, backend->streams.openStreams());

  // A token the server does not take, refreshed or not: asked once more
  // with a refreshed token, then a 401 stands.
  uid = "u1";
  // From here on, every token handed out is one the server does not know, whether or not a refresh
  // is forced.
  refusedToken = true;
  tokenAsks.clear();
  Heard unknown;
  listen("/users/u1", DatabaseEventType::Value, unknown);
  ASSERT_TRUE(hears(unknown, "cancel 5 Permission denied"));
  EXPECT_EQ((std::vector<bool>{false, true}), tokenAsks);
  // After the second refusal nothing more is tried, so the streams are no longer settling.
  EXPECT_FALSE(backend->streams.isSettling());
}

/// An event-stream server of the test's own: each connection gets the next
/// answer of its script (the last one repeats); a 200 answer's body is sent
/// and the stream then stays open.
class ScriptedStreamServer {
 public:
  // The HTTP status and the body of one scripted connection.
  struct Answer {
    int status;
    std::string body;
  };
  // Each request takes script entry min(connections, size - 1) and records its target, so the last
  // entry answers every connection after the script runs out.
  explicit ScriptedStreamServer(std::vector<Answer> script) : script_(std::move(script)) {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Answer answer;
      {
        std::lock_guard lock(mutex_);
        // With two entries, the third connection takes index min(2, 1) = 1, the last entry again.
        answer = script_[std::min(connections_, script_.size() - 1)];
        ++connections_;
        targets_.push_back(request.target);
      }
      response.status = answer.status;
      // A non-200 answer is a plain JSON body, after which the connection ends.
      if (answer.status != 200) return response.set_content(answer.body, "application/json");
      // Shared by copies of the provider: its first call sends the body, and later calls only
      // wait.
      auto sent = std::make_shared<bool>(false);
      response.set_chunked_content_provider(
          "text/event-stream", [this, sent, body = answer.body](size_t, httplib::DataSink& sink) {
            if (!*sent) {
              *sent = true;
              return sink.write(body.data(), body.size());
            }
            std::unique_lock lock(mutex_);
            // Waits up to 50 ms for the destructor's signal, so a stopping server does not block
            // on an idle stream.
            stopped_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
            // Returning false ends the provider, letting the server's worker thread finish before
            // `stop()` and `join()` return.
            if (stopping_) return false;
            lock.unlock();
            return sink.write(":\n", 2);  // a comment: finds a closed connection
          });
    });
    server_.set_keep_alive_max_count(1);  // one request a connection: stop() waits for none
    // Binds to any free port on the loopback address; `url()` reports that port.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // `stopping_` is set under the mutex before notifying, so a provider waiting in `wait_for` sees
  // it and ends.
  ~ScriptedStreamServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    thread_.join();
  }
  ScriptedStreamServer(const ScriptedStreamServer&) = delete;
  ScriptedStreamServer& operator=(const ScriptedStreamServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Handler threads increment the count, so it is read under the same mutex.
  size_t connections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  std::vector<std::string> targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  httplib::Server server_;
  std::vector<Answer> script_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  // Counts every request received, whatever answer it got.
  size_t connections_ = 0;
  std::vector<std::string> targets_;
  int port_ = 0;
  std::thread thread_;
};

// `data` is inserted as raw JSON text and must already be valid JSON; the blank line ends the
// event.
std::string putEvent(const std::string& path, const std::string& data) {
  return "event: put\ndata: {\"path\":\"" + path + "\",\"data\":" + data + "}\n\n";
}

// The script starts from a put at the root, then patches /a: b/c becomes 1, x is removed and y is
// added. Putting null at /z removes z, and putting 6 at /m/n changes it. A keep-alive and an
// unknown event kind come last.
TEST_F(HostedDatabaseStreamTest, PutsAndPatchesApplyBelowTheirPathsAndQueriesSeeTheirWindow) {
  ScriptedStreamServer scripted(
      {{200, putEvent("/", R"({"a":{"b":{"c":0},"x":1},"m":{"n":5},"z":9})") +
                 "event: patch\ndata: {\"path\":\"/a\",\"data\":{\"b/c\":1,\"x\":null,\"y\":{\"q\":2}}}\n\n" +
                 putEvent("/z", "null") + putEvent("/m/n", "6") + "event: keep-alive\ndata: null\n\n" +
                 "event: later-kind\ndata: {}\n\n"}});
  // The database's URL is the scripted server, so this listener's stream comes from the script
  // above.
  open(scripted.url());
  Heard value, first;
  DatabaseQuery firstOne;
  firstOne.limitToFirst = 1;
  listen("/", DatabaseEventType::Value, value);
  listen("/", DatabaseEventType::Value, first, firstOne);
  // The final state after all five data events; the keep-alive and the unknown kind changed
  // nothing.
  ASSERT_TRUE(hears(value, R"(value {"a":{"b":{"c":1},"y":{"q":2}},"m":{"n":6}})"));
  // With a limit of one, only a, the first of a and m, is in this window.
  ASSERT_TRUE(hears(first, R"(value {"a":{"b":{"c":1},"y":{"q":2}}})"));
  // One connection: neither the keep-alive nor the unknown event kind ended the stream.
  EXPECT_EQ(1u, scripted.connections());
}

// Each bad event closes the stream after the good put before it; one log line is written, without
// the token, and the reconnect shows the location.
TEST_F(HostedDatabaseStreamTest, AMalformedOrOversizedEventEndsTheStreamWhichConnectsAgain) {
  struct Case {
    const char* what;
    std::string event;
    const char* logged;
  };
  // The last case's string is 16 << 20 bytes of x plus the JSON around it, so the event goes over
  // 16 MB.
  const std::vector<Case> cases = {
      {"not JSON", "event: put\ndata: {\"path\":\n\n", "a malformed put event"},
      {"no path", "event: put\ndata: {\"data\":1}\n\n", "a malformed put event"},
      {"a key that cannot be stored", putEvent("/", R"({"a.b":1})"), "a malformed put event"},
      {"a patch of a value", "event: patch\ndata: {\"path\":\"/\",\"data\":3}\n\n", "a malformed patch event"},
      {"an event over 16 MB", putEvent("/", R"({"big":")" + std::string(size_t{16} << 20, 'x') + R"("})"),
       "an event over 16 MB, or more events than can wait, ended the stream; connecting again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first connection sends a good put and then the bad event; the second connection shows
    // {"a":2}.
    ScriptedStreamServer scripted({{200, putEvent("/", R"({"a":1})") + c.event}, {200, putEvent("/", R"({"a":2})")}});
    uid = "u1";
    // The token goes into the URL, which lets the test check that it never appears in the log.
    token = "secret-token";
    open(scripted.url());
    Heard value;
    // Capture starts before the listener opens, so the log line written when the stream ends is
    // caught.
    testing::internal::CaptureStderr();
    listen("/", DatabaseEventType::Value, value);
    // The stream opens, then ends at the bad event (told with the put
    // before it or not at all: the next connection shows the location).
    ASSERT_TRUE(
        server.pumpUntil([&] { return !backend->reachedServer.empty() && backend->streams.openStreams() == 0; }, 10));
    // Only the first connection so far: the retry waits for the backoff.
    EXPECT_EQ(1u, scripted.connections());
    // Moves the clock past the backoff, so the second connection is made.
    loop.clock->advance(1);
    const bool reconnected = hears(value, R"(value {"a":2})");
    // Read before the ASSERT below, so the capture of standard error is ended even if that ASSERT
    // fails and leaves the case.
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reconnected);
    EXPECT_EQ(2u, scripted.connections());
    EXPECT_EQ("/.json?auth=secret-token", scripted.targets().at(0));
    // Exactly one line is logged per bad event.
    EXPECT_EQ(1, std::count(logged.begin(), logged.end(), '\n')) << logged.substr(0, 500);
    EXPECT_NE(std::string::npos, logged.find(std::string("Database listener at /: ") + c.logged))
        << logged.substr(0, 500);
    EXPECT_EQ(std::string::npos, logged.find("secret-token")) << logged.substr(0, 500);
    // The database is closed before this case's scripted server is destroyed at the end of the
    // loop body.
    database.reset();
  }
}

// A 400 cancels the listener with the server's error text and is not retried. A 503 is retried
// after the backoff. An address with no server reports the server as not reached.
TEST_F(HostedDatabaseStreamTest, RefusedStreamsCancelAndServerTroubleRetries) {
  {
    // The single entry repeats for any retry, but `connections()` below checks that no second
    // connection was made.
    ScriptedStreamServer scripted({{400, R"({"error":"Index not defined, add \".indexOn\": \"score\""})"}});
    open(scripted.url());
    Heard heard;
    listen("/scores", DatabaseEventType::Value, heard);
    ASSERT_TRUE(hears(heard, R"(cancel 3 Index not defined, add ".indexOn": "score")"));
    EXPECT_EQ(1u, scripted.connections());
    database.reset();
  }
  {
    // The first connection gets a 503 and every later one gets the put of 7.
    ScriptedStreamServer scripted({{503, "{}"}, {200, putEvent("/", "7")}});
    open(scripted.url());
    Heard heard;
    listen("/scores", DatabaseEventType::Value, heard);
    ASSERT_TRUE(server.pumpUntil([&] { return scripted.connections() == 1 && backend->streams.isSettling(); }, 10));
    // Runs the loop with no time passing: nothing is heard before the backoff.
    server.pumpUntil([] { return false; }, 0.1);
    EXPECT_TRUE(heard.lines.empty());
    loop.clock->advance(1);
    ASSERT_TRUE(hears(heard, "value 7"));
    // A single report, true, across both the 503 and the answered retry.
    EXPECT_EQ(std::vector<bool>{true}, backend->reachedServer);
    database.reset();
  }
  // No server at all: told as not reached, and tried again.
  open("http://127.0.0.1:1");
  Heard heard;
  listen("/scores", DatabaseEventType::Value, heard);
  // Waits for the first report of whether the server was reached; nothing connects at port 1.
  ASSERT_TRUE(server.pumpUntil([&] { return !backend->reachedServer.empty(); }, 10));
  // False, and no listener was cancelled: the watch stays and is tried again.
  EXPECT_EQ(std::vector<bool>{false}, backend->reachedServer);
  EXPECT_TRUE(heard.lines.empty());
}

}  // namespace HostedDatabaseStreamTests

namespace HostedDatabaseStreamTests {

// A full hosted database, with REST writes and streamed listeners. The client's own write comes
// back to its listener through the stream.
TEST_F(HostedDatabaseStreamTest, TheHostedDatabasesOwnWritesComeBackThroughItsListeners) {
  HostedDatabaseSettings settings;
  settings.databaseURL = server.baseURL();
  std::string error;
  database = HostedDatabase::openDatabase("demo-hosted", settings, &error);
  ASSERT_TRUE(database) << error;
  Heard children;
  listen("/public/chat", DatabaseEventType::ChildAdded, children);
  // Waits for the stream to open first, so the added event comes from the stream and not from an
  // earlier read.
  ASSERT_TRUE(server.pumpUntil([&] { return server.openStreams() == 1; }, 10));
  std::string written = "pending";
  database->set(pathOf("/public/chat/m1"), parseJSON(R"({"text":"hi"})"),
                [&](DatabaseResult result) { written = result ? result->message : "ok"; });
  ASSERT_TRUE(hears(children, R"(added m1={"text":"hi"})"));
  ASSERT_TRUE(server.pumpUntil([&] { return written != "pending"; }, 10));
  EXPECT_EQ("ok", written);
  // Told once, even though the write was the client's own.
  EXPECT_EQ(1u, children.count(R"(added m1={"text":"hi"})"));
}

}  // namespace HostedDatabaseStreamTests
