#pragma once
// The hosted database's listeners: one event stream per watched location
// (a streaming GET of "{location}.json" with Accept: text/event-stream),
// whatever the queries of the watches there, and a copy of the location's
// value kept from its events. Each event ("put" or "patch" at a path below
// the location) is applied to the copy, and every watch of the location is
// told what its query selects of it (DatabaseBackend::Events::updated); the
// Database computes the listeners' events from that, as for the embedded
// store.
//
// - A stream's first event is a "put" of the whole location; after a drop
//   the stream connects again (EventStreamClient: backoff on the main
//   loop's clock), and that first "put" replaces the copy: the changes made
//   meanwhile reach the listeners once.
// - "keep-alive" changes nothing. "cancel" (the rules refuse the location)
//   and a 401 or 400 answer end the stream and cancel its watches
//   (Events::cancelled: PermissionDenied, or ReadFailed with the server's
//   text); a 401 for the token is first asked once more with a renewed
//   one. "auth_revoked" connects again with the token renewed. Both are
//   the hosted engines' one renewal (HostedTokenRenewal): a token that was
//   the renewed one is asked for anew, as at any connection. A malformed
//   event ends the stream, which connects again after a wait.
// - The events delivered together are applied first, then each watch is
//   told once.
// - The stream's request carries `auth=` the ID token while a user is
//   signed in, asked for before each connection.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Platform/Firebase/Database/DatabaseBackend.h"
#include "Platform/Firebase/Database/HostedDatabase.h"

class HostedDatabaseStreams {
 public:
  /// `opened` is told each time a stream opens (true) or drops without an
  /// HTTP answer (false: no server), for the connection state.
  HostedDatabaseStreams(HostedDatabaseSettings settings, DatabaseBackend::Events events,
                        std::function<void(bool reachedServer)> serverReached);
  ~HostedDatabaseStreams();
  HostedDatabaseStreams(const HostedDatabaseStreams&) = delete;
  HostedDatabaseStreams& operator=(const HostedDatabaseStreams&) = delete;

  void watch(uint64_t watch, DatabasePath path, DatabaseQuery query);
  void unwatch(uint64_t watch);

  /// Streams open now.
  size_t openStreams() const;
  /// Whether a stream of a watched location is connecting or has not yet
  /// delivered its location's value.
  bool isSettling() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
