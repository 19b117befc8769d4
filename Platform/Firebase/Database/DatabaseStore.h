#pragma once
// The database tree in one SQLite file, one row per node.
//
//   nodes(path, parent, key, keyorder, kind, value)
//
// `path` is "" for the root and "/a/b" below it (keys hold no "/", so the
// rows of a subtree are one range of paths, and the primary key is the
// only index rows need); objects are rows of their own (kind 4, no value);
// `keyorder` is the key's sort key; null and empty objects are never stored. Every write records
// the locations it changed in `changes`, numbered by a sequence that other
// connections read to learn what changed.
//
// WAL journal, synchronous=FULL: a committed write survives a crash of the
// process or of the machine. The file is marked as a store by its header's
// application id; the schema's version is its user_version. Both are read
// before anything is written: a file that is not a store (another
// program's, or no database at all) or that a newer version made is
// refused and left byte for byte as it was. A store made before the mark
// is known by its version and its tables, and is marked when it opens.
// Opening waits for other processes opening or writing the same file.
//
// The write-ahead log is kept small: a connection that writes cuts it back
// to MaxLogBytes once it starts over, and truncateLog() empties it when no
// one reads from it (the engine does at opening and at the end).
//
// Queries with bounds or limits use an order index per (location, order):
// a row per child holding its sort key, made on the location's first such
// query and kept up to date by every write from then on (the list of
// indexes is in the file, read again by each write transaction, so the
// writes of other processes keep them too). The order is a child path, ""
// for the value, or "$key". Only the selected children are read. When a
// second location of the same shape, differing in one key, is queried in
// the same order, the index is made for the pattern (users/$/posts): one
// entry in the list, kept at every location it names, so that the first
// query at a further one finds it made.
//
// Not thread-safe: one thread uses a store at a time.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/DatabaseQuery.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

struct sqlite3;
struct sqlite3_stmt;

class DatabaseStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DatabaseStore {
 public:
  /// 2: order indexes may name location patterns, which a version that
  /// reads 1 would not keep up to date.
  static constexpr int SchemaVersion = 3;
  /// Marks a file as a store, in its header ("ZnDB").
  static constexpr int32_t ApplicationId = 0x5A6E4442;
  /// How long a write, or the opening, waits for another process.
  static constexpr int BusyTimeoutMilliseconds = 10000;
  /// The size the write-ahead log is cut back to when it starts over.
  static constexpr int64_t MaxLogBytes = int64_t{4} << 20;
  /// Change records kept for other processes; older ones are pruned.
  static constexpr int64_t ChangesKept = 10000;

  /// Opens the file, making it when missing. Throws DatabaseStoreError with
  /// the reason when it cannot be opened or is not a store this version reads.
  explicit DatabaseStore(const std::string& file);
  ~DatabaseStore();
  DatabaseStore(const DatabaseStore&) = delete;
  DatabaseStore& operator=(const DatabaseStore&) = delete;

  const std::string& file() const { return file_; }

  /// A write transaction (BEGIN IMMEDIATE).
  void begin();
  /// Commits, then gives the write-ahead log a new time, so that other
  /// processes watching it (DatabaseFileWatcher) look once the commit can
  /// be seen.
  void commit();
  void rollback();
  /// A read transaction: the reads until endRead() see one snapshot.
  void beginRead();
  /// Ends the read transaction, if one is open.
  void endRead();

  /// Replaces the value at a location (null removes it); objects on the way
  /// are made, a leaf on the way becomes an object, objects left empty go.
  /// Inside a transaction.
  void set(const DatabasePath& path, const DatabaseValue& value);
  /// Records a changed location; answers its sequence number.
  int64_t recordChange(const DatabasePath& path);
  /// Whether anything is stored at a location.
  bool exists(const DatabasePath& path) { return kindAt(path.storageText()) != 0; }
  /// The connection, for units that keep tables of their own in the same
  /// file and work inside the store's transactions (DatabaseLinkService).
  sqlite3* connection() { return db_; }

  /// The value at a location (null when nothing is there).
  DatabaseValue read(const DatabasePath& path);
  /// The children the query selects at a location, as an object (null when
  /// none); makes the order index it needs. Outside a transaction.
  DatabaseValue readWindow(const DatabasePath& path, const DatabaseQuery& query);
  /// The same without writing: none when the order index is not made yet.
  std::optional<DatabaseValue> readWindowIfIndexed(const DatabasePath& path, const DatabaseQuery& query);

  struct Change {
    int64_t sequence;
    DatabasePath path;
  };
  /// The changes numbered above `sequence`, in order.
  std::vector<Change> changesAfter(int64_t sequence);
  /// The lowest and highest sequence numbers kept (0, 0 when none).
  int64_t oldestChange();
  int64_t latestChange();
  /// Moves when another connection commits (PRAGMA data_version).
  int64_t dataVersion();
  /// "ok" when the file is sound (PRAGMA integrity_check).
  std::string integrityCheck();
  /// Copies the write-ahead log into the file and empties it, as far as
  /// other connections let it without waiting for them (a reader of an
  /// older snapshot keeps its part). Outside a transaction.
  void truncateLog();
  /// The same through a connection of its own, for a file whose stores
  /// are used by other threads; nothing when the file is missing.
  static void truncateLogOf(const std::string& file);

