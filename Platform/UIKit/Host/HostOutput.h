#pragma once
// The output the host writes for its reader (the process's standard
// output): text is held in a buffer and written to the descriptor at each
// flush, or when the buffer is full, and every write is checked. The first
// write that fails (a full disk, /dev/full, a descriptor closed or open for
// reading only, a pipe whose reader left while SIGPIPE is ignored) is kept
// with the system's reason, and the rest of the output is dropped: the
// stream over it goes bad, and the host ends the run with the reason on
// standard error, as cat does. A reader that closes a pipe early ends the
// host by SIGPIPE, as it ends cat.
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>

class HostOutput : public std::streambuf {
 public:
  explicit HostOutput(int descriptor);
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;
  ~HostOutput() override;

  /// Why the output failed, as the system says it ("No space left on
  /// device"); empty while every write succeeded.
  const std::string& error() const { return error_; }
  /// Writes what is held, then asks what a close of the descriptor would
  /// report, leaving it open: a file system that writes only then (over a
  /// network) tells its failures at the close. False when the output
  /// failed, then or before.
  bool finish();

  /// The message for a stream that cannot be written: "cannot write the
  /// output: REASON" with the reason of its HostOutput, or without one for
  /// any other stream.
  static std::string failureOf(const std::ostream& stream);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  static constexpr size_t Capacity = 64 * 1024;
  /// Writes the buffer out and empties it; false once the output failed.
  bool writeHeld();
  /// Writes all of `bytes`; false, with the reason kept, when the system
  /// refuses.
  bool writeAll(const char* bytes, size_t count);

  int descriptor_;
  std::unique_ptr<char[]> buffer_;
  std::string error_;
};
