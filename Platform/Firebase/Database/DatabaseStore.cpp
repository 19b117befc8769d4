#include "Platform/Firebase/Database/DatabaseStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "Platform/Firebase/Values/DatabaseSortKey.h"

namespace {

/// The order index of the children's keys.
const std::string KeyOrder = "$key";

/// The first path after every path below `path`: keys hold no '/', and '0'
/// follows '/' in byte order.
std::string subtreeEnd(const std::string& path) { return path + "0"; }

/// A tree put together from rows in path order: each value goes straight
/// into its parent's children as its row comes, with no tree of its own on
/// the way. The rows of a subtree all start with its path and "/", so they
/// come together; only an object's own row may come apart from them, when a
/// sibling extends its key with a character before '/' ("a-b" comes between
/// "a" and "a/c"). That row holds nothing: the object it opens is closed
/// empty and dropped, and its children open it again.
class StreamBuilder {
 public:
  StreamBuilder() : frames_(1) {}

  /// Adds the row at `relative` ("" for the subtree's root, else "/a/b"),
  /// its kind and value from `column` on.
  void addRow(std::string_view relative, sqlite3_stmt* statement, int column) {
    size_t depth = 0, at = 0;
    // The open nodes on the row's way.
    while (at < relative.size() && depth + 1 < open_) {
      const size_t end = segmentEnd(relative, at);
      if (frames_[depth + 1].key != relative.substr(at + 1, end - at - 1)) break;
      ++depth;
      at = end;
    }
    while (open_ > depth + 1) closeTop();
    while (at < relative.size()) {
      const size_t end = segmentEnd(relative, at);
      frames_[open_ - 1].isObject = true;
      // Frames are kept for reuse: a key's text often fits the last one's room.
      if (open_ == frames_.size()) frames_.emplace_back();
      Frame& opened = frames_[open_++];
      opened.key.assign(relative.substr(at + 1, end - at - 1));
      opened.leaf = DatabaseValue();
      opened.isObject = false;
      at = end;
    }
    Frame& node = frames_[open_ - 1];
    switch (static_cast<DatabaseValue::Kind>(sqlite3_column_int(statement, column + 1))) {
      case DatabaseValue::Kind::Bool:
        node.leaf = DatabaseValue::boolean(sqlite3_column_int(statement, column + 2) != 0);
        break;
      case DatabaseValue::Kind::Number:
        node.leaf = DatabaseValue::number(sqlite3_column_double(statement, column + 2));
        break;
      case DatabaseValue::Kind::String:
        node.leaf = DatabaseValue::string(std::string(columnView(statement, column + 2)));
        break;
      case DatabaseValue::Kind::Object: node.isObject = true; break;
      default: break;  // an unknown kind from a damaged file reads as nothing
    }
  }

  /// The subtree's value. (A key given twice, which only a damaged file
  /// can hold, keeps its last value.)
  DatabaseValue finish() {
    while (open_ > 1) closeTop();
    return valueOf(frames_.front());
  }

  /// A column's text as SQLite holds it, until the statement moves on.
  static std::string_view columnView(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string_view();
  }

 private:
  struct Frame {
    std::string key;
    DatabaseValue leaf;
    bool isObject = false;
    std::vector<DatabaseValue::Child> children;
  };

  static size_t segmentEnd(std::string_view relative, size_t at) {
    const size_t end = relative.find('/', at + 1);
    return end == std::string_view::npos ? relative.size() : end;
  }
  /// The frame's value; its children are taken (the frame is left without).
  static DatabaseValue valueOf(Frame& frame) {
    if (!frame.isObject) return std::move(frame.leaf);
    if (frame.children.empty()) return DatabaseValue();
    std::vector<DatabaseValue::Child> children;
    children.swap(frame.children);
    return DatabaseValue::object(std::move(children));
  }
  void closeTop() {
    Frame& top = frames_[--open_];
    DatabaseValue value = valueOf(top);
    if (value.isEmpty()) return;
    auto& children = frames_[open_ - 1].children;
    if (children.empty()) children.reserve(8);
    children.emplace_back(top.key, std::move(value));
  }

