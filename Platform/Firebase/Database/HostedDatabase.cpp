/*
 * Implements a database backend over the hosted service's REST interface. Writes and reads become
 * HTTP requests built by requestURL and sent through send, which gets a token through
 * HostedTokenRenewal and hands the request to fetch; errorOf turns the answer into an error. Every
 * write and read is wrapped in an Operation and passed through enqueue and startOperations, so a
 * write waits for everything asked before it while reads share their turn. Listeners are left to
 * HostedDatabaseStreams, whose reports of reaching the server, like every HTTP answer, feed
 * reached and connectionMayHaveChanged. While no server is reached, probe is rescheduled with a
 * doubling delay.
 */
#include "Platform/Firebase/Database/HostedDatabase.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <map>
#include <stdexcept>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Database/HostedDatabaseStreams.h"
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/LogRedaction.h"
#include "Platform/Network/PercentEncoding.h"

namespace {

/// "a/b/c" for /a/b/c; "" for the root.
std::string hostedDbRelativeText(const DatabasePath& path) {
  // Drops the first character of a non-empty text, the leading '/'. The root's empty text goes
  // back unchanged, so substr(1) is never called on an empty string.
  std::string text = path.storageText();
  return text.empty() ? text : text.substr(1);
}

/// The JSON text of a string.
std::string hostedDbQuoted(const std::string& text) { return DatabaseValue::string(text).toJSON(); }

/// The server's {"error": "..."} text, or a text naming the status.
std::string hostedDbErrorText(const HTTPFetchResult& result) {
  // A body that is not JSON, or that has no string "error" member, falls through to the status
  // text; for example, a 503 with an HTML body gives "The database server answered HTTP 503".
  if (auto body = DatabaseValue::fromJSON(result.body)) {
    if (const DatabaseValue* error = body->child("error"); error && error->kind() == DatabaseValue::Kind::String)
      return error->stringValue();
  }
  return "The database server answered HTTP " + std::to_string(result.statusCode);
}

/// Whether the failure means no server was reached. A server whose TLS
/// certificate is refused was reached: the device is not offline.
bool hostedDbNoServer(const HTTPFetchResult& result) {
  using Failure = HTTPFetchResult::Failure;
  // invalidURL counts as no server, so a malformed databaseURL leaves the backend disconnected and
  // probing. certificate, tooLarge and httpStatus failures all count as a server reached.
  return result.failure == Failure::connection || result.failure == Failure::timedOut ||
         result.failure == Failure::offline || result.failure == Failure::invalidURL;
}

// Probe delays in seconds on the main loop's clock. scheduleProbe doubles the delay and caps it,
// so successive waits are 1, 2, 4, 8, 16, 30, 30 and so on.
constexpr double HostedDbFirstProbeDelay = 1;
constexpr double HostedDbLongestProbeDelay = 30;

}  // namespace

struct HostedDatabase::Impl {
  /// One request: its location, parameters, method and body.
  struct Request {
    DatabasePath path;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string method = "GET";
    std::string body;
    // probe clears this, so its shallow root read goes without auth=.
    bool withToken = true;
  };
  using Answer = std::function<void(DatabaseResult error, const HTTPFetchResult& result)>;
  /// A write or a read waiting for its turn.
  struct Operation {
    bool isWrite = false;
    // Called when the operation's turn comes. It must call `finished` once when done; until then
    // runningWrite or runningReads stays raised and the queue stays blocked.
    std::function<void(std::function<void()> finished)> start;
  };

  Impl(HostedDatabaseSettings settingsIn, Events eventsIn)
      : settings(std::move(settingsIn)), events(std::move(eventsIn)) {
    while (!settings.databaseURL.empty() && settings.databaseURL.back() == '/') settings.databaseURL.pop_back();
  }

