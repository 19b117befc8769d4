#include "tests/HostedLoopbackServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <random>
#include <set>
#include <variant>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseObjects.h"
#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Functions/FunctionRunner.h"
#include "Platform/Firebase/Storage/StorageBucket.h"
#include "Platform/Firebase/Storage/StorageFolder.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Firebase/Values/PushIdGenerator.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// Seconds between 1970-01-01 and 2001-01-01 (the clock's dates count from 2001).
constexpr double HostedServerEpochOffset = 978307200;

// -1 marks a character that is not a hex digit, so the caller keeps a malformed escape as literal
// text.
int hostedHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// Percent-decoding; with `plusIsSpace` (a query) "+" is a space.
std::string hostedDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape is decoded only when two hex digits follow. E.g. "a%2Fb" gives "a/b", while "%zz"
    // and a trailing "100%" stay as they are.
    if (text[i] == '%' && i + 2 < text.size() && hostedHexValue(text[i + 1]) >= 0 && hostedHexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hostedHexValue(text[i + 1]) * 16 + hostedHexValue(text[i + 2]));
      i += 2;
    } else if (plusIsSpace && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits on '&' and decodes each side. E.g. "a=1&&b" gives [("a","1"), ("b","")]: empty pairs are
// skipped, a key without '=' gets an empty value, and duplicates are kept in order.
std::vector<std::pair<std::string, std::string>> hostedParseQuery(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> params;
  while (!query.empty()) {
    size_t end = query.find('&');
    std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (pair.empty()) continue;
    size_t equals = pair.find('=');
    if (equals == std::string_view::npos) params.emplace_back(hostedDecode(pair, true), "");
    else params.emplace_back(hostedDecode(pair.substr(0, equals), true), hostedDecode(pair.substr(equals + 1), true));
  }
  return params;
}

// Each byte becomes two lowercase hex digits, so 24 bytes give a 48-character token. The mutex
// serialises the shared random_device between handler threads and the main loop.
std::string hostedRandomToken(size_t bytes) {
  static std::mutex mutex;
  static std::random_device device;
  std::lock_guard lock(mutex);
  std::string token;
  const char* digits = "0123456789abcdef";
  for (size_t i = 0; i < bytes; ++i) {
    unsigned value = device() & 0xFF;
    token += digits[value >> 4];
    token += digits[value & 0xF];
  }
  return token;
}

/// A JSON text of a string.
std::string hostedQuote(const std::string& text) { return DatabaseValue::string(text).toJSON(); }

// A plain {"error": message} body, with the message JSON-quoted.
std::string hostedErrorText(const std::string& message) { return "{\"error\":" + hostedQuote(message) + "}"; }

/// The identity endpoints' error body.
std::string hostedIdentityError(int code, const std::string& message) {
  // The message appears twice, as the top-level message and in the single errors entry, alongside
  // the numeric code.
  return "{\"error\":{\"code\":" + std::to_string(code) + ",\"message\":" + hostedQuote(message) +
         ",\"errors\":[{\"message\":" + hostedQuote(message) + ",\"domain\":\"global\",\"reason\":\"invalid\"}]}}";
}

/// The token endpoint's error body.
std::string hostedTokenError(const std::string& message) {
  return "{\"error\":{\"code\":400,\"message\":" + hostedQuote(message) + ",\"status\":\"INVALID_ARGUMENT\"}}";
}

std::string hostedStorageError(int code, const std::string& message) {
  return "{\"error\":{\"code\":" + std::to_string(code) + ",\"message\":" + hostedQuote(message) + "}}";
}

/// The HTTP status of a callable error status.
int hostedCallableStatus(const std::string& status) {
  // Maps each callable error status name to its HTTP status.
  static const std::map<std::string, int> statuses = {
      {"OK", 200},
      {"CANCELLED", 499},
      {"UNKNOWN", 500},
      {"INVALID_ARGUMENT", 400},
      {"DEADLINE_EXCEEDED", 504},
      {"NOT_FOUND", 404},
      {"ALREADY_EXISTS", 409},
      {"PERMISSION_DENIED", 403},
      {"UNAUTHENTICATED", 401},
      {"RESOURCE_EXHAUSTED", 429},
      {"FAILED_PRECONDITION", 400},
      {"ABORTED", 409},
      {"OUT_OF_RANGE", 400},
      {"UNIMPLEMENTED", 501},
      {"INTERNAL", 500},
      {"UNAVAILABLE", 503},
      {"DATA_LOSS", 500},
  };
  auto found = statuses.find(status);
  // A status name not in the table answers 500.
  return found == statuses.end() ? 500 : found->second;
}

/// The value with each {".sv": "timestamp"} replaced by `now`; none when
/// it holds another server value.
std::optional<DatabaseValue> hostedResolveServerValues(const DatabaseValue& value, int64_t now) {
  // Non-object values come back unchanged.
  if (!value.isObject()) return value;
  if (const DatabaseValue* sv = value.child(".sv")) {
    // Only an object that is exactly {".sv": "timestamp"} resolves, to `now`. Any other server
    // value, or ".sv" with sibling keys, makes the whole value fail.
    if (value.children().size() == 1 && sv->kind() == DatabaseValue::Kind::String && sv->stringValue() == "timestamp")
      return DatabaseValue::number(static_cast<double>(now));
    return std::nullopt;
  }
  // Children are resolved recursively, in order; a failure anywhere below fails the whole value.
  std::vector<DatabaseValue::Child> children;
  for (const auto& [key, child] : value.children()) {
    auto resolved = hostedResolveServerValues(child, now);
    if (!resolved) return std::nullopt;
    children.emplace_back(key, std::move(*resolved));
  }
  return DatabaseValue::object(std::move(children));
}

/// One server-sent event.
std::string hostedEvent(const std::string& name, const std::string& data) {
  // The blank line after the data ends the event for the reader.
  return "event: " + name + "\ndata: " + data + "\n\n";
}

/// The HTTP status of a database error.
int hostedDatabaseStatus(const DatabaseError& error) {
  // Maps a database error to an HTTP status: permission denied 401, invalid data 400, anything
  // else 500.
  switch (error.code) {
    case DatabaseError::PermissionDenied: return 401;
    case DatabaseError::InvalidData: return 400;
    default: return 500;
  }
}

}  // namespace

// Returns the first value of a repeated key.
std::optional<std::string> HostedLoopbackServer::LoggedRequest::queryValue(const std::string& name) const {
  for (const auto& [key, value] : query)
    if (key == name) return value;
  return std::nullopt;
}

// A missing header reads as "(none)", so test output shows its absence plainly.
std::string HostedLoopbackServer::LoggedRequest::header(const std::string& name) const {
  auto found = headers.find(name);  // httplib's headers compare names ignoring case
  return found == headers.end() ? "(none)" : found->second;
}

// Holds all the server's state. The main thread owns the token maps and streams' listener fields;
// mutexes guard the request log, the pending answers and the stream list, which handler threads
// also reach.
struct HostedLoopbackServer::Impl {
  explicit Impl(HostedLoopbackServer& owner) : owner(owner) {}

  /// An answer a handler thread waits for.
  struct Pending {
    // The handler thread waits on `answered` until `done`; the first answer wins, whether from the
    // work or from releasePendings.
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int status = 500;
    std::string body;
    std::string contentType = "application/json";
  };
  using Respond = std::function<void(int status, std::string body)>;

  /// One open event stream. The queue and `closed` are shared with its
  /// handler thread; the rest is the main thread's.
  struct Stream {
    // The main loop appends events and the stream's handler thread takes them. After close, send
    // drops events and close does nothing again.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> out;
    bool closed = false;
    // Set when the connection itself went away or the server stops, so the writer aborts instead
    // of finishing the chunked answer.
    bool dropped = false;  // closed without ending the answer
    // Main thread:
    std::optional<std::string> idToken;
    Database::Handle handle = 0;
    bool observing = false;
    std::optional<DatabaseValue> last;

