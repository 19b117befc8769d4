/*
 * Carries out file and folder operations through std::filesystem and POSIX calls, and turns each
 * failure into an NSError through fail and failWith, which choose the Cocoa code from the errno
 * value and from whether the operation reads or writes. A single shared manager keeps the data
 * root under mutex_. claimDataRoot takes an exclusive flock on the root's lock file, checks that
 * folders can be written, gives AtomicFileWriter the root's tmp and Library/Caches as unsynced
 * folders, and sweeps stale temporary files. Moving the root or destroying the manager releases
 * the lock and clears those folders. contentsAtPath reads a regular file into one buffer;
 * createFileAtPath writes through AtomicFileWriter and reports failures to FileWriteReports.
 */
#include "Platform/Foundation/NSFileManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/OutsideFile.h"

namespace fs = std::filesystem;

namespace {

enum class Access { Read, Write };

// Example: ENOENT while reading gives 260 and while writing gives 4; EEXIST and ENOTEMPTY give 516
// either way; an errno not listed, such as EWOULDBLOCK from a held lock, gives 256 or 512.
NSInteger cocoaCode(int error, Access access) {
  const bool read = access == Access::Read;
  switch (error) {
    case ENOENT:
    case ENOTDIR: return read ? NSFileManager::FileReadNoSuchFileError : NSFileManager::FileNoSuchFileError;
    case EEXIST:
    case ENOTEMPTY: return NSFileManager::FileWriteFileExistsError;
    case EACCES:
    case EPERM:
    case EROFS: return read ? NSFileManager::FileReadNoPermissionError : NSFileManager::FileWriteNoPermissionError;
    case ENOSPC:
    case EDQUOT: return NSFileManager::FileWriteOutOfSpaceError;
    default: return read ? NSFileManager::FileReadUnknownError : NSFileManager::FileWriteUnknownError;
  }
}

/// Fills `out` (when asked for) with the error `error` described as
/// `description`; answers false so failures read `return fail(...)`.
bool failWith(Ref<NSError>* out, int error, Access access, const std::string& description, const std::string& path) {
  // With no out pointer nothing is built; the answer is false in both cases.
  if (!out) return false;
  auto info = std::make_shared<NSMutableDictionary>();
  info->setObject(NSString::stringWithUTF8String(path), "NSFilePath");
  info->setObject(NSString::stringWithUTF8String(description), NSError::LocalizedDescriptionKey);
  // The errno value itself becomes the code of a POSIX-domain error nested under
  // NSUnderlyingError, beside the Cocoa code chosen from it.
  info->setObject(NSError::errorWithDomain("NSPOSIXErrorDomain", error), "NSUnderlyingError");
  *out = NSError::errorWithDomain(NSFileManager::CocoaErrorDomain, cocoaCode(error, access), std::move(info));
  return false;
}

/// The error of `operation` on `path`.
bool fail(Ref<NSError>* out, int error, Access access, const char* operation, const std::string& path) {
  // Example: an ENOENT while removing "/a" is described as: Removing "/a" failed:, followed by the
  // system's text for ENOENT.
  return failWith(out, error, access, std::string(operation) + " \"" + path + "\" failed: " + std::strerror(error),
                  path);
}

bool fail(Ref<NSError>* out, const std::error_code& error, Access access, const char* operation,
          const std::string& path) {
  // The error_code's value is taken as the errno number for both the Cocoa code and the underlying
  // error.
  return fail(out, error.value(), access, operation, path);
}

/// Whether anything (a dangling symbolic link too) is at the path.
bool occupied(const std::string& path) {
  std::error_code error;
  // symlink_status does not follow a final link, so a link to nothing still counts as occupied; a
  // status that cannot be read has type none, which counts as empty.
  return fs::exists(fs::symlink_status(path, error));
}

// Loops over partial writes; EINTR retries the same write, and any other failure answers false
// with errno left as the call set it.
bool writeAll(int fd, const std::string& bytes) {
  const char* next = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

/// Whether a file can be made in the folder (one is made and removed).
int writableError(const fs::path& folder) {
  // The probe is opened and then discarded, never committed; the answer is 0 when it opens, else
  // the writer's error number.
  AtomicFileWriter probe((folder / "probe").string());
  if (!probe.open(0600)) return probe.error();
  probe.discard();
  return 0;
}

/// The process id a lock file names, as text ("" when none).
std::string lockHolder(int fd) {
  // Reads at most 31 bytes from the start of the file; pread leaves the descriptor's offset alone.
  char text[32] = {};
  const ssize_t read = ::pread(fd, text, sizeof text - 1, 0);
  std::string holder(text, read > 0 ? static_cast<size_t>(read) : 0);
  // Only digits are kept, so "1234\n" gives "1234"; a failed or empty read gives "".
  holder.erase(std::remove_if(holder.begin(), holder.end(), [](char c) { return c < '0' || c > '9'; }), holder.end());
  return holder;
}

}  // namespace

// Only the default root is resolved here; no lock is taken until claimDataRoot.
NSFileManager::NSFileManager() : dataRoot_(defaultDataRoot()) {}

Ref<NSFileManager> NSFileManager::defaultManager() {
  // A function-local static: one manager per process, made on the first call, with its
  // construction safe to race.
  static const Ref<NSFileManager> manager = std::make_shared<NSFileManager>();
  return manager;
}

// The first that applies wins: XDG_DATA_HOME when absolute, then HOME/.local/share, then the
// temporary folder. If even that cannot be found, the error leaves an empty path and the root
// becomes a relative folder name.
std::string NSFileManager::defaultDataRoot() {
  // Relative XDG paths are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return (fs::path(xdg) / "zendry").string();
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return (fs::path(home) / ".local" / "share" / "zendry").string();
  }
  std::error_code error;
  return (fs::temp_directory_path(error) / "zendry").string();
}