  HostedDatabaseSettings settings;
  Events events;
  // Set by HostedDatabase's constructor after Impl exists, so probe checks it for null before use.
  std::unique_ptr<HostedDatabaseStreams> streams;
  /// Callbacks posted to the main loop hold this weakly.
  std::shared_ptr<Impl*> life = std::make_shared<Impl*>(this);
  // Cancellation handles of fetches not yet answered, keyed by id. Each answer erases its own
  // entry, and the destructor cancels whatever remains.
  std::map<uint64_t, std::shared_ptr<HTTPFetchCancellation>> fetches;
  uint64_t nextFetch = 1;
  // Requests sent and not yet finally answered, including the time a token renewal takes; isBusy
  // reads it.
  size_t inFlight = 0;
  // Writes accepted by write and not yet finished, queued ones included.
  size_t pendingWrites = 0;
  // Writes run one at a time, after what was asked before them; reads run
  // together, after the writes asked before them.
  std::deque<Operation> queue;
  size_t runningReads = 0;
  bool runningWrite = false;
  // The connection.
  /// Whether the last request or stream news reached the server: a
  /// stream's opening or any HTTP answer makes it, a request or stream
  /// that finds no server ends it.
  bool reachedServer = false;
  // The state last reported through events.connectionChanged, kept so that only changes are
  // reported.
  bool connected = false;
  std::optional<RunLoop::Key> probeKey;
  double probeDelay = HostedDbFirstProbeDelay;
  // True while a probe request is out, and from construction until the first posted probe runs, so
  // connectionMayHaveChanged does not schedule a second one.
  bool probing = false;
  bool lossLogged = false;

  std::weak_ptr<Impl*> weak() const { return life; }

  // --- requests ---

  /// Sends the request with the token (asked for first), once more with a
  /// renewed token when the server refuses the token itself
  /// (HostedTokenRenewal); `answer` gets the error (none for a 2xx answer)
  /// and the result.
  void send(Request request, Answer answer) {
    // Shared, because both the fetch callback and the token-failure callback must reach the same
    // answer.
    auto shared = std::make_shared<Answer>(std::move(answer));
    // Decremented once: on the final answer in fetch, or on a token failure. A 401 that leads to a
    // renewal returns before the decrement, so the count covers the retry.
    ++inFlight;  // until answered, a renewal included
    HostedTokenRenewal::TokenSource idToken = settings.idToken;
    // Without a token source, or for an untokened request, a source answers at once with no token
    // and an empty error, the reply the settings give for nobody signed in.
    if (!request.withToken || !idToken)
      idToken = [](bool, const HostedTokenRenewal::TokenReply& reply) { reply(std::nullopt, std::string()); };
    HostedTokenRenewal::send(
        std::move(idToken),
        [weak = weak(), request = std::move(request), shared](const std::optional<std::string>& token,
                                                              HostedTokenRenewal::Renew renew) {
          if (auto alive = weak.lock()) (**alive).fetch(request, shared, token, std::move(renew));
        },
        [weak = weak(), shared](const std::string& error) {
          auto alive = weak.lock();
          if (!alive) return;
          // A token failure ends the request here; fetch never runs.
          --(**alive).inFlight;
          (*shared)(DatabaseError{DatabaseError::Unavailable, "The ID token cannot be had: " + redactSecrets(error)},
                    HTTPFetchResult());
        });
  }

  void fetch(const Request& request, const std::shared_ptr<Answer>& answer, const std::optional<std::string>& token,
             HostedTokenRenewal::Renew renew) {
    HTTPFetchRequest fetch;
    // The token, when present, goes into the URL as auth=, so every log line built from this
    // request passes through redactSecrets.
    fetch.url = requestURL(settings.databaseURL, request.path, request.parameters, token);
    fetch.method = request.method;
    // Only non-GET requests carry a JSON body, which means startWrite's PUT and PATCH.
    if (request.method != "GET") {
      fetch.headers.emplace_back("Content-Type", "application/json");
      fetch.body = request.body;
    }
    fetch.allowedSchemes = "http,https";
    fetch.timeoutSeconds = settings.requestTimeoutSeconds;
    fetch.maxBodyBytes = settings.maxAnswerBytes;
    // Ids start at 1 and only grow, so an answer that erases its own id never removes a later
    // fetch's entry.
    const uint64_t id = nextFetch++;
    fetches[id] = httpFetchOnWorker(std::move(fetch), [weak = weak(), id, request, answer,
                                                       renew = std::move(renew)](HTTPFetchResult result) mutable {
      auto alive = weak.lock();
      if (!alive) return;
      Impl& self = **alive;
      self.fetches.erase(id);
      // A 401 whose text is the permission-denied message is a rules refusal and falls through to
      // errorOf. Any other 401, while `renew` is set, is taken as a refused token: the server
      // counts as reached and renew sends the request again.
      if (result.failure == HTTPFetchResult::Failure::httpStatus && result.statusCode == 401 && renew &&
          hostedDbErrorText(result) != Database::PermissionDeniedMessage) {
        // The token itself was refused (expired, revoked).
        self.reached(true);
        renew();
        return;
      }
      --self.inFlight;
      const bool noServer = hostedDbNoServer(result);
      // connectionMayHaveChanged clears lossLogged once a server answers, so each loss is logged a
      // single time.
      if (noServer && !self.lossLogged) {
        // Once per loss, not once per probe.
        self.lossLogged = true;
        std::cerr << "Hosted database: the server cannot be reached: " << redactSecrets(result.errorDescription)
                  << "\n";
      }
      self.reached(!noServer);
      // A cancelled fetch still gets an Unavailable error but is not logged.
      DatabaseResult error = errorOf(result, request.method == "GET");
      if (error && !noServer && result.failure != HTTPFetchResult::Failure::cancelled) {
        // A lost server is told once above; any other failure once per request.
        std::cerr << "Hosted database: " << (request.method == "GET" ? "a read of " : "a write to ")
                  << request.path.toString() << " failed: " << redactSecrets(error->message) << "\n";
      }
      (*answer)(std::move(error), result);
    });
  }

