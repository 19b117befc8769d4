#pragma once
// The embedded storage of one bucket: objects as files under the bucket's
// folder (see StorageFolder) and one metadata row each in the project's
// SQLite file (table `storageobjects`, beside the database's tables).
//
// A put writes a temp file in <project>/storage/.uploads/, syncs it,
// renames it to its place, syncs the folder, and only then writes the row:
// an object is there once its row is, whole. Names are checked (see
// checkName) and opened segment by segment below the bucket folder without
// following symbolic links, so no name reaches outside it. Temp files of
// processes that are gone are removed when the bucket is opened.
//
// Each bucket has one thread of its own: the client queues its operations
// there (in the order asked) and posts their completions to the main loop.
// The operations below may be called from any thread; one runs at a time.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class EmbeddedDatabase;
struct sqlite3;

class StorageBucket {
 public:
  enum class Failure {
    none,
    invalidName,  // the object name is refused
    notFound,     // no such object
    tooLarge,     // more bytes than the reader takes
    unavailable,  // the bucket cannot be opened
    ioFailure,    // the file or its row could not be written or read
  };
  struct Result {
    Failure failure = Failure::none;
    std::string message;
    explicit operator bool() const { return failure == Failure::none; }
  };
  struct Object {
    std::string name;
    int64_t size = 0;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> customMetadata;  // in key order
    double updated = 0;                                               // seconds since 1970
  };

  /// The bucket at `folder`, whose rows go to the project's store (a
  /// connection of the bucket's own), shared by every app of the same
  /// project and bucket; none, with the reason in `error`, when the folder
  /// or the store's file cannot be opened.
  static std::shared_ptr<StorageBucket> open(const std::filesystem::path& folder,
                                             const std::shared_ptr<EmbeddedDatabase>& store, std::string* error);
  /// Forgets the open buckets (between tests).
  static void closeAllForTesting();
  ~StorageBucket();
  StorageBucket(const StorageBucket&) = delete;
  StorageBucket& operator=(const StorageBucket&) = delete;

  /// Why a name cannot name an object: empty, longer than 1024 bytes, a
  /// NUL, or an empty, "." or ".." segment; none when it can.
  static std::optional<std::string> checkName(const std::string& name);
  /// The content type read from the first bytes (PNG, JPEG, GIF), else
  /// "application/octet-stream": what a put records when given none.
  static std::string contentTypeOfBytes(const std::string& bytes);

  Result put(const std::string& name, const std::string& bytes, std::optional<std::string> contentType,
             std::vector<std::pair<std::string, std::string>> customMetadata, Object* stored);
  Result read(const std::string& name, int64_t maxSize, std::string* bytes);
  Result remove(const std::string& name);
  /// The object's row; notFound without one.
  Result find(const std::string& name, Object* object);
  /// The objects whose names start with `prefix`, by name.
  std::vector<Object> list(const std::string& prefix);
  /// The file of an object (which may not exist).
  std::filesystem::path fileOf(const std::string& name) const { return folder_ / name; }
  const std::filesystem::path& folder() const { return folder_; }

  /// Runs `job` on the bucket's thread, after the jobs queued before it.
  void enqueue(std::function<void()> job);
  /// Waits until the bucket's queue is done; answers whether it had work.
  /// Part of the host's settle (EmbeddedStorage::waitUntilIdle).
  bool waitUntilIdle();
  /// waitUntilIdle for every open bucket (a test's server beside the
  /// clients).
  static bool waitForAll();

  /// For tests only (a broken invariant outside them): a fault the client
  /// asks on the main thread before each operation ("put", "read",
  /// "downloadURL", "delete") with the object name; a text fails the
  /// operation with it.
  using Fault = std::function<std::optional<std::string>(const std::string& operation, const std::string& name)>;
  static void setFaultForTesting(Fault fault);
  static std::optional<std::string> faultFor(const std::string& operation, const std::string& name);

 private:
  StorageBucket() = default;
  /// The folder of the name's parent, opened below the bucket (made when
  /// `create`); -1 with errno set when it cannot be.
  int openParent(const std::string& name, bool create, std::string* leaf) const;
  void removeLeftoverTempFiles();
  Result findRow(const std::string& name, Object* object);  // operation_ held
  void runJobs();

  std::filesystem::path folder_, uploads_;
  std::string bucketKey_;
  sqlite3* db_ = nullptr;
  std::mutex operation_;  // one operation at a time: the connection and the files

  std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<std::function<void()>> jobs_;
  bool running_ = false, stopping_ = false;
  std::thread thread_;
};
