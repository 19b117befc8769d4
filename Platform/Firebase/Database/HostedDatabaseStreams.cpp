#include "Platform/Firebase/Database/HostedDatabaseStreams.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Network/EventStream.h"
#include "Platform/Network/LogRedaction.h"

namespace {

constexpr double StreamInitialBackoffSeconds = 1;
constexpr double StreamMaxBackoffSeconds = 30;
constexpr size_t StreamMaxEventBytes = size_t{16} << 20;

/// Whether every key of a value's tree can be stored.
bool streamKeysValid(const DatabaseValue& value) {
  return std::all_of(value.children().begin(), value.children().end(), [](const DatabaseValue::Child& child) {
    return !DatabasePath::keyError(child.first) && streamKeysValid(child.second);
  });
}

/// A "put" or "patch" event's data: the path below the location and the value.
struct StreamChange {
  std::vector<std::string> path;
  DatabaseValue data;
};

/// Reads {"path": "/a/b", "data": ...}; none, with the reason, when the
/// event is not that.
std::optional<StreamChange> streamChange(const std::string& text, bool patch, std::string* error) {
  std::string parseError;
  auto parsed = DatabaseValue::fromJSON(text, &parseError);
  if (!parsed) {
    *error = "not JSON (" + parseError + ")";
    return std::nullopt;
  }
  const DatabaseValue* path = parsed->isObject() ? parsed->child("path") : nullptr;
  if (!path || path->kind() != DatabaseValue::Kind::String) {
    *error = "no path";
    return std::nullopt;
  }
  auto location = DatabasePath::parse(path->stringValue());
  if (!location) {
    *error = "a path that cannot be stored";
    return std::nullopt;
  }
  const DatabaseValue* data = parsed->child("data");
  StreamChange change{location->keys(), data ? *data : DatabaseValue()};
  if (patch && !change.data.isObject() && !change.data.isNull()) {
    *error = "a patch whose data is not an object";
    return std::nullopt;
  }
  if (patch) {
    for (const auto& [key, value] : change.data.children()) {
      const auto relative = DatabasePath::parse(key);
      if (!relative || relative->isRoot() || !streamKeysValid(value)) {
        *error = "a key that cannot be stored";
        return std::nullopt;
      }
    }
  } else if (!streamKeysValid(change.data)) {
    *error = "a key that cannot be stored";
    return std::nullopt;
  }
  return change;
}

/// The {"error": "..."} text of a refusal, or a text of our own.
std::string streamRefusalText(const HTTPFetchResult& result) {
  auto parsed = DatabaseValue::fromJSON(result.body);
  const DatabaseValue* error = parsed && parsed->isObject() ? parsed->child("error") : nullptr;
  if (error && error->kind() == DatabaseValue::Kind::String && !error->stringValue().empty())
    return error->stringValue();
  return "the server refused the listener (HTTP " + std::to_string(result.statusCode) + ")";
}

}  // namespace

struct HostedDatabaseStreams::Impl {
  struct Watch {
    DatabasePath path;
    DatabaseQuery query;
  };

  /// One watched location: its stream, its copy and its watches.
  struct Location {
    Impl* owner = nullptr;
    DatabasePath path;
    std::set<uint64_t> watches;
    std::shared_ptr<EventStreamClient> client;
    DatabaseValue copy;
    /// The stream's first put since it (re)connected has come.
    bool synced = false;
    /// The connection waiting for its request (its token is asked for).
    EventStreamClient::RequestReply reply;
    /// The current connection's one renewal of its token
    /// (HostedTokenRenewal): empty when it sent none, or the renewed one.
    HostedTokenRenewal::Renew renew;
    /// Taken by the next connection: the server refused the token, which
    /// is renewed once.
    HostedTokenRenewal::Renew renewing;
    /// A tell of every watch is posted and not yet run.
    bool tellPosted = false;
    /// Our own wait before a new stream (after a malformed event or a token
    /// that could not be had).
    std::optional<RunLoop::Key> restart;
    double restartBackoff = StreamInitialBackoffSeconds;
  };

