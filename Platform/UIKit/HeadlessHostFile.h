#pragma once
// A file named by an option of the headless host (the script, a routing
// table, the backend's settings, the address book), or the script on
// standard input, read with its open and read errors told alike: as a
// refusal of the option, naming the file and the system's reason,
//
//   cannot read the script 'run.txt' given to --script: Input/output error
//   cannot read the script from standard input: it is larger than 64 MiB
//
// A refusal is a std::invalid_argument, which the host ends with the status
// of bad options. A file is opened once (a named pipe gives its text once)
// and read in pieces, never past its cap: a file that grows past it (a
// device that streams for ever) is refused. Its first bytes follow the one
// rule of text files (ByteOrderMark): a UTF-8 byte-order mark is passed
// over, and a UTF-16 or UTF-32 one refuses the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "Platform/Foundation/OutsideFile.h"

class HeadlessHostFile {
 public:
  /// Which files are read: any kind but a folder (a named pipe or a device
  /// is read as it comes; opening a pipe waits for its writer), or regular
  /// files only (OutsideFile::open: any other is refused before it is
  /// opened).
  enum class Kinds { streams, regularOnly };

  /// Opens `path`, given to `option` as `what` ("the script"), to read at
  /// most `maxBytes`.
  HeadlessHostFile(const std::string& path, std::string what, std::string option,
                   uint64_t maxBytes = OutsideFile::MaxHostTextBytes, Kinds kinds = Kinds::streams);
  /// The script on the process's standard input, read as it comes; a
  /// standard input closed when the process started is refused ("it is
  /// closed", StandardDescriptors).
  static HeadlessHostFile standardInput(uint64_t maxBytes = OutsideFile::MaxHostTextBytes);

  /// The refusal of `path` given to `option` as `what`, for `reason`.
  static std::invalid_argument refusal(const std::string& path, const std::string& what, const std::string& option,
                                       const std::string& reason);

  /// The whole text of the file `option` names, read once: a later call
  /// for the same option and path answers the text read first without
  /// opening the file again, for an option that is checked when it is
  /// given and read again by a library loaded later (a named pipe gives
  /// its text once).
  static std::string textOnce(const std::string& path, const std::string& what, const std::string& option,
                              uint64_t maxBytes = OutsideFile::MaxHostTextBytes);

  bool isRegular() const { return file_->isRegular(); }
  /// Reads up to `capacity` bytes (at least ByteOrderMark::MaxLength) into
  /// `buffer`; 0 at the end of the file.
  size_t read(char* buffer, size_t capacity);
  /// What is left of the file, to its end.
  std::string rest();
  /// Reads what is left of a regular file without keeping it, to check
  /// that it reads. A named pipe or a device is only opened: its text comes
  /// once, and is for the reader that needs it.
  void checkReads();

 private:
  struct Named {
    std::string path;
    std::string what;
    std::string option;
  };
  explicit HeadlessHostFile(Named named)
      : path_(std::move(named.path)), what_(std::move(named.what)), option_(std::move(named.option)) {}
  [[noreturn]] void refuse(const std::string& reason) const;
  /// A read of the file, refused when it fails.
  size_t readSome(char* buffer, size_t capacity);

  std::string path_;
  std::string what_;
  std::string option_;
  std::optional<OutsideFile> file_;
  /// Whether the first bytes were read (and their mark decided).
  bool started_ = false;
};