  /// frames_[0] is the subtree's root; the first open_ are the open nodes,
  /// deepest last.
  std::vector<Frame> frames_;
  size_t open_ = 1;
};

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

/// Resets a statement when the scope ends, whatever happens in it.
struct Reset {
  sqlite3_stmt* statement;
  ~Reset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

/// A lock another connection holds: the step may succeed when tried again.
class DatabaseStoreBusy : public DatabaseStoreError {
 public:
  using DatabaseStoreError::DatabaseStoreError;
};

bool isBusy(int code) { return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED; }

}  // namespace

DatabaseStore::DatabaseStore(const std::string& file) : file_(file), logFile_(file + "-wal") {
  // SQLite's memory statistics take a lock on every allocation; nothing
  // here reads them. Set before SQLite starts (later it is refused, and
  // harmless).
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseStoreError("cannot open the database " + file + ": " + reason);
  }
  try {
    sqlite3_busy_timeout(db_, BusyTimeoutMilliseconds);
    // Until the file is known to be a store, closing must not copy another
    // program's write-ahead log into its file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    openFile();
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=OFF");
    // Once the log starts over (every page in it copied into the file), the
    // writer that starts it cuts it back: a log the crash of a process left
    // long, or one large transaction, does not keep its size for ever.
    exec(("PRAGMA journal_size_limit=" + std::to_string(MaxLogBytes)).c_str());
    // Pages read stay in the connection's own cache up to 32 MB (taken as
    // pages are read): with SQLite's 2 MB a list read of 10,000 records
    // read every page again from the file, a system call each.
    exec("PRAGMA cache_size=-32768");
    insertNode_ = prepare("INSERT INTO nodes(path, parent, key, keyorder, kind, value) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    deleteNode_ = prepare("DELETE FROM nodes WHERE path = ?1");
    deleteRange_ = prepare("DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    kindAt_ = prepare("SELECT kind FROM nodes WHERE path = ?1");
    hasChildren_ = prepare("SELECT 1 FROM nodes WHERE path >= ?1 AND path < ?2 LIMIT 1");
    // One range from the path itself to past its subtree; rows of siblings
    // that extend the last key (with characters before '0') are skipped.
    readRange_ = prepare("SELECT path, kind, value FROM nodes WHERE path >= ?1 AND path < ?3");
    insertChange_ = prepare("INSERT INTO changes(path) VALUES(?1)");
    pruneChanges_ = prepare("DELETE FROM changes WHERE seq <= (SELECT MAX(seq) FROM changes) - ?1");
    changesAfter_ = prepare("SELECT seq, path FROM changes WHERE seq > ?1 ORDER BY seq");
    changeBounds_ = prepare("SELECT IFNULL(MIN(seq), 0), IFNULL(MAX(seq), 0) FROM changes");
    leafAt_ = prepare("SELECT kind, value FROM nodes WHERE path = ?1");
    childKeys_ = prepare("SELECT key FROM nodes WHERE path >= ?1 AND path < ?2 AND parent = ?3");
    listIndexes_ = prepare("SELECT location, childpath FROM orderindexes");
    hasIndex_ = prepare("SELECT 1 FROM orderindexes WHERE location = ?1 AND childpath = ?2");
    listPatterns_ = prepare("SELECT location FROM orderindexes WHERE childpath = ?1 AND instr(location, '$') > 0");
    removeIndex_ = prepare("DELETE FROM orderindexes WHERE location = ?1 AND childpath = ?2");
    entryLocations_ = prepare(
        "SELECT DISTINCT location FROM orderentries WHERE childpath = ?1 AND (location = ?2 OR (location >= ?3 AND "
        "location < ?4))");
    addIndex_ = prepare("INSERT INTO orderindexes(location, childpath) VALUES(?1, ?2)");
    clearEntries_ = prepare("DELETE FROM orderentries WHERE location = ?1 AND childpath = ?2");
    clearEntry_ = prepare("DELETE FROM orderentries WHERE location = ?1 AND childpath = ?2 AND key = ?3");
    addEntry_ = prepare("INSERT INTO orderentries(location, childpath, sortkey, key) VALUES(?1, ?2, ?3, ?4)");
    // The selected children's keys, then each one's rows (its subtree's
    // range), in one statement.
    entriesUp_ = prepare(
        "SELECT e.key, n.path, n.kind, n.value FROM (SELECT key, sortkey FROM orderentries WHERE location = ?1 AND "
        "childpath = ?2 AND sortkey >= ?3 AND sortkey <= ?4 ORDER BY sortkey LIMIT ?5) AS e CROSS JOIN nodes AS n "
        "WHERE n.path >= ?1 || '/' || e.key AND n.path < ?1 || '/' || e.key || '0'");
    // The selected keys alone, and how many children the index has: a
    // query that selects most of them reads the location's rows in one
    // range instead (see readIndexed).
    keysUp_ = prepare(
        "SELECT key FROM orderentries WHERE location = ?1 AND childpath = ?2 AND sortkey >= ?3 AND sortkey <= ?4 "
        "ORDER BY sortkey LIMIT ?5");
    keysDown_ = prepare(
        "SELECT key FROM orderentries WHERE location = ?1 AND childpath = ?2 AND sortkey >= ?3 AND sortkey <= ?4 "
        "ORDER BY sortkey DESC LIMIT ?5");
    countEntries_ = prepare("SELECT count(*) FROM orderentries WHERE location = ?1 AND childpath = ?2");
    entriesDown_ = prepare(
        "SELECT e.key, n.path, n.kind, n.value FROM (SELECT key, sortkey FROM orderentries WHERE location = ?1 AND "
        "childpath = ?2 AND sortkey >= ?3 AND sortkey <= ?4 ORDER BY sortkey DESC LIMIT ?5) AS e CROSS JOIN nodes AS n "
        "WHERE n.path >= ?1 || '/' || e.key AND n.path < ?1 || '/' || e.key || '0'");
  } catch (...) {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

DatabaseStore::~DatabaseStore() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void DatabaseStore::fail(const std::string& what) {
  std::string message = what + ": " + sqlite3_errmsg(db_) + " (" + file_ + ")";
  if (isBusy(sqlite3_errcode(db_))) throw DatabaseStoreBusy(message);
  throw DatabaseStoreError(message);
}

void DatabaseStore::exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string reason = std::string(sql) + ": " + (message ? message : sqlite3_errmsg(db_)) + " (" + file_ + ")";
    sqlite3_free(message);
    if (isBusy(rc)) throw DatabaseStoreBusy(reason);
    throw DatabaseStoreError(reason);
  }
}

sqlite3_stmt* DatabaseStore::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
    fail(std::string("cannot prepare ") + sql);
  statements_.push_back(statement);
  return statement;
}

int64_t DatabaseStore::pragmaNumber(const char* pragma, const char* what) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, pragma, -1, &statement, nullptr) != SQLITE_OK) fail(std::string("cannot read ") + what);
  const int rc = sqlite3_step(statement);
  const int64_t number = rc == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  sqlite3_finalize(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(std::string("cannot read ") + what);
  return number;
}