// Copied under the lock because setDataRoot may replace it from another thread.
std::string NSFileManager::dataRoot() const {
  std::lock_guard lock(mutex_);
  return dataRoot_;
}

// Closing the lock here also clears the unsynced folders it set.
NSFileManager::~NSFileManager() { releaseDataRootLock(); }

// The default is resolved before locking. Setting the same root keeps any lock; a different root
// lets it go, so the new root has to be claimed again.
void NSFileManager::setDataRoot(std::string path) {
  if (path.empty()) path = defaultDataRoot();
  std::lock_guard lock(mutex_);
  if (path != dataRoot_) releaseDataRootLock();
  dataRoot_ = std::move(path);
}

void NSFileManager::releaseDataRootLock() {
  // -1 means no root is claimed, so repeated calls do nothing.
  if (dataRootLock_ < 0) return;
  ::close(dataRootLock_);  // closing the only descriptor of the lock file lets the lock go
  dataRootLock_ = -1;
  // The unsynced folders belong to the claimed root and are cleared with its lock.
  AtomicFileWriter::setUnsyncedFolders({});
}

bool NSFileManager::claimDataRoot(Ref<NSError>* error) {
  std::lock_guard lock(mutex_);
  // A root this manager has already claimed is not checked or swept again.
  if (dataRootLock_ >= 0) return true;
  const fs::path root(dataRoot_);
  std::error_code ignored;  // a root that cannot be made cannot be written either: opening the lock says why
  fs::create_directories(root, ignored);
  const std::string lockPath = (root / ".lock").string();
  // O_CLOEXEC keeps the descriptor out of programs this process starts; they would otherwise share
  // the lock and hold it after this process lets go.
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int failure = errno;
    return failWith(error, failure, Access::Write,
                    "The data folder \"" + dataRoot_ + "\" cannot be written: " + std::strerror(failure), lockPath);
  }
  // LOCK_NB fails at once instead of waiting for the other process. Its pid is read before the
  // descriptor is closed, and the errno gives the unknown-write code.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    const std::string holder = lockHolder(fd);
    ::close(fd);
    return failWith(error, failure, Access::Write,
                    "The data folder \"" + dataRoot_ + "\" is in use by another process" +
                        (holder.empty() ? "" : " (pid " + holder + ")"),
                    lockPath);
  }
  // "" is the root itself. A folder not yet made is skipped, since it will be made on first use.
  // The first folder that cannot be written closes the lock and ends the claim before anything is
  // swept.
  for (const char* relative : {"", "Documents", "Library/Preferences", "tmp"}) {
    const fs::path folder = root / relative;
    if (!fs::is_directory(folder, ignored)) continue;
    if (const int failure = writableError(folder)) {
      ::close(fd);
      return failWith(
          error, failure, Access::Write,
          "The data folder \"" + folder.lexically_normal().string() + "\" cannot be written: " + std::strerror(failure),
          folder.string());
    }
  }
  // The file is truncated so an earlier, longer pid leaves no digits behind. Write failures are
  // ignored: the pid only serves the message another process shows.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) writeAll(fd, pid);
  // The root counts as claimed before the sweep, so a sweep that stops early still leaves the
  // claim standing.
  dataRootLock_ = fd;
  AtomicFileWriter::setUnsyncedFolders({(root / "tmp").string(), (root / "Library/Caches").string()});

  // No other process of ours writes here now: what atomic writes left is
  // the remains of writes that never finished.
  std::error_code failure;
  // An iterator error ends the sweep quietly. Unreadable folders are skipped, and linked folders
  // are not entered.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, failure);
       !failure && it != fs::recursive_directory_iterator(); it.increment(failure)) {
    // is_regular_file follows links, so the is_symlink test keeps a link to a regular file from
    // being removed.
    if (it->is_regular_file(ignored) && !it->is_symlink(ignored) &&
        isTemporaryFileOfAtomicWrite(it->path().filename().string()))
      fs::remove(it->path(), ignored);
  }
  return true;
}

