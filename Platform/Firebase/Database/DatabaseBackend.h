#pragma once
// What a Database asks of the place its data lives: the embedded store
// (EmbeddedDatabase, a SQLite file on this machine) or the hosted service
// (HostedDatabase, its REST and event-stream interfaces).
//
// Database keeps the listeners, their windows and the events computed from
// them; a backend only writes, reads and watches. Every call is made on the
// main thread, and every answer arrives later on the main loop, never inside
// the call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabaseError.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

class DatabaseBackend {
 public:
  /// Replaces the value at each path; all are written or none.
  using Write = std::vector<std::pair<DatabasePath, DatabaseValue>>;
  using WriteDone = std::function<void(DatabaseResult)>;
  /// Every answer is its value, then its error (none: it succeeded); a
  /// write has no value.
  using ReadDone = std::function<void(DatabaseValue, DatabaseResult)>;

  /// What a backend tells its Database, on the main loop.
  struct Events {
    /// A watched query's children, after the change `sequence` (which
    /// grows; an update older than the last one a watch had is ignored).
    std::function<void(uint64_t watch, int64_t sequence, DatabaseValue value)> updated;
    /// The backend ended a watch it cannot keep (the server refused its
    /// query or its rights): its listeners are cancelled with `error`.
    std::function<void(uint64_t watch, DatabaseError error)> cancelled;
    /// The backend's own connection came or went; ".info/connected" follows
    /// it (and the network's reachability).
    std::function<void(bool connected)> connectionChanged;
  };

  virtual ~DatabaseBackend() = default;

  /// `done` runs once the write is stored or has failed. With
  /// `requiredPath`, nothing is written unless something is stored there
  /// when the write is made; else it fails whole (WriteFailed).
  virtual void write(Write write, WriteDone done, std::optional<DatabasePath> requiredPath = std::nullopt) = 0;
  /// `done` runs with what the query selects at `path`.
  virtual void read(DatabasePath path, DatabaseQuery query, ReadDone done) = 0;
  /// Tells Events::updated what the query selects at `path` now and after
  /// every change that may touch it, until unwatch.
  virtual void watch(uint64_t watch, DatabasePath path, DatabaseQuery query) = 0;
  virtual void unwatch(uint64_t watch) = 0;

  /// Writes asked for and not yet answered.
  virtual size_t pendingWrites() const = 0;
  /// Waits until the backend's own threads have finished what they were
  /// asked (their answers are then on the main loop). Answers whether there
  /// was anything to wait for. A backend whose answers come from a server
  /// does not block here: see isBusy.
  virtual bool waitUntilIdle() = 0;
  /// Requests on their way to a server and not yet answered (the embedded
  /// store has none).
  virtual bool isBusy() const { return false; }
  /// Whether the backend is connected to where its data lives (the
  /// embedded store always is while open).
  virtual bool isConnected() const { return true; }
};