  // Only Failure::none gives no error. Every 401 that reaches this point is PermissionDenied,
  // because a renewable token refusal returned earlier. Other statuses carry the server's text as
  // ReadFailed or WriteFailed. Unlisted failures, such as connection or timedOut, are
  // Disconnected.
  static DatabaseResult errorOf(const HTTPFetchResult& result, bool isRead) {
    using Failure = HTTPFetchResult::Failure;
    switch (result.failure) {
      case Failure::none: return std::nullopt;
      case Failure::httpStatus:
        if (result.statusCode == 401)
          return DatabaseError{DatabaseError::PermissionDenied, Database::PermissionDeniedMessage};
        return DatabaseError{isRead ? DatabaseError::ReadFailed : DatabaseError::WriteFailed,
                             hostedDbErrorText(result)};
      case Failure::tooLarge:
        return DatabaseError{isRead ? DatabaseError::ReadFailed : DatabaseError::WriteFailed,
                             "The database server's answer is too large"};
      case Failure::cancelled: return DatabaseError{DatabaseError::Unavailable, "The request was cancelled"};
      case Failure::certificate:
        return DatabaseError{DatabaseError::Unavailable,
                             "The database server cannot be used: " + redactSecrets(result.errorDescription)};
      case Failure::invalidRequest:
        return DatabaseError{DatabaseError::Unavailable,
                             "The request cannot be sent: " + redactSecrets(result.errorDescription)};
      default: break;
    }
    return DatabaseError{DatabaseError::Disconnected,
                         "The database server cannot be reached: " + redactSecrets(result.errorDescription)};
  }

  // --- the order of operations ---

  void enqueue(Operation operation) {
    queue.push_back(std::move(operation));
    // Called right after the push, so an operation whose turn has already come starts inside this
    // call.
    startOperations();
  }

  void startOperations() {
    while (!queue.empty()) {
      Operation& next = queue.front();
      // A write needs nothing running; a read needs only that no write is running. The front
      // blocks all behind it: with [read, write, read] and nothing running, the first read starts,
      // then the loop stops at the write until that read finishes.
      if (next.isWrite ? (runningWrite || runningReads > 0) : runningWrite) return;
      // Moved out and popped before start, because start may call finished at once, re-enter
      // startOperations and change the queue under the `next` reference.
      Operation operation = std::move(next);
      queue.pop_front();
      if (operation.isWrite) runningWrite = true;
      else ++runningReads;
      const bool isWrite = operation.isWrite;
      // finished re-runs the queue, so the operation after a write starts from within that write's
      // answer.
      operation.start([weak = weak(), isWrite] {
        auto alive = weak.lock();
        if (!alive) return;
        Impl& self = **alive;
        if (isWrite) self.runningWrite = false;
        else --self.runningReads;
        self.startOperations();
      });
    }
  }

  // --- writes and reads ---

  void startWrite(const Write& write, const WriteDone& done, const std::function<void()>& finished) {
    Request request;
    // One location is a PUT of its value at its path. Several locations are one PATCH at the
    // default path (the root), keyed by relative path text, for example {"a/b":1,"c":true}. An
    // empty write becomes a PATCH of {}.
    if (write.size() == 1) {
      request.path = write[0].first;
      request.method = "PUT";
      request.body = write[0].second.toJSON();
    } else {
      request.method = "PATCH";
      request.body = "{";
      for (size_t i = 0; i < write.size(); ++i) {
        if (i > 0) request.body += ',';
        // hostedDbQuoted JSON-escapes the key text, so a key holding a quote still yields a valid
        // member name.
        request.body += hostedDbQuoted(hostedDbRelativeText(write[i].first)) + ":" + write[i].second.toJSON();
      }
      request.body += "}";
    }
    send(std::move(request), [weak = weak(), done, finished](DatabaseResult error, const HTTPFetchResult&) {
      // pendingWrites drops before finished and done, so done already sees the count without this
      // write.
      if (auto alive = weak.lock()) --(**alive).pendingWrites;
      finished();
      if (done) done(error);
    });
  }

