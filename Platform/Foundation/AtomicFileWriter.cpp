/*
 * Writes a file through a temporary sibling that takes the target's place by rename only after
 * every byte is written and, outside the unsynced folders, synced. A writer goes from open()
 * through write() to commit(). Any failure records the first errno in error_, closes the
 * descriptor and unlinks the temporary file through fail() and discard(), and every later call
 * then fails at once. The unsynced-folder list is process-wide, guarded by one mutex, set by
 * setUnsyncedFolders() and read by each commit() through syncs().
 */
#include "Platform/Foundation/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// These three fix the name shape that isTemporaryFileName() recognizes, so they and that check
// must change together.
constexpr std::string_view kTemporarySuffix = ".partial";
constexpr size_t kRandomLength = 6;
// How many names open() draws when each one it tries already exists.
constexpr int kNameAttempts = 100;

/// Random letters and digits for a temporary file's name.
std::string randomPart() {
  // 62 characters, so each random byte picks one by its value modulo 62.
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLength];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t read = ::getrandom(bytes + got, sizeof bytes - got, 0);
    // A call cut short by a signal is retried; the loop reads on until all six bytes are filled.
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  std::string text(kRandomLength, 'A');
  for (size_t i = 0; i < kRandomLength; ++i) text[i] = kAlphabet[bytes[i] % (sizeof kAlphabet - 1)];
  return text;
}

fs::path folderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

std::mutex unsyncedFoldersMutex;
std::vector<std::string> unsyncedFolders;  // absolute, normal, each ending in "/"

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::fail(int error) {
  // Only the first failure is kept, and an error of 0 is recorded as EIO, so error() never reads 0
  // after a failure.
  if (!error_) error_ = error ? error : EIO;
  discard();
  return false;
}

bool AtomicFileWriter::open(mode_t newFileMode) {
  // Opening twice keeps the first temporary file; after a failure the writer stays failed.
  if (fd_ >= 0) return true;
  if (error_) return false;
  const fs::path target(path_);
  if (path_.empty() || !target.has_filename()) return fail(EISDIR);
  // For "/data/a.json" the names drawn look like "/data/.a.json.Xy12Ab.partial", in the target's
  // own folder, so the later rename() stays within that folder.
  const std::string prefix = (folderOf(target) / ("." + target.filename().string() + ".")).string();
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string candidate = prefix + randomPart() + std::string(kTemporarySuffix);
    // Made with the mode asked for, so the umask applies as to any new file.
    fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
    if (fd_ >= 0) {
      temporaryPath_ = std::move(candidate);
      break;
    }
    // Only a name clash draws again; any other error ends the open.
    if (errno != EEXIST) return fail(errno);
  }
  if (fd_ < 0) return fail(EEXIST);
  // A file replaced keeps its permissions.
  struct stat existing {};
  // The mode bits of a regular file already at the path, setuid, setgid and sticky included, pass
  // to the temporary file.
  if (::stat(path_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ::fchmod(fd_, existing.st_mode & 07777);
  return true;
}

bool AtomicFileWriter::write(std::string_view bytes) {
  // Writing without an open file reports the earlier failure's error, or EBADF when there was
  // none.
  if (fd_ < 0) return fail(error_ ? error_ : EBADF);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    // A short write leaves the rest in the view, and the loop writes that next.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool AtomicFileWriter::commit() {
  if (fd_ < 0) return fail(error_ ? error_ : EBADF);
  const bool sync = syncs(path_);
  if (sync && ::fsync(fd_) != 0) return fail(errno);
  const int fd = fd_;
  // The descriptor is marked closed before close(), so a failed close is not closed a second time
  // by discard().
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  // A failed close or rename leaves temporaryPath_ set, so fail() unlinks the temporary file and
  // the target keeps what it held.
  if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) return fail(errno);
  // After the rename the temporary name is gone; clearing it keeps discard() from unlinking a
  // later file of that name.
  temporaryPath_.clear();
  if (!sync) return true;
  // The rename itself reaches the disk with the folder.
  if (const int folder = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void AtomicFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
}

bool AtomicFileWriter::isTemporaryFileName(std::string_view name) {
  // ".", at least one character of the name, ".", the random part, the suffix.
  const size_t fixed = 2 + kRandomLength + kTemporarySuffix.size();
  // fixed is 16, so a name needs at least 17 characters: ".a.json.Xy12Ab.partial" passes,
  // "..Xy12Ab.partial" does not.
  if (name.size() <= fixed || name.front() != '.' || !name.ends_with(kTemporarySuffix)) return false;
  const std::string_view random = name.substr(name.size() - kTemporarySuffix.size() - kRandomLength, kRandomLength);
  // The character just before the random part must be the dot that ends the copied file name.
  return name[name.size() - kTemporarySuffix.size() - kRandomLength - 1] == '.' &&
         std::all_of(random.begin(), random.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void AtomicFileWriter::setUnsyncedFolders(std::vector<std::string> folders) {
  for (auto& folder : folders) {
    std::error_code error;
    // Each folder is made absolute and normal and given a trailing "/", so "/root/tmp/" matches
    // files under it but not "/root/tmpfile".
    folder = fs::absolute(folder, error).lexically_normal().string();
    if (!folder.ends_with('/')) folder += '/';
  }
  std::lock_guard lock(unsyncedFoldersMutex);
  unsyncedFolders = std::move(folders);
}

bool AtomicFileWriter::syncs(const std::string& path) {
  std::error_code error;
  const std::string file = fs::absolute(path, error).lexically_normal().string();
  // A path that cannot be made absolute is synced.
  if (error) return true;
  std::lock_guard lock(unsyncedFoldersMutex);
  // A file goes unsynced when its normalized absolute path starts with any listed folder.
  return std::none_of(unsyncedFolders.begin(), unsyncedFolders.end(),
                      [&](const std::string& folder) { return file.starts_with(folder); });
}
