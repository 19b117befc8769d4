#include "Platform/Firebase/Database/EmbeddedDatabase.h"

#include <sqlite3.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/DatabaseFileWatcher.h"
#include "Platform/Firebase/Database/DatabaseLinkService.h"
#include "Platform/Firebase/Database/DatabaseStore.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

/// The files of the engines open in the process. The process ends without
/// destroying them (exitWithoutTeardown): their logs are emptied at its
/// end, so that no launch leaves a log behind for the next one to grow.
struct OpenFiles {
  std::mutex mutex;
  std::multiset<std::string> files;

  static OpenFiles& shared() {
    static OpenFiles* const open = [] {
      auto* made = new OpenFiles();  // never destroyed: a handler at exit reads it
      std::at_quick_exit(truncateLogs);
      std::atexit(truncateLogs);
      return made;
    }();
    return *open;
  }
  static void truncateLogs() {
    OpenFiles& open = shared();
    std::lock_guard lock(open.mutex);
    for (auto it = open.files.begin(); it != open.files.end(); it = open.files.upper_bound(*it))
      DatabaseStore::truncateLogOf(*it);
  }
};

}  // namespace

EmbeddedDatabase::EmbeddedDatabase(const std::string& file, WatchUpdate updates)
    : store_(std::make_unique<DatabaseStore>(file)),
      links_(std::make_unique<DatabaseLinkService>(*store_)),
      updates_(std::move(updates)),
      readerStore_(std::make_unique<DatabaseStore>(file)) {
  // A log left by a process that ended without emptying it (killed) is
  // copied into the file and emptied, unless others still read it.
  store_->truncateLog();
  {
    OpenFiles& open = OpenFiles::shared();
    std::lock_guard lock(open.mutex);
    open.files.insert(file);
  }
  lastSequence_ = store_->latestChange();
  lastDataVersion_ = store_->dataVersion();
  // Commits of other processes grow the write-ahead log. (The watcher
  // goes after the thread: it is a member declared after it.)
  fileWatcher_ = std::make_unique<DatabaseFileWatcher>(file + "-wal", [this] {
    {
      std::lock_guard lock(mutex_);
      pollAsked_ = true;
    }
    wake_.notify_one();
  });
  thread_ = std::thread([this] { loop(); });
  readerThread_ = std::thread([this] { readLoop(); });
}

EmbeddedDatabase::~EmbeddedDatabase() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  // The store's thread may have asked for reads to its end.
  {
    std::lock_guard lock(mutex_);
    readerStopping_ = true;
  }
  readerWake_.notify_all();
  readerThread_.join();
  store_->truncateLog();
  OpenFiles& open = OpenFiles::shared();
  std::lock_guard lock(open.mutex);
  open.files.erase(open.files.find(store_->file()));
}

void EmbeddedDatabase::post(std::function<void()> task) { RunLoop::main().post(std::move(task)); }

const std::string& EmbeddedDatabase::file() const { return store_->file(); }

sqlite3* EmbeddedDatabase::openConnection(std::string* error) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "cannot open " + file();
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, DatabaseStore::BusyTimeoutMilliseconds);
  return db;
}

std::shared_ptr<Database> EmbeddedDatabase::database() const { return owner_ ? owner_->shared_from_this() : nullptr; }

void EmbeddedDatabase::enqueue(Operation op) {
  {
    std::lock_guard lock(mutex_);
    if (op.kind == Operation::Kind::Write) ++pendingWrites_;
    queue_.push_back(std::move(op));
  }
  wake_.notify_one();
}

// Each call is one operation for the store's thread, its fields named.

void EmbeddedDatabase::write(Write write, WriteDone done, std::optional<DatabasePath> requiredPath) {
  enqueue({.kind = Operation::Kind::Write,
           .write = std::move(write),
           .writeDone = std::move(done),
           .requiredPath = std::move(requiredPath)});
}

void EmbeddedDatabase::writeInTransaction(Write write, WriteDone done, InTransaction inTransaction) {
  enqueue({.kind = Operation::Kind::Write,
           .write = std::move(write),
           .writeDone = std::move(done),
           .inTransaction = std::move(inTransaction)});
}