  void startRead(const DatabasePath& path, const DatabaseQuery& query, ReadDone done,
                 const std::function<void()>& finished) {
    Request request;
    request.path = path;
    request.parameters = queryParameters(query);
    send(std::move(request),
         [query, done = std::move(done), finished](DatabaseResult error, const HTTPFetchResult& result) {
           // finished comes first, so the next queued operation starts before done runs.
           finished();
           if (error) {
             if (done) done(DatabaseValue(), error);
             return;
           }
           std::string problem;
           auto value = DatabaseValue::fromJSON(result.body, &problem);
           if (!value) {
             if (done)
               done(DatabaseValue(),
                    DatabaseError{DatabaseError::ReadFailed, "The database's answer is not JSON: " + problem});
             return;
           }
           // The normalized value passes through query.window, which applies the query's own
           // order, bounds and limits, including those queryParameters leaves off the URL.
           if (done) done(query.window(value->normalized()), std::nullopt);
         });
  }

  // --- the connection ---

  bool isConnected() const { return reachedServer; }

  /// A request or a stream reached the server, or found none.
  void reached(bool server) {
    // Any HTTP answer sets this true and any no-server result sets it false; the streams' open and
    // drop reports arrive here through the constructor's callback.
    reachedServer = server;
    connectionMayHaveChanged();
  }

  void connectionMayHaveChanged() {
    const bool now = isConnected();
    // On connection, the backoff resets and any scheduled probe is dropped. On loss, a probe is
    // scheduled unless one is already pending or in flight.
    if (now) {
      lossLogged = false;
      probeDelay = HostedDbFirstProbeDelay;
      if (probeKey) RunLoop::main().unschedule(*probeKey);
      probeKey.reset();
    } else if (!probeKey && !probing) {
      scheduleProbe();
    }
    // The streams' own connectionChanged is routed here as well, so it passes the same change
    // filter.
    if (now == connected) return;
    connected = now;
    if (events.connectionChanged) events.connectionChanged(now);
  }

  void scheduleProbe(double delay = -1) {
    // A negative delay means use the backoff and advance it; an explicit delay leaves the backoff
    // alone. For example, three calls from the start wait 1, 2 and 4 seconds.
    if (delay < 0) {
      delay = probeDelay;
      probeDelay = std::min(probeDelay * 2, HostedDbLongestProbeDelay);
    }
    RunLoop& loop = RunLoop::main();
    // nextOrder orders keys due at the same time. The key is kept so that connectionMayHaveChanged
    // and the destructor can unschedule it.
    probeKey = RunLoop::Key{loop.now() + delay, loop.nextOrder()};
    loop.schedule(*probeKey, [weak = weak()] {
      auto alive = weak.lock();
      if (!alive) return;
      Impl& self = **alive;
      // Cleared before probe, so probe and its answer may schedule the next probe.
      self.probeKey.reset();
      self.probe();
    });
  }

  /// Asks the server for the root's keys, to learn whether it answers.
  void probe() {
    if (isConnected()) return;
    // While a stream is unsynced and none is open, its own reconnection will report whether a
    // server is there, so only the next probe is scheduled and the backoff advances.
    if (streams && streams->isSettling() && streams->openStreams() == 0) {
      // A stream tries again of its own: its opening tells.
      scheduleProbe();
      return;
    }
    probing = true;
    Request request;
    request.parameters = {{"shallow", "true"}};
    // Sent without the token, because any HTTP answer, even a 401, marks the server reached.
    request.withToken = false;
    send(std::move(request), [weak = weak()](DatabaseResult, const HTTPFetchResult&) {
      auto alive = weak.lock();
      if (!alive) return;
      Impl& self = **alive;
      self.probing = false;
      // fetch has already called reached. If the backend is still not connected and nothing is
      // scheduled, the next probe waits for the next backoff delay.
      if (!self.isConnected() && !self.probeKey) self.scheduleProbe();
    });
  }
};

