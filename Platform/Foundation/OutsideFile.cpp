/*
 * Reads files named by a path or given as a descriptor, with a cap on the bytes read; errors come
 * back as text instead of being thrown. open accepts only regular files, and checks the kind both
 * before and after opening. openStream also accepts pipes and devices and refuses only folders.
 * Each OutsideFile owns one descriptor, and read closes it at end of file, on an error, or when
 * more than maxBytes arrive. contents and rest gather everything left into one string.
 */
#include "Platform/Foundation/OutsideFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

/// What a file of this mode is, when it is not a regular file.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string tooLarge(uint64_t maxBytes) { return "it is larger than " + OutsideFile::sizeText(maxBytes); }

}  // namespace

std::string OutsideFile::notRegular(unsigned mode) {
  return std::string("it is ") + kindOf(static_cast<mode_t>(mode)) + ", not a regular file";
}

std::string OutsideFile::sizeText(uint64_t bytes) {
  // Uses the largest unit that divides exactly. For example, 3145728 gives "3 MiB", while 1536
  // gives "1536 bytes", since it is not a whole number of KiB.
  if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (uint64_t{1} << 10) && bytes % (uint64_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::optional<OutsideFile> OutsideFile::open(const std::string& path, uint64_t maxBytes, std::string& error) {
  // Looked at before it is opened: opening a device may already act, and
  // opening a pipe waits for its writer.
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &status) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    error = notRegular(status.st_mode);
    return std::nullopt;
  }
  // Without blocking all the same, should the path be swapped for a pipe
  // in between; what was opened is checked again.
  int descriptor;
  // Retried when a signal interrupts the call.
  do descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    // If fstat itself failed, status still holds the earlier stat of a regular file, so errno is
    // reported; otherwise the newly seen kind is.
    error = S_ISREG(status.st_mode) ? std::strerror(errno) : notRegular(status.st_mode);
    ::close(descriptor);
    return std::nullopt;
  }
  // The size is checked at open, so an oversized file fails before any read. read checks again in
  // case the file grows.
  if (static_cast<uint64_t>(status.st_size) > maxBytes) {
    error = tooLarge(maxBytes);
    ::close(descriptor);
    return std::nullopt;
  }
  return OutsideFile(descriptor, maxBytes, static_cast<uint64_t>(status.st_size));
}

std::optional<std::string> OutsideFile::contents(const std::string& path, uint64_t maxBytes, std::string& error) {
  std::optional<OutsideFile> file = open(path, maxBytes, error);
  if (!file) return std::nullopt;
  // rest closes the descriptor once it reaches end of file.
  return file->rest(error);
}

std::optional<OutsideFile> OutsideFile::openStream(const std::string& path, uint64_t maxBytes, std::string& error) {
  int descriptor;
  // Without O_NONBLOCK, so opening a named pipe waits for its writer and reads block.
  do descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<OutsideFile> file = streamOf(descriptor, maxBytes, error);
  if (!file) ::close(descriptor);
  return file;
}

std::optional<OutsideFile> OutsideFile::openStream(int descriptor, uint64_t maxBytes, std::string& error) {
  // Works on a duplicate with close-on-exec set, so the caller's descriptor stays open and stays
  // the caller's to close.
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<OutsideFile> file = streamOf(copy, maxBytes, error);
  if (!file) ::close(copy);
  return file;
}

std::optional<OutsideFile> OutsideFile::streamOf(int descriptor, uint64_t maxBytes, std::string& error) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // A folder opens, and would read as nothing (or fail on the first read).
  if (S_ISDIR(status.st_mode)) {
    error = "it is a folder";
    return std::nullopt;
  }
  const bool regular = S_ISREG(status.st_mode);
  // Only a regular file's size is known ahead; pipes and devices are held to the cap while they
  // are read.
  if (regular && static_cast<uint64_t>(status.st_size) > maxBytes) {
    error = tooLarge(maxBytes);
    return std::nullopt;
  }
  // Size 0 for streams, so rest reserves nothing for them.
  return OutsideFile(descriptor, maxBytes, regular ? static_cast<uint64_t>(status.st_size) : 0, regular);
}

std::optional<std::string> OutsideFile::rest(std::string& error) {
  std::string bytes;
  // Reserves what the size seen at open leaves unread. For example, size 100 with 40 bytes read
  // reserves 60.
  bytes.reserve(static_cast<size_t>(size_ > read_ ? size_ - read_ : 0));
  char buffer[64 * 1024];
  while (const size_t count = read(buffer, sizeof buffer)) bytes.append(buffer, count);
  if (failed()) {
    error = error_;
    return std::nullopt;
  }
  return bytes;
}

// The moved-from object keeps descriptor -1, so its destructor closes nothing.
OutsideFile::OutsideFile(OutsideFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      maxBytes_(other.maxBytes_),
      size_(other.size_),
      read_(other.read_),
      regular_(other.regular_),
      error_(std::move(other.error_)) {}

OutsideFile& OutsideFile::operator=(OutsideFile&& other) noexcept {
  if (this != &other) {
    // Closes this object's own descriptor before taking the other one.
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
    maxBytes_ = other.maxBytes_;
    size_ = other.size_;
    read_ = other.read_;
    regular_ = other.regular_;
    error_ = std::move(other.error_);
  }
  return *this;
}

OutsideFile::~OutsideFile() { close(); }

void OutsideFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

size_t OutsideFile::read(char* buffer, size_t capacity) {
  if (descriptor_ < 0 || failed() || capacity == 0) return 0;
  // One byte past the cap at most, to tell a file that grew past it.
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(capacity - 1, maxBytes_ - read_) + 1);
  ssize_t count;
  do count = ::read(descriptor_, buffer, wanted);
  while (count < 0 && errno == EINTR);
  if (count < 0) {
    error_ = std::strerror(errno);
    close();
    return 0;
  }
  read_ += static_cast<uint64_t>(count);
  // Any byte past the cap fails the read, and the bytes of this call are not returned.
  if (read_ > maxBytes_) {
    error_ = tooLarge(maxBytes_);
    close();
    return 0;
  }
  // End of file closes the descriptor, so later reads return 0 at once.
  if (count == 0) close();
  return static_cast<size_t>(count);
}
