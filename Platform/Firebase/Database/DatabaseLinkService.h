#pragma once
// The link service: fills the relationship fields of stored records from
// the links below "relationships", inside the transaction of the write that
// changed them (what the hosted project's backend service does on its own
// side). A reader therefore never sees a link without its copies.
//
// A link "relationships/B/A|v/r" = o (one record) or {o: true, ...} (many)
// says that the field v of the record data/A/r holds the record data/B/o.
// "schema/B/A|v" ("1" or "M") tells whether the field holds one record or
// many; without it, the link's form tells. The service keeps
//
//   data/A/r/v    a copy of data/B/o                       (one)
//   data/A/r/v/o  a copy of data/B/o, one per linked key   (many)
//
// A copy holds the related record's fields; the related record's own
// relationship fields appear in it as stubs {"id", "class", "name"} of the
// records they hold, so copies never nest deeper than one level. A link to a
// record that is not stored gives no copy, and a record that is not stored
// gets none (its links stay, as the client leaves them).
//
// The links are mirrored in the table
//
//   relationlinks(holder, field, target, many)   "/data/A/r", "v", "/data/B/o"
//
// keyed by (holder, field, target), with an index on target: a write to a
// record finds the copies made of it there. After the writes of one client
// write are applied, afterWrite() brings the table and the copies up to date
// in the same transaction, writing only what differs; every location it
// writes is recorded as a change, so watchers see the copies change as any
// other write. A file without the table gets it, filled from the stored
// links, when the service starts.
//
// Used on the store's thread only.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"

class DatabaseStore;
struct sqlite3_stmt;

class DatabaseLinkService {
 public:
  /// Prepares its statements on the store's connection; makes the table
  /// when the file has none. Throws DatabaseStoreError when it cannot.
  explicit DatabaseLinkService(DatabaseStore& store);
  ~DatabaseLinkService();
  DatabaseLinkService(const DatabaseLinkService&) = delete;
  DatabaseLinkService& operator=(const DatabaseLinkService&) = delete;

  /// Brings the links and the copies up to date after `write` was applied,
  /// inside its transaction. Throws what the store throws.
  void afterWrite(const std::vector<std::pair<DatabasePath, DatabaseValue>>& write);

  /// Tests only: turns the service off (for every database of the process),
  /// so that writes get nothing added, or on again (the links written
  /// meanwhile are read again at the next write). It counts for the writes
  /// the store runs after the call. Outside tests the service stays on and
  /// the call answers false.
  static bool setEnabledForTesting(bool enabled);
  static bool isEnabled();

 private:
  struct Link {
    std::string holder;
    std::string field;
    std::string target;
    bool many = false;
  };
  /// One link location: relationships/<model>/<holderModel>|<field>/<key>.
  struct Entry {
    std::string model;
    std::string holderModel;
    std::string field;
    std::string key;
    std::string holder() const { return "/data/" + holderModel + "/" + key; }
    std::string targetPrefix() const { return "/data/" + model + "/"; }
    DatabasePath path() const { return DatabasePath({"relationships", model, holderModel + "|" + field, key}); }
  };
  /// (holder, field, target): a to-one field is refreshed whole, with an
  /// empty target.
  using Refresh = std::tuple<std::string, std::string, std::string>;

  static std::optional<Entry> entryOf(const std::vector<std::string>& keys);
  void prepareStatements();
  sqlite3_stmt* prepare(const char* sql);
  std::vector<Link> query(sqlite3_stmt* statement, const std::vector<std::string>& binds);
  void insertLink(const Link& link);
  void deleteLink(const Link& link);

  /// Reads one link location again.
  void syncEntry(const Entry& entry);
  /// A write below a to-many link location, at one linked key.
  void syncEntryKey(const Entry& entry, const std::string& key);
  /// Every link location at or below `keys` (the root, "relationships" or
  /// one of its two upper levels).
  void syncEntriesUnder(const std::vector<std::string>& keys);
  /// A client write at or below the record `keys` (data/A/r), at `field`
  /// when given: its own relationship fields and its copies.
  void recordWritten(const std::vector<std::string>& keys, const std::string* field);
  /// A client write above the records (root, "data", "data/A").
  void recordsWrittenUnder(const std::string& prefix);
  void queue(const Link& link);
  void refresh(const Refresh& item);
  void refreshPending();
  /// The stubs of `holder`'s field (at one linked key when given) in the
  /// copies of `holder`.
  void propagateStubs(const std::string& holder, const std::string& field, const std::string* key);
  /// The copy of the record stored at `target`; null when none is stored.
  DatabaseValue copyOf(const std::string& target);
  /// Writes `value` at `path` unless it is there already; answers whether it wrote.
  bool writeIfChanged(const DatabasePath& path, DatabaseValue value);
  /// Whether the schema says the field of this location holds many
  /// records; none when it says nothing.
  std::optional<bool> schemaSaysMany(const Entry& entry);

  DatabaseStore& store_;
  std::vector<sqlite3_stmt*> statements_;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* byField_ = nullptr;
  sqlite3_stmt* byHolder_ = nullptr;
  sqlite3_stmt* byTarget_ = nullptr;
  sqlite3_stmt* byHolderRange_ = nullptr;
  sqlite3_stmt* byTargetRange_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  /// Refreshes asked by the write being handled, in order, each once.
  std::set<Refresh> pending_;
  /// Links were written while the service was off.
  bool stale_ = false;
};