    // Adds one event and wakes the writing thread.
    void send(std::string event) {
      std::lock_guard lock(mutex);
      if (closed) return;
      out.push_back(std::move(event));
      changed.notify_all();
    }
    // Ends the stream once; drop chooses between aborting the answer and finishing it normally.
    void close(bool drop) {
      std::lock_guard lock(mutex);
      if (closed) return;
      closed = true;
      dropped = drop;
      changed.notify_all();
    }
  };

  // An ID token's owner and expiry, compared with the main loop's clock in checkIdToken.
  struct IdToken {
    std::string uid;
    double expires = 0;  // the main loop's clock
  };

  HostedLoopbackServer& owner;
  httplib::Server server;
  std::thread thread;
  std::string backendDir;
  std::shared_ptr<StorageBucket> bucket;
  std::string bucketError;
  // Main-thread tasks posted by handlers check this is still there. The
  // server's threads read it, so it is reset once they are joined.
  std::shared_ptr<int> life = std::make_shared<int>(0);

  mutable std::mutex logMutex;
  std::vector<LoggedRequest> log;

  std::mutex pendingMutex;
  // Weak so that entries of handlers that already returned expire; releasePendings answers only
  // those still waiting.
  std::vector<std::weak_ptr<Pending>> pendings;
  // Set under pendingMutex with the release, so onMain, checking it under the same mutex, never
  // registers a waiter after stop released them.
  bool stopping = false;

  // Main thread.
  std::map<std::string, IdToken> idTokens;
  // Filled at each sign-in; a refresh looks its token up here.
  std::map<std::string, std::string> refreshTokens;  // token -> uid
  // The next keep-alive tick, kept so stop can unschedule it.
  std::optional<RunLoop::Key> keepAliveKey;

  mutable std::mutex streamsMutex;
  std::vector<std::shared_ptr<Stream>> streams;

  // Each increment wakes pumpUntil, which waits for the count to change.
  void noteActivity() {
    std::lock_guard lock(owner.activityMutex_);
    ++owner.activityCount_;
    owner.activity_.notify_all();
  }

  // The path is percent-decoded without turning '+' into a space and the query is parsed into
  // pairs, so tests compare decoded text.
  void record(const httplib::Request& request) {
    LoggedRequest entry;
    entry.method = request.method;
    std::string_view target = request.target;
    size_t question = target.find('?');
    entry.path = hostedDecode(target.substr(0, question), false);
    if (question != std::string_view::npos) entry.query = hostedParseQuery(target.substr(question + 1));
    entry.headers = request.headers;
    entry.body = request.body;
    // A multipart form's body reaches the handler empty, so the log shows each part as a "--part
    // name (type)" header line followed by its content.
    if (entry.body.empty() && !request.files.empty()) {
      // A multipart form, which the server took apart: its parts, in order.
      for (const auto& [name, file] : request.files)
        entry.body += "--part " + name + " (" + file.content_type + ")\n" + file.content + "\n";
    }
    std::lock_guard lock(logMutex);
    log.push_back(std::move(entry));
  }

  /// Runs `work` on the main loop and answers what it responds (503 when
  /// the server stops first).
  void onMain(httplib::Response& response, std::function<void(Respond)> work) {
    // The pending answer is registered before the work is posted, under the same lock as the
    // stopping check, so a concurrent stop either answers 503 here or releases this waiter.
    auto pending = std::make_shared<Pending>();
    {
      std::lock_guard lock(pendingMutex);
      if (stopping) {
        response.status = 503;
        response.set_content(hostedErrorText("The server is stopping"), "application/json");
        return;
      }
      pendings.push_back(pending);
    }
    // The task holds only a weak reference to life, so after stop it does nothing; the pending
    // answer it would fill was already released.
    RunLoop::main().post([weakLife = std::weak_ptr<int>(life), pending, work = std::move(work)] {
      if (!weakLife.lock()) return;
      work([pending](int status, std::string body) {
        std::lock_guard lock(pending->mutex);
        // Later responses are ignored, so work that answers twice, or after the stop answer,
        // changes nothing.
        if (pending->done) return;
        pending->done = true;
        pending->status = status;
        pending->body = std::move(body);
        pending->answered.notify_all();
      });
    });
    // Wakes pumpUntil so the main loop runs the posted task.
    noteActivity();
    // Blocks this handler thread until the work responds or stop releases it; work that never
    // responds keeps it waiting until stop.
    std::unique_lock lock(pending->mutex);
    pending->answered.wait(lock, [&] { return pending->done; });
    response.status = pending->status;
    response.set_content(pending->body, pending->contentType.c_str());
  }

  // Runs in stop: every handler still waiting is answered 503, and stopping keeps new requests
  // from waiting.
  void releasePendings() {
    std::lock_guard lock(pendingMutex);
    stopping = true;
    for (auto& weak : pendings)
      if (auto pending = weak.lock()) {
        std::lock_guard pendingLock(pending->mutex);
        if (!pending->done) {
          pending->done = true;
          pending->status = 503;
          pending->body = hostedErrorText("The server is stopping");
          pending->answered.notify_all();
        }
      }
    pendings.clear();
  }

  // --- tokens (main thread) ---

  std::string issueIdToken(const std::string& uid) {
    // Each call makes a fresh random token that expires idTokenLifetime after the main loop's
    // current time.
    std::string token = hostedRandomToken(24);
    idTokens[token] = {uid, RunLoop::main().now() + owner.options_.idTokenLifetime};
    return token;
  }
  enum class TokenCheck { valid, unknown, expired };
  // Unknown and expired tokens give different results so callers can answer with different
  // messages; uid is filled only for a valid token and may be null.
  TokenCheck checkIdToken(const std::string& token, std::string* uid) {
    auto found = idTokens.find(token);
    if (found == idTokens.end()) return TokenCheck::unknown;
    // A token is expired from its expiry time on, so setting expires to now expires it at once.
    if (RunLoop::main().now() >= found->second.expires) return TokenCheck::expired;
    if (uid) *uid = found->second.uid;
    return TokenCheck::valid;
  }
  /// The sign-in answer's common fields.
  std::string signInFields(const AuthAccounts::Result& result) {
    // Registers the refresh token for the token endpoint, issues a new ID token and formats
    // expiresIn without decimals, e.g. 3600.0 becomes "3600".
    refreshTokens[result.refreshToken] = result.uid;
    char expires[32];
    std::snprintf(expires, sizeof expires, "%.0f", owner.options_.idTokenLifetime);
    return "\"localId\":" + hostedQuote(result.uid) + ",\"email\":" + hostedQuote(result.email) +
           ",\"idToken\":" + hostedQuote(issueIdToken(result.uid)) +
           ",\"refreshToken\":" + hostedQuote(result.refreshToken) + ",\"expiresIn\":\"" + expires + "\"";
  }

  // --- database ---

