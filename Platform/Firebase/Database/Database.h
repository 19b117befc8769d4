#pragma once
// One project's database, as the main thread sees it: writes checked and
// handed to the store's thread, reads, and the listeners.
//
// Everything here is called on the main thread, and every answer (a write's
// completion, a snapshot, an event, a refusal) arrives later through the
// main loop, never inside the call.
//
// Listeners with the same location and query share one window: the
// selected children, kept up to date from the store's watch of the
// location. Each update is compared with the window: listeners get child
// removed, child added (with the previous key), child moved, child changed,
// then value, in that order. A new listener first gets the window's value
// (also when empty) or one child added per child. Nothing reaches a
// listener after removeObserver returned.
//
// The project's rules (DatabaseRules.h, read from the rules file when the
// database opens) are checked here, with the signed-in user: a refused read
// or listener gets its cancel callback, a refused write its completion with
// PermissionDenied, and nothing is read or written.
//
// The data lives in a backend (DatabaseBackend.h): the embedded store
// (open) or the hosted service (openWith and HostedDatabase). The rules are
// checked here only for the embedded store; the hosted service checks its
// own.
//
// ".info/connected" is answered here: true while the network is reachable
// and the backend is connected (the embedded store always is while open).
// While the network is unreachable, operations wait, in the order they were
// asked for, and run when it comes back.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/DatabaseBackend.h"
#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Database/DatabaseRules.h"
#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/Values/DatabaseError.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Runtime/Ref.h"

class EmbeddedDatabase;
class DatabaseStore;

class Database : public std::enable_shared_from_this<Database> {
 public:
  using Completion = std::function<void(DatabaseResult)>;
  using SnapshotCallback = std::function<void(const DatabaseSnapshot&)>;
  using EventCallback = std::function<void(const DatabaseEvent&)>;
  using CancelCallback = std::function<void(const DatabaseError&)>;
  using Handle = uint64_t;
  /// Relative paths and their values, for update().
  using Updates = std::vector<std::pair<DatabasePath, DatabaseValue>>;

  /// A write larger than this (as JSON text) is refused.
  static constexpr size_t MaxWriteBytes = 16 * 1024 * 1024;
  static constexpr const char* FileName = "backend.sqlite";

  /// Whether a project id can name a folder: 1 to 63 of [a-z0-9-].
  static bool isValidProjectId(std::string_view projectId);
  /// Opens <backendDir>/<projectId>/backend.sqlite, making the folders
  /// (the project's with mode 0700), with the rules of the folder's rules
  /// file (none: all is allowed, and a warning is logged; one that cannot
  /// be read: all is refused, and the log says why). None, with the reason
  /// in `error`, when the id is not valid or the store cannot be opened.
  static std::shared_ptr<Database> open(const std::string& backendDir, const std::string& projectId,
                                        std::string* error = nullptr);
  /// open(), answering the embedded store itself, which keeps its Database
  /// alive (EmbeddedDatabase::database). Only an embedded database has one:
  /// the units that share its file and transactions (the accounts, the push
  /// inbox and send) take it by type, so a hosted database cannot reach them.
  static std::shared_ptr<EmbeddedDatabase> openEmbedded(const std::string& backendDir, const std::string& projectId,
                                                        std::string* error = nullptr);
  /// A database whose data lives in the backend `makeBackend` answers (it
  /// is given the events it must tell); the backend's server checks the
  /// rules. None, with the reason in `error`, when the backend cannot be
  /// made (makeBackend throws).
  using BackendMaker = std::function<std::unique_ptr<DatabaseBackend>(DatabaseBackend::Events events)>;
  static std::shared_ptr<Database> openWith(const std::string& projectId, const BackendMaker& makeBackend,
                                            std::string* error = nullptr);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& projectId() const { return projectId_; }
  /// Whether the data lives in the embedded store (openEmbedded made it).
  bool isEmbedded() const { return engine_ != nullptr; }

  const DatabaseRules& rules() const { return rules_; }
  /// The user the rules see; none while nobody is signed in.
  void setAuth(std::optional<DatabaseAuth> auth) { auth_ = std::move(auth); }
  const std::optional<DatabaseAuth>& auth() const { return auth_; }
  /// The text of a refused operation's error, as the hosted service words it.
  static constexpr const char* PermissionDeniedMessage = "Permission denied";

  /// Why a value cannot be written at a path, or none. With `serverValues`
  /// (a database whose server fills them in), the placeholder
  /// {".sv": "timestamp"} is taken as a leaf; the embedded store gets the
  /// time itself and refuses the key ".sv".
  static DatabaseResult checkWrite(const DatabasePath& path, const DatabaseValue& value, bool serverValues = false);

  /// Replaces the value at a path; null removes it.
  void set(const DatabasePath& path, DatabaseValue value, Completion completion);
  /// Sets each relative path below `path`, all or none. Paths that overlap
  /// (one at or below another) are refused. With `requiredPath` (a full
  /// path), nothing is written unless something is stored there when the
  /// write is made (WriteFailed otherwise).
  void update(const DatabasePath& path, Updates updates, Completion completion,
              std::optional<DatabasePath> requiredPath = std::nullopt);
  /// One snapshot of what the query selects at `path`.
  void getValue(const DatabasePath& path, const DatabaseQuery& query, SnapshotCallback callback,
                CancelCallback cancel = {});

