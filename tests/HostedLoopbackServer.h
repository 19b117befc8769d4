#pragma once
// One HTTP server on 127.0.0.1 (a free port) that speaks the hosted
// service's public REST interfaces over an embedded project, for the tests
// of the hosted clients and for apps run against it:
//
//   database   GET/PUT/PATCH/POST/DELETE "/{path}.json" (auth=, orderBy,
//              startAt, endAt, equalTo, limitToFirst, limitToLast,
//              shallow=true, {".sv": "timestamp"}), and streaming GET
//              (Accept: text/event-stream: put, patch, keep-alive, cancel,
//              auth_revoked)
//   identity   POST /v1/accounts:signUp, :signInWithPassword, :sendOobCode,
//              :resetPassword (the code of the mail the embedded accounts write)
//   tokens     POST /v1/token (grant_type=refresh_token)
//   storage    /v0/b/{bucket}/o (upload, metadata, ?alt=media&token=,
//              DELETE)
//   callable   POST /{project}/{region}/{name} and POST /{name}
//
// So every endpoint of a hosted configuration is baseURL(). ID tokens are
// opaque random texts this server issues at sign-up, sign-in and refresh,
// each mapped to its uid, valid for Options::idTokenLifetime seconds of the
// main loop's clock.
//
// Threads: the embedded objects (Database, AuthAccounts, the function
// runner) belong to the main thread and answer on the main loop. The
// server's handler threads never touch them: each request posts its work to
// the main loop and waits for the answer. So the main loop must turn while
// a client waits for an answer: a test of a hosted client waits with
// pumpUntil() (never by blocking the main thread on the fetch worker, which
// waits for this server); a blocking client (plain libcurl, cpp-httplib's
// client) runs through whileServing(), and an app process while the test's
// thread calls pumpUntil(). Event streams get their
// events from embedded listeners on the main loop, and keep-alives from a
// timer on the main loop's clock (the manual clock under test).
//
// Every request is logged (method, path, decoded query, headers, body)
// before it is answered, for wire-format assertions.
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AuthAccounts;
class Database;
class EmbeddedDatabase;
class StorageBucket;

struct HostedLoopbackServerOptions {
  /// Seconds of the main loop's clock between keep-alive events.
  double keepAliveInterval = 30;
  /// Seconds an ID token is valid ("expiresIn").
  double idTokenLifetime = 3600;
  /// The callable functions' region, in "/{project}/{region}/{name}".
  std::string region = "us-central1";
  /// The storage bucket (the folder under <project>/storage/); empty:
  /// "<project id>.appspot.com".
  std::string bucket;
  /// When not empty, identity and token requests must carry key=apiKey.
  std::string apiKey;
  /// Wrong passwords and unknown addresses both answer
  /// INVALID_LOGIN_CREDENTIALS (else INVALID_PASSWORD / EMAIL_NOT_FOUND).
  bool emailEnumerationProtection = false;
  /// The port to serve on; 0: a free one (a stopped server's port, to
  /// bring a server back where its clients look).
  int port = 0;
};

class HostedLoopbackServer {
 public:
  using Options = HostedLoopbackServerOptions;

  /// One request as it arrived.
  struct LoggedRequest {
    std::string method;
    /// The path, percent-decoded.
    std::string path;
    /// The query parameters, percent-decoded, in the order sent.
    std::vector<std::pair<std::string, std::string>> query;
    /// Names as sent (look them up with header(), which ignores case).
    httplib::Headers headers;
    std::string body;
    /// The first value of the parameter, or none.
    std::optional<std::string> queryValue(const std::string& name) const;
    /// The header's value, or "(none)".
    std::string header(const std::string& name) const;
  };

  HostedLoopbackServer();
  /// Stops the server.
  ~HostedLoopbackServer();
  HostedLoopbackServer(const HostedLoopbackServer&) = delete;
  HostedLoopbackServer& operator=(const HostedLoopbackServer&) = delete;

  /// Opens the embedded project <backendDir>/<projectId> and serves it on
  /// a free port. Main thread. False, with the reason in `error`, when the
  /// project cannot be opened or no port can be bound.
  bool start(const std::string& backendDir, const std::string& projectId, std::string* error = nullptr,
             Options options = Options());
  /// Ends every open stream (dropped), stops serving and waits for the
  /// handler threads. Requests waiting for the main loop answer 503.
  void stop();
  bool isRunning() const;

  /// "http://127.0.0.1:PORT", every endpoint's base.
  std::string baseURL() const;
  int port() const { return port_; }
  const std::string& projectId() const { return projectId_; }
  const std::string& bucket() const { return bucket_; }
  const Options& options() const { return options_; }

  /// The embedded objects served (main thread), for a test's own reads
  /// and writes beside the server's.
  std::shared_ptr<Database> database() const { return database_; }
  std::shared_ptr<EmbeddedDatabase> store() const { return store_; }
  std::shared_ptr<AuthAccounts> accounts() const { return accounts_; }

  /// The requests received so far, first first.
  std::vector<LoggedRequest> requests() const;
  void clearRequests();

  /// Event streams open now.
  size_t openStreams() const;
  /// Ends every open event stream at once, as a lost connection would (no
  /// closing event). Any thread.
  void dropStreams();
  /// Sends auth_revoked on every open stream opened with an ID token, then
  /// ends it; those ID tokens stop being valid (a refreshed one is). Main
  /// thread.
  void revokeStreamAuth();
  /// Makes every ID token issued so far invalid (as after expiry). Main
  /// thread.
  void expireIdTokens();
  /// Issues an ID token for `uid` as a sign-in would (for tests that need
  /// a caller without signing in). Main thread.
  std::string issueIdToken(const std::string& uid);

  /// Turns the main loop (and waits for the embedded engines' threads)
  /// until `done` answers true or `limitSeconds` of real time passed;
  /// answers `done()`. Main thread.
  bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 30);
  /// Runs `client` (a blocking client: plain libcurl, cpp-httplib's
  /// client) on a thread of its own while turning the main loop here, and
  /// answers what it answered. Main thread.
  template <class Client> auto whileServing(Client client) -> decltype(client()) {
    std::optional<decltype(client())> answer;
    bool finished = false;
    std::thread thread([&] {
      auto result = client();
      std::lock_guard lock(activityMutex_);
      answer = std::move(result);
      finished = true;
      ++activityCount_;
      activity_.notify_all();
    });
    pumpUntil(
        [&] {
          std::lock_guard lock(activityMutex_);
          return finished;
        },
        60);
    thread.join();
    return std::move(*answer);
  }

  struct Impl;

 private:
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string projectId_, bucket_;
  Options options_;
  int port_ = 0;
  std::shared_ptr<Database> database_;
  std::shared_ptr<EmbeddedDatabase> store_;
  std::shared_ptr<AuthAccounts> accounts_;

  // Woken whenever a handler posts work to the main loop or a client
  // thread of whileServing() ends.
  mutable std::mutex activityMutex_;
  std::condition_variable activity_;
  uint64_t activityCount_ = 0;
};