HostedDatabase::HostedDatabase(HostedDatabaseSettings settings, Events events)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(events))) {
  // The streams get a copy of the events whose connectionChanged goes through
  // connectionMayHaveChanged, so one combined state is reported; updated and cancelled are passed
  // on unchanged.
  Events streamEvents = impl_->events;
  Impl* impl = impl_.get();
  std::weak_ptr<Impl*> weak = impl->life;
  streamEvents.connectionChanged = [weak](bool) {
    if (auto alive = weak.lock()) (**alive).connectionMayHaveChanged();
  };
  impl_->streams =
      std::make_unique<HostedDatabaseStreams>(impl_->settings, std::move(streamEvents), [weak](bool server) {
        if (auto alive = weak.lock()) (**alive).reached(server);
      });
  // Whether the server answers, asked at once (on the main loop).
  impl_->probing = true;
  RunLoop::main().post([weak] {
    if (auto alive = weak.lock()) {
      (**alive).probing = false;
      (**alive).probe();
    }
  });
}

HostedDatabase::~HostedDatabase() {
  // Resetting life first makes every pending callback's weak.lock() fail.
  impl_->life.reset();
  if (impl_->probeKey) RunLoop::main().unschedule(*impl_->probeKey);
  for (auto& [id, cancellation] : impl_->fetches)
    if (cancellation) cancellation->cancel();
  // The streams are destroyed explicitly while the rest of Impl still exists.
  impl_->streams.reset();
}

std::shared_ptr<Database> HostedDatabase::openDatabase(const std::string& projectId, HostedDatabaseSettings settings,
                                                       std::string* error) {
  // The factory trims trailing slashes and throws std::invalid_argument when nothing is left, as
  // for "" or "/".
  return Database::openWith(
      projectId,
      [&settings](Events events) -> std::unique_ptr<DatabaseBackend> {
        while (!settings.databaseURL.empty() && settings.databaseURL.back() == '/') settings.databaseURL.pop_back();
        if (settings.databaseURL.empty()) throw std::invalid_argument("the hosted database has no URL");
        return std::make_unique<HostedDatabase>(std::move(settings), std::move(events));
      },
      error);
}

void HostedDatabase::write(Write write, WriteDone done, std::optional<DatabasePath> requiredPath) {
  Impl& impl = *impl_;
  // Counted at once, before the write gets its turn.
  ++impl.pendingWrites;
  std::weak_ptr<Impl*> weak = impl.life;
  Impl::Operation operation;
  operation.isWrite = true;
  operation.start = [weak, write = std::move(write), done = std::move(done),
                     requiredPath = std::move(requiredPath)](const std::function<void()>& finished) {
    auto alive = weak.lock();
    if (!alive) return;
    Impl& self = **alive;
    // With a required path, a GET of that path runs first within the same turn, so no other
    // operation can run between the check and the write.
    if (!requiredPath) {
      self.startWrite(write, done, finished);
      return;
    }
    Impl::Request check;
    check.path = *requiredPath;
    self.send(std::move(check), [weak, write, done, finished, requiredPath](DatabaseResult error,
                                                                            const HTTPFetchResult& result) {
      auto alive = weak.lock();
      if (!alive) return;
      Impl& self = **alive;
      // An empty stored value fails with NothingAtRequiredPath. A ReadFailed from the check
      // becomes WriteFailed; other codes, such as PermissionDenied or Disconnected, stay as they
      // are.
      if (!error) {
        auto stored = DatabaseValue::fromJSON(result.body);
        if (!stored) {
          error = DatabaseError{DatabaseError::WriteFailed, "The database's answer is not JSON"};
        } else if (stored->isEmpty()) {
          error = DatabaseError{DatabaseError::WriteFailed,
                                std::string(EmbeddedDatabase::NothingAtRequiredPath) + ": " + requiredPath->toString()};
        }
      } else if (error->code == DatabaseError::ReadFailed) {
        error->code = DatabaseError::WriteFailed;
      }
      // A failed check ends the operation with the same steps as startWrite's answer: the count
      // drops, then finished, then done.
      if (error) {
        --self.pendingWrites;
        finished();
        if (done) done(error);
        return;
      }
      self.startWrite(write, done, finished);
    });
  };
  impl.enqueue(std::move(operation));
}

void HostedDatabase::read(DatabasePath path, DatabaseQuery query, ReadDone done) {
  std::weak_ptr<Impl*> weak = impl_->life;
  // isWrite stays false, so this read may run alongside other reads.
  Impl::Operation operation;
  operation.start = [weak, path = std::move(path), query = std::move(query),
                     done = std::move(done)](const std::function<void()>& finished) mutable {
    if (auto alive = weak.lock()) (**alive).startRead(path, query, std::move(done), finished);
  };
  impl_->enqueue(std::move(operation));
}