// The name test belongs to the writer, so the sweep matches the names the writer actually makes.
bool NSFileManager::isTemporaryFileOfAtomicWrite(std::string_view name) {
  return AtomicFileWriter::isTemporaryFileName(name);
}

std::string NSFileManager::subdirectory(const char* relative) {
  // dataRoot() takes the lock; the folder is made outside it.
  const fs::path folder = fs::path(dataRoot()) / relative;
  std::error_code error;  // a folder that cannot be made fails its first use
  fs::create_directories(folder, error);
  return folder.string();
}

std::string NSFileManager::documentsDirectory() { return subdirectory("Documents"); }
std::string NSFileManager::temporaryDirectory() { return subdirectory("tmp"); }
std::string NSFileManager::preferencesDirectory() { return subdirectory("Library/Preferences"); }

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
  std::error_code error;
  // An empty path never reaches status and gives a status of type none, so the answer is false and
  // isDirectory false; a status error also reads as nothing there.
  const auto status = path.empty() ? fs::file_status() : fs::status(path, error);
  if (isDirectory) *isDirectory = fs::is_directory(status);
  return fs::exists(status);
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                                          Ref<NSError>* error) {
  std::error_code failure;
  // An empty path is reported as a missing file (ENOENT, code 4) without touching the file system.
  if (path.empty()) return fail(error, ENOENT, Access::Write, "Creating folder", path);
  if (withIntermediateDirectories) {
    fs::create_directories(path, failure);
    // create_directories succeeds without error when the path exists, so a file at the path
    // becomes file_exists (516) only through this directory check.
    if (!failure && !fs::is_directory(path, failure)) failure = std::make_error_code(std::errc::file_exists);
  } else if (!fs::create_directory(path, failure) && !failure) {
    failure = std::make_error_code(std::errc::file_exists);
  }
  return failure ? fail(error, failure, Access::Write, "Creating folder", path) : true;
}

Ref<NSArray> NSFileManager::contentsOfDirectoryAtPath(const std::string& path, Ref<NSError>* error) {
  std::error_code failure;
  std::vector<std::string> names;
  // The iterator never yields "." or "..". An error part way through drops the names gathered so
  // far.
  for (fs::directory_iterator it(path, failure), end; !failure && it != end; it.increment(failure)) {
    names.push_back(it->path().filename().string());
  }
  if (failure) {
    fail(error, failure, Access::Read, "Listing folder", path);
    return nullptr;
  }
  // Names are sorted by the byte order of their text, so the listing does not depend on the file
  // system's order.
  std::sort(names.begin(), names.end());
  std::vector<id> objects;
  objects.reserve(names.size());
  for (auto& name : names) objects.push_back(NSString::stringWithUTF8String(std::move(name)));
  return NSArray::arrayWithObjects(std::move(objects));
}

bool NSFileManager::removeItemAtPath(const std::string& path, Ref<NSError>* error) {
  // Checked first because remove_all on a missing path succeeds and removes nothing, which would
  // hide the missing file.
  if (path.empty() || !occupied(path)) return fail(error, ENOENT, Access::Write, "Removing", path);
  std::error_code failure;
  fs::remove_all(path, failure);
  return failure ? fail(error, failure, Access::Write, "Removing", path) : true;
}

bool NSFileManager::moveItemAtPath(const std::string& from, const std::string& to, Ref<NSError>* error) {
  if (from.empty() || !occupied(from)) return fail(error, ENOENT, Access::Write, "Moving", from);
  // Checked before renaming because rename replaces an existing file at the destination.
  if (to.empty() || occupied(to)) return fail(error, to.empty() ? ENOENT : EEXIST, Access::Write, "Moving to", to);
  std::error_code failure;
  fs::rename(from, to, failure);
  // EXDEV: the two paths are on different file systems. A failed copy has already filled the
  // error. If removing the original then fails, the error names the source and the copy stays at
  // the destination.
  if (failure.value() == EXDEV) {
    // Another file system: copy, then remove the original.
    if (!copyItemAtPath(from, to, error)) return false;
    fs::remove_all(from, failure);
  }
  return failure ? fail(error, failure, Access::Write, "Moving", from) : true;
}

