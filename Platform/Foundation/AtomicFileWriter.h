#pragma once
// Writes one file so that it is all there or not there at all: the bytes
// go to a temporary file beside the target (".<name>.XXXXXX.partial" in the
// same folder), and commit() makes that file the target in one step once
// every byte is stored (written, synced to the disk). A failure at any
// step, discard(), or a writer dropped before commit() takes the temporary
// file away, so the target keeps what it held before.
//
// Files in the folders the system may empty at any time (the data root's
// tmp/ and Library/Caches/, named by setUnsyncedFolders) are replaced in
// one step as well but not synced: losing one in a crash costs nothing,
// and the sync is most of the time such a write takes.
//
// A process killed mid-write leaves its temporary file; the data root's
// claim at the next start removes every such file under the root
// (NSFileManager::claimDataRoot).
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

class AtomicFileWriter {
 public:
  /// A writer for the file at `path`; nothing is made until open().
  explicit AtomicFileWriter(std::string path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  /// Makes the temporary file. A file already at the path passes its
  /// permissions on; a new one gets `newFileMode` less the process's umask.
  bool open(mode_t newFileMode = 0666);
  /// Appends the bytes (all of them, or a failure).
  bool write(std::string_view bytes);
  /// Syncs the temporary file, puts it in the target's place, and syncs
  /// the folder, so the new file survives a crash (no syncs in the
  /// unsynced folders). After a failure the temporary file is gone and the
  /// target untouched.
  bool commit();
  /// Ends without a file: takes the temporary file away.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  /// The system error (errno) of the first failure; 0 when none.
  int error() const { return error_; }
  const std::string& path() const { return path_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

  /// Whether a file name is that of a temporary file of an atomic write.
  static bool isTemporaryFileName(std::string_view name);
  /// The folders whose files are not synced (absolute paths); replaces the
  /// list set before. Set when the data root is claimed.
  static void setUnsyncedFolders(std::vector<std::string> folders);
  /// Whether a file at `path` would be synced.
  static bool syncs(const std::string& path);

 private:
  bool fail(int error);

  std::string path_;
  std::string temporaryPath_;
  int fd_ = -1;
  int error_ = 0;
};
