/*
 * Keeps a bucket's objects as files under a folder on this machine, with one row per object in a
 * SQLite table, reached through the project's EmbeddedDatabase connection, that holds its size,
 * content type, custom metadata and update time. open() makes the folders and the table, removes
 * temp files left by dead processes, starts the bucket's job thread and hands out one shared
 * bucket per folder path, kept for the life of the process. put writes to a temp file in the
 * ".uploads" folder, syncs it, renames it into place and syncs the folder before writing the row,
 * and remove deletes the row before the file. Only a row makes an object, so a crash between the
 * steps leaves at worst a file without a row. The object operations serialize on operation_, while
 * enqueue, runJobs and waitUntilIdle run queued jobs on the bucket's own thread.
 */
#include "Platform/Firebase/Storage/StorageBucket.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <random>

#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"

namespace fs = std::filesystem;

namespace {

// The limit counts bytes, so a name in multi-byte UTF-8 is refused before it reaches 1024
// characters.
constexpr size_t StorageMaxNameBytes = 1024;
// Made beside the bucket folder, under its parent, so temp files never show up as object paths
// inside the bucket.
constexpr const char* StorageUploadsFolder = ".uploads";

/// Closes a descriptor when it goes.
struct StorageDescriptor {
  // -1 stands for no descriptor: the destructor closes only non-negative values, so the result of
  // a failed open can be held as is.
  int fd = -1;
  explicit StorageDescriptor(int value) : fd(value) {}
  // Not copyable, so each descriptor is closed exactly once.
  StorageDescriptor(const StorageDescriptor&) = delete;
  StorageDescriptor& operator=(const StorageDescriptor&) = delete;
  ~StorageDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Keyed by the folder's path string; the weak pointers alone keep no bucket alive, and open()
// hands back the live one.
std::map<std::string, std::weak_ptr<StorageBucket>>& openStorageBuckets() {
  static std::map<std::string, std::weak_ptr<StorageBucket>> buckets;
  return buckets;
}
// Held as well, so that a bucket stays open for the life of the process.
std::vector<std::shared_ptr<StorageBucket>>& keptStorageBuckets() {
  // Each bucket open() makes is pushed here, and only closeAllForTesting clears the list.
  static std::vector<std::shared_ptr<StorageBucket>> kept;
  return kept;
}

// The single process-wide hook behind setFaultForTesting and faultFor; empty until it is set.
StorageBucket::Fault& storageFault() {
  static StorageBucket::Fault fault;
  return fault;
}

// A default Result ({}) is success; callers return {} when done and test a Result with `!`.
StorageBucket::Result storageFailure(StorageBucket::Failure failure, std::string message) {
  return {failure, std::move(message)};
}

// Reads errno when called, so it must be called right after the failing call, before anything else
// can change errno.
std::string storageErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

/// Content type from the bytes, when the metadata names none.
std::string storageSniffContentType(const std::string& bytes) {
  // rfind(..., 0) == 0 tests for a prefix; the first match wins, and anything else, empty bytes
  // included, is application/octet-stream.
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  if (bytes.rfind("\xff\xd8\xff", 0) == 0) return "image/jpeg";
  if (bytes.rfind("GIF8", 0) == 0) return "image/gif";
  return "application/octet-stream";
}

// Each pair becomes a string child, in the order given; put sorts the pairs first.
std::string storageMetadataJSON(const std::vector<std::pair<std::string, std::string>>& metadata) {
  std::vector<DatabaseValue::Child> children;
  for (const auto& [key, value] : metadata) children.emplace_back(key, DatabaseValue::string(value));
  return DatabaseValue::object(std::move(children)).toJSON();
}

// Null text, or text that is not a JSON object, gives no metadata; children that are not strings
// are dropped.
std::vector<std::pair<std::string, std::string>> storageMetadataFromJSON(const char* text) {
  std::vector<std::pair<std::string, std::string>> metadata;
  if (!text) return metadata;
  auto value = DatabaseValue::fromJSON(text);
  if (!value || !value->isObject()) return metadata;
  for (const auto& [key, child] : value->children())
    if (child.kind() == DatabaseValue::Kind::String) metadata.emplace_back(key, child.stringValue());
  return metadata;
}

// The columns must be in the order of the SELECT lists in findRow and list: name, size,
// contentType, customMetadata, updated. NULL text reads as empty.
StorageBucket::Object storageObjectOfRow(sqlite3_stmt* statement) {
  StorageBucket::Object object;
  const auto textAt = [&](int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "");
  };
  object.name = textAt(0);
  object.size = sqlite3_column_int64(statement, 1);
  object.contentType = textAt(2);
  object.customMetadata = storageMetadataFromJSON(reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)));
  object.updated = sqlite3_column_double(statement, 4);
  return object;
}

