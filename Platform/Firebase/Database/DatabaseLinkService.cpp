/*
 * Keeps the relationship fields under data/ in line with the links stored under relationships/,
 * and mirrors each link as a (holder, field, target, many) row in the relationlinks SQLite table.
 * The constructor makes and fills that table when the file has none. afterWrite() sorts each
 * written path into a kind of write. It then reads the affected link locations again through
 * syncEntry, syncEntryKey or syncEntriesUnder, which insert or delete rows and queue a Refresh for
 * each link whose copy may differ. refreshPending() then drains the set: refresh() rewrites one
 * copy with writeIfChanged, and propagateStubs() pushes the changed stubs into the copies of that
 * holder. All rows of a write must be current before any refresh reads them.
 */
#include "Platform/Firebase/Database/DatabaseLinkService.h"

#include <sqlite3.h>

#include <atomic>
#include <map>
#include <set>

#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"

namespace {

// Shared by every service in the process; only setEnabledForTesting changes it.
std::atomic<bool> linkServiceEnabled{true};

/// Resets a statement when the scope ends, whatever happens in it.
struct LinkStatementReset {
  sqlite3_stmt* statement;
  ~LinkStatementReset() {
    // Reset and clear together let the next call step the shared prepared statement again with
    // fresh bindings.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// Copies the column by its byte count, so text with embedded zero bytes is kept whole; a NULL
// column gives an empty string.
std::string linkColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

/// {"id", "class", "name"} of a stored record or copy; null when it is not one.
DatabaseValue linkStub(const DatabaseValue& record) {
  if (!record.isObject()) return {};
  std::vector<DatabaseValue::Child> children;
  // Missing keys are left out, so a record without a name gives a stub with only id and class.
  for (const char* key : {"id", "class", "name"}) {
    if (const DatabaseValue* child = record.child(key)) children.emplace_back(key, *child);
  }
  return DatabaseValue::object(std::move(children));
}

/// Whether a value below a to-many link location links its key.
bool linkHolds(const DatabaseValue& value) {
  // Empty values and false both mean no link, so writing false at a key unlinks it just as
  // removing it does.
  return !value.isEmpty() && !(value.kind() == DatabaseValue::Kind::Bool && !value.boolValue());
}

}  // namespace

bool DatabaseLinkService::setEnabledForTesting(bool enabled) {
  // Outside tests the switch is left as it is, and false tells the caller so.
  if (!VXFRunningTestsHelper::isRunningTests()) return false;
  linkServiceEnabled.store(enabled);
  return true;
}

bool DatabaseLinkService::isEnabled() { return linkServiceEnabled.load(); }

DatabaseLinkService::DatabaseLinkService(DatabaseStore& store) : store_(store) {
  sqlite3* db = store_.connection();
  sqlite3_stmt* exists = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'relationlinks'", -1, &exists,
                         nullptr) != SQLITE_OK)
    throw DatabaseStoreError(std::string("cannot read the links table: ") + sqlite3_errmsg(db));
  // A row from sqlite_master means the table exists; its rows are then used as they are, with no
  // resync.
  const bool made = sqlite3_step(exists) == SQLITE_ROW;
  sqlite3_finalize(exists);
  if (made) {
    prepareStatements();
    return;
  }
  // A file of before the service, or of a new project: the table, filled
  // from the links stored, in one transaction.
  store_.begin();
  try {
    const char* schema =
        "CREATE TABLE IF NOT EXISTS relationlinks(holder TEXT NOT NULL, field TEXT NOT NULL, target TEXT NOT NULL,"
        " many INTEGER NOT NULL, PRIMARY KEY(holder, field, target)) WITHOUT ROWID;"
        "CREATE INDEX IF NOT EXISTS relationlinks_target ON relationlinks(target)";
    if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw DatabaseStoreError(std::string("cannot make the links table: ") + sqlite3_errmsg(db));
    prepareStatements();
    // When the service is off, no rows are filled; stale_ makes the next write that runs with the
    // service on do the full sync first.
    if (isEnabled()) {
      syncEntriesUnder({"relationships"});
      refreshPending();
    } else {
      stale_ = true;
    }
    store_.commit();
  } catch (...) {
    // Refreshes queued before the failure are dropped so they cannot leak into the next write; the
    // rollback undoes everything done since begin().
    pending_.clear();
    store_.rollback();
    throw;
  }
}

DatabaseLinkService::~DatabaseLinkService() {
  // Statements are finalized only here, so the store's connection must outlive the service.
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
}

