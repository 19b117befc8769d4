/*
 * Keeps messaging state in two tables of an embedded database's SQLite file: which tokens are on
 * which topic, and an inbox of payloads per token with a delivered flag. Static functions write
 * through a DatabaseStore given by the caller. An instance, shared per open database through of(),
 * keeps its own connection for reads and sends topic and delivery writes through the database's
 * writeInTransaction. Watches per token are checked on the main loop, woken by a file watcher on
 * the database's WAL file or else by a polling timer. A watch fires when a newer pending row id
 * appears.
 */
#include "Platform/Firebase/Messaging/MessagingInbox.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "Platform/Firebase/Database/DatabaseFileWatcher.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Values/SqliteStatement.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

// Run before each read or write through a store, so the tables exist whichever connection reaches
// the file first; IF NOT EXISTS makes repeats harmless. The index serves the pending lookups:
// token, then delivered, ordered by id.
const char* const InboxSchema = R"(
CREATE TABLE IF NOT EXISTS messaging_topics(
  topic TEXT NOT NULL, token TEXT NOT NULL, PRIMARY KEY(topic, token)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS messaging_inbox(
  id INTEGER PRIMARY KEY, token TEXT NOT NULL, payload TEXT NOT NULL, created INTEGER NOT NULL,
  delivered INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS messaging_inbox_token ON messaging_inbox(token, delivered, id);
)";

// Where inotify cannot be used, watched inboxes are looked at this often.
constexpr double InboxPollSeconds = 0.1;

/// The owner's statements: failures read "messaging: ...".
struct InboxStatement : SqliteStatement {
  InboxStatement(sqlite3* db, const char* sql) : SqliteStatement(db, sql, "messaging") {}
};

void inboxExec(sqlite3* db, const char* sql) { SqliteStatement::exec(db, sql, "messaging"); }

std::vector<std::string> inboxTokensOfTopic(sqlite3* db, const std::string& topic) {
  std::vector<std::string> tokens;
  // Ordered by token, so callers get the same order each time.
  InboxStatement list(db, "SELECT token FROM messaging_topics WHERE topic = ? ORDER BY token");
  list.bind(1, topic);
  while (list.step()) tokens.push_back(list.text(0));
  return tokens;
}

std::vector<MessagingInbox::Row> inboxRows(sqlite3* db, const std::string& token, bool pendingOnly) {
  std::vector<MessagingInbox::Row> rows;
  InboxStatement list(db, pendingOnly ? "SELECT id, token, payload, created, delivered FROM messaging_inbox "
                                        "WHERE token = ? AND delivered = 0 ORDER BY id"
                                      : "SELECT id, token, payload, created, delivered FROM messaging_inbox "
                                        "WHERE token = ? ORDER BY id");
  list.bind(1, token);
  while (list.step())
    rows.push_back({list.integer(0), list.text(1), list.text(2), list.integer(3), list.integer(4) != 0});
  return rows;
}

/// The inboxes, one per open database (main thread only).
std::map<const EmbeddedDatabase*, std::pair<std::weak_ptr<EmbeddedDatabase>, std::shared_ptr<MessagingInbox>>>&
openInboxes() {
  // Keyed by the database's address. The weak_ptr tells whether that database still lives, so once
  // stale entries are swept a new database at a reused address never gets the old inbox.
  static std::map<const EmbeddedDatabase*, std::pair<std::weak_ptr<EmbeddedDatabase>, std::shared_ptr<MessagingInbox>>>
      inboxes;
  return inboxes;
}

void postDone(const MessagingInbox::Done& done, std::optional<std::string> error) {
  if (!done) return;
  // Posted to the main run loop so done never runs inside the call that failed.
  RunLoop::main().post([done, error = std::move(error)] { done(error); });
}

}  // namespace