 private:
  struct OrderIndex {
    std::string pattern;            // a location, or one with "$" keys
    std::vector<std::string> keys;  // its keys
    std::string childPath;
    bool isPattern;  // holds a "$" key
  };

  void exec(const char* sql);
  sqlite3_stmt* prepare(const char* sql);
  [[noreturn]] void fail(const std::string& what);
  /// What the file's header and schema say it is.
  struct Identity {
    int64_t applicationId = 0;
    int64_t version = 0;
    int64_t schemaObjects = 0;  // tables, indexes, ...
    bool storeTables = false;   // `nodes` and `changes` as a store has them
  };

  /// The number a pragma (or a query) answers; `what` names it in the error.
  int64_t pragmaNumber(const char* pragma, const char* what);
  /// Reads the file's identity, writing nothing.
  Identity identify();
  /// Throws unless the file is a store this version reads, or new.
  void checkIdentity(const Identity& identity);
  /// Checks the file, switches it to WAL and makes or raises its schema,
  /// waiting (up to BusyTimeoutMilliseconds) for other processes doing the
  /// same.
  void openFile();
  void migrate();
  /// What a set asks of its location, which its steps' failures name
  /// ("cannot write /a", "cannot delete /a"), made only when one fails.
  struct Asked {
    const DatabasePath& path;
    bool removal;
    std::string failure() const;
  };
  void deleteSubtree(const std::string& path, const Asked& asked);
  /// Removes objects left without children, from `path` up.
  void pruneEmptyAncestors(DatabasePath path, const Asked& asked);
  /// Makes every location above `path` an object row.
  void ensureAncestors(const DatabasePath& path, const Asked& asked);
  void insert(const DatabasePath& path, const DatabaseValue& value);
  /// One row and the rows below it; `parent` none for the root.
  void insertRow(const std::string& path, const std::string* parent, const std::string& key,
                 const DatabaseValue& value);
  /// The kind stored at a path, 0 when none.
  int kindAt(const std::string& path);
  bool hasChildren(const std::string& path);

  /// Reads the list of order indexes (inside a write transaction).
  void loadIndexes();
  /// Keeps the order indexes right after a write at `path`.
  void updateIndexes(const DatabasePath& path);
  void rebuildIndex(const std::string& location, const std::string& childPath);
  /// Rebuilds the index's entries at its locations at or below `from`.
  void rebuildIndexes(const OrderIndex& index, const DatabasePath& from);
  /// The locations at or below `from` that a pattern names, as stored.
  std::vector<std::string> matchingLocations(const std::vector<std::string>& pattern, const DatabasePath& from);
  void indexChild(const std::string& location, const std::string& childPath, const std::string& key);
  /// Makes the order index unless it exists; false when it cannot now.
  bool ensureIndex(const std::string& location, const std::string& childPath);
  bool hasIndex(const std::string& location, const std::string& childPath);
  /// The selected children through the index (or the children's index).
  DatabaseValue readIndexed(const DatabasePath& path, const DatabaseQuery& query);
  /// The value stored at a path, reading only its own row (an object reads
  /// as an empty object).
  DatabaseValue leafAt(const std::string& path);
  std::vector<std::string> childKeys(const std::string& path);

  std::string file_;
  std::string logFile_;
  std::vector<OrderIndex> indexes_;
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
  sqlite3_stmt* insertNode_ = nullptr;
  sqlite3_stmt* deleteNode_ = nullptr;
  sqlite3_stmt* deleteRange_ = nullptr;
  sqlite3_stmt* kindAt_ = nullptr;
  sqlite3_stmt* hasChildren_ = nullptr;
  sqlite3_stmt* readRange_ = nullptr;
  sqlite3_stmt* insertChange_ = nullptr;
  sqlite3_stmt* pruneChanges_ = nullptr;
  sqlite3_stmt* changesAfter_ = nullptr;
  sqlite3_stmt* changeBounds_ = nullptr;
  sqlite3_stmt* leafAt_ = nullptr;
  sqlite3_stmt* childKeys_ = nullptr;
  sqlite3_stmt* listIndexes_ = nullptr;
  sqlite3_stmt* hasIndex_ = nullptr;
  sqlite3_stmt* listPatterns_ = nullptr;
  sqlite3_stmt* removeIndex_ = nullptr;
  sqlite3_stmt* entryLocations_ = nullptr;
  sqlite3_stmt* addIndex_ = nullptr;
  sqlite3_stmt* clearEntries_ = nullptr;
  sqlite3_stmt* clearEntry_ = nullptr;
  sqlite3_stmt* addEntry_ = nullptr;
  sqlite3_stmt* entriesUp_ = nullptr;
  sqlite3_stmt* entriesDown_ = nullptr;
  sqlite3_stmt* keysUp_ = nullptr;
  sqlite3_stmt* keysDown_ = nullptr;
  sqlite3_stmt* countEntries_ = nullptr;
  int64_t changesSincePrune_ = 0;
};
