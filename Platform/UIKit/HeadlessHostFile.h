#pragma once
// A file named by an option of the headless host (the script, a routing
// table, the backend's settings, the address book), read with its open and
// read errors told alike: as a refusal of the option, naming the file and
// the system's reason,
//
//   cannot read the script 'run.txt' given to --script: Input/output error
//
// A refusal is a std::invalid_argument, which the host ends with the status
// of bad options. A file is opened once (a named pipe gives its text once)
// and read in pieces, so one read through to check it holds none of it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "Platform/Foundation/OutsideFile.h"

class HeadlessHostFile {
 public:
  /// Opens `path`, given to `option` as `what` ("the script"): a file of
  /// any kind but a folder (a named pipe or /dev/stdin is read as it
  /// comes; opening a pipe waits for its writer).
  HeadlessHostFile(const std::string& path, std::string what, std::string option);
  /// The same for a file read only as a regular file of at most `maxBytes`
  /// (OutsideFile::open): any other is refused before it is opened.
  HeadlessHostFile(const std::string& path, std::string what, std::string option, uint64_t maxBytes);

  /// The refusal of `path` given to `option` as `what`, for `reason`.
  static std::invalid_argument refusal(const std::string& path, const std::string& what, const std::string& option,
                                       const std::string& reason);

  bool isRegular() const { return file_->isRegular(); }
  /// Reads up to `capacity` bytes into `buffer`; 0 at the end of the file.
  size_t read(char* buffer, size_t capacity);
  /// What is left of the file, to its end.
  std::string rest();
  /// Reads what is left of a regular file without keeping it, to check
  /// that it reads. A named pipe or a device is only opened: its text comes
  /// once, and is for the reader that needs it.
  void checkReads();

 private:
  [[noreturn]] void refuse(const std::string& reason) const;

  std::string path_;
  std::string what_;
  std::string option_;
  std::optional<OutsideFile> file_;
};