DatabaseStore::Identity DatabaseStore::identify() {
  // One read transaction: the answers agree with each other. Reading
  // writes nothing to the file (a foreign log is not copied into it either:
  // the connection does not checkpoint while it is not known to be ours).
  const bool own = sqlite3_get_autocommit(db_) != 0;
  if (own) exec("BEGIN");
  try {
    Identity identity;
    identity.applicationId = pragmaNumber("PRAGMA application_id", "the application id");
    identity.version = pragmaNumber("PRAGMA user_version", "the schema version");
    identity.schemaObjects = pragmaNumber("SELECT count(*) FROM sqlite_master", "the schema");
    // The columns of `nodes` and `changes` that every version made.
    const int64_t nodeColumns = pragmaNumber(
        "SELECT count(*) FROM pragma_table_info('nodes') WHERE name IN "
        "('path', 'parent', 'key', 'keyorder', 'kind', 'value')",
        "the schema");
    const int64_t changeColumns =
        pragmaNumber("SELECT count(*) FROM pragma_table_info('changes') WHERE name IN ('seq', 'path')", "the schema");
    identity.storeTables = nodeColumns == 6 && changeColumns == 2;
    if (own) exec("COMMIT");
    return identity;
  } catch (...) {
    if (own) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void DatabaseStore::checkIdentity(const Identity& identity) {
  // Ours: marked, or made before the mark (a version and the store's
  // tables, which the first version already made), or new (nothing in it).
  const bool marked = identity.applicationId == ApplicationId;
  const bool unmarkedStore = identity.applicationId == 0 && identity.version >= 1 && identity.storeTables;
  const bool empty = identity.applicationId == 0 && identity.version == 0 && identity.schemaObjects == 0;
  if (!marked && !unmarkedStore && !empty)
    throw DatabaseStoreError("the file " + file_ + " is not a database of this backend (application id " +
                             std::to_string(identity.applicationId) + ", schema version " +
                             std::to_string(identity.version) + ", " + std::to_string(identity.schemaObjects) +
                             " tables and indexes); it is left as it is");
  if (identity.version > SchemaVersion)
    throw DatabaseStoreError("the database " + file_ + " was written by a newer version (schema " +
                             std::to_string(identity.version) + ", this version reads up to " +
                             std::to_string(SchemaVersion) + "); it is left as it is");
}

void DatabaseStore::openFile() {
  // Processes opening a new file together each switch it to WAL and make
  // its tables; a lock another one holds can answer "busy" at once (where
  // waiting could deadlock) rather than after the busy time-out, so each
  // step is tried again from the start until the time-out has passed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMilliseconds);
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
    try {
      checkIdentity(identify());
      // A switch the file cannot take (no shared memory) answers the mode it kept.
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &statement, nullptr) != SQLITE_OK)
        fail("cannot switch to the write-ahead log");
      const int rc = sqlite3_step(statement);
      const std::string mode = rc == SQLITE_ROW ? columnText(statement, 0) : std::string();
      sqlite3_finalize(statement);
      if (rc != SQLITE_ROW) fail("PRAGMA journal_mode=WAL");
      if (mode != "wal")
        throw DatabaseStoreError("the database " + file_ + " cannot use a write-ahead log (journal mode " + mode + ")");
      migrate();
      return;
    } catch (const DatabaseStoreBusy&) {
      if (std::chrono::steady_clock::now() + pause > deadline) throw;
      std::this_thread::sleep_for(pause);
    }
  }
}