  HostedDatabaseSettings settings;
  DatabaseBackend::Events events;
  std::function<void(bool)> serverReached;
  std::map<uint64_t, Watch> watches;
  std::map<DatabasePath, std::shared_ptr<Location>> locations;
  int64_t sequence = 0;

  void startStream(const std::shared_ptr<Location>& location);
  void stopStream(Location& location);
  void restartLater(const std::shared_ptr<Location>& location, const std::string& why);
  void makeRequest(const std::shared_ptr<Location>& location, EventStreamClient::RequestReply reply);
  /// Hands the waiting connection its request with `token`.
  void sendRequest(Location& location, const std::optional<std::string>& token, HostedTokenRenewal::Renew renew);
  /// The server refused the connection's token: connects again, once with
  /// a renewed token when it may still be renewed.
  void renewToken(const std::shared_ptr<Location>& location);
  void handleEvent(const std::shared_ptr<Location>& location, const EventStreamEvent& event);
  void handleDrop(const std::shared_ptr<Location>& location, const HTTPFetchResult& result);
  void postTell(const std::shared_ptr<Location>& location);
  void tell(Location& location, uint64_t watch);
  /// Ends the location's stream and cancels its watches.
  void cancelLocation(const std::shared_ptr<Location>& location, const DatabaseError& error);
  void log(const Location& location, const std::string& text) const;
};

void HostedDatabaseStreams::Impl::log(const Location& location, const std::string& text) const {
  const std::string line = "Database listener at " + location.path.toString() + ": " + text;
  std::fprintf(stderr, "%s\n", redactSecrets(line).c_str());
}

void HostedDatabaseStreams::Impl::startStream(const std::shared_ptr<Location>& location) {
  std::weak_ptr<Location> weak = location;
  EventStreamClient::Handlers handlers;
  handlers.makeRequest = [weak](EventStreamClient::RequestReply reply) {
    if (auto self = weak.lock()) self->owner->makeRequest(self, std::move(reply));
  };
  handlers.onOpen = [weak] {
    if (auto self = weak.lock())
      if (self->owner->serverReached) self->owner->serverReached(true);
  };
  handlers.onEvent = [weak](const EventStreamEvent& event) {
    if (auto self = weak.lock()) self->owner->handleEvent(self, event);
  };
  handlers.onDrop = [weak](const HTTPFetchResult& result, double) {
    if (auto self = weak.lock()) self->owner->handleDrop(self, result);
  };
  EventStreamClient::Options options;
  options.initialBackoffSeconds = StreamInitialBackoffSeconds;
  options.maxBackoffSeconds = StreamMaxBackoffSeconds;
  options.maxEventBytes = StreamMaxEventBytes;
  location->synced = false;
  location->client = EventStreamClient::make(std::move(handlers), options);
  location->client->start();
}

void HostedDatabaseStreams::Impl::stopStream(Location& location) {
  if (location.client) location.client->stop();
  location.client.reset();
  location.reply = nullptr;
  if (location.restart) RunLoop::main().unschedule(*location.restart);
  location.restart.reset();
}

void HostedDatabaseStreams::Impl::restartLater(const std::shared_ptr<Location>& location, const std::string& why) {
  log(*location, why);
  stopStream(*location);
  location->synced = false;
  const double delay = location->restartBackoff;
  location->restartBackoff = std::min(location->restartBackoff * 2, StreamMaxBackoffSeconds);
  RunLoop& loop = RunLoop::main();
  const RunLoop::Key key{loop.now() + delay, loop.nextOrder()};
  location->restart = key;
  loop.schedule(key, [weak = std::weak_ptr<Location>(location)] {
    auto self = weak.lock();
    if (!self) return;
    self->restart.reset();
    self->owner->startStream(self);
  });
}

void HostedDatabaseStreams::Impl::makeRequest(const std::shared_ptr<Location>& location,
                                              EventStreamClient::RequestReply reply) {
  location->synced = false;
  location->reply = std::move(reply);
  location->renew = nullptr;
  if (auto renewing = std::exchange(location->renewing, nullptr)) return renewing();
  HostedTokenRenewal::TokenSource idToken = settings.idToken;
  if (!idToken) idToken = [](bool, const HostedTokenRenewal::TokenReply& reply) { reply(std::nullopt, std::string()); };
  std::weak_ptr<Location> weak = location;
  HostedTokenRenewal::send(
      std::move(idToken),
      [weak](const std::optional<std::string>& token, HostedTokenRenewal::Renew renew) {
        if (auto self = weak.lock()) self->owner->sendRequest(*self, token, std::move(renew));
      },
      [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self || !self->reply) return;
        // Connecting without the user's token would show the location as
        // nobody may see it: wait and ask again.
        self->owner->restartLater(self, "no ID token (" + error + "); trying again later");
      });
}

