#pragma once
// The hosted service's database, as a Database's backend: its REST
// interface for writes and reads, its event streams for the listeners
// (HostedDatabaseStreams). Everything runs on the main thread; requests go
// through httpFetchOnWorker and answer on the main loop.
//
// Requests, on "{databaseURL}/{path}.json" (each key percent-encoded as one
// path segment), with `auth=<ID token>` while a user is signed in:
// - a write of one location is a PUT of its value; a write of several (an
//   update) is one PATCH at the root, {"a/b": value, ...}, all or nothing.
//   A server timestamp goes as {".sv": "timestamp"}.
// - a write with a required path first reads that path (a GET); nothing
//   stored there fails the write with NothingAtRequiredPath, unsent.
// - a read is a GET with the query's orderBy, startAt, endAt, equalTo,
//   limitToFirst and limitToLast, each JSON-encoded then percent-encoded;
//   the answer (a JSON object, whose members have no order) is selected
//   and sorted again here with the embedded engine's order functions.
//
// Answers: 401 is PermissionDenied ("Permission denied"); another status of
// 400 or more fails with the server's {"error"} text (ReadFailed for a
// read, WriteFailed for a write); a server that cannot be reached is
// Disconnected.
//
// Connected (DatabaseBackend::isConnected): a stream is open, or the last
// request got an HTTP answer (any status). Made, it is connected until a
// request or a stream finds no server; while not connected and no stream
// tries again, a probe (GET "/.json?shallow=true") is sent with backoff (1 s
// doubling up to 30 s, on the main loop's clock) until one is answered.
//
// ID tokens, the `auth=` value and Authorization headers never reach a log
// line (redactSecrets).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/DatabaseBackend.h"

class Database;
class HostedDatabaseStreams;

/// What the hosted database needs of its app.
struct HostedDatabaseSettings {
  /// The database's base URL, without a trailing "/".
  std::string databaseURL;
  /// Answers later, on the main queue, the signed-in user's ID token (none
  /// with an empty error while nobody is signed in; none with the reason
  /// when it cannot be had). `forceRefresh` after the server refused the
  /// token it was given.
  using TokenReply = std::function<void(std::optional<std::string> token, std::string error)>;
  std::function<void(bool forceRefresh, TokenReply reply)> idToken;
  /// The longest wait for one request's answer.
  double requestTimeoutSeconds = 30;
  /// The largest answer read.
  size_t maxAnswerBytes = size_t{256} << 20;
};

class HostedDatabase : public DatabaseBackend {
 public:
  HostedDatabase(HostedDatabaseSettings settings, Events events);
  ~HostedDatabase() override;
  HostedDatabase(const HostedDatabase&) = delete;
  HostedDatabase& operator=(const HostedDatabase&) = delete;

  /// A Database whose data lives on the hosted service.
  static std::shared_ptr<Database> openDatabase(const std::string& projectId, HostedDatabaseSettings settings,
                                                std::string* error = nullptr);

  void write(Write write, WriteDone done, std::optional<DatabasePath> requiredPath = std::nullopt) override;
  void read(DatabasePath path, DatabaseQuery query, ReadDone done) override;
  void watch(uint64_t watch, DatabasePath path, DatabaseQuery query) override;
  void unwatch(uint64_t watch) override;
  size_t pendingWrites() const override;
  /// Answers at once: the server's answers come on the main loop (isBusy).
  bool waitUntilIdle() override;
  /// Requests not yet answered, or streams not yet showing their location.
  bool isBusy() const override;
  bool isConnected() const override;

  // The wire format, for the requests above and their tests.
  /// "{base}/{k1}/{k2}.json" with each key percent-encoded; "{base}/.json"
  /// at the root.
  static std::string locationURL(const std::string& base, const DatabasePath& path);
  /// The query's parameters as the REST interface takes them, before
  /// percent-encoding: {"orderBy", "\"$key\""}, {"startAt", "5"}, ...
  static std::vector<std::pair<std::string, std::string>> queryParameters(const DatabaseQuery& query);
  /// The URL of a request: locationURL, then the parameters (each value
  /// percent-encoded) and `auth=` the token when there is one.
  static std::string requestURL(const std::string& base, const DatabasePath& path,
                                const std::vector<std::pair<std::string, std::string>>& parameters,
                                const std::optional<std::string>& token);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
