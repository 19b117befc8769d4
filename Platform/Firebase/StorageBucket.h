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
// Main thread only; the work is done in the call (pictures of a few
// megabytes at most), the client's completions come later on the main loop.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

  /// The bucket at `folder`, whose rows go to the SQLite file `databaseFile`,
  /// shared by every app of the same project and bucket; none, with the
  /// reason in `error`, when the folder or the file cannot be opened.
  static std::shared_ptr<StorageBucket> open(const std::filesystem::path& folder,
                                             const std::filesystem::path& databaseFile, std::string* error);
  /// Forgets the open buckets (between tests).
  static void closeAllForTesting();
  ~StorageBucket();
  StorageBucket(const StorageBucket&) = delete;
  StorageBucket& operator=(const StorageBucket&) = delete;

  /// Why a name cannot name an object: empty, longer than 1024 bytes, a
  /// NUL, or an empty, "." or ".." segment; none when it can.
  static std::optional<std::string> checkName(const std::string& name);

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

  /// For tests only (a broken invariant outside them): a fault asked
  /// before each operation ("put", "read", "downloadURL", "delete") with
  /// the object name; a text fails the operation with it.
  using Fault = std::function<std::optional<std::string>(const std::string& operation, const std::string& name)>;
  static void setFaultForTesting(Fault fault);
  static std::optional<std::string> faultFor(const std::string& operation, const std::string& name);

 private:
  StorageBucket() = default;
  /// The folder of the name's parent, opened below the bucket (made when
  /// `create`); -1 with errno set when it cannot be.
  int openParent(const std::string& name, bool create, std::string* leaf) const;
  void removeLeftoverTempFiles();

  std::filesystem::path folder_, uploads_;
  std::string bucketKey_;
  sqlite3* db_ = nullptr;
};