  struct DatabaseRequest {
    DatabasePath path;
    DatabaseQuery query;
    std::optional<std::string> auth;
    bool silent = false;
    bool shallow = false;
  };
  /// The path and query of a database request, or the error text.
  static std::optional<DatabaseRequest> parseDatabaseRequest(const httplib::Request& request, std::string* error) {
    // The path must end in ".json" and be longer than that suffix. E.g. "/a/b.json" gives path
    // "a/b" and "/.json" the root, while "/a" reports "Not Found", which the caller answers with
    // 404.
    std::string_view target = request.target;
    size_t question = target.find('?');
    std::string rawPath(target.substr(0, question));
    if (rawPath.size() < 6 || rawPath.compare(rawPath.size() - 5, 5, ".json") != 0) {
      *error = "Not Found";
      return std::nullopt;
    }
    std::string pathText = hostedDecode(std::string_view(rawPath).substr(1, rawPath.size() - 6), false);
    std::string pathError;
    auto path = DatabasePath::parse(pathText, &pathError);
    if (!path) {
      *error = "Invalid path: " + pathError;
      return std::nullopt;
    }
    DatabaseRequest parsed{*path, {}, std::nullopt, false, false};
    // In a map, the last of repeated parameters wins.
    std::map<std::string, std::string> params;
    if (question != std::string_view::npos)
      for (auto& [key, value] : hostedParseQuery(target.substr(question + 1))) params[key] = value;
    if (auto found = params.find("auth"); found != params.end()) parsed.auth = found->second;
    if (auto found = params.find("print"); found != params.end()) parsed.silent = found->second == "silent";
    if (auto found = params.find("shallow"); found != params.end()) parsed.shallow = found->second == "true";
    bool filtered = false;
    // Any filter or limit without orderBy is refused below.
    for (const char* name : {"startAt", "endAt", "equalTo", "limitToFirst", "limitToLast"})
      filtered = filtered || params.count(name);
    auto orderBy = params.find("orderBy");
    if (orderBy == params.end()) {
      if (filtered) {
        *error = "orderBy must be defined when other query parameters are defined";
        return std::nullopt;
      }
      return parsed;
    }
    // orderBy is JSON-encoded, so "$key" arrives as the quoted JSON string, and a bare word fails
    // to parse.
    auto order = DatabaseValue::fromJSON(orderBy->second);
    if (!order || order->kind() != DatabaseValue::Kind::String) {
      *error = "orderBy must be a valid JSON encoded path";
      return std::nullopt;
    }
    DatabaseQuery& query = parsed.query;
    if (order->stringValue() == "$key") {
      query.order = DatabaseQuery::Order::Key;
    } else if (order->stringValue() == "$value") {
      query.order = DatabaseQuery::Order::Value;
    } else if (order->stringValue() == "$priority") {
      *error = "orderBy \"$priority\" is not supported";
      return std::nullopt;
    } else {
      // Any other text is a child path; an unparsable path or the root is refused.
      auto child = DatabasePath::parse(order->stringValue());
      if (!child || child->isRoot()) {
        *error = "orderBy must be a valid JSON encoded path";
        return std::nullopt;
      }
      query.order = DatabaseQuery::Order::Child;
      query.childPath = *child;
    }
    // Reads one bound into `into`: absent is fine, an object or unparsable value is refused, and
    // under key order only strings are allowed.
    auto bound = [&](const char* name, std::optional<DatabaseQuery::Bound>* into) -> bool {
      auto found = params.find(name);
      if (found == params.end()) return true;
      auto value = DatabaseValue::fromJSON(found->second);
      if (!value || value->isObject()) {
        *error = std::string(name) + " must be a valid JSON value";
        return false;
      }
      if (query.order == DatabaseQuery::Order::Key && value->kind() != DatabaseValue::Kind::String) {
        *error = "orderBy \"$key\" must be combined with string values";
        return false;
      }
      *into = DatabaseQuery::Bound{*value, std::nullopt};
      return true;
    };
    // equalTo is exclusive with startAt and endAt, because it sets both ends itself.
    if (params.count("equalTo") && (params.count("startAt") || params.count("endAt"))) {
      *error = "equalTo cannot be combined with startAt or endAt";
      return std::nullopt;
    }
    if (!bound("startAt", &query.start) || !bound("endAt", &query.end)) return std::nullopt;
    // equalTo becomes a start and end bound of the same value.
    if (params.count("equalTo")) {
      if (!bound("equalTo", &query.start)) return std::nullopt;
      query.end = query.start;
    }
    // A limit must be a whole number from 1 to 1e9. E.g. 0, 2.5 and "3" (a string) are refused.
    auto limit = [&](const char* name, std::optional<size_t>* into) -> bool {
      auto found = params.find(name);
      if (found == params.end()) return true;
      auto value = DatabaseValue::fromJSON(found->second);
      if (!value || value->kind() != DatabaseValue::Kind::Number || value->numberValue() < 1 ||
          value->numberValue() != std::floor(value->numberValue()) || value->numberValue() > 1e9) {
        *error = std::string(name) + " must be a positive integer";
        return false;
      }
      *into = static_cast<size_t>(value->numberValue());
      return true;
    };
    // The two limits exclude each other.
    if (params.count("limitToFirst") && params.count("limitToLast")) {
      *error = "limitToFirst and limitToLast cannot both be defined";
      return std::nullopt;
    }
    if (!limit("limitToFirst", &query.limitToFirst) || !limit("limitToLast", &query.limitToLast)) return std::nullopt;
    return parsed;
  }

  /// Runs `operation` with the database's rules seeing the request's user;
  /// responds 401 for a token this server does not know or that expired.
  void withAuth(const std::optional<std::string>& token, const Respond& respond,
                const std::function<void()>& operation) {
    // No token leaves auth empty, so the rules see an unauthenticated user; an unknown or expired
    // token answers 401 without running the operation.
    std::optional<DatabaseAuth> auth;
    if (token) {
      std::string uid;
      switch (checkIdToken(*token, &uid)) {
        case TokenCheck::unknown: respond(401, hostedErrorText("Could not parse auth token.")); return;
        case TokenCheck::expired: respond(401, hostedErrorText("Auth token is expired")); return;
        case TokenCheck::valid: auth = DatabaseAuth{uid}; break;
      }
    }
    Database& database = *owner.database_;
    std::optional<DatabaseAuth> saved = database.auth();
    // The shared database's auth is set for this operation and restored after it returns, so each
    // request sees its own user, not another request's.
    database.setAuth(auth);
    operation();
    database.setAuth(saved);
  }

  // Parses on the handler thread, answering 404 or 400 there, and runs the operation itself on the
  // main loop through onMain.
  void handleDatabase(const httplib::Request& request, httplib::Response& response) {
    record(request);
    std::string error;
    auto parsed = parseDatabaseRequest(request, &error);
    if (!parsed) {
      response.status = error == "Not Found" ? 404 : 400;
      response.set_content(hostedErrorText(error), "application/json");
      return;
    }
    const std::string& method = request.method;
    // A GET that accepts text/event-stream opens a stream instead of answering once.
    if (method == "GET" && request.get_header_value("Accept").find("text/event-stream") != std::string::npos)
      return handleStream(*parsed, response);
    std::optional<DatabaseValue> body;
    // Write methods need a JSON body, and PATCH needs an object or null.
    if (method == "PUT" || method == "PATCH" || method == "POST") {
      body = DatabaseValue::fromJSON(request.body);
      if (!body || (method == "PATCH" && !body->isObject() && !body->isNull())) {
        response.status = 400;
        response.set_content(hostedErrorText("Invalid data; couldn't parse JSON object, array, or value."),
                             "application/json");
        return;
      }
      // Timestamp server values are replaced before the write, using the database's notion of the
      // current server time.
      body = hostedResolveServerValues(*body, DatabaseObjects::serverTimeNow());
      if (!body) {
        response.status = 400;
        response.set_content(hostedErrorText("Invalid data; couldn't parse server value."), "application/json");
        return;
      }
    }
    // The parsed request, method and body are copied into the task, since this handler's locals
    // are not used on the main loop.
    onMain(response, [this, asked = std::move(*parsed), method, body](const Respond& respond) {
      withAuth(asked.auth, respond, [&] {
        Database& database = *owner.database_;
        // Builds the completion of a write. A DatabaseResult that tests true carries an error; one
        // that tests false is success, answered with `answer` or, with print=silent, 204 and no
        // body.
        auto written = [respond, silent = asked.silent](std::string answer) {
          return [respond, silent, answer = std::move(answer)](DatabaseResult result) {
            if (result) respond(hostedDatabaseStatus(*result), hostedErrorText(result->message));
            else respond(silent ? 204 : 200, silent ? "" : answer);
          };
        };
        // Shallow GET on an object answers {key: true} per child; a leaf or plain GET answers the
        // value itself.
        if (method == "GET") {
          database.getValue(
              asked.path, asked.query,
              [respond, shallow = asked.shallow](const DatabaseSnapshot& snapshot) {
                // Shallow: each child's value is true; a leaf is itself.
                if (!shallow || !snapshot.value.isObject()) {
                  respond(200, snapshot.value.toJSON());
                  return;
                }
                std::vector<DatabaseValue::Child> keys;
                for (const auto& child : snapshot.value.children())
                  keys.emplace_back(child.first, DatabaseValue::boolean(true));
                respond(200, DatabaseValue::object(std::move(keys)).toJSON());
              },
              [respond](const DatabaseError& error) {
                respond(hostedDatabaseStatus(error), hostedErrorText(error.message));
              });
        } else if (method == "PUT") {
          database.set(asked.path, *body, written(body->toJSON()));
        } else if (method == "DELETE") {
          // DELETE is a write of null; the answer is "null".
          database.set(asked.path, DatabaseValue(), written("null"));
        } else if (method == "POST") {
          // POST writes under a new push id child of the path and answers {"name": id}.
          std::string key = PushIdGenerator::nextOnMainClock();
          database.set(asked.path.child(key), *body, written("{\"name\":" + hostedQuote(key) + "}"));
        } else {  // PATCH: each key a path below the location
          // PATCH keys are relative paths below the location. The first unparsable key answers 400
          // before anything is written.
          Database::Updates updates;
          for (const auto& [key, value] : body->children()) {
            auto relative = DatabasePath::parse(key);
            if (!relative) {
              respond(400, hostedErrorText("Invalid data; couldn't parse key beginning at " + key));
              return;
            }
            updates.emplace_back(*relative, value);
          }
          database.update(asked.path, std::move(updates), written(body->toJSON()));
        }
      });
    });
  }

