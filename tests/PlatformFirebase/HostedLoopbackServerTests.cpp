/*
 * Drives a loopback server that imitates the hosted backend over an embedded store: database REST
 * and event streams guarded by a rules file, the identity and secure-token endpoints, a storage
 * bucket and callable functions. Each test gets a fresh folder holding the project's rules, a
 * server started on it with a 5 s keep-alive, and password hashing set to its cheapest limits.
 * Requests go through a plain HTTP client run inside whileServing, so the server keeps serving
 * while the client blocks. The embedded store is read and written directly and pumped with
 * pumpUntil until its callback has run. StreamReader reads event streams on a thread of its own,
 * and some tests point the platform's own clients at the server to check they work against it.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sodium.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/HostedLoopbackServer.h"
#include "tests/PlatformFirebase/DatabaseTestSupport.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace HostedLoopbackServerTests {

// Anyone may read and write under public, but each child of users is open only to the signed-in
// user whose uid equals its key, so u1's token writes users/u1 and is refused at users/u2.
constexpr const char* Rules = R"({"rules": {
  "public": {".read": true, ".write": true},
  "users": {"$uid": {".read": "auth.uid === $uid", ".write": "auth.uid === $uid"}}
}})";

/// What a plain client got.
struct Answer {
  // Stays 0, with empty body and type, when the client got no response at all.
  int status = 0;
  std::string body;
  std::string contentType;
};

class HostedLoopbackServerTest : public ::testing::Test {
 protected:
  HostedLoopbackServerTest() {
    NetworkReachability::setReachable(true);
    // The cheapest libsodium hashing limits keep sign-ups and sign-ins fast in tests; the
    // destructor passes 0, 0 afterwards.
    AuthAccounts::setHashLimitsForTesting(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    std::filesystem::create_directories(folder.path / "demo-hosted");
    // The rules have to be in the project folder before start, which is given the folder and the
    // project name.
    std::ofstream(folder.path / "demo-hosted" / "database.rules.json") << Rules;
    HostedLoopbackServer::Options options;
    // Five seconds between keep-alives, which the stream tests reach by advancing the clock by 5.
    options.keepAliveInterval = 5;
    std::string error;
    EXPECT_TRUE(server.start(folder.path.string(), "demo-hosted", &error, options)) << error;
  }
  ~HostedLoopbackServerTest() override {
    // The server is stopped before the hash limits are changed back.
    server.stop();
    AuthAccounts::setHashLimitsForTesting(0, 0);
  }

  /// One request with a plain client, the server served meanwhile.
  Answer send(const std::string& method, const std::string& target, const std::string& body = "",
              const std::string& contentType = "application/json", httplib::Headers headers = {}) {
    // The client blocks until its response is in, so it runs inside whileServing, which keeps the
    // server handling requests meanwhile and passes back the lambda's result.
    return server.whileServing([&] {
      httplib::Client client(server.baseURL());
      // Any method not named here is sent as DELETE.
      httplib::Result result = method == "GET"     ? client.Get(target.c_str(), headers)
                               : method == "PUT"   ? client.Put(target.c_str(), headers, body, contentType.c_str())
                               : method == "PATCH" ? client.Patch(target.c_str(), headers, body, contentType.c_str())
                               : method == "POST"  ? client.Post(target.c_str(), headers, body, contentType.c_str())
                                                   : client.Delete(target.c_str(), headers);
      Answer answer;
      if (result) answer = {result->status, result->body, result->get_header_value("Content-Type")};
      return answer;
    });
  }
  /// The embedded store's value, read as the user `uid` (none: nobody).
  std::string readEmbedded(const std::string& path, std::optional<std::string> uid = std::nullopt) {
    std::string value = "pending";
    // The auth is set only around this read, so the rules judge it as that user, or as nobody when
    // uid is empty, and the store is left unauthenticated for later calls.
    server.database()->setAuth(uid ? std::optional<DatabaseAuth>(DatabaseAuth{*uid}) : std::nullopt);
    // A refused or failed read yields the error message instead of JSON, so tests can compare
    // either as text.
    server.database()->getValue(
        pathOf(path), DatabaseQuery(), [&](const DatabaseSnapshot& snapshot) { value = snapshot.value.toJSON(); },
        [&](const DatabaseError& error) { value = error.message; });
    server.database()->setAuth(std::nullopt);
    // The callbacks run only while the server is pumped, so this spins until one of them has
    // replaced the pending marker.
    server.pumpUntil([&] { return value != "pending"; });
    return value;
  }
  // Writes as whatever auth the store holds, which is none after readEmbedded clears it, and pumps
  // until the write's callback has run, whatever its result.
  void writeEmbedded(const std::string& path, const std::string& json) {
    bool done = false;
    server.database()->set(pathOf(path), parseJSON(json), [&](DatabaseResult) { done = true; });
    server.pumpUntil([&] { return done; });
  }
  /// Signs up through the identity endpoint; the answer's body.
  std::string signUp(const std::string& email, const std::string& password) {
    // The JSON body is built by concatenation, so the email and password must not contain quotes.
    return send("POST", "/v1/accounts:signUp",
                R"({"email":")" + email + R"(","password":")" + password + R"(","returnSecureToken":true})")
        .body;
  }
  // Returns a string child's raw text and any other kind as JSON, or (none) when the text is not
  // JSON or has no such child. For example, the name field of a push answer gives the bare key,
  // while a number child gives its digits.
  static std::string field(const std::string& json, const std::string& name) {
    auto value = DatabaseValue::fromJSON(json);
    const DatabaseValue* child = value ? value->child(name) : nullptr;
    return child ? (child->kind() == DatabaseValue::Kind::String ? child->stringValue() : child->toJSON()) : "(none)";
  }

  ScopedTestFolder folder{"hosted-server"};
  ManualMainLoop loop;
  HostedLoopbackServer server;
};

/// An event stream read by a plain client on a thread of its own.
class StreamReader {
 public:
  // The thread connects with a 60 s read timeout and records the status when headers arrive. It
  // appends each chunk to text_ under the mutex, and sets ended_ once the request returns for any
  // reason.
  StreamReader(HostedLoopbackServer& server, const std::string& target) : server_(server) {
    thread_ = std::thread([this, url = server.baseURL(), target] {
      httplib::Client client(url);
      client.set_read_timeout(60);
      auto result = client.Get(
          target.c_str(), {{"Accept", "text/event-stream"}},
          [this](const httplib::Response& response) {
            std::lock_guard lock(mutex_);
            status_ = response.status;
            return true;
          },
          [this](const char* data, size_t length) {
            std::lock_guard lock(mutex_);
            text_.append(data, length);
            // Returning false aborts the read, but only when a chunk arrives after stopping_ has
            // been set.
            return !stopping_.load();
          });
      std::lock_guard lock(mutex_);
      ended_ = true;
    });
  }
  // The reader thread may be blocked waiting for the next chunk, so setting stopping_ alone would
  // not end it; dropping the streams closes the connection so the join can return.
  ~StreamReader() {
    stopping_ = true;
    // The server ends the stream at its next keep-alive or at its stop.
    server_.dropStreams();
    thread_.join();
  }
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  /// Serves until the stream's text holds `part`; answers the text.
  std::string waitFor(const std::string& part) {
    // Serves with a limit of 10 and returns the text whether or not part showed up, so callers
    // test the returned text themselves.
    server_.pumpUntil([&] { return text().find(part) != std::string::npos; }, 10);
    return text();
  }
  // True only if the client's request returned within the limit of 10 while the server was being
  // served.
  bool waitForEnd() {
    return server_.pumpUntil(
        [&] {
          std::lock_guard lock(mutex_);
          return ended_;
        },
        10);
  }
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  int status() {
    std::lock_guard lock(mutex_);
    return status_;
  }

 private:
  // Borrowed: the server has to outlive the reader, whose destructor still calls it.
  HostedLoopbackServer& server_;
  std::mutex mutex_;
  std::string text_;
  int status_ = 0;
  bool ended_ = false;
  // Atomic because the receiver thread reads it outside the mutex while the test thread sets it.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST_F(HostedLoopbackServerTest, DatabaseWritesReachTheEmbeddedStoreAndReadsSelectWithTheQuery) {
  loop.clock->setDate(1000);  // 2001-01-01 00:16:40 UTC
  // The .sv timestamp placeholder is replaced by the loop clock's instant in milliseconds since
  // the Unix epoch: date 1000 becomes 978308200000.
  Answer put = send("PUT", "/public/notes/a.json", R"({"text":"one & two","at":{".sv":"timestamp"}})");
  EXPECT_EQ(200, put.status);
  EXPECT_EQ(R"({"at":978308200000,"text":"one & two"})", put.body);
  EXPECT_EQ(R"({"at":978308200000,"text":"one & two"})", readEmbedded("/public/notes/a"));

  // A multi-path update at the root, and a push.
  Answer patch = send("PATCH", "/.json", R"({"public/notes/b":{"text":"b"},"public/notes/c/text":"c"})");
  EXPECT_EQ(200, patch.status);
  // The root PATCH writes b whole but only the text child of c, each key being a path from the
  // root.
  EXPECT_EQ(R"({"text":"b"})", readEmbedded("/public/notes/b"));
  Answer posted = send("POST", "/public/notes.json", R"({"text":"pushed"})");
  EXPECT_EQ(200, posted.status);
  // The push answers with the new child's key under name, which the later $key query expects to
  // sort first.
  std::string key = field(posted.body, "name");
  EXPECT_EQ(20u, key.size());
  EXPECT_EQ(R"({"text":"pushed"})", readEmbedded("/public/notes/" + key));

  // JSON-encoded, percent-encoded query values, as a client sends them.
  Answer ordered = send("GET", "/public/notes.json?orderBy=%22text%22&startAt=%22b%22&limitToFirst=2");
  // Ordered by text from "b" on, the values are b, c, "one & two" and "pushed", since o and p sort
  // after b; limitToFirst=2 keeps b and c.
  EXPECT_EQ(200, ordered.status);
  EXPECT_EQ(R"({"b":{"text":"b"},"c":{"text":"c"}})", ordered.body);
  // %20 and %26 decode to the space and the ampersand, so equalTo matches a's text exactly instead
  // of the ampersand splitting the query.
  Answer equal = send("GET", "/public/notes.json?orderBy=%22text%22&equalTo=%22one%20%26%20two%22");
  EXPECT_EQ(R"({"a":{"at":978308200000,"text":"one & two"}})", equal.body);
  // Push ids made at this date start with "-", before every letter.
  Answer first = send("GET", "/public/notes.json?orderBy=%22%24key%22&limitToFirst=1");
  // Ordering by $key with limitToFirst=1 picks the pushed key over a, b and c.
  EXPECT_EQ("{\"" + key + R"(":{"text":"pushed"}})", first.body);

  // The log has the decoded query, in the order sent.
  auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  // The last request logged is the $key query; its values are logged decoded, %22%24key%22 as
  // "$key", and in the order they were sent.
  const auto& logged = requests.back();
  EXPECT_EQ("GET", logged.method);
  EXPECT_EQ("/public/notes.json", logged.path);
  ASSERT_EQ(2u, logged.query.size());
  EXPECT_EQ("orderBy", logged.query[0].first);
  EXPECT_EQ("\"$key\"", logged.query[0].second);
  EXPECT_EQ("1", logged.queryValue("limitToFirst"));

  Answer removed = send("DELETE", "/public/notes/a.json");
  EXPECT_EQ(200, removed.status);
  // A delete answers with null, the new value at that path.
  EXPECT_EQ("null", removed.body);
  EXPECT_EQ("null", readEmbedded("/public/notes/a"));
}

TEST_F(HostedLoopbackServerTest, DatabaseErrorsAreAnsweredAsTheHostedServiceDoes) {
  struct Case {
    const char* method;
    std::string target;
    const char* body;
    int status;
    const char* error;
  };
  // A valid token for u1 only, used to show the rules refuse another user's path even to a
  // signed-in caller.
  std::string token = server.issueIdToken("u1");
  // Covers a limit without orderBy, unparsable JSON, writes to u2 without and with u1's token, an
  // unknown token, a path without .json, and a key holding $ whose message is not fixed here.
  const Case cases[] = {
      {"GET", "/public.json?limitToFirst=1", "", 400,
       "orderBy must be defined when other query parameters are defined"},
      {"PUT", "/public/a.json", "{not json", 400, "Invalid data; couldn't parse JSON object, array, or value."},
      {"PUT", "/users/u2.json", "1", 401, "Permission denied"},
      {"PUT", "/users/u2.json?auth=" + token, "1", 401, "Permission denied"},
      {"GET", "/users/u2.json?auth=unknown", "", 401, "Could not parse auth token."},
      {"GET", "/public", "", 404, "Not Found"},
      {"PUT", "/public/a$b.json", "1", 400, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    Answer answer = send(c.method, c.target, c.body);
    EXPECT_EQ(c.status, answer.status);
    // Every refusal carries an error field, even where its text is left unchecked.
    EXPECT_NE("(none)", field(answer.body, "error")) << answer.body;
    if (c.error) { EXPECT_EQ(c.error, field(answer.body, "error")); }
  }
  // The rules see the token's user.
  EXPECT_EQ(200, send("PUT", "/users/u1.json?auth=" + token, R"({"name":"Ann"})").status);
  // Read back as u1, since the rules would refuse the read to nobody.
  EXPECT_EQ(R"({"name":"Ann"})", readEmbedded("/users/u1", "u1"));
  // An expired token is refused.
  server.expireIdTokens();
  Answer expired = send("GET", "/users/u1.json?auth=" + token);
  EXPECT_EQ(401, expired.status);
  EXPECT_EQ("Auth token is expired", field(expired.body, "error"));
}

TEST_F(HostedLoopbackServerTest, StreamsSendThePutThenTheEmbeddedChangesAndKeepAlives) {
  writeEmbedded("/public/list", R"({"a":1})");
  // The first event is a put of the whole current value at path /.
  StreamReader reader(server, "/public/list.json");
  EXPECT_NE(std::string::npos,
            reader.waitFor("event: put\ndata: {\"path\":\"/\",\"data\":{\"a\":1}}\n\n").find("event: put"));
  // The status is known once headers have arrived, which the first event implies.
  EXPECT_EQ(200, reader.status());
  // The server counts the reader's connection as one open stream.
  EXPECT_EQ(1u, server.openStreams());

  // A set below the watched path arrives as a put at the child's relative path.
  writeEmbedded("/public/list/b", "2");
  EXPECT_NE(std::string::npos,
            reader.waitFor("event: put\ndata: {\"path\":\"/b\",\"data\":2}\n\n").find("\"path\":\"/b\""));
  bool done = false;
  // A multi-child update arrives as one patch event at / holding both children.
  server.database()->update(pathOf("/public/list"), {{pathOf("c"), parseJSON("3")}, {pathOf("d"), parseJSON("4")}},
                            [&](DatabaseResult) { done = true; });
  server.pumpUntil([&] { return done; });
  EXPECT_NE(std::string::npos,
            reader.waitFor("event: patch\ndata: {\"path\":\"/\",\"data\":{\"c\":3,\"d\":4}}\n\n").find("patch"));
  // A write made through the REST half reaches the stream too.
  EXPECT_EQ(200, send("DELETE", "/public/list/a.json").status);
  // A delete arrives as a put of null at the removed child.
  EXPECT_NE(std::string::npos,
            reader.waitFor("event: put\ndata: {\"path\":\"/a\",\"data\":null}\n\n").find("\"path\":\"/a\""));

  // No keep-alive yet because the clock has not moved; advancing it by the 5 s interval must bring
  // one.
  EXPECT_EQ(std::string::npos, reader.text().find("keep-alive"));
  loop.clock->advance(5);
  EXPECT_NE(std::string::npos, reader.waitFor("event: keep-alive\ndata: null\n\n").find("keep-alive"));

  // A dropped stream ends the client's connection.
  server.dropStreams();
  EXPECT_TRUE(reader.waitForEnd());
  // The count drops to zero only once the server notices the closed connection, which takes
  // further serving.
  EXPECT_TRUE(server.pumpUntil([&] { return server.openStreams() == 0; }, 10));
}

TEST_F(HostedLoopbackServerTest, StreamsAreCancelledByTheRulesAndRevokedOnRequest) {
  // Without a token the caller is nobody, whom the users rule refuses, so the stream is answered
  // with cancel and then closed.
  StreamReader refused(server, "/users/u2.json");
  EXPECT_NE(std::string::npos, refused.waitFor("event: cancel\ndata: null\n\n").find("cancel"));
  EXPECT_TRUE(refused.waitForEnd());

  std::string token = server.issueIdToken("u1");
  StreamReader own(server, "/users/u1.json?auth=" + token);
  // Waiting for the first put makes sure the stream is open before its auth is revoked.
  own.waitFor("event: put");
  // Revoking sends auth_revoked on this authenticated stream and closes it, and the token is
  // refused from then on.
  server.revokeStreamAuth();
  EXPECT_NE(std::string::npos, own.waitFor("event: auth_revoked\n").find("auth_revoked"));
  EXPECT_TRUE(own.waitForEnd());
  // The revoked token no longer opens anything.
  EXPECT_EQ(401, send("GET", "/users/u1.json?auth=" + token).status);

  // A stream whose token expires gets auth_revoked at its next keep-alive.
  std::string second = server.issueIdToken("u1");
  StreamReader expiring(server, "/users/u1.json?auth=" + second);
  expiring.waitFor("event: put");
  // After expiry, the 5 s advance reaches the keep-alive time, where the stream's token is checked
  // again and auth_revoked is sent in place of a keep-alive.
  server.expireIdTokens();
  loop.clock->advance(5);
  EXPECT_NE(std::string::npos, expiring.waitFor("event: auth_revoked\n").find("auth_revoked"));
  EXPECT_EQ(std::string::npos, expiring.text().find("keep-alive"));
  EXPECT_TRUE(expiring.waitForEnd());
}

TEST_F(HostedLoopbackServerTest, IdentityAndTokenEndpointsAnswerInTheHostedFormat) {
  std::string created = signUp("ann@example.com", "secret1");
  std::string uid = field(created, "localId");
  EXPECT_NE("(none)", uid);
  EXPECT_EQ("ann@example.com", field(created, "email"));
  EXPECT_EQ("3600", field(created, "expiresIn"));
  std::string idToken = field(created, "idToken");
  // The new ID token is accepted by the database rules as this uid.
  EXPECT_EQ(200, send("PUT", "/users/" + uid + ".json?auth=" + idToken, "true").status);

  struct Case {
    const char* endpoint;
    std::string body;
    const char* error;
  };
  // Each refusal is a 400 whose error object holds the message and code 400: a duplicate address,
  // a malformed one, a password under 6 characters, a wrong password, and unknown addresses for
  // sign-in and reset.
  const Case cases[] = {
      {"signUp", R"({"email":"ann@example.com","password":"secret1"})", "EMAIL_EXISTS"},
      {"signUp", R"({"email":"not an address","password":"secret1"})", "INVALID_EMAIL"},
      {"signUp", R"({"email":"bob@example.com","password":"abc"})",
       "WEAK_PASSWORD : Password should be at least 6 characters"},
      {"signInWithPassword", R"({"email":"ann@example.com","password":"wrong1"})", "INVALID_PASSWORD"},
      {"signInWithPassword", R"({"email":"nobody@example.com","password":"secret1"})", "EMAIL_NOT_FOUND"},
      {"sendOobCode", R"({"requestType":"PASSWORD_RESET","email":"nobody@example.com"})", "EMAIL_NOT_FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Answer answer = send("POST", std::string("/v1/accounts:") + c.endpoint, c.body);
    EXPECT_EQ(400, answer.status);
    auto error = DatabaseValue::fromJSON(answer.body);
    ASSERT_TRUE(error && error->child("error")) << answer.body;
    EXPECT_EQ(c.error, field(error->child("error")->toJSON(), "message"));
    EXPECT_EQ("400", field(error->child("error")->toJSON(), "code"));
  }

  Answer signedIn = send("POST", "/v1/accounts:signInWithPassword",
                         R"({"email":"Ann@example.com","password":"secret1","returnSecureToken":true})");
  // The capital letter in the address still finds the same account, so addresses match without
  // regard to case.
  EXPECT_EQ(200, signedIn.status);
  EXPECT_EQ(uid, field(signedIn.body, "localId"));
  EXPECT_EQ("true", field(signedIn.body, "registered"));
  Answer reset =
      send("POST", "/v1/accounts:sendOobCode", R"({"requestType":"PASSWORD_RESET","email":"ann@example.com"})");
  EXPECT_EQ(200, reset.status);
  EXPECT_EQ("ann@example.com", field(reset.body, "email"));

  // The refresh token gives a new ID token, which the database takes.
  server.expireIdTokens();
  // After the ID tokens expired, the sign-in's refresh token, sent form-encoded, still yields a
  // fresh ID token; the old one then gets 401, and the new one reads the value written earlier.
  Answer refreshed =
      send("POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + field(signedIn.body, "refreshToken"),
           "application/x-www-form-urlencoded");
  EXPECT_EQ(200, refreshed.status);
  EXPECT_EQ(uid, field(refreshed.body, "user_id"));
  EXPECT_EQ("Bearer", field(refreshed.body, "token_type"));
  EXPECT_EQ(401, send("GET", "/users/" + uid + ".json?auth=" + idToken).status);
  EXPECT_EQ("true", send("GET", "/users/" + uid + ".json?auth=" + field(refreshed.body, "id_token")).body);
  Answer unknown =
      send("POST", "/v1/token", "grant_type=refresh_token&refresh_token=nope", "application/x-www-form-urlencoded");
  // An unknown refresh token is a 400 naming INVALID_REFRESH_TOKEN.
  EXPECT_EQ(400, unknown.status);
  EXPECT_NE(std::string::npos, unknown.body.find("INVALID_REFRESH_TOKEN"));

  // Ten failures lock the address, the right password too.
  for (int i = 0; i < AuthAccounts::MaxFailures; ++i)
    send("POST", "/v1/accounts:signInWithPassword", R"({"email":"ann@example.com","password":"wrong1"})");
  // The loop's own answers are not checked, only the lock that follows them.
  Answer locked =
      send("POST", "/v1/accounts:signInWithPassword", R"({"email":"ann@example.com","password":"secret1"})");
  EXPECT_NE(std::string::npos, locked.body.find("TOO_MANY_ATTEMPTS_TRY_LATER"));

  // The reset code is the one of the mail the embedded accounts wrote; a
  // reset ends the sign-ins, so their refresh tokens no longer refresh.
  std::string code;
  // Reads every mail the embedded accounts wrote. 15 is the length of "one-time code: ", the code
  // after it is taken as 10 characters, and the last match wins.
  for (const auto& entry : std::filesystem::directory_iterator(server.accounts()->mailFolder())) {
    std::ifstream in(entry.path());
    std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (size_t at = mail.find("one-time code: "); at != std::string::npos) code = mail.substr(at + 15, 10);
  }
  ASSERT_FALSE(code.empty());
  // A too-short new password is refused without using up the code, since the same code works on
  // the next try.
  Answer weak = send("POST", "/v1/accounts:resetPassword", R"({"oobCode":")" + code + R"(","newPassword":"abc"})");
  EXPECT_NE(std::string::npos, weak.body.find("WEAK_PASSWORD"));
  Answer resetDone =
      send("POST", "/v1/accounts:resetPassword", R"({"oobCode":")" + code + R"(","newPassword":"secret2"})");
  EXPECT_EQ(200, resetDone.status);
  EXPECT_EQ("ann@example.com", field(resetDone.body, "email"));
  // The refresh token from before the reset now answers TOKEN_EXPIRED.
  Answer ended =
      send("POST", "/v1/token", "grant_type=refresh_token&refresh_token=" + field(signedIn.body, "refreshToken"),
           "application/x-www-form-urlencoded");
  EXPECT_NE(std::string::npos, ended.body.find("TOKEN_EXPIRED")) << ended.body;
}

TEST_F(HostedLoopbackServerTest, TheHostedClientsSignInStoreAndCallAgainstIt) {
  // Apps are reset and the backend folder is set before configuring, and both are undone at the
  // end, so no app carries over between tests.
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory((folder.path / "client").string());
  // Options come from a property list with project, bucket and API key, whose project and bucket
  // match the server's folder and bucket names.
  FIRApp::configureWithNameOptions(
      "hosted-client",
      FIROptions::optionsWithPropertyListData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                              "<key>PROJECT_ID</key><string>demo-hosted</string>"
                                              "<key>STORAGE_BUCKET</key><string>demo-hosted.appspot.com</string>"
                                              "<key>API_KEY</key><string>test-key</string></dict></plist>"));
  Ref<FIRApp> app = FIRApp::appNamed("hosted-client");
  HostedBackendConfig config;
  // Every hosted service URL points at this server, and the functions URL adds the project and
  // region path the server routes callables by.
  config.identityURL = server.baseURL();
  config.secureTokenURL = server.baseURL();
  config.storageURL = server.baseURL();
  config.functionsURL = server.baseURL() + "/demo-hosted/us-central1";
  std::string error;
  ASSERT_TRUE(app->configureHosted(config, &error)) << error;
  Ref<FIRAuth> auth = FIRAuth::authWithApp(app);

  std::optional<std::string> uid;
  // -1 marks no answer yet; the callback sets 0 on success or the error's code, so code >= 0 means
  // it ran.
  int64_t code = -1;
  auto answered = [&](Ref<FIRUser> user, Ref<NSError> failure) {
    uid = user ? std::optional<std::string>(user->uid()) : std::nullopt;
    code = failure ? static_cast<int64_t>(failure->code()) : 0;
  };
  auth->createUserWithEmail("cy@example.com", "secret1", answered);
  ASSERT_TRUE(server.pumpUntil([&] { return code >= 0; }));
  EXPECT_EQ(0, code);
  ASSERT_TRUE(uid);
  const std::string signedUp = *uid;
  // The account exists in the embedded store under the uid the client got back.
  ASSERT_EQ(1u, server.accounts()->accounts().size());
  EXPECT_EQ(signedUp, server.accounts()->accounts()[0].uid);
  code = -1;
  auth->signInWithEmail("cy@example.com", "wrong-1", answered);
  ASSERT_TRUE(server.pumpUntil([&] { return code >= 0; }));
  EXPECT_EQ(FIRAuth::WrongPassword, code);

  // The client's ID token is one this server takes for the database.
  std::optional<std::string> token;
  bool heard = false;
  // The failed sign-in leaves the user from sign-up current, whose token is fetched here and then
  // tried against the database rules as that uid.
  currentIdToken(*app, [&](std::optional<std::string> given, const std::string&) {
    token = std::move(given);
    heard = true;
  });
  ASSERT_TRUE(server.pumpUntil([&] { return heard; }));
  ASSERT_TRUE(token);
  EXPECT_EQ(200, send("PUT", "/users/" + signedUp + ".json?auth=" + *token, "1").status);

  // An upload lands in the embedded bucket, and its download URL serves it.
  auto reference = FIRStorage::storageForApp(app)->reference()->child("BackendImage/a b.png");
  auto metadata = std::make_shared<FIRStorageMetadata>();
  metadata->setContentType("text/plain");
  // The uploader's uid goes into custom metadata.
  metadata->setCustomMetadata({{"userId", signedUp}});
  std::string put = "pending", url = "pending";
  reference->putData(NSData::dataWithBytes("abc"), metadata, [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) {
    put = e ? e->localizedDescription() : m->path() + " " + std::to_string(m->size());
  });
  ASSERT_TRUE(server.pumpUntil([&] { return put != "pending"; }));
  EXPECT_EQ("BackendImage/a b.png 3", put);
  // Objects are stored as files under the project folder's storage/<bucket>, keeping the space in
  // the name.
  const auto file = folder.path / "demo-hosted" / "storage" / "demo-hosted.appspot.com" / "BackendImage" / "a b.png";
  EXPECT_TRUE(std::filesystem::exists(file));
  reference->downloadURL(
      [&](Ref<NSURL> u, Ref<NSError> e) { url = e ? e->localizedDescription() : u->absoluteString(); });
  ASSERT_TRUE(server.pumpUntil([&] { return url != "pending"; }));
  // The download URL must start with the server's base, so stripping it leaves a path and query
  // the plain client can fetch.
  ASSERT_EQ(0u, url.rfind(server.baseURL(), 0)) << url;
  EXPECT_EQ("abc", send("GET", url.substr(server.baseURL().size())).body);

  // A callable gets the signed-in caller's uid.
  FunctionBuiltins::registerBuiltin("hostedWhoami", [](const FunctionCall& call, const FunctionReply& reply) {
    reply(call.uid ? DatabaseValue::string(*call.uid) : DatabaseValue());
  });
  std::string result = "pending";
  FIRFunctions::functionsForApp(app)
      ->HTTPSCallableWithName("hostedWhoami")
      ->callWithObject(nullptr, [&](Ref<FIRHTTPSCallableResult> r, Ref<NSError> e) {
        result = e ? e->localizedDescription() : DatabaseObjects::toValue(r->data(), 0)->toJSON();
      });
  ASSERT_TRUE(server.pumpUntil([&] { return result != "pending"; }));
  // The result is a quoted JSON string equal to the uid from sign-up, which shows the callable
  // received the client's token.
  EXPECT_EQ("\"" + signedUp + "\"", result);

  std::string deleted = "pending";
  reference->deleteObject([&](Ref<NSError> e) { deleted = e ? e->localizedDescription() : "ok"; });
  ASSERT_TRUE(server.pumpUntil([&] { return deleted != "pending"; }));
  EXPECT_EQ("ok", deleted);
  // Deleting through the client removes the file from the bucket folder.
  EXPECT_FALSE(std::filesystem::exists(file));
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory("");
}

TEST_F(HostedLoopbackServerTest, StorageUploadsReadsAndDeletesOverTheEmbeddedBucket) {
  const std::string boundary = "b0undary";
  // A multipart/related body: a JSON part with name, type and custom metadata, then the 7 bytes of
  // data, each part opened by --boundary and the whole closed by --boundary--.
  std::string body = "--" + boundary +
                     "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n"
                     R"({"name":"images/a b.png","contentType":"image/png","metadata":{"userId":"u1"}})"
                     "\r\n--" +
                     boundary + "\r\nContent-Type: image/png\r\n\r\nPNGDATA\r\n--" + boundary + "--\r\n";
  const std::string objects = "/v0/b/demo-hosted.appspot.com/o";
  // The object name rides in the query percent-encoded, images%2Fa%20b.png for images/a b.png, and
  // the header selects multipart upload.
  Answer uploaded = send("POST", objects + "?name=images%2Fa%20b.png", body, "multipart/related; boundary=" + boundary,
                         {{"X-Goog-Upload-Protocol", "multipart"}});
  ASSERT_EQ(200, uploaded.status) << uploaded.body;
  EXPECT_EQ("images/a b.png", field(uploaded.body, "name"));
  EXPECT_EQ("image/png", field(uploaded.body, "contentType"));
  // 7 is the length of PNGDATA.
  EXPECT_EQ("7", field(uploaded.body, "size"));
  EXPECT_EQ(R"({"userId":"u1"})", field(uploaded.body, "metadata"));
  std::string token = field(uploaded.body, "downloadTokens");
  EXPECT_EQ(32u, token.size());
  EXPECT_TRUE(std::filesystem::exists(folder.path / "demo-hosted" / "storage" / "demo-hosted.appspot.com" / "images" /
                                      "a b.png"));

  std::string object = objects + "/images%2Fa%20b.png";
  // Object paths encode the whole name as one segment, and a metadata GET returns the same
  // download token.
  EXPECT_EQ(token, field(send("GET", object).body, "downloadTokens"));
  Answer media = send("GET", object + "?alt=media&token=" + token);
  EXPECT_EQ(200, media.status);
  EXPECT_EQ("PNGDATA", media.body);
  EXPECT_EQ("image/png", media.contentType);
  // A wrong download token is 403, while an unknown bearer token is 401 even for a metadata read.
  EXPECT_EQ(403, send("GET", object + "?alt=media&token=wrong").status);
  EXPECT_EQ(401, send("GET", object, "", "", {{"Authorization", "Bearer unknown"}}).status);

  // A delete answers 204; afterwards the object is 404, with the code repeated in the body.
  EXPECT_EQ(204, send("DELETE", object).status);
  Answer gone = send("GET", object);
  EXPECT_EQ(404, gone.status);
  EXPECT_NE(std::string::npos, gone.body.find("\"code\":404"));
  // A bucket other than the configured one is 404.
  EXPECT_EQ(404, send("GET", "/v0/b/other-bucket/o/x").status);
}

TEST_F(HostedLoopbackServerTest, HostedStorageRenewsARefusedIdTokenOnce) {
  HostedBackendConfig config;
  config.storageURL = server.baseURL();
  config.storageBucket = "demo-hosted.appspot.com";
  config.projectId = "demo-hosted";
  // Each engine is first handed a token the server does not take, then
  // `renewed` when it asks for a new one.
  std::vector<bool> forced;
  auto storageRenewingTo = [&](const std::string& renewed) {
    // The token callback logs whether a refresh was forced and replies with a token the server
    // refuses, except when forced, when it replies with renewed.
    return HostedStorage(config, [&forced, renewed](bool forceRefresh, const HostedStorage::TokenReply& reply) {
      forced.push_back(forceRefresh);
      reply(forceRefresh ? renewed : "expired-id-token", "");
    });
  };
  struct Outcome {
    std::string put = "pending", read = "pending", removed = "pending";
  };
  // Runs put, read and delete in order, pumping until each callback has run, and describes each
  // failure by its error code and text.
  auto runAll = [&](HostedStorage& storage) {
    Outcome outcome;
    auto describe = [](const Ref<NSError>& e) {
      return "code " + std::to_string(e->code()) + ": " + e->localizedDescription();
    };
    storage.put("images/r.txt", "abc", std::string("text/plain"), {},
                [&](Ref<FIRStorageMetadata> m, Ref<NSError> e) { outcome.put = e ? describe(e) : m->path(); });
    // The put's callback must wait for the server and the loop, not run before put returns.
    EXPECT_EQ("pending", outcome.put) << "answered inside the call";
    server.pumpUntil([&] { return outcome.put != "pending"; });
    storage.read("images/r.txt", 100,
                 [&](Ref<NSData> d, Ref<NSError> e) { outcome.read = e ? describe(e) : d->bytes(); });
    server.pumpUntil([&] { return outcome.read != "pending"; });
    storage.remove("images/r.txt", [&](Ref<NSError> e) { outcome.removed = e ? describe(e) : "ok"; });
    server.pumpUntil([&] { return outcome.removed != "pending"; });
    return outcome;
  };

  HostedStorage renewing = storageRenewingTo(server.issueIdToken("u1"));
  const Outcome renewed = runAll(renewing);
  EXPECT_EQ("images/r.txt", renewed.put);
  EXPECT_EQ("abc", renewed.read);
  EXPECT_EQ("ok", renewed.removed);
  // Each of the three operations asks once unforced, is refused, and asks once forced: six calls
  // in alternation.
  EXPECT_EQ((std::vector<bool>{false, true, false, true, false, true}), forced);

  // A renewed token refused as well is the operation's answer: no third try.
  forced.clear();
  HostedStorage refused = storageRenewingTo("revoked-id-token");
  const Outcome failed = runAll(refused);
  // Both tries being refused gives FIRStorage::unknown with this message prefix for every
  // operation, while the unchanged count of token calls shows no third try.
  const std::string refusal =
      "code " + std::to_string(FIRStorage::unknown) + ": the storage refused access to images/r.txt";
  for (const std::string& answer : {failed.put, failed.read, failed.removed})
    EXPECT_EQ(0u, answer.rfind(refusal, 0)) << answer;
  EXPECT_EQ((std::vector<bool>{false, true, false, true, false, true}), forced);
}

TEST_F(HostedLoopbackServerTest, CallablesRunOverTheFunctionRunnerWithTheCallersUid) {
  FunctionBuiltins::registerBuiltin("hostedEcho", [](const FunctionCall& call, const FunctionReply& reply) {
    // Null data is refused by the function with INVALID_ARGUMENT; otherwise it echoes the data and
    // the caller's uid.
    if (call.data.isNull()) return reply(FunctionError{"INVALID_ARGUMENT", "no data"});
    reply(DatabaseValue::object(
        {{"uid", call.uid ? DatabaseValue::string(*call.uid) : DatabaseValue()}, {"data", call.data}}));
  });
  // u7's token in the Bearer header reaches the function as call.uid.
  std::string token = server.issueIdToken("u7");
  Answer called = send("POST", "/demo-hosted/us-central1/hostedEcho", R"({"data":{"n":1}})", "application/json",
                       {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(200, called.status);
  EXPECT_EQ(R"({"result":{"data":{"n":1},"uid":"u7"}})", called.body);
  // The bare function path, without project and region, is served too, and without a token the uid
  // is null.
  Answer anonymous = send("POST", "/hostedEcho", R"({"data":"x"})");
  EXPECT_EQ(R"({"result":{"data":"x","uid":null}})", anonymous.body);

  struct Case {
    std::string target;
    std::string body;
    httplib::Headers headers;
    int status;
    const char* errorStatus;
  };
  // Error answers carry the protocol's status name in the body alongside the HTTP status: null or
  // absent data 400, an unknown function or another project 404, an unknown token 401.
  const Case cases[] = {
      {"/hostedEcho", R"({"data":null})", {}, 400, "INVALID_ARGUMENT"},
      {"/hostedEcho", R"({"nodata":1})", {}, 400, "INVALID_ARGUMENT"},
      {"/noSuchFunction", R"({"data":1})", {}, 404, "NOT_FOUND"},
      {"/hostedEcho", R"({"data":1})", {{"Authorization", "Bearer unknown"}}, 401, "UNAUTHENTICATED"},
      {"/other-project/us-central1/hostedEcho", R"({"data":1})", {}, 404, "NOT_FOUND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + " " + c.body);
    Answer answer = send("POST", c.target, c.body, "application/json", c.headers);
    EXPECT_EQ(c.status, answer.status);
    EXPECT_NE(std::string::npos, answer.body.find(std::string("\"status\":\"") + c.errorStatus + "\"")) << answer.body;
  }
  // The caller's Authorization header is in the log as sent.
  EXPECT_EQ("Bearer " + token, server.requests().front().header("authorization"));
}

}  // namespace HostedLoopbackServerTests