bool NSFileManager::copyItemAtPath(const std::string& from, const std::string& to, Ref<NSError>* error) {
  if (from.empty() || !occupied(from)) return fail(error, ENOENT, Access::Read, "Copying", from);
  if (to.empty() || occupied(to)) return fail(error, to.empty() ? ENOENT : EEXIST, Access::Write, "Copying to", to);
  std::error_code failure;
  // copy_symlinks copies links as links instead of copying what they point to.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
  if (!failure) return true;
  std::error_code ignored;  // nothing was there before: take the partial copy away
  fs::remove_all(to, ignored);
  // The error names the source, with the write codes.
  return fail(error, failure, Access::Write, "Copying", from);
}

// The whole file in one buffer of its size (and NSData::Padding more),
// read once; none when it cannot be read.
Ref<NSData> NSFileManager::contentsAtPath(const std::string& path, std::string* reason) const {
  const auto refuse = [&](std::string why) -> Ref<NSData> {
    if (reason) *reason = std::move(why);
    return nullptr;
  };
  struct stat status {};
  if (path.empty()) return refuse(std::strerror(ENOENT));
  if (::stat(path.c_str(), &status) != 0) return refuse(std::strerror(errno));
  // stat follows links, so a link to a regular file is read; folders, pipes and devices are
  // refused by their mode before any open.
  if (!S_ISREG(status.st_mode)) return refuse(OutsideFile::notRegular(status.st_mode));
  // Without blocking all the same, should the path be swapped for a pipe
  // in between; what was opened is looked at again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(std::strerror(errno));
  std::string bytes;
  // The opened descriptor is checked again. If it is no longer regular, status now holds its mode,
  // and the refusal names that kind of file. If fstat itself fails, status keeps the earlier
  // regular mode and the reason is EINVAL.
  bool read = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  int failure = read ? 0 : EINVAL;
  if (read) {
    // The capacity holds the file's size plus NSData::Padding spare bytes, for the size stat gave.
    bytes.reserve(static_cast<size_t>(status.st_size) + NSData::Padding);
    bytes.resize(static_cast<size_t>(status.st_size));
    // Once the bytes fill the buffer, a read into a small block of its own
    // tells the file's end (the usual case) without growing the buffer; a
    // file that grew meanwhile is read to its end.
    size_t done = 0;
    char probe[4096];
    for (;;) {
      const bool full = done == bytes.size();
      // Example: a 10-byte file fills the buffer with one read; the probe read then returns 0,
      // read is true, and the buffer is cut back to 10.
      const ssize_t got = full ? ::read(fd, probe, sizeof probe) : ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        read = got == 0;
        failure = errno;
        break;
      }
      if (full) {
        bytes.replace(done, 0, probe, static_cast<size_t>(got));
        // Example: a 10-byte file that grew by 100 bytes: the probe's 100 bytes are inserted at
        // 10, giving 110. The buffer then grows by max(55, 4096) to 4206, and the loop reads on
        // into it from offset 110.
        bytes.resize(bytes.size() + std::max<size_t>(bytes.size() / 2, 4096));
      }
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (!read) return refuse(S_ISREG(status.st_mode) ? std::strerror(failure) : OutsideFile::notRegular(status.st_mode));
  return NSData::dataWithBytes(std::move(bytes));
}

bool NSFileManager::createFileAtPath(const std::string& path, const Ref<NSData>& data, Ref<NSError>* error) {
  AtomicFileWriter file(path);
  // A static empty string gives none a valid reference that outlives the write; none writes an
  // empty file.
  static const std::string kNoBytes;
  // Each step runs only if the one before succeeded, so file.error() belongs to whichever step
  // failed.
  if (file.open(0600) && file.write(data ? data->bytes() : kNoBytes) && file.commit()) return true;
  Ref<NSError> failure;
  // The error is built even when the caller asked for none, because FileWriteReports needs its
  // description.
  fail(&failure, file.error(), Access::Write, "Writing", path);
  FileWriteReports::failed(failure->localizedDescription());
  if (error) *error = std::move(failure);
  return false;
}