  /// What a stream sends for a change of its location from `before` to
  /// `after`: one put at a changed child, a patch of several changed
  /// children, or a put of the whole location.
  static std::vector<std::string> streamEvents(const DatabaseValue& before, const DatabaseValue& after) {
    // Equal values send nothing. E.g. {a:1,b:2} to {a:1,b:3} gives put "/b" 3, to {a:5,b:3} a
    // patch of both, to {a:1} put "/b" null. Two changes including a removal, or a change where
    // either side is not an object, put the whole value.
    if (before == after) return {};
    if (before.isObject() && after.isObject()) {
      std::vector<DatabaseValue::Child> changed;
      bool removed = false;
      std::set<std::string> keys;
      for (const auto& [key, value] : before.children()) keys.insert(key);
      for (const auto& [key, value] : after.children()) keys.insert(key);
      for (const auto& key : keys) {
        const DatabaseValue* old = before.child(key);
        const DatabaseValue* now = after.child(key);
        if (old && now && *old == *now) continue;
        if (!now) removed = true;
        changed.emplace_back(key, now ? *now : DatabaseValue());
      }
      if (changed.size() == 1)
        return {hostedEvent("put", "{\"path\":" + hostedQuote("/" + changed[0].first) +
                                       ",\"data\":" + changed[0].second.toJSON() + "}")};
      if (!removed)
        return {hostedEvent("patch",
                            "{\"path\":\"/\",\"data\":" + DatabaseValue::object(std::move(changed)).toJSON() + "}")};
    }
    return {hostedEvent("put", "{\"path\":\"/\",\"data\":" + after.toJSON() + "}")};
  }

  // The stream answers 200 only after the main loop accepts the token and registers the listener;
  // the first listener value is sent as a full put at "/".
  void handleStream(const DatabaseRequest& parsed, httplib::Response& response) {
    auto stream = std::make_shared<Stream>();
    // The token is kept so each keep-alive tick can recheck it and revoke the stream when it no
    // longer passes.
    stream->idToken = parsed.auth;
    // The stream opens on the main loop: the token is checked there and the
    // listener made (its first value is the stream's first put).
    onMain(response, [this, parsed, stream](const Respond& respond) {
      withAuth(parsed.auth, respond, [&] {
        {
          std::lock_guard lock(streamsMutex);
          streams.push_back(stream);
        }
        std::weak_ptr<int> weakLife = life;
        stream->observing = true;
        stream->handle = owner.database_->observe(
            parsed.path, parsed.query, DatabaseEventType::Value,
            [stream](const DatabaseEvent& event) {
              const DatabaseValue& value = event.snapshot.value;
              // The listener runs on the main loop, so `last` needs no lock; after the first
              // value, only differences from the last value are sent.
              if (!stream->last) stream->send(hostedEvent("put", "{\"path\":\"/\",\"data\":" + value.toJSON() + "}"));
              else
                for (auto& text : streamEvents(*stream->last, value)) stream->send(std::move(text));
              stream->last = value;
            },
            [stream, weakLife, this](const DatabaseError&) {
              // When the listener is cancelled by an error, a cancel event is sent and the answer
              // ends normally.
              stream->observing = false;
              stream->send(hostedEvent("cancel", "null"));
              stream->close(false);
              if (weakLife.lock()) noteActivity();
            });
        respond(200, "");
      });
    });
    // Any other status is 401 from withAuth or 503 from a stop. That answer stays as it is, and
    // the stream was never registered.
    if (response.status != 200) {
      stream->close(false);
      return;
    }
    // The provider runs on this stream's handler thread and blocks between events, so every open
    // stream holds a pool thread until it closes.
    response.set_chunked_content_provider(
        "text/event-stream",
        [stream](size_t, httplib::DataSink& sink) {
          std::deque<std::string> ready;
          bool closed = false, dropped = false;
          {
            std::unique_lock lock(stream->mutex);
            // Waits for an event or a close, then takes the whole queue at once, so events are
            // written outside the lock.
            stream->changed.wait(lock, [&] { return !stream->out.empty() || stream->closed; });
            ready.swap(stream->out);
            closed = stream->closed;
            dropped = stream->dropped;
          }
          // A dropped stream aborts the answer without writing what was queued.
          if (dropped) return false;
          for (const auto& text : ready)
            if (!sink.write(text.data(), text.size())) return false;
          // A normal close first writes the queued events, e.g. a final cancel or auth_revoked,
          // then ends the chunked answer.
          if (closed) sink.done();
          return true;
        },
        [this, stream](bool) {
          // Runs when the connection's answer ends for any reason; close does nothing if the
          // stream already closed, and forgetting it is posted to the main loop, which owns the
          // listener.
          stream->close(true);
          RunLoop::main().post([weakLife = std::weak_ptr<int>(life), stream, this] {
            if (!weakLife.lock()) return;
            forgetStream(stream);
          });
          noteActivity();
        });
  }

  /// Ends the stream's listener and forgets it (main thread).
  void forgetStream(const std::shared_ptr<Stream>& stream) {
    // The listener is removed only while still observing, so forgetting a stream twice, from a
    // revocation and then from its connection's end, removes nothing the second time.
    if (stream->observing && owner.database_) owner.database_->removeObserver(stream->handle);
    stream->observing = false;
    std::lock_guard lock(streamsMutex);
    streams.erase(std::remove(streams.begin(), streams.end(), stream), streams.end());
  }

  // A copy, so callers can go through streams while forgetStream takes streamsMutex.
  std::vector<std::shared_ptr<Stream>> openStreams() {
    std::lock_guard lock(streamsMutex);
    return streams;
  }

  void scheduleKeepAlive() {
    RunLoop& loop = RunLoop::main();
    // Keyed by the due time and the loop's next order number; the key is kept so stop can
    // unschedule the pending tick.
    keepAliveKey = RunLoop::Key{loop.now() + owner.options_.keepAliveInterval, loop.nextOrder()};
    loop.schedule(*keepAliveKey, [weakLife = std::weak_ptr<int>(life), this] {
      if (!weakLife.lock()) return;
      keepAliveKey.reset();
      for (const auto& stream : openStreams()) {
        std::string uid;
        // A stream opened with a token that is now unknown or expired gets auth_revoked and is
        // closed and forgotten; streams without a token only get keep-alives.
        if (stream->idToken && checkIdToken(*stream->idToken, &uid) != TokenCheck::valid) {
          stream->send(hostedEvent("auth_revoked", "\"credential is no longer valid\""));
          stream->close(false);
          forgetStream(stream);
        } else {
          stream->send(hostedEvent("keep-alive", "null"));
        }
      }
      // Each tick schedules the next, until stop unschedules it or life is gone.
      scheduleKeepAlive();
    });
  }

