#pragma once
// The store's own thread: every write, read and watch of one database file
// runs there, in the order it was asked for.
//
// Writes waiting together are committed as one transaction (group commit);
// when that fails, each is tried again alone, so that a failing write is
// lost alone and whole. A write's completion is posted to the main loop only after COMMIT
// returned, so an acknowledged write is durable. After each commit, and when
// another process commits to the same file (its "-wal" file changes, which
// inotify tells at once; where inotify cannot be used, PRAGMA data_version
// is polled every PollInterval while anything is watched), the locations named
// in the store's change records are compared with the watched ones, and each
// watched location that may have changed is read again and posted, tagged
// with the change sequence it reflects. Those reads run on a second thread
// with a connection of its own, so that the writes go on meanwhile: each
// batch of them is one read transaction, tagged with the last change it
// sees; a location asked for again before it was read is read once.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Firebase/Database/DatabaseBackend.h"
#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabaseError.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

class Database;
class DatabaseFileWatcher;
class DatabaseLinkService;
class DatabaseStore;
struct sqlite3;

class EmbeddedDatabase : public DatabaseBackend {
 public:
  /// Work of another unit of the store (its own tables, its own writes of
  /// the tree) done inside a write's transaction; throwing fails the write.
  using InTransaction = std::function<void(DatabaseStore&)>;
  /// A watched query's children, after the change `sequence`.
  using WatchUpdate = std::function<void(uint64_t watch, int64_t sequence, DatabaseValue value)>;

  static constexpr std::chrono::milliseconds PollInterval{100};
  /// The message of a write refused because its required path holds nothing.
  static constexpr const char* NothingAtRequiredPath = "Nothing is stored at the required path";

  /// Opens the store here (DatabaseStoreError when it cannot), then starts
  /// the thread. `updates` runs on the main loop.
  EmbeddedDatabase(const std::string& file, WatchUpdate updates);
  /// Finishes the work already asked for, then stops the thread.
  ~EmbeddedDatabase() override;
  EmbeddedDatabase(const EmbeddedDatabase&) = delete;
  EmbeddedDatabase& operator=(const EmbeddedDatabase&) = delete;

  /// `done` runs on the main loop once the write is durable or has failed.
  /// The required path is checked in the write's own transaction
  /// (NothingAtRequiredPath when nothing is stored there).
  void write(Write write, WriteDone done, std::optional<DatabasePath> requiredPath = std::nullopt) override;
  /// A write whose transaction runs `inTransaction` first; a location it
  /// sets it also records (recordChange), so that its watchers hear of it.
  void writeInTransaction(Write write, WriteDone done, InTransaction inTransaction);
  void read(DatabasePath path, DatabaseQuery query, ReadDone done) override;
  void watch(uint64_t watch, DatabasePath path, DatabaseQuery query) override;
  void unwatch(uint64_t watch) override;
  /// Looks for other processes' commits now, as the next poll would.
  void pollNow();
  /// Whether other processes' commits wake the store (inotify), rather
  /// than the poll every PollInterval.
  bool wakesOnFileChanges() const;
  /// Runs `work` on the store's thread, after what was asked before it.
  void perform(std::function<void(DatabaseStore&)> work);
  /// The store's file, which the units sharing the store open beside it.
  const std::string& file() const;
  /// A connection of its own to the store's file, for a unit that keeps
  /// tables of its own there (accounts, push inbox, storage rows): read and
  /// write, waiting for other connections' locks as the store does
  /// (DatabaseStore::BusyTimeoutMilliseconds). The caller closes it
  /// (sqlite3_close). None, with the reason in `error`, when it cannot be
  /// opened.
  sqlite3* openConnection(std::string* error) const;
  /// The Database this store serves (Database::openEmbedded); none for an
  /// engine made alone.
  std::shared_ptr<Database> database() const;

  /// Waits until nothing asked for is queued or running; the completions
  /// are on the main loop by then. Answers whether anything was.
  bool waitUntilIdle() override;
  /// Writes queued or running.
  size_t pendingWrites() const override;

 private:
  struct Operation {
    enum class Kind { Write, Read, Watch, Unwatch, Perform } kind = Kind::Read;
    // Each kind names the fields it uses; the others keep these values.
    Write write{};
    WriteDone writeDone{};
    std::optional<DatabasePath> requiredPath{};
    InTransaction inTransaction{};
    DatabasePath path{};
    DatabaseQuery query{};
    ReadDone readDone{};
    uint64_t watch = 0;
    std::function<void(DatabaseStore&)> work{};
  };

  void loop();
  void process(std::deque<Operation>& batch);
  void apply(const Write& write);
  /// The operation's write, after its required path is found stored.
  void applyRequiringPath(const Operation& op);
  /// Commits the writes and posts their completions.
  void commitWrites(std::vector<Operation*>& writes);
  /// Reads the change records since the last seen and posts the watched
  /// locations they touch.
  void refreshWatches(bool all);
  /// Posts the watched locations when another connection has committed.
  void poll();
  /// The reading thread: reads the locations asked for and posts them.
  void readLoop();
  void readWindows(const std::map<uint64_t, std::pair<DatabasePath, DatabaseQuery>>& windows);
  void post(std::function<void()> task);
  /// Queues an operation for the engine's thread and wakes it.
  void enqueue(Operation op);

  std::unique_ptr<DatabaseStore> store_;
  /// Fills the records' relationship fields from the links, in each write's
  /// transaction.
  std::unique_ptr<DatabaseLinkService> links_;
  WatchUpdate updates_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Operation> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  /// The database's file changed: look for other processes' commits.
  bool pollAsked_ = false;
  size_t pendingWrites_ = 0;
  // Used on the store's thread only.
  std::map<uint64_t, std::pair<DatabasePath, DatabaseQuery>> watches_;
  int64_t lastSequence_ = 0;
  int64_t lastDataVersion_ = 0;
  std::thread thread_;
  // The reading thread's: its connection, and the watched locations to
  // read again (by watch), asked for by the store's thread.
  std::unique_ptr<DatabaseStore> readerStore_;
  std::map<uint64_t, std::pair<DatabasePath, DatabaseQuery>> rereads_;
  bool reading_ = false;
  bool readerStopping_ = false;
  std::condition_variable readerWake_;
  std::thread readerThread_;
  std::unique_ptr<DatabaseFileWatcher> fileWatcher_;
  // Set by the Database that owns the engine, which outlives it.
  friend class Database;
  Database* owner_ = nullptr;
};
