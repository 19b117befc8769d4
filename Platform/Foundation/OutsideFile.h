#pragma once
// A file that comes from outside the app (the user's address book, an
// image picked or scanned, an animation file, a permission's answer kept
// in the data folder), read with bounds set before
// the first byte:
//
// - regular files only: a folder, a named pipe, a device or a socket is
//   refused with a message that says which it is, and is never opened, so
//   a pipe without a writer cannot block and a device cannot stream for
//   ever;
// - at most a cap of bytes, which each kind of file sets (below): a larger
//   file is refused before it is read, and a file that grows past the cap
//   while it is read fails the read.
//
// Errors say why, for the caller to tell with the file's name and role:
// "it is a device, not a regular file", "it is larger than 20 MiB".
//
// A file the user names on the command line (a script, a settings file)
// may instead be opened as a stream (openStream): of any kind but a
// folder, read as it comes, within its cap all the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class OutsideFile {
 public:
  /// The caps of the kinds read.
  /// An animation: as much as an animation fetched from the web may have.
  static constexpr uint64_t MaxAnimationBytes = uint64_t{20} << 20;
  /// An image file: well above a camera's photo, below what would make the
  /// largest image the decoder accepts (8192 × 8192 pixels) uncompressed.
  static constexpr uint64_t MaxImageBytes = uint64_t{64} << 20;
  /// One address book file: read in pieces, never held whole, so the cap
  /// bounds the time a read takes (a second or two), not the memory.
  static constexpr uint64_t MaxAddressBookBytes = uint64_t{512} << 20;
  /// A text the user gives the host (a script, a routing table, settings,
  /// standard input): held whole, or line by line as it comes; far above
  /// anything written by hand, and room for a script line that carries a
  /// value past the database's 16 MB write limit, which the database then
  /// refuses with its own reason.
  static constexpr uint64_t MaxHostTextBytes = uint64_t{64} << 20;
  /// A permission's kept answer in the data folder: one word, at the
  /// longest "authorized" or "restricted" (10 bytes, 11 with the line end
  /// it is stored with). 64 leaves room for another system's line end and
  /// the blanks a hand edit may leave; a longer file holds no answer.
  static constexpr uint64_t MaxPermissionAnswerBytes = 64;

  /// Opens `path` to read at most `maxBytes`; none, with `error` saying
  /// why, when it is not a regular file, is larger, or cannot be opened.
  static std::optional<OutsideFile> open(const std::string& path, uint64_t maxBytes, std::string& error);
  /// The whole file, read the same way; none with `error` saying why.
  static std::optional<std::string> contents(const std::string& path, uint64_t maxBytes, std::string& error);
  /// Opens `path` to read it as a stream, at most `maxBytes`: a regular
  /// file, a named pipe (opening it waits for its writer), a terminal or
  /// another device. None, with `error` saying why, when it is a folder, a
  /// regular file larger than the cap, or cannot be opened.
  static std::optional<OutsideFile> openStream(const std::string& path, uint64_t maxBytes, std::string& error);
  /// The same for a descriptor already open (standard input), read through
  /// a copy of it.
  static std::optional<OutsideFile> openStream(int descriptor, uint64_t maxBytes, std::string& error);
  /// What is left of the file, read to its end; none with `error` saying
  /// why when a read fails.
  std::optional<std::string> rest(std::string& error);

  OutsideFile(OutsideFile&& other) noexcept;
  OutsideFile& operator=(OutsideFile&& other) noexcept;
  OutsideFile(const OutsideFile&) = delete;
  OutsideFile& operator=(const OutsideFile&) = delete;
  ~OutsideFile();

  /// Reads up to `capacity` bytes into `buffer`; 0 at the end of the file,
  /// and once the read has failed (failed() then says so).
  size_t read(char* buffer, size_t capacity);
  bool failed() const { return !error_.empty(); }
  /// Why the read failed: the file grew past the cap, or the system
  /// refused to read.
  const std::string& error() const { return error_; }
  /// The file's size when it was opened.
  uint64_t size() const { return size_; }
  /// Whether it is a regular file (a stream may be a pipe or a device).
  bool isRegular() const { return regular_; }

  /// "20 MiB", "512 KiB", "100 bytes".
  static std::string sizeText(uint64_t bytes);
  /// Why a file of that mode (stat's st_mode), not a regular file, is not
  /// read: "it is a named pipe, not a regular file".
  static std::string notRegular(unsigned mode);

 private:
  OutsideFile(int descriptor, uint64_t maxBytes, uint64_t size, bool regular = true)
      : descriptor_(descriptor), maxBytes_(maxBytes), size_(size), regular_(regular) {}
  void close();
  /// A stream over an open descriptor, which it takes; none, leaving the
  /// descriptor to the caller, for a folder or a regular file over the cap.
  static std::optional<OutsideFile> streamOf(int descriptor, uint64_t maxBytes, std::string& error);

  int descriptor_ = -1;
  uint64_t maxBytes_ = 0;
  uint64_t size_ = 0;
  uint64_t read_ = 0;
  bool regular_ = true;
  std::string error_;
};
