/*
 * Saves bytes, or a copy of a file, at a path a person named. A Save object first finds where the
 * bytes go, following symbolic links. It then sends them either through an AtomicFileWriter for a
 * regular or missing file, or straight to an existing device or pipe. Calls run in order:
 * construct, write any number of times, then finish; every failure throws std::runtime_error
 * naming the target as given.
 */
#include "Platform/UIKit/Host/HostFileSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Platform/Foundation/AtomicFileWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 1 << 16;

std::string quotedPath(const std::string& path) { return "'" + path + "'"; }

[[noreturn]] void cannotSave(const std::string& target, int error) {
  // An error number of zero falls back to EIO, so the message always gives a system reason.
  throw std::runtime_error("cannot save to " + quotedPath(target) + ": " + std::strerror(error ? error : EIO));
}

/// Where the bytes go: the file a symbolic link at `target` leads to (made
/// when it is not there yet), else `target` itself.
fs::path destinationOf(const std::string& target) {
  constexpr int kMaximumLinks = 40;  // as the system follows them
  fs::path path = target;
  std::error_code error;
  // At most 40 links are followed; a loop of links stops there and leaves the last path reached. A
  // failed status or read also stops the walk at the current path.
  for (int link = 0; link < kMaximumLinks && fs::is_symlink(fs::symlink_status(path, error)); ++link) {
    const fs::path next = fs::read_symlink(path, error);
    if (error) break;
    // Relative link text counts from the link's own folder: a link /a/b reading "c" leads to /a/c.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

/// One save: opened, fed, then finished; a failure throws and leaves a
/// regular file at the target untouched.
class Save {
 public:
  // file_ is built from destination_, which works only because destination_ is declared before
  // file_.
  explicit Save(const std::string& target) : target_(target), destination_(destinationOf(target)), file_(destination_) {
    std::error_code error;
    const fs::file_status status = fs::status(destination_, error);
    if (fs::is_directory(status)) cannotSave(target_, EISDIR);
    // A path that is missing, or whose status cannot be read, counts as not existing and goes
    // through the atomic writer.
    direct_ = fs::exists(status) && !fs::is_regular_file(status);
    if (direct_) {
      fd_ = ::open(destination_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) cannotSave(target_, errno);
    } else if (!file_.open()) {
      cannotSave(target_, file_.error());
    }
  }
  ~Save() {
    if (fd_ >= 0) ::close(fd_);
  }
  Save(const Save&) = delete;
  Save& operator=(const Save&) = delete;

  void write(std::string_view bytes) {
    if (!direct_) {
      if (!file_.write(bytes)) cannotSave(target_, file_.error());
      return;
    }
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) cannotSave(target_, errno);
      // A short write keeps the rest of the view, and the loop sends it on the next pass.
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

  void finish() {
    if (!direct_) {
      if (!file_.commit()) cannotSave(target_, file_.error());
      return;
    }
    // fd_ is cleared before the close, so the destructor never closes it a second time, even when
    // this close fails and throws.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) cannotSave(target_, errno);
  }

 private:
  std::string target_;
  fs::path destination_;
  AtomicFileWriter file_;
  bool direct_ = false;
  int fd_ = -1;
};

}  // namespace

void HostFileSave::copyFile(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    throw std::runtime_error("cannot read the shared file " + quotedPath(source) + ": " + std::strerror(errno));
  try {
    Save save(target);
    std::string chunk(kChunk, '\0');
    for (;;) {
      const ssize_t got = ::read(in, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0)
        throw std::runtime_error("cannot read the shared file " + quotedPath(source) + ": " + std::strerror(errno));
      // A read of zero bytes is the end of the source.
      if (got == 0) break;
      save.write(std::string_view(chunk.data(), static_cast<size_t>(got)));
    }
    save.finish();
  } catch (...) {
    ::close(in);
    // The input is closed before the error moves on; the Save has already been destroyed by this
    // point.
    throw;
  }
  ::close(in);
}

void HostFileSave::writeBytes(std::string_view bytes, const std::string& target) {
  Save save(target);
  save.write(bytes);
  save.finish();
}