void EmbeddedDatabase::read(DatabasePath path, DatabaseQuery query, ReadDone done) {
  enqueue(
      {.kind = Operation::Kind::Read, .path = std::move(path), .query = std::move(query), .readDone = std::move(done)});
}

void EmbeddedDatabase::watch(uint64_t watch, DatabasePath path, DatabaseQuery query) {
  enqueue({.kind = Operation::Kind::Watch, .path = std::move(path), .query = std::move(query), .watch = watch});
}

void EmbeddedDatabase::unwatch(uint64_t watch) { enqueue({.kind = Operation::Kind::Unwatch, .watch = watch}); }

void EmbeddedDatabase::perform(std::function<void(DatabaseStore&)> work) {
  enqueue({.kind = Operation::Kind::Perform, .work = std::move(work)});
}

void EmbeddedDatabase::pollNow() {
  perform([this](DatabaseStore&) { poll(); });
}

void EmbeddedDatabase::poll() {
  try {
    if (store_->dataVersion() != lastDataVersion_) refreshWatches(false);
  } catch (const std::exception&) {
    // A failed poll is tried again at the next one.
  }
}

bool EmbeddedDatabase::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  const bool any = !queue_.empty() || busy_ || !rereads_.empty() || reading_;
  idle_.wait(lock, [this] { return queue_.empty() && !busy_ && rereads_.empty() && !reading_; });
  return any;
}

size_t EmbeddedDatabase::pendingWrites() const {
  std::lock_guard lock(mutex_);
  return pendingWrites_;
}

bool EmbeddedDatabase::wakesOnFileChanges() const { return fileWatcher_ && fileWatcher_->active(); }

void EmbeddedDatabase::loop() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (queue_.empty() && !pollAsked_) {
      if (stopping_) break;
      idle_.notify_all();
      const auto woken = [this] { return stopping_ || !queue_.empty() || pollAsked_; };
      // Where the file watcher cannot be used, poll.
      if (watches_.empty() || wakesOnFileChanges()) wake_.wait(lock, woken);
      else wake_.wait_for(lock, PollInterval, woken);
    }
    std::deque<Operation> batch;
    batch.swap(queue_);
    const bool asked = pollAsked_;
    pollAsked_ = false;
    busy_ = true;
    lock.unlock();
    if (!batch.empty()) process(batch);
    if (batch.empty() || asked) poll();
    lock.lock();
    busy_ = false;
  }
  idle_.notify_all();
}

void EmbeddedDatabase::apply(const Write& write) {
  for (const auto& [path, value] : write) {
    store_->set(path, value);
    store_->recordChange(path);
  }
  // What the write's links and records change in other records belongs
  // to the write, and to its transaction.
  links_->afterWrite(write);
}

void EmbeddedDatabase::applyRequiringPath(const Operation& op) {
  if (op.requiredPath && store_->read(*op.requiredPath).isNull())
    throw std::runtime_error(std::string(NothingAtRequiredPath) + ": " + op.requiredPath->toString());
  if (op.inTransaction) op.inTransaction(*store_);
  apply(op.write);
}

void EmbeddedDatabase::commitWrites(std::vector<Operation*>& writes) {
  if (writes.empty()) return;
  std::vector<DatabaseResult> results(writes.size());
  bool committed = false;
  try {
    store_->begin();
    for (Operation* op : writes) applyRequiringPath(*op);
    store_->commit();
    committed = true;
  } catch (const std::exception&) { store_->rollback(); }
  if (!committed) {
    // Something failed: each write alone, so that only a write that fails
    // is lost, and all of it.
    for (size_t i = 0; i < writes.size(); ++i) {
      try {
        store_->begin();
        applyRequiringPath(*writes[i]);
        store_->commit();
      } catch (const std::exception& error) {
        store_->rollback();
        results[i] = DatabaseError{DatabaseError::WriteFailed, error.what()};
      }
    }
  }
  for (size_t i = 0; i < writes.size(); ++i) {
    if (writes[i]->writeDone)
      post([done = std::move(writes[i]->writeDone), result = std::move(results[i])] { done(result); });
  }
  {
    std::lock_guard lock(mutex_);
    pendingWrites_ -= writes.size();
  }
  writes.clear();
  refreshWatches(false);
}