void DatabaseStore::migrate() {
  // In the write transaction the file is checked again: another process
  // may have made it meanwhile.
  exec("BEGIN IMMEDIATE");
  try {
    const Identity identity = identify();
    checkIdentity(identity);
    if (identity.applicationId == ApplicationId && identity.version == SchemaVersion) {
      exec("COMMIT");
      return;
    }
    exec(
        "CREATE TABLE IF NOT EXISTS nodes("
        " path TEXT PRIMARY KEY,"
        " parent TEXT,"
        " key TEXT NOT NULL,"
        " keyorder BLOB NOT NULL,"
        " kind INTEGER NOT NULL,"
        " value"
        ") WITHOUT ROWID");
    exec("CREATE TABLE IF NOT EXISTS changes(seq INTEGER PRIMARY KEY, path TEXT NOT NULL)");
    exec(
        "CREATE TABLE IF NOT EXISTS orderindexes("
        " location TEXT NOT NULL, childpath TEXT NOT NULL, PRIMARY KEY(location, childpath)) WITHOUT ROWID");
    exec(
        "CREATE TABLE IF NOT EXISTS orderentries("
        " location TEXT NOT NULL, childpath TEXT NOT NULL, sortkey BLOB NOT NULL, key TEXT NOT NULL,"
        " PRIMARY KEY(location, childpath, sortkey)) WITHOUT ROWID");
    exec("CREATE INDEX IF NOT EXISTS orderentries_key ON orderentries(location, childpath, key)");
    exec(("PRAGMA application_id=" + std::to_string(ApplicationId)).c_str());
    exec(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void DatabaseStore::truncateLog() {
  // Without waiting: what others hold stays for a later checkpoint.
  sqlite3_busy_timeout(db_, 0);
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db_, BusyTimeoutMilliseconds);
}

void DatabaseStore::truncateLogOf(const std::string& file) {
  sqlite3* db = nullptr;
  // Through a statement, which reads the file's header first: a new
  // connection does not know of the log before, and a checkpoint then
  // does nothing.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void DatabaseStore::begin() {
  exec("BEGIN IMMEDIATE");
  try {
    loadIndexes();
  } catch (...) {
    rollback();
    throw;
  }
}
void DatabaseStore::commit() {
  exec("COMMIT");
  // The log's last write comes before the commit can be seen: a new time
  // on it, after, is what tells other processes' watchers to look.
  ::utimensat(AT_FDCWD, logFile_.c_str(), nullptr, 0);
}
void DatabaseStore::beginRead() { exec("BEGIN"); }
void DatabaseStore::endRead() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}
void DatabaseStore::rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

int DatabaseStore::kindAt(const std::string& path) {
  Reset reset{kindAt_};
  bindText(kindAt_, 1, path);
  int rc = sqlite3_step(kindAt_);
  if (rc == SQLITE_ROW) return sqlite3_column_int(kindAt_, 0);
  if (rc != SQLITE_DONE) fail("cannot read " + path);
  return 0;
}

bool DatabaseStore::hasChildren(const std::string& path) {
  Reset reset{hasChildren_};
  bindText(hasChildren_, 1, path + "/");
  bindText(hasChildren_, 2, subtreeEnd(path));
  int rc = sqlite3_step(hasChildren_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot read " + path);
  return rc == SQLITE_ROW;
}

std::string DatabaseStore::Asked::failure() const {
  return (removal ? "cannot delete " : "cannot write ") + path.toString();
}

void DatabaseStore::deleteSubtree(const std::string& path, const Asked& asked) {
  Reset reset{deleteRange_};
  bindText(deleteRange_, 1, path);
  bindText(deleteRange_, 2, path + "/");
  bindText(deleteRange_, 3, subtreeEnd(path));
  if (sqlite3_step(deleteRange_) != SQLITE_DONE) fail(asked.failure());
}

void DatabaseStore::pruneEmptyAncestors(DatabasePath path, const Asked& asked) {
  while (!path.isRoot()) {
    path = path.parent();
    const std::string text = path.storageText();
    if (hasChildren(text)) return;
    Reset reset{deleteNode_};
    bindText(deleteNode_, 1, text);
    if (sqlite3_step(deleteNode_) != SQLITE_DONE) fail(asked.failure());
  }
}

void DatabaseStore::ensureAncestors(const DatabasePath& path, const Asked& asked) {
  // Walk up to the first object; by construction every location above an
  // object is an object too.
  std::vector<DatabasePath> missing;
  DatabasePath at = path;
  while (!at.isRoot()) {
    at = at.parent();
    int kind = kindAt(at.storageText());
    if (kind == static_cast<int>(DatabaseValue::Kind::Object)) break;
    if (kind != 0) {
      Reset reset{deleteNode_};
      bindText(deleteNode_, 1, at.storageText());
      if (sqlite3_step(deleteNode_) != SQLITE_DONE) fail(asked.failure());
    }
    missing.push_back(at);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    DatabaseValue object = DatabaseValue::object({});
    insert(*it, object);
  }
}

void DatabaseStore::insert(const DatabasePath& path, const DatabaseValue& value) {
  const std::string text = path.storageText();
  if (path.isRoot()) {
    insertRow(text, nullptr, std::string(), value);
  } else {
    const std::string parent = path.parent().storageText();
    insertRow(text, &parent, path.key(), value);
  }
}

void DatabaseStore::insertRow(const std::string& path, const std::string* parent, const std::string& key,
                              const DatabaseValue& value) {
  {
    Reset reset{insertNode_};
    bindText(insertNode_, 1, path);
    if (parent) bindText(insertNode_, 2, *parent);
    else sqlite3_bind_null(insertNode_, 2);
    sqlite3_bind_text(insertNode_, 3, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const std::string order = DatabaseSortKey::forKey(key);
    sqlite3_bind_blob(insertNode_, 4, order.data(), static_cast<int>(order.size()), SQLITE_STATIC);
    sqlite3_bind_int(insertNode_, 5, static_cast<int>(value.kind()));
    switch (value.kind()) {
      case DatabaseValue::Kind::Bool: sqlite3_bind_int(insertNode_, 6, value.boolValue() ? 1 : 0); break;
      case DatabaseValue::Kind::Number: sqlite3_bind_double(insertNode_, 6, value.numberValue()); break;
      case DatabaseValue::Kind::String:
        sqlite3_bind_text(insertNode_, 6, value.stringValue().data(), static_cast<int>(value.stringValue().size()),
                          SQLITE_STATIC);
        break;
      default: sqlite3_bind_null(insertNode_, 6); break;
    }
    if (sqlite3_step(insertNode_) != SQLITE_DONE) fail("cannot write " + (path.empty() ? std::string("/") : path));
  }
  std::string childPath;
  for (const auto& [childKey, child] : value.children()) {
    childPath.assign(path).append(1, '/').append(childKey);
    insertRow(childPath, &path, childKey, child);
  }
}

void DatabaseStore::set(const DatabasePath& path, const DatabaseValue& given) {
  DatabaseValue value = given.normalized();
  // Every step's failure names what was asked of the location: a set
  // starts by clearing it, which is no delete to the one who wrote.
  const Asked asked{path, value.isEmpty()};
  deleteSubtree(path.storageText(), asked);
  if (value.isEmpty()) {
    pruneEmptyAncestors(path, asked);
    updateIndexes(path);
    return;
  }
  ensureAncestors(path, asked);
  insert(path, value);
  updateIndexes(path);
}

int64_t DatabaseStore::recordChange(const DatabasePath& path) {
  {
    Reset reset{insertChange_};
    bindText(insertChange_, 1, path.storageText());
    if (sqlite3_step(insertChange_) != SQLITE_DONE) fail("cannot record a change");
  }
  int64_t sequence = sqlite3_last_insert_rowid(db_);
  if (++changesSincePrune_ >= ChangesKept / 10) {
    changesSincePrune_ = 0;
    Reset reset{pruneChanges_};
    sqlite3_bind_int64(pruneChanges_, 1, ChangesKept);
    if (sqlite3_step(pruneChanges_) != SQLITE_DONE) fail("cannot prune the changes");
  }
  return sequence;
}

DatabaseValue DatabaseStore::read(const DatabasePath& path) {
  const std::string text = path.storageText();
  Reset reset{readRange_};
  bindText(readRange_, 1, text);
  bindText(readRange_, 3, subtreeEnd(text));
  StreamBuilder stream;
  int rc;
  while ((rc = sqlite3_step(readRange_)) == SQLITE_ROW) {
    const std::string_view rowPath = StreamBuilder::columnView(readRange_, 0);
    // Rows of siblings that extend the last key are left out.
    if (rowPath.size() > text.size() && rowPath[text.size()] != '/') continue;
    stream.addRow(rowPath.substr(text.size()), readRange_, 0);
  }
  if (rc != SQLITE_DONE) fail("cannot read " + path.toString());
  return stream.finish();
}

std::vector<DatabaseStore::Change> DatabaseStore::changesAfter(int64_t sequence) {
  Reset reset{changesAfter_};
  sqlite3_bind_int64(changesAfter_, 1, sequence);
  std::vector<Change> changes;
  int rc;
  while ((rc = sqlite3_step(changesAfter_)) == SQLITE_ROW)
    changes.push_back(
        {sqlite3_column_int64(changesAfter_, 0), DatabasePath::fromStorageText(columnText(changesAfter_, 1))});
  if (rc != SQLITE_DONE) fail("cannot read the changes");
  return changes;
}

int64_t DatabaseStore::oldestChange() {
  Reset reset{changeBounds_};
  if (sqlite3_step(changeBounds_) != SQLITE_ROW) fail("cannot read the changes");
  return sqlite3_column_int64(changeBounds_, 0);
}

int64_t DatabaseStore::latestChange() {
  Reset reset{changeBounds_};
  if (sqlite3_step(changeBounds_) != SQLITE_ROW) fail("cannot read the changes");
  return sqlite3_column_int64(changeBounds_, 1);
}

int64_t DatabaseStore::dataVersion() { return pragmaNumber("PRAGMA data_version", "the data version"); }

std::string DatabaseStore::integrityCheck() {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
    fail("cannot check the database");
  std::string result;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    if (!result.empty()) result += "\n";
    result += columnText(statement, 0);
  }
  sqlite3_finalize(statement);
  return result;
}

DatabaseValue DatabaseStore::leafAt(const std::string& path) {
  Reset reset{leafAt_};
  bindText(leafAt_, 1, path);
  int rc = sqlite3_step(leafAt_);
  if (rc == SQLITE_DONE) return DatabaseValue();
  if (rc != SQLITE_ROW) fail("cannot read " + path);
  switch (static_cast<DatabaseValue::Kind>(sqlite3_column_int(leafAt_, 0))) {
    case DatabaseValue::Kind::Bool: return DatabaseValue::boolean(sqlite3_column_int(leafAt_, 1) != 0);
    case DatabaseValue::Kind::Number: return DatabaseValue::number(sqlite3_column_double(leafAt_, 1));
    case DatabaseValue::Kind::String: return DatabaseValue::string(columnText(leafAt_, 1));
    case DatabaseValue::Kind::Object: return DatabaseValue::object({});
    default: return DatabaseValue();
  }
}

std::vector<std::string> DatabaseStore::childKeys(const std::string& path) {
  // The subtree's range, keeping its direct children.
  Reset reset{childKeys_};
  bindText(childKeys_, 1, path + "/");
  bindText(childKeys_, 2, subtreeEnd(path));
  bindText(childKeys_, 3, path);
  std::vector<std::string> keys;
  int rc;
  while ((rc = sqlite3_step(childKeys_)) == SQLITE_ROW) keys.push_back(columnText(childKeys_, 0));
  if (rc != SQLITE_DONE) fail("cannot read " + path);
  return keys;
}

namespace {

/// A key of an index's location pattern that stands for any key (no key
/// holds '$').
const std::string AnyKey = "$";

/// Whether the first `count` keys of `keys` are those the pattern names.
bool matchesPrefix(const std::vector<std::string>& pattern, const std::vector<std::string>& keys, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (pattern[i] != AnyKey && pattern[i] != keys[i]) return false;
  return true;
}

bool matchesPattern(const std::vector<std::string>& pattern, const std::vector<std::string>& keys) {
  return pattern.size() == keys.size() && matchesPrefix(pattern, keys, keys.size());
}

std::string storageTextOf(const std::vector<std::string>& keys, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.append(1, '/').append(keys[i]);
  return text;
}

}  // namespace

void DatabaseStore::loadIndexes() {
  Reset reset{listIndexes_};
  indexes_.clear();
  int rc;
  while ((rc = sqlite3_step(listIndexes_)) == SQLITE_ROW) {
    OrderIndex index{columnText(listIndexes_, 0), {}, columnText(listIndexes_, 1), false};
    index.keys = DatabasePath::fromStorageText(index.pattern).keys();
    for (const auto& key : index.keys) index.isPattern = index.isPattern || key == AnyKey;
    indexes_.push_back(std::move(index));
  }
  if (rc != SQLITE_DONE) fail("cannot read the order indexes");
}

void DatabaseStore::indexChild(const std::string& location, const std::string& childPath, const std::string& key) {
  std::string sortKey;
  if (childPath == KeyOrder) {
    sortKey = DatabaseSortKey::forKey(key);
  } else {
    DatabaseValue value = leafAt(location + "/" + key + childPath);
    // An object's own row reads as an empty object: every object sorts alike.
    if (childPath.empty() && value.isNull()) return;  // no such child
    sortKey = DatabaseSortKey::forValue(value) + DatabaseSortKey::forKey(key);
  }
  Reset reset{addEntry_};
  bindText(addEntry_, 1, location);
  bindText(addEntry_, 2, childPath);
  sqlite3_bind_blob(addEntry_, 3, sortKey.data(), static_cast<int>(sortKey.size()), SQLITE_TRANSIENT);
  bindText(addEntry_, 4, key);
  if (sqlite3_step(addEntry_) != SQLITE_DONE) fail("cannot write the order index of " + location);
}

void DatabaseStore::rebuildIndex(const std::string& location, const std::string& childPath) {
  {
    Reset reset{clearEntries_};
    bindText(clearEntries_, 1, location);
    bindText(clearEntries_, 2, childPath);
    if (sqlite3_step(clearEntries_) != SQLITE_DONE) fail("cannot clear the order index of " + location);
  }
  for (const auto& key : childKeys(location)) indexChild(location, childPath, key);
}

std::vector<std::string> DatabaseStore::matchingLocations(const std::vector<std::string>& pattern,
                                                          const DatabasePath& from) {
  std::vector<std::string> locations{from.storageText()};
  for (size_t i = from.depth(); i < pattern.size() && !locations.empty(); ++i) {
    std::vector<std::string> next;
    for (const auto& location : locations) {
      if (pattern[i] == AnyKey) {
        for (const auto& key : childKeys(location)) next.push_back(location + "/" + key);
      } else if (kindAt(location + "/" + pattern[i]) == static_cast<int>(DatabaseValue::Kind::Object)) {
        next.push_back(location + "/" + pattern[i]);
      }
    }
    locations = std::move(next);
  }
  return locations;
}

void DatabaseStore::rebuildIndexes(const OrderIndex& index, const DatabasePath& from) {
  if (!index.isPattern) {
    rebuildIndex(index.pattern, index.childPath);
    return;
  }
  // The locations that had entries (some may be gone), then those there now.
  const std::string text = from.storageText();
  std::vector<std::string> had;
  {
    Reset reset{entryLocations_};
    bindText(entryLocations_, 1, index.childPath);
    bindText(entryLocations_, 2, text);
    bindText(entryLocations_, 3, text + "/");
    bindText(entryLocations_, 4, subtreeEnd(text));
    int rc;
    while ((rc = sqlite3_step(entryLocations_)) == SQLITE_ROW) had.push_back(columnText(entryLocations_, 0));
    if (rc != SQLITE_DONE) fail("cannot read the order index of " + index.pattern);
  }
  std::set<std::string> rebuilt;
  for (const auto& location : had)
    if (matchesPattern(index.keys, DatabasePath::fromStorageText(location).keys()) && rebuilt.insert(location).second)
      rebuildIndex(location, index.childPath);
  for (const auto& location : matchingLocations(index.keys, from))
    if (rebuilt.insert(location).second) rebuildIndex(location, index.childPath);
}

void DatabaseStore::updateIndexes(const DatabasePath& path) {
  const auto& keys = path.keys();
  for (const auto& index : indexes_) {
    const size_t depth = index.keys.size();
    if (keys.size() > depth) {
      if (!matchesPrefix(index.keys, keys, depth)) continue;
      // Below a location: one child's entry changes.
      const std::string location = storageTextOf(keys, depth);
      const std::string& key = keys[depth];
      {
        Reset reset{clearEntry_};
        bindText(clearEntry_, 1, location);
        bindText(clearEntry_, 2, index.childPath);
        bindText(clearEntry_, 3, key);
        if (sqlite3_step(clearEntry_) != SQLITE_DONE) fail("cannot write the order index of " + location);
      }
      if (kindAt(location + "/" + key) != 0) indexChild(location, index.childPath, key);
    } else if (matchesPrefix(index.keys, keys, keys.size())) {
      // At or above locations: all of theirs may have changed.
      rebuildIndexes(index, path);
    }
  }
}

bool DatabaseStore::hasIndex(const std::string& location, const std::string& childPath) {
  {
    Reset reset{hasIndex_};
    bindText(hasIndex_, 1, location);
    bindText(hasIndex_, 2, childPath);
    int rc = sqlite3_step(hasIndex_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("cannot read the order indexes");
    if (rc == SQLITE_ROW) return true;
  }
  Reset reset{listPatterns_};
  bindText(listPatterns_, 1, childPath);
  const std::vector<std::string> keys = DatabasePath::fromStorageText(location).keys();
  int rc;
  while ((rc = sqlite3_step(listPatterns_)) == SQLITE_ROW)
    if (matchesPattern(DatabasePath::fromStorageText(columnText(listPatterns_, 0)).keys(), keys)) return true;
  if (rc != SQLITE_DONE) fail("cannot read the order indexes");
  return false;
}

bool DatabaseStore::ensureIndex(const std::string& location, const std::string& childPath) {
  try {
    if (hasIndex(location, childPath)) return true;
  } catch (const DatabaseStoreError&) { return false; }
  try {
    begin();
    // Another location of the same shape, indexed in the same order, that
    // differs from this one in one key: one index serves both and every
    // location like them (users/$/posts), kept by every write from then on.
    std::vector<std::string> pattern = DatabasePath::fromStorageText(location).keys();
    for (const auto& index : indexes_) {
      if (index.childPath != childPath || index.keys.size() != pattern.size()) continue;
      size_t differing = 0, at = 0;
      for (size_t i = 0; i < pattern.size(); ++i)
        if (index.keys[i] != AnyKey && index.keys[i] != pattern[i]) {
          ++differing;
          at = i;
        }
      if (differing == 1) {
        pattern = index.keys;
        pattern[at] = AnyKey;
        break;
      }
    }
    const std::string patternText = storageTextOf(pattern, pattern.size());
    OrderIndex made{patternText, pattern, childPath, patternText != location};
    if (made.isPattern) {
      // The indexes it covers are its own now.
      for (const auto& index : indexes_) {
        if (index.childPath != childPath || !matchesPattern(pattern, index.keys)) continue;
        Reset reset{removeIndex_};
        bindText(removeIndex_, 1, index.pattern);
        bindText(removeIndex_, 2, childPath);
        if (sqlite3_step(removeIndex_) != SQLITE_DONE) fail("cannot replace the order index of " + index.pattern);
      }
    }
    {
      Reset reset{addIndex_};
      bindText(addIndex_, 1, patternText);
      bindText(addIndex_, 2, childPath);
      int rc = sqlite3_step(addIndex_);
      if (rc != SQLITE_DONE && rc != SQLITE_CONSTRAINT) fail("cannot make the order index of " + location);
    }
    // Its locations below the first key that stands for any.
    size_t literal = 0;
    while (literal < pattern.size() && pattern[literal] != AnyKey) ++literal;
    rebuildIndexes(made, DatabasePath(std::vector<std::string>(pattern.begin(), pattern.begin() + literal)));
    commit();
    return true;
  } catch (const DatabaseStoreError&) {
    rollback();
    return false;
  }
}

namespace {

/// The order index a query uses: a child path, "" for the value, "$key"
/// for the key (no key holds '$').
std::string indexChildPath(const DatabaseQuery& query) {
  switch (query.order) {
    case DatabaseQuery::Order::Child: return query.childPath.storageText();
    case DatabaseQuery::Order::Value: return std::string();
    case DatabaseQuery::Order::Key: break;
  }
  return KeyOrder;
}

}  // namespace

DatabaseValue DatabaseStore::readWindow(const DatabasePath& path, const DatabaseQuery& query) {
  if (query.selectsAll()) return read(path);
  if (!ensureIndex(path.storageText(), indexChildPath(query))) return query.window(read(path));
  return readIndexed(path, query);
}

std::optional<DatabaseValue> DatabaseStore::readWindowIfIndexed(const DatabasePath& path, const DatabaseQuery& query) {
  if (query.selectsAll()) return read(path);
  if (!hasIndex(path.storageText(), indexChildPath(query))) return std::nullopt;
  return readIndexed(path, query);
}

DatabaseValue DatabaseStore::readIndexed(const DatabasePath& path, const DatabaseQuery& query) {
  const std::string location = path.storageText();
  const std::string childPath = indexChildPath(query);
  const bool fromEnd = query.limitToLast.has_value();
  const int64_t limit = query.limitToFirst  ? static_cast<int64_t>(*query.limitToFirst)
                        : query.limitToLast ? static_cast<int64_t>(*query.limitToLast)
                                            : -1;
  const std::string lower = query.lowerSortKey().value_or(std::string());
  const std::string upper = query.upperSortKey().value_or(std::string(1, '\xFF'));
  auto bindSelection = [&](sqlite3_stmt* statement) {
    bindText(statement, 1, location);
    bindText(statement, 2, childPath);
    sqlite3_bind_blob(statement, 3, lower.data(), static_cast<int>(lower.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(statement, 4, upper.data(), static_cast<int>(upper.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 5, limit);
  };
  // The keys and the rows are read in one read transaction (unless one is
  // open already), so they agree with each other.
  const bool ownTransaction = sqlite3_get_autocommit(db_) != 0;
  if (ownTransaction) beginRead();
  struct End {
    DatabaseStore& store;
    bool own;
    ~End() {
      if (own) store.endRead();
    }
  } end{*this, ownTransaction};

  // Which children the query selects, and how many the location has.
  std::vector<std::string> keys;
  int rc;
  {
    sqlite3_stmt* statement = fromEnd ? keysDown_ : keysUp_;
    Reset reset{statement};
    bindSelection(statement);
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) keys.push_back(columnText(statement, 0));
    if (rc != SQLITE_DONE) fail("cannot query " + path.toString());
  }
  if (keys.empty()) return DatabaseValue();
  int64_t children = 0;
  {
    Reset reset{countEntries_};
    bindText(countEntries_, 1, location);
    bindText(countEntries_, 2, childPath);
    if (sqlite3_step(countEntries_) != SQLITE_ROW) fail("cannot query " + path.toString());
    children = sqlite3_column_int64(countEntries_, 0);
  }

  StreamBuilder stream;
  if (static_cast<int64_t>(keys.size()) * 2 >= children) {
    // Most children: the location's rows in one range (a seek per child
    // cost more than reading the few left out), keeping the selected.
    std::unordered_set<std::string_view> selected(keys.begin(), keys.end());
    Reset reset{readRange_};
    bindText(readRange_, 1, location);
    bindText(readRange_, 3, subtreeEnd(location));
    std::string_view lastKey;
    bool keep = false;
    while ((rc = sqlite3_step(readRange_)) == SQLITE_ROW) {
      const std::string_view rowPath = StreamBuilder::columnView(readRange_, 0);
      // The location's own row, and rows of siblings that extend its key.
      if (rowPath.size() <= location.size() || rowPath[location.size()] != '/') continue;
      const std::string_view relative = rowPath.substr(location.size());
      const size_t slash = relative.find('/', 1);
      const std::string_view key =
          relative.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
      if (key != lastKey) {
        // The child's rows come together: one look-up for them all (kept
        // as a view of the selected key, as SQLite's text changes).
        const auto found = selected.find(key);
        keep = found != selected.end();
        lastKey = keep ? *found : std::string_view();
      }
      if (keep) stream.addRow(relative, readRange_, 0);
    }
    if (rc != SQLITE_DONE) fail("cannot query " + path.toString());
    return stream.finish();
  }
  // A few: each one's rows (its subtree's range), in one statement, each
  // child's rows together, in path order (the children in the index's
  // order, put in key order by finish).
  sqlite3_stmt* statement = fromEnd ? entriesDown_ : entriesUp_;
  Reset reset{statement};
  bindSelection(statement);
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const std::string_view key = StreamBuilder::columnView(statement, 0);
    const std::string_view rowPath = StreamBuilder::columnView(statement, 1);
    // Rows of siblings that extend the child's key are left out.
    const size_t childEnd = location.size() + 1 + key.size();
    if (rowPath.size() > childEnd && rowPath[childEnd] != '/') continue;
    stream.addRow(rowPath.substr(location.size()), statement, 1);
  }
  if (rc != SQLITE_DONE) fail("cannot query " + path.toString());
  return stream.finish();
}