  // --- identity ---

  bool checkKey(const httplib::Request& request, httplib::Response& response) {
    // An empty configured API key accepts any request; otherwise the "key" query parameter must
    // equal it.
    const std::string& apiKey = owner.options_.apiKey;
    if (apiKey.empty() || request.get_param_value("key") == apiKey) return true;
    response.status = 400;
    response.set_content(hostedIdentityError(400, "API key not valid. Please pass a valid API key."),
                         "application/json");
    return false;
  }

  std::string identityFailure(AuthAccounts::Failure failure, int* status) {
    using F = AuthAccounts::Failure;
    // With the protection option, a wrong password and an unknown user both give
    // INVALID_LOGIN_CREDENTIALS, so the answer does not tell whether the email exists.
    bool protection = owner.options_.emailEnumerationProtection;
    *status = 400;
    switch (failure) {
      case F::EmailAlreadyInUse: return "EMAIL_EXISTS";
      case F::InvalidEmail: return "INVALID_EMAIL";
      case F::WrongPassword: return protection ? "INVALID_LOGIN_CREDENTIALS" : "INVALID_PASSWORD";
      case F::UserNotFound: return protection ? "INVALID_LOGIN_CREDENTIALS" : "EMAIL_NOT_FOUND";
      case F::TooManyAttempts: return "TOO_MANY_ATTEMPTS_TRY_LATER";
      case F::WeakPassword: return "WEAK_PASSWORD : Password should be at least 6 characters";
      case F::InvalidCode: return "INVALID_OOB_CODE";
      default: *status = 500; return "INTERNAL_ERROR";
    }
  }

  // Validates the JSON body on the handler thread, then runs the accounts call on the main loop
  // and builds each action's answer from its result.
  void handleIdentity(const std::string& action, const httplib::Request& request, httplib::Response& response) {
    record(request);
    if (!checkKey(request, response)) return;
    auto body = DatabaseValue::fromJSON(request.body);
    if (!body || !body->isObject()) {
      response.status = 400;
      response.set_content(hostedIdentityError(400, "INVALID_JSON_PAYLOAD"), "application/json");
      return;
    }
    // A missing field or a non-string value reads as empty text.
    auto text = [&](const char* name) -> std::string {
      const DatabaseValue* value = body->child(name);
      return value && value->kind() == DatabaseValue::Kind::String ? value->stringValue() : std::string();
    };
    std::string email = text("email"), password = text("password"), requestType = text("requestType");
    auto fail = [&](const std::string& message) {
      response.status = 400;
      response.set_content(hostedIdentityError(400, message), "application/json");
    };
    // resetPassword reuses email and password for the out-of-band code and the new password, so
    // the checks and the call below serve every action.
    if (action == "resetPassword") {
      // The code is the one of the mail the embedded accounts wrote.
      email = text("oobCode");
      password = text("newPassword");
      if (email.empty()) return fail("MISSING_OOB_CODE");
      if (password.empty()) return fail("MISSING_PASSWORD");
    }
    if (email.empty()) return fail("MISSING_EMAIL");
    // Only sendOobCode goes without a password; it requires requestType PASSWORD_RESET instead.
    if (action != "sendOobCode" && password.empty()) return fail("MISSING_PASSWORD");
    if (action == "sendOobCode" && requestType != "PASSWORD_RESET") return fail("INVALID_REQ_TYPE");
    onMain(response, [this, action, email, password](const Respond& respond) {
      std::weak_ptr<int> weakLife = life;
      // The accounts store may answer later than this task, so the completion checks life and
      // answers 503 once the server is gone.
      auto done = [this, weakLife, respond, action, email](AuthAccounts::Result result) {
        if (!weakLife.lock()) return respond(503, hostedErrorText("The server is stopping"));
        if (result.failure != AuthAccounts::Failure::None) {
          int status = 400;
          std::string message = identityFailure(result.failure, &status);
          return respond(status, hostedIdentityError(status, message));
        }
        // Sign-up and sign-in answers carry new tokens through signInFields; a reset request
        // echoes the email; a confirmed reset returns the account's email.
        if (action == "signUp")
          respond(200, "{\"kind\":\"identitytoolkit#SignupNewUserResponse\"," + signInFields(result) + "}");
        else if (action == "signInWithPassword")
          respond(200,
                  "{\"kind\":\"identitytoolkit#VerifyPasswordResponse\",\"registered\":true,"
                  "\"displayName\":\"\"," +
                      signInFields(result) + "}");
        else if (action == "sendOobCode")
          respond(200, "{\"kind\":\"identitytoolkit#GetOobConfirmationCodeResponse\",\"email\":" +
                           hostedQuote(result.email.empty() ? email : result.email) + "}");
        else
          respond(200, "{\"kind\":\"identitytoolkit#ResetPasswordResponse\",\"email\":" + hostedQuote(result.email) +
                           ",\"requestType\":\"PASSWORD_RESET\"}");
      };
      // Accounts calls take the run loop clock's current date, not the system clock.
      double now = RunLoop::main().clock()->dateNow();
      AuthAccounts& accounts = *owner.accounts_;
      if (action == "signUp") accounts.createAccount(email, password, now, done);
      else if (action == "signInWithPassword") accounts.signIn(email, password, now, done);
      else if (action == "sendOobCode") accounts.sendPasswordReset(email, now, done);
      else accounts.confirmPasswordReset(email, password, now, done);
    });
  }

  // Accepts the refresh request as JSON or as a form-encoded body, selected by Content-Type.
  void handleToken(const httplib::Request& request, httplib::Response& response) {
    record(request);
    if (!checkKey(request, response)) return;
    std::string grantType, refreshToken;
    if (request.get_header_value("Content-Type").find("application/json") != std::string::npos) {
      auto body = DatabaseValue::fromJSON(request.body);
      if (body && body->isObject()) {
        if (const DatabaseValue* value = body->child("grant_type")) grantType = value->stringValue();
        if (const DatabaseValue* value = body->child("refresh_token")) refreshToken = value->stringValue();
      }
    } else {
      // Form values are read with the query parser, so a repeated field's last value wins.
      for (const auto& [key, value] : hostedParseQuery(request.body)) {
        if (key == "grant_type") grantType = value;
        if (key == "refresh_token") refreshToken = value;
      }
    }
    auto fail = [&](const std::string& message) {
      response.status = 400;
      response.set_content(hostedTokenError(message), "application/json");
    };
    // Only the refresh_token grant is supported.
    if (grantType != "refresh_token") return fail("INVALID_GRANT_TYPE");
    if (refreshToken.empty()) return fail("MISSING_REFRESH_TOKEN");
    onMain(response, [this, refreshToken](const Respond& respond) {
      // Refresh tokens live only in this server's memory, so one issued before a restart is
      // invalid.
      auto found = refreshTokens.find(refreshToken);
      if (found == refreshTokens.end()) return respond(400, hostedTokenError("INVALID_REFRESH_TOKEN"));
      std::string uid = found->second;
      // A sign-in ended since (a password reset) no longer refreshes.
      if (!owner.accounts_->emailOfSignIn(uid, refreshToken)) {
        refreshTokens.erase(found);
        return respond(400, hostedTokenError("TOKEN_EXPIRED"));
      }
      // Each refresh issues a new ID token but returns the same refresh token; access_token
      // repeats the ID token.
      char expires[32];
      std::snprintf(expires, sizeof expires, "%.0f", owner.options_.idTokenLifetime);
      std::string idToken = issueIdToken(uid);
      respond(200, "{\"expires_in\":\"" + std::string(expires) + "\",\"token_type\":\"Bearer\",\"refresh_token\":" +
                       hostedQuote(refreshToken) + ",\"id_token\":" + hostedQuote(idToken) +
                       ",\"user_id\":" + hostedQuote(uid) + ",\"project_id\":" + hostedQuote(owner.projectId_) +
                       ",\"access_token\":" + hostedQuote(idToken) + "}");
    });
  }