void EmbeddedDatabase::process(std::deque<Operation>& batch) {
  // Writes that come together are committed together.
  std::vector<Operation*> writes;
  for (auto& op : batch) {
    if (op.kind == Operation::Kind::Write) {
      writes.push_back(&op);
      continue;
    }
    commitWrites(writes);
    switch (op.kind) {
      case Operation::Kind::Read: {
        DatabaseResult result;
        DatabaseValue value;
        try {
          value = store_->readWindow(op.path, op.query);
        } catch (const std::exception& error) { result = DatabaseError{DatabaseError::ReadFailed, error.what()}; }
        post([done = std::move(op.readDone), result = std::move(result), value = std::move(value)] {
          done(value, result);
        });
        break;
      }
      case Operation::Kind::Watch: {
        watches_[op.watch] = {op.path, op.query};
        try {
          DatabaseValue value = store_->readWindow(op.path, op.query);
          post([updates = updates_, watch = op.watch, sequence = lastSequence_, value = std::move(value)] {
            updates(watch, sequence, value);
          });
        } catch (const std::exception&) {
          // Posted with the next change that reads.
        }
        break;
      }
      case Operation::Kind::Unwatch: watches_.erase(op.watch); break;
      case Operation::Kind::Perform: try { op.work(*store_);
        } catch (const std::exception&) {}
        break;
      case Operation::Kind::Write: break;
    }
  }
  commitWrites(writes);
}

void EmbeddedDatabase::refreshWatches(bool all) {
  std::vector<DatabaseStore::Change> changes;
  if (watches_.empty()) {
    // Nothing to tell: only remember how far the changes go.
    try {
      lastSequence_ = store_->latestChange();
      lastDataVersion_ = store_->dataVersion();
    } catch (const std::exception&) {}
    return;
  }
  try {
    int64_t oldest = store_->oldestChange();
    // Behind the pruned horizon: what changed is no longer known.
    if (lastSequence_ + 1 < oldest) all = true;
    changes = store_->changesAfter(lastSequence_);
    lastDataVersion_ = store_->dataVersion();
  } catch (const std::exception&) { return; }
  if (changes.empty() && !all) return;
  if (!changes.empty()) lastSequence_ = changes.back().sequence;
  bool asked = false;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [watch, where] : watches_) {
      const auto& path = where.first;
      bool touched = all;
      for (size_t i = 0; !touched && i < changes.size(); ++i) touched = changes[i].path.overlaps(path);
      if (!touched) continue;
      rereads_[watch] = where;
      asked = true;
    }
  }
  if (asked) readerWake_.notify_one();
}

void EmbeddedDatabase::readLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (rereads_.empty()) {
      if (readerStopping_) break;
      idle_.notify_all();
      readerWake_.wait(lock, [this] { return readerStopping_ || !rereads_.empty(); });
      continue;
    }
    auto windows = std::move(rereads_);
    rereads_.clear();
    reading_ = true;
    lock.unlock();
    readWindows(windows);
    lock.lock();
    reading_ = false;
  }
  idle_.notify_all();
}

void EmbeddedDatabase::readWindows(const std::map<uint64_t, std::pair<DatabasePath, DatabaseQuery>>& windows) {
  // One snapshot: every window read shows the same last change.
  try {
    readerStore_->beginRead();
    const int64_t sequence = readerStore_->latestChange();
    for (const auto& [watch, where] : windows) {
      const auto& [path, query] = where;
      // The order index was made when the watch began; this connection
      // never writes.
      std::optional<DatabaseValue> value = readerStore_->readWindowIfIndexed(path, query);
      if (!value) value = query.window(readerStore_->read(path));
      post([updates = updates_, watch = watch, sequence, value = std::move(*value)] {
        updates(watch, sequence, value);
      });
    }
    readerStore_->endRead();
  } catch (const std::exception&) {
    // The next change of those locations reads them again.
    readerStore_->endRead();
  }
}