void HostedDatabaseStreams::Impl::sendRequest(Location& location, const std::optional<std::string>& token,
                                              HostedTokenRenewal::Renew renew) {
  EventStreamClient::RequestReply reply = std::exchange(location.reply, nullptr);
  if (!reply) return;  // the stream stopped meanwhile
  location.renew = std::move(renew);
  HTTPStreamRequest request;
  request.url = HostedDatabase::requestURL(settings.databaseURL, location.path, {}, token);
  request.headers.emplace_back("Accept", "text/event-stream");
  // A compressed stream would hold its events back until the compressor
  // flushes: events go as they are.
  request.headers.emplace_back("Accept-Encoding", "identity");
  request.connectTimeoutSeconds = settings.requestTimeoutSeconds;
  reply(std::move(request));
}

void HostedDatabaseStreams::Impl::renewToken(const std::shared_ptr<Location>& location) {
  location->renewing = std::exchange(location->renew, nullptr);
  stopStream(*location);
  startStream(location);
}

void HostedDatabaseStreams::Impl::handleEvent(const std::shared_ptr<Location>& location,
                                              const EventStreamEvent& event) {
  if (event.name == "keep-alive") return;
  if (event.name == "cancel") {
    log(*location, "the server cancelled the listener" +
                       (event.data.empty() || event.data == "null" ? std::string() : ": " + event.data));
    return cancelLocation(location, {DatabaseError::PermissionDenied, Database::PermissionDeniedMessage});
  }
  if (event.name == "auth_revoked") return renewToken(location);
  const bool put = event.name == "put";
  if (!put && event.name != "patch") return;  // an event of a later protocol: nothing to apply
  std::string error;
  auto change = streamChange(event.data, !put, &error);
  if (!change) return restartLater(location, "a malformed " + event.name + " event: " + error + "; connecting again");
  location->restartBackoff = StreamInitialBackoffSeconds;
  if (put) {
    if (!location->synced) {
      // The first put after a connection holds the whole location.
      location->copy = DatabaseValue();
      location->synced = true;
    }
    location->copy.setValueAt(change->path, 0, std::move(change->data));
  } else {
    for (const auto& [key, value] : change->data.children()) {
      std::vector<std::string> keys = change->path;
      const auto relative = DatabasePath::parse(key);
      keys.insert(keys.end(), relative->keys().begin(), relative->keys().end());
      location->copy.setValueAt(keys, 0, value);
    }
  }
  if (location->synced) postTell(location);
}

void HostedDatabaseStreams::Impl::postTell(const std::shared_ptr<Location>& location) {
  if (location->tellPosted) return;
  location->tellPosted = true;
  // The events already queued are applied first: the watches are told once
  // for all of them.
  RunLoop::main().post([weak = std::weak_ptr<Location>(location)] {
    auto self = weak.lock();
    if (!self) return;
    self->tellPosted = false;
    if (!self->synced) return;
    const int64_t sequence = ++self->owner->sequence;
    const std::vector<uint64_t> told(self->watches.begin(), self->watches.end());
    for (const uint64_t watch : told) {
      auto found = self->owner->watches.find(watch);
      if (found == self->owner->watches.end() || !self->owner->events.updated) continue;
      self->owner->events.updated(watch, sequence, found->second.query.window(self->copy));
    }
  });
}

void HostedDatabaseStreams::Impl::tell(Location& location, uint64_t watch) {
  auto found = watches.find(watch);
  if (found == watches.end() || !location.synced || !events.updated) return;
  events.updated(watch, ++sequence, found->second.query.window(location.copy));
}