  Handle observe(const DatabasePath& path, const DatabaseQuery& query, DatabaseEventType type, EventCallback callback,
                 CancelCallback cancel = {});
  void removeObserver(Handle handle);
  void removeAllObservers();

  bool isConnected() const;
  /// Follows the network's reachability: going offline holds operations,
  /// coming back runs them in order. Tells the ".info/connected" listeners.
  void setReachable(bool reachable);
  /// setReachable with the network's answer now. Every operation does it
  /// first, and so does a change the network tells
  /// (ReachabilityChangedNotification); an answer forced by the host or a
  /// test is seen at the next operation or when the host settles.
  void checkReachability();
  /// Posted on the main loop when the machine's network comes or goes.
  static constexpr const char* ReachabilityChangedNotification = "NetworkReachabilityDidChangeNotification";

  /// Writes not yet durable, those waiting for the connection included.
  size_t pendingWrites() const;
  struct ListenerInfo {
    std::string path;
    std::string query;
    std::vector<std::string> events;
    uint64_t deliveries = 0;
  };
  std::vector<ListenerInfo> listeners() const;
  /// The queries the store ran, newest last, at most RecentQueryCount: each
  /// one-time read and the first read of each new watch (a listener that
  /// joins a window already watched asks the store nothing). The client's
  /// own ".info" and refused reads are not queries the store ran.
  struct RecentQuery {
    DatabasePath path;
    DatabaseQuery query;
  };
  static constexpr size_t RecentQueryCount = 20;
  std::vector<RecentQuery> recentQueries() const { return {recentQueries_.begin(), recentQueries_.end()}; }

  /// Waits for the store's thread to finish what it was asked (its answers
  /// are then on the main loop). For tests and the host. Answers whether
  /// there was anything to wait for.
  bool waitUntilIdle();
  DatabaseBackend& backend() { return *backend_; }

  /// The events that turn a window `before` into `after` (see above), and
  /// the first events of a new listener: one child added per child (only
  /// when `withChildren`: each holds a copy of its child), then the value.
  static std::vector<DatabaseEvent> changes(const DatabasePath& path, const DatabaseQuery& query,
                                            const DatabaseValue& before, const DatabaseValue& after);
  static std::vector<DatabaseEvent> initialEvents(const DatabasePath& path, const DatabaseQuery& query,
                                                  const DatabaseValue& window, bool withChildren = true);

 private:
  explicit Database(std::string projectId);
  struct Listener {
    Handle handle;
    DatabaseEventType type;
    EventCallback callback;
    CancelCallback cancel;
    bool started = false;
    uint64_t deliveries = 0;
  };
  struct Window {
    uint64_t id;
    DatabasePath path;
    DatabaseQuery query;
    std::optional<DatabaseValue> value;  // the selected children, once known
    int64_t sequence = -1;
    std::vector<Listener> listeners;
    bool watching = false;
  };

  DatabaseBackend::Events backendEvents();
  void startObservingReachability();
  /// Runs now when the network is reachable, else when it comes back.
  void whenConnected(std::function<void()> operation, bool isWrite);
  bool canSend() const { return reachable_ && backend_ != nullptr; }
  void backendConnectionChanged(bool connected);
  /// The backend ended a watch: its listeners are cancelled and forgotten.
  void watchCancelled(uint64_t windowId, const DatabaseError& error);
  void startWatching(Window& window);
  /// The store's read of a window: what its query selects (the store
  /// reads windows, never whole locations, for queries).
  void windowUpdated(uint64_t windowId, int64_t sequence, const DatabaseValue& selected);
  void setWindowValue(uint64_t windowId, DatabaseValue value);
  /// Gives listeners that have had nothing yet their first events.
  void startListeners(uint64_t windowId);
  void deliver(uint64_t windowId, Handle handle, const DatabaseEvent& event);
  Window* findWindow(uint64_t windowId);
  DatabaseValue infoValue(const DatabasePath& path) const;
  void noteQuery(const DatabasePath& path, const DatabaseQuery& query);
  void refreshInfoWindows();

  /// Refuses a read the rules do not allow: the cancel callback is
  /// posted. Answers whether it was refused.
  bool refuseRead(const DatabasePath& path, const CancelCallback& cancel) const;
  /// The rules read from the project's folder (see open()).
  static DatabaseRules loadRules(const std::string& folder, const std::string& projectId);

  std::string projectId_;
  DatabaseRules rules_ = DatabaseRules::allowAll();
  std::optional<DatabaseAuth> auth_;
  std::unique_ptr<DatabaseBackend> backend_;
  EmbeddedDatabase* engine_ = nullptr;     // the backend, when it is the embedded store
  std::unique_ptr<DatabaseStore> reader_;  // the main thread's reads
  std::map<uint64_t, Window> windows_;
  std::map<Handle, uint64_t> windowOfHandle_;
  std::deque<RecentQuery> recentQueries_;
  uint64_t nextWindow_ = 1;
  Handle nextHandle_ = 1;
  bool reachable_ = true;
  bool backendConnected_ = true;
  std::deque<std::function<void()>> waiting_;
  size_t waitingWrites_ = 0;
  id reachabilityObserver_;
};