bool MessagingInbox::isValidToken(std::string_view token) {
  // Example: "abc:DEF_1-2" passes; an empty token, one of 256 bytes, or one with '.' or a space
  // fails.
  if (token.empty() || token.size() > 255) return false;
  for (const char c : token) {
    const bool allowed =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

bool MessagingInbox::isValidTopic(std::string_view topic) {
  if (topic.empty() || topic.size() > MaxTopicBytes) return false;
  // Only control bytes are refused; bytes from 0x80 up pass, so UTF-8 names are allowed.
  for (const unsigned char c : topic)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

std::shared_ptr<MessagingInbox> MessagingInbox::of(const std::shared_ptr<EmbeddedDatabase>& database,
                                                   std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<MessagingInbox> {
    if (error) *error = why;
    return nullptr;
  };
  if (!database) return fail("no database");
  auto& inboxes = openInboxes();
  // Entries whose database is gone are swept before the lookup by address.
  for (auto it = inboxes.begin(); it != inboxes.end();) {
    if (it->second.first.expired()) it = inboxes.erase(it);
    else ++it;
  }
  if (auto found = inboxes.find(database.get()); found != inboxes.end()) return found->second.second;

  std::string why;
  sqlite3* db = database->openConnection(&why);
  if (!db) return fail(why);
  try {
    // If the schema cannot be made, the new connection is closed here, since no inbox has taken it
    // yet.
    inboxExec(db, InboxSchema);
  } catch (const std::exception& e) {
    sqlite3_close(db);
    return fail(e.what());
  }
  std::shared_ptr<MessagingInbox> inbox(new MessagingInbox(database, db));
  // Cached, so every later of() on the same live database returns this inbox.
  inboxes[database.get()] = {database, inbox};
  return inbox;
}

MessagingInbox::MessagingInbox(const std::shared_ptr<EmbeddedDatabase>& database, sqlite3* db)
    : database_(database), db_(db) {}

// Clears alive_ first, so a posted check or poll that runs later returns without touching this
// inbox; the watcher stops before the connection closes.
MessagingInbox::~MessagingInbox() {
  *alive_ = false;
  fileWatcher_.reset();  // its thread is gone before anything else is
  sqlite3_close(db_);
}

int64_t MessagingInbox::append(DatabaseStore& store, const std::string& token, const std::string& payload,
                               int64_t created) {
  // The token is checked before the schema or the insert, so a bad token throws with nothing
  // written.
  if (!isValidToken(token)) throw std::runtime_error("messaging: not a device token");
  sqlite3* db = store.connection();
  inboxExec(db, InboxSchema);
  InboxStatement insert(db, "INSERT INTO messaging_inbox(token, payload, created) VALUES(?, ?, ?)");
  insert.bind(1, token).bind(2, payload).bind(3, created).step();
  // The new row's id, read from the same connection right after the insert.
  return sqlite3_last_insert_rowid(db);
}

void MessagingInbox::appendToEach(DatabaseStore& store, const std::vector<std::string>& tokens,
                                  const std::string& payload, int64_t created) {
  // Every token is checked before any is inserted, so one bad token throws with none of this
  // call's rows written.
  for (const auto& token : tokens)
    if (!isValidToken(token)) throw std::runtime_error("messaging: not a device token");
  if (tokens.empty()) return;
  sqlite3* db = store.connection();
  inboxExec(db, InboxSchema);
  InboxStatement insert(db, "INSERT INTO messaging_inbox(token, payload, created) VALUES(?, ?, ?)");
  for (const auto& token : tokens) {
    insert.bind(1, token).bind(2, payload).bind(3, created).step();
    // Reset after each step so the statement can be bound and run again.
    insert.reset();
  }
}

std::vector<std::string> MessagingInbox::tokensOfTopic(DatabaseStore& store, const std::string& topic) {
  if (!isValidTopic(topic)) throw std::runtime_error("messaging: not a topic name");
  inboxExec(store.connection(), InboxSchema);
  return inboxTokensOfTopic(store.connection(), topic);
}

// Failures found here are posted to the main loop. The write's answer passes the DatabaseResult's
// message when it holds one, and none otherwise.
void MessagingInbox::writeTopic(const std::string& token, const std::string& topic, bool on, Done done) {
  if (!isValidToken(token)) return postDone(done, "not a device token");
  if (!isValidTopic(topic)) return postDone(done, "not a topic name");
  auto database = database_.lock();
  if (!database) return postDone(done, "the database is closed");
  database->writeInTransaction(
      {},
      [done](const DatabaseResult& written) {
        if (done) done(written ? std::optional<std::string>(written->message) : std::nullopt);
      },
      [token, topic, on](DatabaseStore& store) {
        sqlite3* db = store.connection();
        inboxExec(db, InboxSchema);
        // Thanks to the (topic, token) primary key, INSERT OR IGNORE makes a second subscribe a
        // no-op; deleting a pair that is not there also succeeds.
        InboxStatement change(db, on ? "INSERT OR IGNORE INTO messaging_topics(topic, token) VALUES(?, ?)"
                                     : "DELETE FROM messaging_topics WHERE topic = ? AND token = ?");
        change.bind(1, topic).bind(2, token).step();
      });
}

void MessagingInbox::subscribe(const std::string& token, const std::string& topic, Done done) {
  writeTopic(token, topic, true, std::move(done));
}

void MessagingInbox::unsubscribe(const std::string& token, const std::string& topic, Done done) {
  writeTopic(token, topic, false, std::move(done));
}

// Reads on the inbox's own connection; a read failure is printed and answered as an empty list.
std::vector<std::string> MessagingInbox::tokensOfTopic(const std::string& topic) {
  try {
    return inboxTokensOfTopic(db_, topic);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Messaging: the topic cannot be read: %s\n", e.what());
    return {};
  }
}

// Only rows not yet marked delivered, oldest id first; rows() below returns all of them.
std::vector<MessagingInbox::Row> MessagingInbox::pending(const std::string& token) {
  try {
    return inboxRows(db_, token, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Messaging: the inbox cannot be read: %s\n", e.what());
    return {};
  }
}

std::vector<MessagingInbox::Row> MessagingInbox::rows(const std::string& token) {
  try {
    return inboxRows(db_, token, false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Messaging: the inbox cannot be read: %s\n", e.what());
    return {};
  }
}

// The ids are moved into the write so the list outlives the call; an id matching no row changes
// nothing.
void MessagingInbox::markDelivered(std::vector<int64_t> ids, Done done) {
  auto database = database_.lock();
  if (!database) return postDone(done, "the database is closed");
  database->writeInTransaction(
      {},
      [done](const DatabaseResult& written) {
        if (done) done(written ? std::optional<std::string>(written->message) : std::nullopt);
      },
      [ids = std::move(ids)](DatabaseStore& store) {
        sqlite3* db = store.connection();
        inboxExec(db, InboxSchema);
        InboxStatement mark(db, "UPDATE messaging_inbox SET delivered = 1 WHERE id = ?");
        for (const int64_t id : ids) {
          mark.bind(1, id).step();
          mark.reset();
        }
      });
}

int64_t MessagingInbox::latestPending(const std::string& token) {
  InboxStatement latest(db_, "SELECT max(id) FROM messaging_inbox WHERE token = ? AND delivered = 0");
  latest.bind(1, token);
  // 0 stands for nothing pending, which never exceeds a watch's lastSeen.
  return latest.step() ? latest.integer(0) : 0;
}

MessagingInbox::Handle MessagingInbox::watch(const std::string& token, std::function<void()> appended) {
  // Handles count up from nextHandle_, one per watch.
  const Handle handle = nextHandle_++;
  // lastSeen starts at 0, so the first check fires appended if the token already has pending rows.
  watches_[handle] = Watch{token, std::move(appended), 0};
  if (!fileWatcher_) {
    auto database = database_.lock();
    if (database)
      fileWatcher_ = std::make_unique<DatabaseFileWatcher>(database->file() + "-wal", [this] { askCheck(); });
  }
  askCheck();
  return handle;
}

// Removing the last watch leaves the file watcher running; a pending poll then finds no watches
// and schedules no more.
void MessagingInbox::unwatch(Handle handle) { watches_.erase(handle); }

void MessagingInbox::checkNow() { check(); }

// Collapses many asks into one posted check: the flag stays set from the first ask until the
// posted task runs. It is cleared before check runs, so a write during check posts a fresh one.
void MessagingInbox::askCheck() {
  {
    std::lock_guard lock(*checkMutex_);
    if (*checkAsked_) return;
    *checkAsked_ = true;
  }
  // The mutex and flag are held by shared pointers and the inbox only weakly, so the task can
  // still clear the flag and then stop once the inbox is destroyed.
  RunLoop::main().post([this, alive = std::weak_ptr<bool>(alive_), mutex = checkMutex_, asked = checkAsked_] {
    {
      std::lock_guard lock(*mutex);
      *asked = false;
    }
    auto living = alive.lock();
    if (!living || !*living) return;
    check();
  });
}

void MessagingInbox::check() {
  // Handles are copied first because appended may watch or unwatch, changing the map while it is
  // walked.
  std::vector<Handle> handles;
  for (const auto& [handle, watch] : watches_) handles.push_back(handle);
  for (const Handle handle : handles) {
    auto found = watches_.find(handle);
    if (found == watches_.end()) continue;  // removed by a call before it
    int64_t latest = 0;
    try {
      latest = latestPending(found->second.token);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Messaging: the inbox cannot be read: %s\n", e.what());
      continue;
    }
    // With lastSeen 7 and latest 9 it fires once and stores 9. If the newest pending row is marked
    // delivered, latest drops and nothing fires.
    if (latest <= found->second.lastSeen) continue;
    found->second.lastSeen = latest;
    auto appended = found->second.appended;
    if (appended) appended();
  }
  // Without the file's signal, watched inboxes are looked at on a timer.
  if (!watches_.empty() && !pollScheduled_ && (!fileWatcher_ || !fileWatcher_->active())) {
    // Keeps at most one timer pending.
    pollScheduled_ = true;
    DispatchQueue::main().asyncAfter(InboxPollSeconds, [alive = std::weak_ptr<bool>(alive_), this] {
      auto living = alive.lock();
      if (!living || !*living) return;
      // Cleared before asking, so the check that runs next can schedule the next poll.
      pollScheduled_ = false;
      askCheck();
    });
  }
}