/// A prepared statement finalized when it goes.
struct StorageStatement {
  // Stays null when preparation fails, which callers check before stepping; sqlite3_finalize of
  // null does nothing.
  sqlite3_stmt* statement = nullptr;
  StorageStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
  StorageStatement(const StorageStatement&) = delete;
  StorageStatement& operator=(const StorageStatement&) = delete;
  ~StorageStatement() { sqlite3_finalize(statement); }
  void bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the JSON built in put
    // can be bound.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
};

}  // namespace

// Public, so other backends can record the same content type as put does here.
std::string StorageBucket::contentTypeOfBytes(const std::string& bytes) { return storageSniffContentType(bytes); }

// Answers the reason for refusing the name, or nullopt. Each '/'-separated part must be non-empty
// and neither "." nor "..": "a//b", "/a" and "a/" all have an empty part.
std::optional<std::string> StorageBucket::checkName(const std::string& name) {
  if (name.empty()) return "an object needs a name";
  if (name.size() > StorageMaxNameBytes) return "an object name has at most 1024 bytes";
  if (name.find('\0') != std::string::npos) return "an object name holds no NUL character";
  size_t start = 0;
  while (true) {
    const size_t end = name.find('/', start);
    // With no further '/', npos takes the rest of the name as the last part.
    const std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..")
      return "the object name '" + name + "' has an empty, \".\" or \"..\" part";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

void StorageBucket::setFaultForTesting(Fault fault) {
  // Ends the process outside a test run.
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
  storageFault() = std::move(fault);
}

// Answers nothing while no hook is set, else whatever the hook returns for this operation and
// name.
std::optional<std::string> StorageBucket::faultFor(const std::string& operation, const std::string& name) {
  if (!storageFault()) return std::nullopt;
  return storageFault()(operation, name);
}

// Drops both of the process's references; a bucket held nowhere else is destroyed, which stops its
// thread.
void StorageBucket::closeAllForTesting() {
  openStorageBuckets().clear();
  keptStorageBuckets().clear();
}

// stopping_ is set under the lock so runJobs' wait sees it; runJobs returns only once the queue is
// empty, so join waits for the queued jobs, and db_ is closed only after them.
StorageBucket::~StorageBucket() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(queueMutex_);
      stopping_ = true;
    }
    queueChanged_.notify_all();
    thread_.join();
  }
  if (db_) sqlite3_close_v2(db_);
}

// notify_all wakes both the job thread and any waitUntilIdle caller.
void StorageBucket::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(queueMutex_);
    jobs_.push_back(std::move(job));
  }
  queueChanged_.notify_all();
}

// Each job runs with the lock released, so enqueue and waitUntilIdle do not block on it; running_
// covers the time the job is off the queue.
void StorageBucket::runJobs() {
  std::unique_lock lock(queueMutex_);
  while (true) {
    queueChanged_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    // Once stopping_ is set, the queued jobs still run until none is left.
    if (jobs_.empty()) return;  // stopping, with nothing left
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    running_ = true;
    lock.unlock();
    job();
    lock.lock();
    running_ = false;
    queueChanged_.notify_all();
  }
}

// Answers whether there was work when called, then waits until the queue is empty and no job is
// running.
bool StorageBucket::waitUntilIdle() {
  std::unique_lock lock(queueMutex_);
  const bool hadWork = running_ || !jobs_.empty();
  queueChanged_.wait(lock, [&] { return !running_ && jobs_.empty(); });
  return hadWork;
}

bool StorageBucket::waitForAll() {
  bool any = false;
  // The call comes before `|| any`, so every bucket is waited on even after one had work.
  for (const auto& bucket : keptStorageBuckets()) any = bucket->waitUntilIdle() || any;
  return any;
}

