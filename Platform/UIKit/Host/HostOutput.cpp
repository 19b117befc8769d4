#include "Platform/UIKit/Host/HostOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

HostOutput::HostOutput(int descriptor)
    : descriptor_(descriptor), buffer_(std::make_unique_for_overwrite<char[]>(Capacity)) {
  setp(buffer_.get(), buffer_.get() + Capacity);
}

HostOutput::~HostOutput() { writeHeld(); }

bool HostOutput::writeAll(const char* bytes, size_t count) {
  while (count > 0 && error_.empty()) {
    const ssize_t written = ::write(descriptor_, bytes, count);
    if (written < 0) {
      // A descriptor its owner made non-blocking (a pipe shared with a
      // parent) takes the rest once its reader has made room.
      if (errno == EAGAIN) {
        pollfd ready{descriptor_, POLLOUT, 0};
        ::poll(&ready, 1, -1);
      } else if (errno != EINTR) {
        error_ = std::strerror(errno);
      }
      continue;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return error_.empty();
}

bool HostOutput::writeHeld() {
  const bool written = writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
  // Once a write failed, what comes after is dropped: the reader gets a
  // cut output, never one with a hole in it.
  setp(buffer_.get(), buffer_.get() + Capacity);
  return written;
}

HostOutput::int_type HostOutput::overflow(int_type c) {
  if (!writeHeld()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize HostOutput::xsputn(const char* bytes, std::streamsize count) {
  const auto size = static_cast<size_t>(count);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), bytes, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // A text larger than the room left goes out at once, after what is held.
  if (!writeHeld() || !writeAll(bytes, size)) return 0;
  return count;
}

int HostOutput::sync() { return writeHeld() ? 0 : -1; }

bool HostOutput::finish() {
  if (!writeHeld()) return false;
  // A copy of the descriptor, closed: the close reports what a close of
  // the descriptor itself would, and the descriptor stays open, so that no
  // file opened later can take its number.
  const int copy = ::dup(descriptor_);
  if (copy < 0) return true;  // nothing to ask with; every write succeeded
  if (::close(copy) != 0 && errno != EINTR) error_ = std::strerror(errno);
  return error_.empty();
}

std::string HostOutput::failureOf(const std::ostream& stream) {
  if (const auto* output = dynamic_cast<const HostOutput*>(stream.rdbuf()); output && !output->error().empty())
    return "cannot write the output: " + output->error();
  return "cannot write the output";
}