void HostedDatabase::watch(uint64_t watch, DatabasePath path, DatabaseQuery query) {
  // Listeners bypass the operation queue and go straight to the streams.
  impl_->streams->watch(watch, std::move(path), std::move(query));
}

void HostedDatabase::unwatch(uint64_t watch) { impl_->streams->unwatch(watch); }

size_t HostedDatabase::pendingWrites() const { return impl_->pendingWrites; }

bool HostedDatabase::waitUntilIdle() { return false; }

bool HostedDatabase::isBusy() const {
  // Busy while a request awaits its answer, an operation waits its turn, a probe is out, or a
  // stream has not yet shown its location.
  return impl_->inFlight > 0 || !impl_->queue.empty() || impl_->probing || impl_->streams->isSettling();
}

bool HostedDatabase::isConnected() const { return impl_->isConnected(); }

// --- the wire format ---

std::string HostedDatabase::locationURL(const std::string& base, const DatabasePath& path) {
  std::string url = base;
  while (!url.empty() && url.back() == '/') url.pop_back();
  // The root maps to "{base}/.json". Any other path appends each key as its own percent-encoded
  // segment before ".json".
  if (path.isRoot()) return url + "/.json";
  for (const auto& key : path.keys()) url += "/" + percentEncoded(key);
  return url + ".json";
}

std::vector<std::pair<std::string, std::string>> HostedDatabase::queryParameters(const DatabaseQuery& query) {
  std::vector<std::pair<std::string, std::string>> parameters;
  // A query selecting everything sends no parameters at all.
  if (query.selectsAll()) return parameters;
  switch (query.order) {
    case DatabaseQuery::Order::Key: parameters.emplace_back("orderBy", hostedDbQuoted("$key")); break;
    case DatabaseQuery::Order::Value: parameters.emplace_back("orderBy", hostedDbQuoted("$value")); break;
    case DatabaseQuery::Order::Child:
      // orderBy values are JSON strings: "$key" becomes "\"$key\"" and child path /a/b becomes
      // "\"a/b\"". requestURL percent-encodes them later.
      parameters.emplace_back("orderBy", hostedDbQuoted(hostedDbRelativeText(query.childPath)));
      break;
  }
  // Ordered by key, a bound is a key alone; otherwise a bound's key (the
  // tie-break among equal values) cannot be said here: its value goes
  // without it and without the limit, and the answer is selected here.
  auto keyed = [&](const std::optional<DatabaseQuery::Bound>& bound) {
    return bound && bound->key && query.order != DatabaseQuery::Order::Key;
  };
  const bool narrowedHere = keyed(query.start) || keyed(query.end);
  // equalTo is used only when both bounds are equal and nothing is narrowed here. Bounds of value
  // 5 without keys give equalTo=5. Under value order, a start of 5 with key "k" gives startAt=5
  // and no limits, and startRead's query.window does the rest.
  if (query.start && query.end && *query.start == *query.end && !narrowedHere) {
    parameters.emplace_back("equalTo", query.start->value.toJSON());
  } else {
    if (query.start) parameters.emplace_back("startAt", query.start->value.toJSON());
    if (query.end) parameters.emplace_back("endAt", query.end->value.toJSON());
  }
  if (!narrowedHere) {
    // Limits are dropped when narrowing happens here, because the server would count them over a
    // range wider than the query's.
    if (query.limitToFirst) parameters.emplace_back("limitToFirst", std::to_string(*query.limitToFirst));
    if (query.limitToLast) parameters.emplace_back("limitToLast", std::to_string(*query.limitToLast));
  }
  return parameters;
}

std::string HostedDatabase::requestURL(const std::string& base, const DatabasePath& path,
                                       const std::vector<std::pair<std::string, std::string>>& parameters,
                                       const std::optional<std::string>& token) {
  std::string url = locationURL(base, path);
  // The first parameter takes '?' and every later one '&'; with no parameters, auth= follows '?'
  // directly.
  char separator = '?';
  for (const auto& [name, value] : parameters) {
    url += separator + name + "=" + percentEncoded(value);
    separator = '&';
  }
  // auth= is always appended last, after the query's parameters.
  if (token) url += separator + std::string("auth=") + percentEncoded(*token);
  return url;
}