std::shared_ptr<StorageBucket> StorageBucket::open(const fs::path& folder,
                                                   const std::shared_ptr<EmbeddedDatabase>& store, std::string* error) {
  const std::string key = folder.string();
  // operator[] adds an empty entry for a new folder; one left by a failed open below locks to null
  // and is treated as absent. Paths spelled differently get separate buckets.
  if (auto open = openStorageBuckets()[key].lock()) return open;
  if (!store) {
    if (error) *error = "the project's database cannot be used";
    return nullptr;
  }
  // Every step answers through `made`: a folder the system refuses (a
  // name too long, no permission) leaves the project without storage.
  std::error_code made;
  // The error_code overloads report failures instead of throwing.
  fs::create_directories(folder, made);
  // For a folder /p/storage/b1 this is /p/storage/.uploads, shared by all buckets with the same
  // parent.
  const fs::path uploads = folder.parent_path() / StorageUploadsFolder;
  if (!made) fs::create_directories(uploads, made);
  // Each step runs only when the ones before had no error; is_directory answers false without an
  // error when the path is a plain file.
  const bool folders = !made && fs::is_directory(folder, made) && fs::is_directory(uploads, made);
  if (!folders) {
    if (error)
      *error = "the storage folder " + folder.string() + " cannot be made" + (made ? ": " + made.message() : "");
    return nullptr;
  }
  std::shared_ptr<StorageBucket> bucket(new StorageBucket());
  bucket->folder_ = folder;
  bucket->uploads_ = uploads;
  // The folder's last name keys the rows in the shared table: /p/storage/b1 gives "b1".
  bucket->bucketKey_ = folder.filename().string();
  std::string why;
  bucket->db_ = store->openConnection(&why);
  if (!bucket->db_) {
    if (error) *error = "the storage rows cannot be opened: " + why;
    return nullptr;
  }
  char* message = nullptr;
  // synchronous=FULL makes commits durable, in step with the fsyncs on files. The (bucket, name)
  // key lets put's INSERT OR REPLACE replace an object of the same name.
  if (sqlite3_exec(bucket->db_,
                   "PRAGMA synchronous=FULL;"
                   "CREATE TABLE IF NOT EXISTS storageobjects(bucket TEXT NOT NULL, name TEXT NOT NULL,"
                   " size INTEGER NOT NULL, contentType TEXT NOT NULL, customMetadata TEXT NOT NULL,"
                   " updated REAL NOT NULL, PRIMARY KEY (bucket, name)) WITHOUT ROWID;",
                   nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = "the storage rows cannot be made: " + std::string(message ? message : "");
    sqlite3_free(message);
    return nullptr;
  }
  // Done before the bucket is handed out, so no operation runs alongside the cleanup.
  bucket->removeLeftoverTempFiles();
  // A raw pointer, as a shared one would keep the bucket from ever dying; the destructor joins the
  // thread before the bucket's memory goes.
  bucket->thread_ = std::thread([raw = bucket.get()] { raw->runJobs(); });
  openStorageBuckets()[key] = bucket;
  keptStorageBuckets().push_back(bucket);
  return bucket;
}

void StorageBucket::removeLeftoverTempFiles() {
  // Temp files are named "<pid>-<count>-<random>": those of a process that
  // is gone are left by a write that never finished.
  std::error_code error;
  // On an unreadable folder the error_code form gives no entries.
  for (const auto& entry : fs::directory_iterator(uploads_, error)) {
    const std::string name = entry.path().filename().string();
    const size_t dash = name.find('-');
    // The part before the first dash must be a positive number: "4242-7-123" gives pid 4242, while
    // "-x" and names without a dash are kept.
    if (dash == std::string::npos || dash == 0) continue;
    pid_t pid = 0;
    try {
      // stol throws on text that is no number or one out of range; such names are kept.
      pid = static_cast<pid_t>(std::stol(name.substr(0, dash)));
    } catch (const std::exception&) { continue; }
    // kill with signal 0 sends nothing and only tells whether the process exists; ESRCH means it
    // does not, while EPERM, a live process of another user, keeps the file.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) fs::remove(entry.path(), error);
  }
}

// Opens the directory parts one by one with openat and O_NOFOLLOW, so a symlinked part is not
// followed; with `create`, missing parts are made 0700, and EEXIST covers one made meanwhile. For
// "a/b/c.png" it answers the descriptor of b, for the caller to close, with leaf "c.png"; a name
// without '/' answers the bucket folder; failure answers -1 with errno set.
int StorageBucket::openParent(const std::string& name, bool create, std::string* leaf) const {
  int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  size_t start = 0;
  for (size_t slash = name.find('/'); folder >= 0 && slash != std::string::npos; slash = name.find('/', start)) {
    const std::string segment = name.substr(start, slash - start);
    start = slash + 1;
    int next = ::openat(folder, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(folder, segment.c_str(), 0700) == 0 || errno == EEXIST)
        next = ::openat(folder, segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    // close could change errno, so the openat's errno is kept for the caller's message.
    const int saved = errno;
    ::close(folder);
    folder = next;
    errno = saved;
  }
  *leaf = name.substr(start);
  return folder;
}

StorageBucket::Result StorageBucket::put(const std::string& name, const std::string& bytes,
                                         std::optional<std::string> contentType,
                                         std::vector<std::pair<std::string, std::string>> customMetadata,
                                         Object* stored) {
  if (auto refused = checkName(name)) return storageFailure(Failure::invalidName, *refused);
  std::lock_guard operation(operation_);

  // The temp names start with the pid, as removeLeftoverTempFiles expects.
  static uint64_t count = 0;  // guarded by operation_, like the generator
  static std::mt19937_64 random{std::random_device{}()};
  const std::string tempName =
      std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" + std::to_string(random() % 1000000007ULL);
  StorageDescriptor uploads(::open(uploads_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (uploads.fd < 0) return storageFailure(Failure::ioFailure, storageErrnoText("the uploads folder"));
  {
    // O_EXCL makes an existing file of that name a failure instead of being overwritten.
    StorageDescriptor file(
        ::openat(uploads.fd, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.fd < 0) return storageFailure(Failure::ioFailure, storageErrnoText("a temp file"));
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
      // An interrupted write is retried; a write of 0 bytes counts as failure, so the loop cannot
      // spin.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Built before unlinkat, so the message carries the write's errno.
        Result failed = storageFailure(Failure::ioFailure, storageErrnoText("writing " + name));
        ::unlinkat(uploads.fd, tempName.c_str(), 0);
        return failed;
      }
      written += static_cast<size_t>(n);
    }
    // The bytes are on disk before the rename makes them visible under the object's name.
    if (::fsync(file.fd) != 0) {
      Result failed = storageFailure(Failure::ioFailure, storageErrnoText("syncing " + name));
      ::unlinkat(uploads.fd, tempName.c_str(), 0);
      return failed;
    }
  }
  std::string leaf;
  StorageDescriptor parent(openParent(name, true, &leaf));
  // renameat replaces a file already at the leaf in one step, so a reader sees the old bytes or
  // the new, never a partly written file.
  if (parent.fd < 0 || ::renameat(uploads.fd, tempName.c_str(), parent.fd, leaf.c_str()) != 0) {
    Result failed = storageFailure(Failure::ioFailure, storageErrnoText("placing " + name));
    ::unlinkat(uploads.fd, tempName.c_str(), 0);
    return failed;
  }
  // Makes the rename durable before the row is written.
  if (::fsync(parent.fd) != 0) return storageFailure(Failure::ioFailure, storageErrnoText("syncing the folder"));

  Object object;
  object.name = name;
  object.size = static_cast<int64_t>(bytes.size());
  // An empty content type counts as none given.
  object.contentType = contentType && !contentType->empty() ? *contentType : storageSniffContentType(bytes);
  // Sorted, so the stored JSON and the answered metadata have one order whatever order the caller
  // used.
  std::sort(customMetadata.begin(), customMetadata.end());
  object.customMetadata = std::move(customMetadata);
  // Seconds since the epoch, with the fraction.
  object.updated = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  StorageStatement insert(db_,
                          "INSERT OR REPLACE INTO storageobjects(bucket, name, size, contentType, customMetadata,"
                          " updated) VALUES (?, ?, ?, ?, ?, ?)");
  insert.bind(1, bucketKey_);
  insert.bind(2, name);
  sqlite3_bind_int64(insert.statement, 3, object.size);
  insert.bind(4, object.contentType);
  insert.bind(5, storageMetadataJSON(object.customMetadata));
  sqlite3_bind_double(insert.statement, 6, object.updated);
  // A statement that failed to prepare is reported with SQLite's last message.
  if (!insert.statement || sqlite3_step(insert.statement) != SQLITE_DONE)
    return storageFailure(Failure::ioFailure,
                          "the object's row cannot be written: " + std::string(sqlite3_errmsg(db_)));
  // The folder was synced before the row was written: a crash between them
  // leaves a file without row, which is no object.
  if (stored) *stored = std::move(object);
  return {};
}

StorageBucket::Result StorageBucket::find(const std::string& name, Object* object) {
  if (auto refused = checkName(name)) return storageFailure(Failure::invalidName, *refused);
  // findRow takes no lock, so read and remove call it under the lock they already hold.
  std::lock_guard operation(operation_);
  return findRow(name, object);
}

StorageBucket::Result StorageBucket::findRow(const std::string& name, Object* object) {
  StorageStatement select(db_,
                          "SELECT name, size, contentType, customMetadata, updated FROM storageobjects"
                          " WHERE bucket = ? AND name = ?");
  select.bind(1, bucketKey_);
  select.bind(2, name);
  if (!select.statement) return storageFailure(Failure::ioFailure, sqlite3_errmsg(db_));
  const int step = sqlite3_step(select.statement);
  // No row means no object, even if a file is there.
  if (step == SQLITE_DONE) return storageFailure(Failure::notFound, "Object " + name + " does not exist.");
  if (step != SQLITE_ROW) return storageFailure(Failure::ioFailure, sqlite3_errmsg(db_));
  if (object) *object = storageObjectOfRow(select.statement);
  return {};
}

StorageBucket::Result StorageBucket::read(const std::string& name, int64_t maxSize, std::string* bytes) {
  if (auto refused = checkName(name)) return storageFailure(Failure::invalidName, *refused);
  std::lock_guard operation(operation_);
  // The row is looked up first, so a file without a row reads as not found.
  if (Result found = findRow(name, nullptr); !found) return found;
  std::string leaf;
  StorageDescriptor parent(openParent(name, false, &leaf));
  if (parent.fd < 0) return storageFailure(Failure::notFound, "Object " + name + " does not exist.");
  StorageDescriptor file(::openat(parent.fd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  // Anything but a regular file at the leaf, a directory for one, is not found.
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
    return storageFailure(Failure::notFound, "Object " + name + " does not exist.");
  // With maxSize 100, a 150-byte file is tooLarge; a 100-byte one is read.
  if (status.st_size > maxSize)
    return storageFailure(Failure::tooLarge, "Object " + name + " has " + std::to_string(status.st_size) +
                                                 " bytes, more than the " + std::to_string(maxSize) + " allowed.");
  std::string data(static_cast<size_t>(status.st_size), '\0');
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(file.fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // A file that shrank while being read ends the loop; resize keeps just the bytes read.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  *bytes = std::move(data);
  return {};
}

StorageBucket::Result StorageBucket::remove(const std::string& name) {
  if (auto refused = checkName(name)) return storageFailure(Failure::invalidName, *refused);
  std::lock_guard operation(operation_);
  // A missing row answers notFound before anything is deleted.
  if (Result found = findRow(name, nullptr); !found) return found;
  StorageStatement erase(db_, "DELETE FROM storageobjects WHERE bucket = ? AND name = ?");
  erase.bind(1, bucketKey_);
  erase.bind(2, name);
  if (!erase.statement || sqlite3_step(erase.statement) != SQLITE_DONE)
    return storageFailure(Failure::ioFailure,
                          "the object's row cannot be removed: " + std::string(sqlite3_errmsg(db_)));
  // The row goes first: a file left by a crash here is no object.
  std::string leaf;
  StorageDescriptor parent(openParent(name, false, &leaf));
  // Failures to unlink or sync are not reported: the row is already gone, so the object is.
  if (parent.fd >= 0) {
    ::unlinkat(parent.fd, leaf.c_str(), 0);
    ::fsync(parent.fd);
  }
  return {};
}

// Takes no checkName, and an empty prefix lists every object. Names sharing a prefix sort together
// by bytes, so the scan starts at the prefix and stops at the first name without it: "img/" lists
// "img/a" and "img/b" and stops at "imh".
std::vector<StorageBucket::Object> StorageBucket::list(const std::string& prefix) {
  std::lock_guard operation(operation_);
  std::vector<Object> objects;
  StorageStatement select(db_,
                          "SELECT name, size, contentType, customMetadata, updated FROM storageobjects"
                          " WHERE bucket = ? AND name >= ? ORDER BY name");
  select.bind(1, bucketKey_);
  select.bind(2, prefix);
  while (select.statement && sqlite3_step(select.statement) == SQLITE_ROW) {
    Object object = storageObjectOfRow(select.statement);
    if (object.name.compare(0, prefix.size(), prefix) != 0) break;  // past the names with the prefix
    objects.push_back(std::move(object));
  }
  return objects;
}