sqlite3_stmt* DatabaseLinkService::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(store_.connection(), sql, -1, &statement, nullptr) != SQLITE_OK)
    throw DatabaseStoreError(std::string("cannot prepare ") + sql + ": " + sqlite3_errmsg(store_.connection()));
  // Each statement is kept in statements_, which both the destructor and the guard in
  // prepareStatements rely on.
  statements_.push_back(statement);
  return statement;
}

void DatabaseLinkService::prepareStatements() {
  // Non-empty statements_ means the statements already exist, so the constructor's second path
  // cannot prepare them twice.
  if (!statements_.empty()) return;
  // On the (holder, field, target) key, REPLACE lets a link be written again with a new many value
  // without a key error.
  insert_ = prepare("INSERT OR REPLACE INTO relationlinks(holder, field, target, many) VALUES(?1, ?2, ?3, ?4)");
  delete_ = prepare("DELETE FROM relationlinks WHERE holder = ?1 AND field = ?2 AND target = ?3");
  const char* columns = "SELECT holder, field, target, many FROM relationlinks ";
  // Built once per process and shared by every service.
  static const std::string byField = std::string(columns) + "WHERE holder = ?1 AND field = ?2 ORDER BY target";
  static const std::string byHolder = std::string(columns) + "WHERE holder = ?1";
  static const std::string byTarget = std::string(columns) + "WHERE target = ?1";
  // The range [p/, p0) holds every path that starts with p/, because '0' is the byte right after
  // '/'. For example, '/data/A/' to '/data/A0' matches '/data/A/r' but not '/data/AB/r'.
  static const std::string byHolderRange = std::string(columns) + "WHERE holder >= ?1 AND holder < ?2";
  static const std::string byTargetRange = std::string(columns) + "WHERE target >= ?1 AND target < ?2";
  static const std::string all = columns;
  byField_ = prepare(byField.c_str());
  byHolder_ = prepare(byHolder.c_str());
  byTarget_ = prepare(byTarget.c_str());
  byHolderRange_ = prepare(byHolderRange.c_str());
  byTargetRange_ = prepare(byTargetRange.c_str());
  all_ = prepare(all.c_str());
}

std::vector<DatabaseLinkService::Link> DatabaseLinkService::query(sqlite3_stmt* statement,
                                                                  const std::vector<std::string>& binds) {
  // The guard resets the statement on every exit, the throw below included, so the next query
  // finds it ready.
  LinkStatementReset reset{statement};
  // Parameters are numbered from 1; SQLITE_TRANSIENT makes SQLite copy the text, so the caller's
  // strings need not outlive the binding.
  for (size_t i = 0; i < binds.size(); ++i)
    sqlite3_bind_text(statement, static_cast<int>(i + 1), binds[i].data(), static_cast<int>(binds[i].size()),
                      SQLITE_TRANSIENT);
  std::vector<Link> links;
  int rc = 0;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    links.push_back({linkColumnText(statement, 0), linkColumnText(statement, 1), linkColumnText(statement, 2),
                     sqlite3_column_int(statement, 3) != 0});
  }
  // Any code other than SQLITE_DONE after the last row is a failure of the step.
  if (rc != SQLITE_DONE)
    throw DatabaseStoreError(std::string("cannot read links: ") + sqlite3_errmsg(store_.connection()));
  return links;
}