  // --- storage ---

  /// The caller's uid from "Authorization: Bearer <ID token>" (main
  /// thread): none without the header; false for a token not valid.
  bool bearerUid(const std::string& authorization, std::optional<std::string>* uid) {
    // No header means no uid and is allowed. A header without "Bearer " or with an unknown or
    // expired token gives false.
    uid->reset();
    if (authorization.empty()) return true;
    const std::string prefix = "Bearer ";
    if (authorization.compare(0, prefix.size(), prefix) != 0) return false;
    std::string found;
    if (checkIdToken(authorization.substr(prefix.size()), &found) != TokenCheck::valid) return false;
    *uid = found;
    return true;
  }

  /// Checks the bearer token on the main loop; false (answered 401) when
  /// it is not valid.
  bool checkBearer(const httplib::Request& request, httplib::Response& response, std::optional<std::string>* uid) {
    // Without an Authorization header there is nothing to check, so no main-loop round trip is
    // made.
    std::string authorization = request.get_header_value("Authorization");
    if (authorization.empty()) return true;
    bool valid = false;
    // The uid and validity are written on the main loop before it responds, and read here only
    // after onMain has returned.
    onMain(response, [this, authorization, uid, &valid](const Respond& respond) {
      valid = bearerUid(authorization, uid);
      respond(valid ? 200 : 401, "");
    });
    if (response.status == 200) return true;
    // During a stop, the 503 answer from releasePendings is kept as it is.
    if (response.status == 503) return false;
    response.set_content(hostedStorageError(401, "Invalid HTTP method/URL pair or credentials."), "application/json");
    return valid;
  }

  // The custom metadata key under which an object's download tokens are stored, as a
  // comma-separated list.
  static constexpr const char* DownloadTokensKey = "firebaseStorageDownloadTokens";