void HostedDatabaseStreams::Impl::handleDrop(const std::shared_ptr<Location>& location, const HTTPFetchResult& result) {
  location->synced = false;
  if (result.failure == HTTPFetchResult::Failure::httpStatus) {
    const long status = result.statusCode;
    if (status == 401 && location->renew && streamRefusalText(result) != Database::PermissionDeniedMessage) {
      // The token expired or was revoked meanwhile: once more with a
      // renewed one, then the refusal stands.
      return renewToken(location);
    }
    if (status == 401 || status == 403)
      return cancelLocation(location, {DatabaseError::PermissionDenied, Database::PermissionDeniedMessage});
    if (status >= 400 && status < 500 && status != 408 && status != 429)
      return cancelLocation(location, {DatabaseError::ReadFailed, streamRefusalText(result)});
    return;  // the server's trouble: the stream connects again
  }
  if (result.failure == HTTPFetchResult::Failure::cancelled) return;
  if (result.failure == HTTPFetchResult::Failure::tooLarge) {
    // The server was reached; what it sent cannot be held. The events
    // since the last one delivered are lost until the stream connects again.
    return log(*location, "an event over " + std::to_string(StreamMaxEventBytes >> 20) +
                              " MB, or more events than can wait, ended the stream; connecting again");
  }
  if (result.failure == HTTPFetchResult::Failure::certificate) {
    // A server was reached but is not trusted: the device is not offline.
    return log(*location, result.errorDescription + "; trying again later");
  }
  if (result.statusCode == 0 && serverReached) serverReached(false);
}

void HostedDatabaseStreams::Impl::cancelLocation(const std::shared_ptr<Location>& location,
                                                 const DatabaseError& error) {
  stopStream(*location);
  const std::set<uint64_t> cancelled = std::move(location->watches);
  location->watches.clear();
  locations.erase(location->path);
  for (const uint64_t watch : cancelled) {
    watches.erase(watch);
    if (events.cancelled) events.cancelled(watch, error);
  }
}

HostedDatabaseStreams::HostedDatabaseStreams(HostedDatabaseSettings settings, DatabaseBackend::Events events,
                                             std::function<void(bool reachedServer)> serverReached)
    : impl_(std::make_unique<Impl>()) {
  impl_->settings = std::move(settings);
  impl_->events = std::move(events);
  impl_->serverReached = std::move(serverReached);
}

HostedDatabaseStreams::~HostedDatabaseStreams() {
  for (auto& [path, location] : impl_->locations) {
    impl_->stopStream(*location);
    location->watches.clear();
  }
  impl_->locations.clear();
}

void HostedDatabaseStreams::watch(uint64_t watch, DatabasePath path, DatabaseQuery query) {
  unwatch(watch);
  impl_->watches[watch] = Impl::Watch{path, std::move(query)};
  auto& location = impl_->locations[path];
  if (!location) {
    location = std::make_shared<Impl::Location>();
    location->owner = impl_.get();
    location->path = path;
    location->watches.insert(watch);
    impl_->startStream(location);
    return;
  }
  location->watches.insert(watch);
  // A location already shown tells its new watch at once (on the main
  // loop, never inside this call).
  if (location->synced)
    RunLoop::main().post([weak = std::weak_ptr<Impl::Location>(location), watch] {
      if (auto self = weak.lock()) self->owner->tell(*self, watch);
    });
}

void HostedDatabaseStreams::unwatch(uint64_t watch) {
  auto found = impl_->watches.find(watch);
  if (found == impl_->watches.end()) return;
  auto location = impl_->locations.find(found->second.path);
  impl_->watches.erase(found);
  if (location == impl_->locations.end()) return;
  location->second->watches.erase(watch);
  if (!location->second->watches.empty()) return;
  impl_->stopStream(*location->second);
  impl_->locations.erase(location);
}

size_t HostedDatabaseStreams::openStreams() const {
  return static_cast<size_t>(std::count_if(impl_->locations.begin(), impl_->locations.end(), [](const auto& entry) {
    return entry.second->client && entry.second->client->isOpen();
  }));
}

bool HostedDatabaseStreams::isSettling() const {
  return std::any_of(impl_->locations.begin(), impl_->locations.end(),
                     [](const auto& entry) { return !entry.second->synced; });
}