void DatabaseLinkService::insertLink(const Link& link) {
  LinkStatementReset reset{insert_};
  // The init-statement counter binds holder, field and target to parameters 1, 2 and 3.
  for (int i = 0; const std::string* text : {&link.holder, &link.field, &link.target})
    sqlite3_bind_text(insert_, ++i, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(insert_, 4, link.many ? 1 : 0);
  if (sqlite3_step(insert_) != SQLITE_DONE)
    throw DatabaseStoreError(std::string("cannot write a link: ") + sqlite3_errmsg(store_.connection()));
}

void DatabaseLinkService::deleteLink(const Link& link) {
  LinkStatementReset reset{delete_};
  for (int i = 0; const std::string* text : {&link.holder, &link.field, &link.target})
    sqlite3_bind_text(delete_, ++i, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
  if (sqlite3_step(delete_) != SQLITE_DONE)
    throw DatabaseStoreError(std::string("cannot remove a link: ") + sqlite3_errmsg(store_.connection()));
}

std::optional<DatabaseLinkService::Entry> DatabaseLinkService::entryOf(const std::vector<std::string>& keys) {
  // The third key splits at its first bar. For example, {relationships, B, A|v, r} gives model B,
  // holder model A, field v and key r; 'A|' or '|v' gives none, and 'A|v|w' gives the field 'v|w'.
  if (keys.size() < 4 || keys[0] != "relationships") return std::nullopt;
  const size_t bar = keys[2].find('|');
  if (bar == std::string::npos || bar == 0 || bar + 1 == keys[2].size()) return std::nullopt;
  return Entry{keys[1], keys[2].substr(0, bar), keys[2].substr(bar + 1), keys[3]};
}

void DatabaseLinkService::afterWrite(const std::vector<std::pair<DatabasePath, DatabaseValue>>& write) {
  if (!isEnabled()) {
    for (const auto& [path, value] : write) {
      // While the service is off, only writes that can touch links are noted: a write at the root
      // or under relationships.
      if (path.isRoot() || path.keys()[0] == "relationships") stale_ = true;
    }
    return;
  }
  // Starts from an empty set even when a previous write threw before its refreshes ran.
  pending_.clear();
  // This is the first write after the service was turned on again, so every link is read again
  // before this write's own changes.
  if (stale_) {
    syncEntriesUnder({"relationships"});
    stale_ = false;
  }
  for (const auto& [path, value] : write) {
    const auto& keys = path.keys();
    // A root write may have replaced both links and records, so every location is resynced and
    // every link with a holder or target under /data is queued.
    if (keys.empty()) {
      syncEntriesUnder({"relationships"});
      recordsWrittenUnder("/data");
      continue;
    }
    if (keys[0] == "relationships") {
      // A write above one location (relationships/B or relationships/B/A|v) resyncs every location
      // below it.
      if (keys.size() < 4) {
        syncEntriesUnder(keys);
      } else if (auto entry = entryOf(keys)) {
        // A write at the location replaces it whole; a deeper write names one linked key of a
        // to-many field.
        if (keys.size() == 4) syncEntry(*entry);
        else syncEntryKey(*entry, keys[4]);
      }
    } else if (keys[0] == "data") {
      // At or below the record data/A/r, keys[3] is the field written when present; a shorter path
      // is 'data' or 'data/A'.
      if (keys.size() >= 3) recordWritten({keys[0], keys[1], keys[2]}, keys.size() > 3 ? &keys[3] : nullptr);
      else recordsWrittenUnder(path.storageText());
    }
  }
  // Refreshes run only after all the links of this write are in the table.
  refreshPending();
}

void DatabaseLinkService::refreshPending() {
  // Each refresh is done once, after the links it reads are up to date;
  // the stubs it changes are written by it and start nothing further.
  while (!pending_.empty()) {
    // The set gives the smallest (holder, field, target) first; an empty target, the whole-field
    // refresh, sorts before any key of the same field.
    Refresh item = *pending_.begin();
    pending_.erase(pending_.begin());
    refresh(item);
  }
}

std::optional<bool> DatabaseLinkService::schemaSaysMany(const Entry& entry) {
  // Only the texts "M" and "1" decide; a missing value, a non-string or another text leaves the
  // form to the link itself.
  DatabaseValue side = store_.read(DatabasePath({"schema", entry.model, entry.holderModel + "|" + entry.field}));
  if (side.kind() != DatabaseValue::Kind::String) return std::nullopt;
  if (side.stringValue() == "M") return true;
  if (side.stringValue() == "1") return false;
  return std::nullopt;
}

void DatabaseLinkService::syncEntry(const Entry& entry) {
  const std::string holder = entry.holder();
  const std::string prefix = entry.targetPrefix();
  std::vector<Link> old;
  for (auto& link : query(byField_, {holder, entry.field})) {
    // Rows of this field that point into another model are left alone, because each model has its
    // own location for the same holder field.
    if (link.target.starts_with(prefix)) old.push_back(std::move(link));
  }
  const DatabaseValue value = store_.read(entry.path());
  // Without a schema entry, an object value means to-many and a text means to-one.
  const bool many = schemaSaysMany(entry).value_or(value.isObject());
  std::vector<std::string> keys;
  if (value.kind() == DatabaseValue::Kind::String) {
    // A text that is not a valid key gives no link.
    if (!DatabasePath::keyError(value.stringValue())) keys.push_back(value.stringValue());
  } else if (value.isObject()) {
    for (const auto& [key, linked] : value.children()) {
      if (linkHolds(linked)) keys.push_back(key);
    }
  }
  // A field of one record holds the first linked one.
  if (!many && keys.size() > 1) keys.resize(1);
  std::set<std::string> targets;
  for (const auto& key : keys) targets.insert(prefix + key);
  bool wasMany = false;
  for (const auto& link : old) {
    wasMany = wasMany || link.many;
    // A row is deleted when its target is gone or its form changed; the kept targets are written
    // again below with the current form.
    if (!targets.contains(link.target) || link.many != many) deleteLink(link);
  }
  for (const auto& target : targets) insertLink({holder, entry.field, target, many});
  if (!old.empty() && wasMany != many) {
    // The field changes form: what it held goes first.
    const DatabasePath field = DatabasePath::fromStorageText(holder).child(entry.field);
    // Clearing the field first means the refreshes queued below write into an empty field instead
    // of mixing one copy with keyed copies.
    if (store_.exists(field)) {
      store_.set(field, DatabaseValue());
      store_.recordChange(field);
    }
  }
  // Old targets are queued as well so that their copies get removed. If the field was to-many and
  // is now to-one, the refresh is queued with many false, which is the whole-field refresh.
  for (const auto& link : old) queue({holder, entry.field, link.target, link.many && many});
  for (const auto& target : targets) queue({holder, entry.field, target, many});
}

void DatabaseLinkService::syncEntryKey(const Entry& entry, const std::string& key) {
  const std::string holder = entry.holder();
  const std::string prefix = entry.targetPrefix();
  // The field is treated as to-one when the schema says so, or when any row of this field into
  // this model is to-one; then the whole location is read again.
  bool one = schemaSaysMany(entry) == std::optional<bool>(false);
  for (const auto& link : query(byField_, {holder, entry.field})) {
    one = one || (!link.many && link.target.starts_with(prefix));
  }
  if (one) {
    // Not the write of one linked key of a to-many field: read it all.
    syncEntry(entry);
    return;
  }
  const Link link{holder, entry.field, prefix + key, true};
  // The key's row is inserted or deleted by linkHolds on its value, and its copy is refreshed
  // either way.
  if (linkHolds(store_.read(entry.path().child(key)))) insertLink(link);
  else deleteLink(link);
  queue(link);
}

void DatabaseLinkService::syncEntriesUnder(const std::vector<std::string>& keys) {
  // The link locations stored below, and those the table knows there.
  std::set<std::vector<std::string>> entries;
  std::vector<std::string> from = keys;
  if (from.empty()) from.push_back("relationships");
  const DatabaseValue stored = store_.read(DatabasePath(from));
  // Depth-first walk; the pointers stay valid because `stored` lives until the end of the method.
  std::vector<std::pair<std::vector<std::string>, const DatabaseValue*>> walk{{from, &stored}};
  while (!walk.empty()) {
    auto [at, value] = walk.back();
    walk.pop_back();
    // Depth 4 is one location, whatever its value.
    if (at.size() == 4) {
      entries.insert(at);
      continue;
    }
    if (!value->isObject()) continue;
    for (const auto& [key, child] : value->children()) {
      auto below = at;
      below.push_back(key);
      walk.emplace_back(std::move(below), &child);
    }
  }
  std::vector<Link> known;
  // At relationships every row is read; at relationships/B or one level lower, only rows whose
  // target is under /data/B/, using the range bound.
  if (from.size() == 1) known = query(all_, {});
  else known = query(byTargetRange_, {"/data/" + from[1] + "/", "/data/" + from[1] + "0"});
  for (const auto& link : known) {
    const auto holder = DatabasePath::fromStorageText(link.holder).keys();
    const auto target = DatabasePath::fromStorageText(link.target).keys();
    // Rows whose holder or target is not a record path data/X/y are skipped.
    if (holder.size() != 3 || target.size() != 3) continue;
    // The row is turned back into its location: target model, holder model|field, holder key.
    std::vector<std::string> entry{"relationships", target[1], holder[1] + "|" + link.field, holder[2]};
    // At depth 3 only the rows of that holder model and field are kept.
    if (from.size() == 3 && entry[2] != from[2]) continue;
    entries.insert(std::move(entry));
  }
  for (const auto& keysOfEntry : entries) {
    if (auto entry = entryOf(keysOfEntry)) syncEntry(*entry);
  }
}

void DatabaseLinkService::recordWritten(const std::vector<std::string>& keys, const std::string* field) {
  // The storage text, such as /data/A/r, is the form used for holders and targets in the table.
  const std::string record = DatabasePath(keys).storageText();
  // Its own relationship fields: the write may have replaced them.
  for (const auto& link : field ? query(byField_, {record, *field}) : query(byHolder_, {record})) queue(link);
  // The copies made of it.
  for (const auto& link : query(byTarget_, {record})) queue(link);
}

void DatabaseLinkService::recordsWrittenUnder(const std::string& prefix) {
  // The prefix is '/data' or '/data/A'; queues the links held by the records below it and those
  // pointing at them.
  for (const auto& link : query(byHolderRange_, {prefix + "/", prefix + "0"})) queue(link);
  for (const auto& link : query(byTargetRange_, {prefix + "/", prefix + "0"})) queue(link);
}

void DatabaseLinkService::queue(const Link& link) {
  // To-one links collapse to an empty target, so all of them share one refresh of the whole field.
  pending_.insert(Refresh{link.holder, link.field, link.many ? link.target : std::string()});
}

void DatabaseLinkService::refresh(const Refresh& item) {
  const auto& [holder, field, target] = item;
  const DatabasePath holderPath = DatabasePath::fromStorageText(holder);
  // A holder record that is not stored gets no copy, and its rows stay.
  if (!store_.exists(holderPath)) return;
  const DatabasePath fieldPath = holderPath.child(field);
  if (target.empty()) {
    // A field of one record: the copy of the first linked record stored.
    DatabaseValue copy;
    // Rows come in target order, so the first target whose record is stored wins; if none is
    // stored, null is written at the field.
    for (const auto& link : query(byField_, {holder, field})) {
      if (link.many) continue;
      copy = copyOf(link.target);
      if (!copy.isNull()) break;
    }
    if (writeIfChanged(fieldPath, std::move(copy))) propagateStubs(holder, field, nullptr);
    return;
  }
  const std::string key = DatabasePath::fromStorageText(target).key();
  DatabaseValue copy;
  for (const auto& link : query(byField_, {holder, field})) {
    // The copy stays null unless the target is still linked as to-many, so a removed link clears
    // data/A/r/v/o.
    if (link.target == target && link.many) copy = copyOf(target);
  }
  // Only a real change is pushed on into the copies of the holder.
  if (writeIfChanged(fieldPath.child(key), std::move(copy))) propagateStubs(holder, field, &key);
}

void DatabaseLinkService::propagateStubs(const std::string& holder, const std::string& field, const std::string* key) {
  const DatabasePath holderPath = DatabasePath::fromStorageText(holder);
  DatabasePath at = holderPath.child(field);
  if (key) at = at.child(*key);
  // The stub of whatever now stands at the field or key; null when nothing is there.
  const DatabaseValue stub = linkStub(store_.read(at));
  // Rows that target the holder are copies of it, found at data/H/h/f (to-one) or
  // data/H/h/f/<holder key> (to-many).
  for (const auto& link : query(byTarget_, {holder})) {
    DatabasePath copy = DatabasePath::fromStorageText(link.holder).child(link.field);
    if (link.many) copy = copy.child(holderPath.key());
    // A copy that is not stored is not created here.
    if (!store_.exists(copy)) continue;
    // For example, holder /data/A/r changed v/o, and the row (/data/C/c, w, /data/A/r, many) gets
    // the stub written at /data/C/c/w/r/v/o.
    DatabasePath place = copy.child(field);
    if (key) place = place.child(*key);
    writeIfChanged(place, stub);
  }
}

DatabaseValue DatabaseLinkService::copyOf(const std::string& target) {
  DatabaseValue record = store_.read(DatabasePath::fromStorageText(target));
  // A record that is not stored, or is not an object, gives null.
  if (!record.isObject()) return {};
  std::map<std::string, bool> fields;
  for (const auto& link : query(byHolder_, {target})) fields[link.field] = link.many;
  // A record with no relationship rows is copied whole.
  if (fields.empty()) return record;
  std::vector<DatabaseValue::Child> children;
  children.reserve(record.children().size());
  for (const auto& [key, value] : record.children()) {
    auto relationship = fields.find(key);
    if (relationship == fields.end()) {
      children.emplace_back(key, value);
    } else if (!relationship->second) {
      children.emplace_back(key, linkStub(value));
    } else if (value.isObject()) {
      std::vector<DatabaseValue::Child> stubs;
      for (const auto& [related, copy] : value.children()) stubs.emplace_back(related, linkStub(copy));
      children.emplace_back(key, DatabaseValue::object(std::move(stubs)));
    }
  }
  return DatabaseValue::object(std::move(children));
}

bool DatabaseLinkService::writeIfChanged(const DatabasePath& path, DatabaseValue value) {
  // The value is normalized before the comparison, so a value that differs only in what
  // normalizing removes counts as unchanged.
  value = value.normalized();
  if (store_.read(path) == value) return false;
  store_.set(path, value);
  // Recording the change lets watchers see the copy change as they would any other write.
  store_.recordChange(path);
  return true;
}