  // Builds the object's metadata JSON. Download tokens are taken out of the custom metadata into
  // downloadTokens, and the rest goes under "metadata" only when there is any.
  std::string storageMetadata(const StorageBucket::Object& object) {
    std::string tokens, metadata;
    for (const auto& [key, value] : object.customMetadata) {
      if (key == DownloadTokensKey) {
        tokens = value;
        continue;
      }
      metadata += (metadata.empty() ? "" : ",") + hostedQuote(key) + ":" + hostedQuote(value);
    }
    char updated[64];
    // `updated` is read as seconds since 1970 and formatted in UTC.
    auto seconds = static_cast<time_t>(object.updated);
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    std::strftime(updated, sizeof updated, "%Y-%m-%dT%H:%M:%S", &parts);
    char millis[8];
    // The fraction becomes three-digit milliseconds, e.g. a time ending in .25 gives ".250Z"; the
    // modulo keeps a rounding edge within three digits.
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(std::fmod(object.updated, 1.0) * 1000) % 1000);
    std::string time = std::string(updated) + millis;
    // The file name for contentDisposition is the text after the last '/'. E.g. "a/b/c.png" gives
    // "c.png", and a name without '/' is used whole because npos + 1 wraps to 0.
    std::string json =
        "{\"name\":" + hostedQuote(object.name) + ",\"bucket\":" + hostedQuote(owner.bucket_) +
        ",\"generation\":\"1\",\"metageneration\":\"1\",\"contentType\":" + hostedQuote(object.contentType) +
        ",\"timeCreated\":\"" + time + "\",\"updated\":\"" + time + "\",\"storageClass\":\"STANDARD\",\"size\":\"" +
        std::to_string(object.size) + "\",\"contentEncoding\":\"identity\",\"contentDisposition\":" +
        hostedQuote("inline; filename*=utf-8''" + object.name.substr(object.name.rfind('/') + 1)) +
        ",\"downloadTokens\":" + hostedQuote(tokens);
    if (!metadata.empty()) json += ",\"metadata\":{" + metadata + "}";
    return json + "}";
  }

  /// The parts of a multipart/related body: (headers, content) each.
  static std::vector<std::pair<std::string, std::string>> relatedParts(const std::string& body,
                                                                       const std::string& contentType) {
    // Splits a multipart/related body into its parts. E.g. boundary=x gives delimiter "--x"; each
    // part's headers end at the first blank line and its content ends before "\r\n--x".
    std::vector<std::pair<std::string, std::string>> parts;
    size_t at = contentType.find("boundary=");
    if (at == std::string::npos) return parts;
    // The boundary runs to the next ';', and surrounding quotes are removed.
    std::string boundary = contentType.substr(at + 9);
    if (size_t end = boundary.find(';'); end != std::string::npos) boundary.resize(end);
    if (boundary.size() >= 2 && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
    std::string delimiter = "--" + boundary;
    size_t position = body.find(delimiter);
    while (position != std::string::npos) {
      position += delimiter.size();
      // "--" right after a delimiter is the closing one and ends the parts.
      if (body.compare(position, 2, "--") == 0) break;
      size_t headersEnd = body.find("\r\n\r\n", position);
      if (headersEnd == std::string::npos) break;
      size_t next = body.find("\r\n" + delimiter, headersEnd + 4);
      if (next == std::string::npos) break;
      parts.emplace_back(body.substr(position, headersEnd - position),
                         body.substr(headersEnd + 4, next - headersEnd - 4));
      // The next search starts at that delimiter, skipping the CRLF that belongs to it.
      position = next + 2;
    }
    return parts;
  }

  // The bucket and object name come from the route's groups, and the caller's uid from an optional
  // bearer token.
  void handleStorage(const httplib::Request& request, httplib::Response& response) {
    record(request);
    auto answer = [&](int status, const std::string& body) {
      response.status = status;
      response.set_content(body, "application/json");
    };
    if (request.matches[1] != owner.bucket_) return answer(404, hostedStorageError(404, "Not Found."));
    // A bucket that could not be opened answers 503 with the reason recorded at start.
    if (!bucket) return answer(503, hostedStorageError(503, bucketError));
    std::optional<std::string> uid;
    if (!checkBearer(request, response, &uid)) return;
    std::string name = request.matches.size() > 2 ? std::string(request.matches[2]) : std::string();
    const std::string& method = request.method;
    if (method == "POST") {
      // The name is taken from the path, otherwise the "name" query parameter, otherwise the
      // metadata's "name" below.
      if (name.empty()) name = request.get_param_value("name");
      std::string contentType = request.get_header_value("Content-Type");
      std::string data;
      std::optional<std::string> objectType;
      std::vector<std::pair<std::string, std::string>> custom;
      auto takeMetadata = [&](const std::string& json) -> bool {
        auto metadata = DatabaseValue::fromJSON(json);
        if (!metadata || !metadata->isObject()) return false;
        if (const DatabaseValue* value = metadata->child("name"); value && name.empty()) name = value->stringValue();
        if (const DatabaseValue* value = metadata->child("contentType")) objectType = value->stringValue();
        if (const DatabaseValue* value = metadata->child("metadata"); value && value->isObject())
          for (const auto& [key, child] : value->children())
            custom.emplace_back(key,
                                child.kind() == DatabaseValue::Kind::String ? child.stringValue() : child.toJSON());
        return true;
      };
      // An upload is a multipart/related body of metadata and content, a form of files, or a plain
      // body whose Content-Type becomes the object's type.
      if (contentType.find("multipart/related") != std::string::npos) {
        auto parts = relatedParts(request.body, contentType);
        // Exactly two parts are required, the metadata JSON first and the content second.
        if (parts.size() != 2 || !takeMetadata(parts[0].second))
          return answer(400, hostedStorageError(400, "Invalid multipart request with 0 mime parts."));
        data = parts[1].second;
        std::string headers = parts[1].first;
        for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!objectType) {
          if (size_t at = headers.find("content-type:"); at != std::string::npos) {
            size_t end = headers.find("\r\n", at);
            // The offset found in the lowercased copy, which has the same length, indexes the
            // original, so the type keeps its case; 13 is the length of "content-type:". Without a
            // line break after it, the rest of the headers is taken.
            std::string value = parts[1].first.substr(at + 13, end == std::string::npos ? end : end - at - 13);
            value.erase(0, value.find_first_not_of(' '));
            objectType = value;
          }
        }
      } else if (!request.files.empty()) {
        auto first = request.files.begin();
        // With at least two form files, the first entry is metadata and the next the content; with
        // one, it is the content.
        bool hasMetadata = request.files.size() >= 2;
        if (hasMetadata && !takeMetadata(first->second.content))
          return answer(400, hostedStorageError(400, "Invalid multipart request with 0 mime parts."));
        const auto& file = hasMetadata ? std::next(first)->second : first->second;
        data = file.content;
        if (!objectType && !file.content_type.empty()) objectType = file.content_type;
      } else {
        data = request.body;
        if (!contentType.empty()) objectType = contentType;
      }
      // The name is checked only now, since it may have come from metadata.
      if (auto problem = StorageBucket::checkName(name))
        return answer(400, hostedStorageError(400, "Invalid object name: " + *problem));
      // Any download token the client sent is replaced by one new random token, and the entries
      // are sorted by key before storing.
      custom.erase(std::remove_if(custom.begin(), custom.end(),
                                  [](const auto& entry) { return entry.first == DownloadTokensKey; }),
                   custom.end());
      custom.emplace_back(DownloadTokensKey, hostedRandomToken(16));
      std::sort(custom.begin(), custom.end());
      StorageBucket::Object stored;
      auto result = bucket->put(name, data, objectType, custom, &stored);
      if (!result) return answer(500, hostedStorageError(500, result.message));
      return answer(200, storageMetadata(stored));
    }
    // Every method but POST needs an object name from the path.
    if (name.empty()) return answer(400, hostedStorageError(400, "Invalid object name."));
    StorageBucket::Object object;
    auto found = bucket->find(name, &object);
    if (!found) {
      if (found.failure == StorageBucket::Failure::notFound) return answer(404, hostedStorageError(404, "Not Found."));
      return answer(400, hostedStorageError(400, found.message));
    }
    // DELETE answers 204 with no body once the object is removed.
    if (method == "DELETE") {
      auto removed = bucket->remove(name);
      if (!removed) return answer(500, hostedStorageError(500, removed.message));
      response.status = 204;
      return;
    }
    // alt=media returns the bytes themselves; without it, the metadata is returned.
    if (request.get_param_value("alt") == "media") {
      std::string tokens;
      for (const auto& [key, value] : object.customMetadata)
        if (key == DownloadTokensKey) tokens = value;
      std::string token = request.get_param_value("token");
      bool tokenMatches = false;
      // The token must equal one comma-separated entry. E.g. stored "t1,t2" matches "t2" on the
      // second pass; an empty token never matches.
      for (size_t start = 0; !token.empty() && start <= tokens.size();) {
        size_t end = tokens.find(',', start);
        if (tokens.substr(start, end == std::string::npos ? std::string::npos : end - start) == token)
          tokenMatches = true;
        if (end == std::string::npos) break;
        start = end + 1;
      }
      // Without a matching token, only a caller with a valid bearer token may download.
      if (!tokenMatches && !uid) return answer(403, hostedStorageError(403, "Permission denied."));
      std::string bytes;
      // INT64_MAX as the limit reads the whole object.
      auto read = bucket->read(name, INT64_MAX, &bytes);
      if (!read) return answer(500, hostedStorageError(500, read.message));
      response.status = 200;
      response.set_content(bytes, object.contentType.empty() ? "application/octet-stream" : object.contentType.c_str());
      return;
    }
    answer(200, storageMetadata(object));
  }

  // --- callable functions ---

  void handleCallable(const std::string& name, const httplib::Request& request, httplib::Response& response) {
    // Requires a JSON object with a "data" member; that member is written back to JSON text and
    // parsed into a DatabaseValue.
    record(request);
    // {"data": null} is a call without data; a body without "data" is refused.
    rapidjson::Document document;
    document.Parse(request.body.data(), request.body.size());
    std::optional<DatabaseValue> data;
    if (!document.HasParseError() && document.IsObject() && document.HasMember("data")) {
      rapidjson::StringBuffer buffer;
      rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
      document["data"].Accept(writer);
      data = DatabaseValue::fromJSON(std::string_view(buffer.GetString(), buffer.GetSize()));
    }
    if (!data) {
      response.status = 400;
      response.set_content("{\"error\":{\"status\":\"INVALID_ARGUMENT\",\"message\":\"Bad Request\"}}",
                           "application/json");
      return;
    }
    std::string authorization = request.get_header_value("Authorization");
    std::string dataJSON = data->toJSON();
    onMain(response, [this, name, authorization, dataJSON](const Respond& respond) {
      std::optional<std::string> uid;
      // The bearer token is checked on the main loop, where ID tokens live; an invalid one answers
      // 401 before the function runs.
      if (!bearerUid(authorization, &uid))
        return respond(401, "{\"error\":{\"status\":\"UNAUTHENTICATED\",\"message\":\"Unauthenticated\"}}");
      // The function runs with the backend folder, project, name, data JSON, caller uid and the
      // embedded store.
      FunctionRunner::Request call{backendDir, owner.projectId_, name, dataJSON, uid, owner.store_};
      FunctionRunner::call(call, [respond](const FunctionRunner::Answer& answer) {
        // A function error answers its status, mapped through hostedCallableStatus, together with
        // its message.
        if (const auto* error = std::get_if<FunctionError>(&answer)) {
          respond(hostedCallableStatus(error->status), "{\"error\":{\"status\":" + hostedQuote(error->status) +
                                                           ",\"message\":" + hostedQuote(error->message) + "}}");
          return;
        }
        std::string problem;
        // A result that cannot become a value answers 500 INTERNAL with the conversion's reason.
        auto value = DatabaseObjects::toValue(std::get<id>(answer), 0, &problem);
        if (!value)
          return respond(500, "{\"error\":{\"status\":\"INTERNAL\",\"message\":" + hostedQuote(problem) + "}}");
        respond(200, "{\"result\":" + value->toJSON() + "}");
      });
    });
  }
};

HostedLoopbackServer::HostedLoopbackServer() = default;

// Stopping here shuts the server down and joins its threads before the members go.
HostedLoopbackServer::~HostedLoopbackServer() { stop(); }

// Opens the store, accounts and bucket, registers routes and starts listening; it stops any
// earlier run first, so one object can be started again. On failure, error receives the reason and
// false is returned.
bool HostedLoopbackServer::start(const std::string& backendDir, const std::string& projectId, std::string* error,
                                 Options options) {
  stop();
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  std::string reason;
  // The accounts are opened on the store, so the store must open first; either failing ends start
  // with its reason.
  store_ = Database::openEmbedded(backendDir, projectId, &reason);
  if (!store_) return fail(reason);
  database_ = store_->database();
  accounts_ = AuthAccounts::open(store_, &reason);
  if (!accounts_) return fail(reason);
  projectId_ = projectId;
  options_ = std::move(options);
  // An empty bucket option defaults to the project id with a fixed suffix.
  bucket_ = options_.bucket.empty() ? projectId + ".appspot.com" : options_.bucket;
  impl_ = std::make_unique<Impl>(*this);
  Impl& impl = *impl_;
  impl.backendDir = backendDir;
  // A bucket name that cannot be a folder leaves no bucket; storage requests then answer 503 with
  // bucketError.
  if (StorageFolder::isUsableBucketName(bucket_)) {
    std::filesystem::path project = std::filesystem::path(backendDir) / projectId;
    impl.bucket = StorageBucket::open(project / "storage" / bucket_, store_, &impl.bucketError);
  } else {
    impl.bucketError = "The bucket cannot name a folder";
  }

  httplib::Server& server = impl.server;
  // Each open event stream holds a thread.
  server.new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Small writes, such as stream events, go out without delay.
  server.set_tcp_nodelay(true);
  // Idle keep-alive connections are held for at most one second, which frees their pool threads
  // soon.
  server.set_keep_alive_timeout(1);
  auto database = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.handleDatabase(request, response);
  };
  auto storage = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.handleStorage(request, response);
  };
  // Storage routes are registered before the database's ".json" pattern, since httplib takes the
  // first matching handler. An object path ending in ".json" thus still reaches storage.
  const char* storagePattern = R"(/v0/b/([^/]+)/o(?:/(.+))?)";
  server.Get(storagePattern, storage);
  server.Post(storagePattern, storage);
  server.Delete(storagePattern, storage);
  // The four account actions each get a handler that knows its action name.
  for (const char* action : {"signUp", "signInWithPassword", "sendOobCode", "resetPassword"})
    server.Post(std::string("/v1/accounts:") + action,
                [&impl, action = std::string(action)](const httplib::Request& request, httplib::Response& response) {
                  impl.handleIdentity(action, request, response);
                });
  server.Post("/v1/token", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.handleToken(request, response);
  });
  // Any path ending in ".json" is a database request, for every method it serves.
  const char* databasePattern = R"(/.*\.json)";
  server.Get(databasePattern, database);
  server.Put(databasePattern, database);
  server.Patch(databasePattern, database);
  server.Post(databasePattern, database);
  server.Delete(databasePattern, database);
  auto callable = [&impl](const httplib::Request& request, httplib::Response& response) {
    // The function name is the last group under both callable patterns.
    std::string name = request.matches[request.matches.size() - 1];
    // Only the three-segment form has four matches; its project and region must equal this
    // server's, or the call answers 404.
    if (request.matches.size() == 4 &&
        (request.matches[1] != impl.owner.projectId_ || request.matches[2] != impl.owner.options_.region)) {
      impl.record(request);
      response.status = 404;
      response.set_content("{\"error\":{\"status\":\"NOT_FOUND\",\"message\":\"Not Found\"}}", "application/json");
      return;
    }
    impl.handleCallable(name, request, response);
  };
  // Registered after the database routes, so a POST to "/x.json" is a database push, not a call.
  server.Post(R"(/([^/]+)/([^/]+)/([^/]+))", callable);
  server.Post(R"(/([^/]+))", callable);
  // Whatever else arrives is logged and not found.
  auto notFound = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.record(request);
    response.status = 404;
    response.set_content(hostedErrorText("Not Found"), "application/json");
  };
  // Catch-all routes come last, so they only receive what nothing above matched.
  server.Get(".*", notFound);
  server.Post(".*", notFound);
  server.Put(".*", notFound);
  server.Patch(".*", notFound);
  server.Delete(".*", notFound);

  // Port 0 binds any free port; a given port that cannot be bound gives -1, as does any bind
  // failure.
  port_ = options_.port == 0 ? server.bind_to_any_port("127.0.0.1")
                             : (server.bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    impl_.reset();
    return fail("No port of 127.0.0.1 could be bound");
  }
  // start returns only once the server runs, so a test's first request cannot arrive before the
  // listener.
  impl.thread = std::thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  // The keep-alive ticks begin only once the server is running.
  impl.scheduleKeepAlive();
  return true;
}

// The order matters. Streams are closed with drop and waiting handlers released first, so their
// pool threads can end. Then the server stops and its threads are joined, life is reset, and the
// engines are drained before release.
void HostedLoopbackServer::stop() {
  if (!impl_) return;
  Impl& impl = *impl_;
  // The pending tick is unscheduled so it never runs against a freed Impl.
  if (impl.keepAliveKey) RunLoop::main().unschedule(*impl.keepAliveKey);
  impl.keepAliveKey.reset();
  // Listeners are removed here directly, since forgetting posted from a connection's end will find
  // life gone.
  for (const auto& stream : impl.openStreams()) {
    stream->close(true);
    if (stream->observing && database_) database_->removeObserver(stream->handle);
    stream->observing = false;
  }
  impl.releasePendings();
  impl.server.stop();
  if (impl.thread.joinable()) impl.thread.join();
  // Only now: the server's threads copy `life` into what they post.
  impl.life.reset();
  // Impl goes after life, so any task still queued on the main loop checks life and returns before
  // touching it.
  impl_.reset();
  // Buckets are shared by folder: a test's next server over a new folder of
  // the same path must not get this one's (whose folder may be gone).
  StorageBucket::closeAllForTesting();
  // The database and accounts finish their queued work before they are released.
  if (database_) database_->waitUntilIdle();
  if (accounts_) accounts_->waitUntilIdle();
  accounts_.reset();
  database_.reset();
  store_.reset();
}

// False once stopped, or if the server thread has ended.
bool HostedLoopbackServer::isRunning() const { return impl_ && impl_->server.is_running(); }

// Meaningful only after a successful start, when port_ holds the bound port.
std::string HostedLoopbackServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

// A copy, so the caller can read it while handlers keep logging.
std::vector<HostedLoopbackServer::LoggedRequest> HostedLoopbackServer::requests() const {
  if (!impl_) return {};
  std::lock_guard lock(impl_->logMutex);
  return impl_->log;
}

void HostedLoopbackServer::clearRequests() {
  if (!impl_) return;
  std::lock_guard lock(impl_->logMutex);
  impl_->log.clear();
}

// Counts streams registered on the main loop and not yet forgotten.
size_t HostedLoopbackServer::openStreams() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->streamsMutex);
  return impl_->streams.size();
}

// Only aborts the answers; each stream is forgotten when its connection's end posts that to the
// main loop.
void HostedLoopbackServer::dropStreams() {
  if (!impl_) return;
  for (const auto& stream : impl_->openStreams()) stream->close(true);
}

// Main-thread only. Each token-bearing stream's token is erased, so it no longer refreshes any
// use, and the stream gets auth_revoked before it is closed and forgotten.
void HostedLoopbackServer::revokeStreamAuth() {
  if (!impl_) return;
  for (const auto& stream : impl_->openStreams()) {
    if (!stream->idToken) continue;
    impl_->idTokens.erase(*stream->idToken);
    stream->send(hostedEvent("auth_revoked", "\"credential is no longer valid\""));
    stream->close(false);
    impl_->forgetStream(stream);
  }
}

// Every ID token gets the current time as its expiry, which checkIdToken treats as expired;
// earlier expiries stay as they are.
void HostedLoopbackServer::expireIdTokens() {
  if (!impl_) return;
  double now = RunLoop::main().now();
  for (auto& [token, entry] : impl_->idTokens) entry.expires = std::min(entry.expires, now);
}

// Returns an empty token while the server is not started.
std::string HostedLoopbackServer::issueIdToken(const std::string& uid) {
  return impl_ ? impl_->issueIdToken(uid) : std::string();
}

// Runs the main loop and the engines until done() holds or limitSeconds pass, returning whether
// done() held.
bool HostedLoopbackServer::pumpUntil(const std::function<bool()>& done, double limitSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (true) {
    // The activity count is read before draining, so a handler that posts during the drain changes
    // it and skips the wait below.
    uint64_t seen = 0;
    {
      std::lock_guard lock(activityMutex_);
      seen = activityCount_;
    }
    // Three rounds, since work finished by one engine can post main-loop tasks that start work in
    // another.
    for (int round = 0; round < 3; ++round) {
      if (database_) database_->waitUntilIdle();
      if (accounts_) accounts_->waitUntilIdle();
      StorageBucket::waitForAll();
      // Running functions get at most 0.05 s per round, so a slow function does not hold up the
      // loop.
      if (FunctionRunner::runningCount() > 0) FunctionRunner::waitForRunning(0.05);
      RunLoop::main().runUntilIdle();
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Waits for a handler's next post (or, at most a moment, for work of
    // an engine's thread, which posts to the main loop without a word).
    std::unique_lock lock(activityMutex_);
    // Waits at most 20 ms, so work that engines post without noting activity is still picked up.
    activity_.wait_for(lock, std::chrono::milliseconds(20), [&] { return activityCount_ != seen; });
  }
}
