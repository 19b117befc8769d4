/*
 * Writes bytes to a file through an in-memory buffer, either straight into a file opened with
 * fopen or, for an atomic stream, through an AtomicFileWriter that replaces the file at the path
 * only on commit. A factory sets the path and mode. open() picks the backend. write() appends to
 * the buffer and flushes it once it reaches BufferSize. close() flushes the rest and finishes the
 * file. Every failure goes through fail(), which sets the error status, keeps an NSError with the
 * POSIX code and hands its message to FileWriteReports; from then on write answers -1.
 */
#include "Platform/Foundation/NSOutputStream.h"

#include <cerrno>
#include <cstring>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/FileWriteReports.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {
// 65536 bytes: both the buffer's reserved capacity and the size at which write pushes the buffer
// out.
constexpr size_t BufferSize = 1 << 16;
}

// A stream dropped while open is closed. What the closing would report has
// no reader left, and a destructor must not throw.
NSOutputStream::~NSOutputStream() {
  try {
    close();
  } catch (...) {}
}

void NSOutputStream::initToFileAtPath(std::string path, bool append) {
  path_ = std::move(path);
  append_ = append;
}

Ref<NSOutputStream> NSOutputStream::outputStreamToFileAtPath(std::string path, bool append) {
  auto stream = std::make_shared<NSOutputStream>();
  stream->initToFileAtPath(std::move(path), append);
  return stream;
}

Ref<NSOutputStream> NSOutputStream::outputStreamToFileAtPathAtomically(std::string path) {
  auto stream = outputStreamToFileAtPath(std::move(path), false);
  stream->atomically_ = true;
  return stream;
}

void NSOutputStream::fail(const std::string& action) {
  // The atomic writer's own error code wins when it has one; otherwise errno, which open, flush
  // and close set to 0 just before the call that can fail.
  const int code = atomic_ && atomic_->error() ? atomic_->error() : errno;
  status_ = NSStreamStatusError;
  auto userInfo = NSDictionary::dictionaryWithObjectsForKeys(
      {NSString::stringWithUTF8String(action + " " + path_ + ": " + std::strerror(code))},
      {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
  error_ = NSError::errorWithDomain("NSPOSIXErrorDomain", code, userInfo);
  FileWriteReports::failed(error_->localizedDescription());
}

void NSOutputStream::open() {
  // A stream opens once: calling open on an open, closed or failed stream does nothing.
  if (status_ != NSStreamStatusNotOpen) return;
  errno = 0;
  if (atomically_) {
    atomic_ = std::make_unique<AtomicFileWriter>(path_);
    if (!atomic_->open()) return fail("cannot open");
  } else {
    // "ab" keeps the file's bytes and writes after them; "wb" truncates it.
    file_ = std::fopen(path_.c_str(), append_ ? "ab" : "wb");
    if (!file_) return fail("cannot open");
  }
  buffer_.reserve(BufferSize);
  status_ = NSStreamStatusOpen;
}

bool NSOutputStream::flush() {
  if (buffer_.empty()) return true;
  errno = 0;
  // A short fwrite counts as a failure; the buffer is then kept, not cleared.
  if (atomic_ ? !atomic_->write(buffer_) : std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    fail("cannot write to");
    return false;
  }
  buffer_.clear();
  return true;
}

NSInteger NSOutputStream::write(const uint8_t* bytes, NSUInteger length) {
  // After a failure the status is Error, so this and every later write answers -1.
  if (status_ != NSStreamStatusOpen) return -1;
  buffer_.append(reinterpret_cast<const char*>(bytes), length);
  // Small writes only fill memory and report their full length, so a disk error shows at a later
  // write or at close.
  if (buffer_.size() >= BufferSize && !flush()) return -1;
  return static_cast<NSInteger>(length);
}

void NSOutputStream::close() {
  if (atomic_) {
    // Only a stream still open is flushed; a failed or never-opened stream commits nothing.
    const bool written = status_ == NSStreamStatusOpen && flush();
    errno = 0;
    if (written && !atomic_->commit()) fail("cannot finish writing");
    atomic_.reset();  // after a failure: takes the temporary file away
    buffer_.clear();
    if (status_ == NSStreamStatusOpen) status_ = NSStreamStatusClosed;
    return;
  }
  // Plain stream never opened, or its fopen failed.
  if (!file_) {
    if (status_ == NSStreamStatusOpen) status_ = NSStreamStatusClosed;
    return;
  }
  const bool written = status_ == NSStreamStatusOpen && flush();
  errno = 0;
  // fclose runs even when the flush failed, so the handle is always released.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && !closed) fail("cannot finish writing");
  if (status_ == NSStreamStatusOpen) status_ = NSStreamStatusClosed;
}

void NSOutputStream::discard() {
  // For a plain stream, discard is close, so buffered bytes are still written.
  if (!atomic_) return close();
  atomic_.reset();
  buffer_.clear();
  if (status_ == NSStreamStatusOpen) status_ = NSStreamStatusClosed;
}

void NSOutputStream::declareRuntimeFace(objc::ClassDeclaration<NSOutputStream>& d) {
  using S = NSOutputStream;
  d.method(
      "initToFileAtPath:append:", +[](S* stream, std::string path, bool append) -> id {
        stream->initToFileAtPath(std::move(path), append);
        return stream->self();
      });
  d.method("open", &S::open);
  d.method("close", &S::close);
  d.method(
      "write:maxLength:", +[](S* stream, Ref<NSData> data, NSUInteger length) -> NSInteger {
        // A null data object writes nothing; substr clamps a length past the data's end to the
        // bytes there are.
        const std::string_view bytes = data ? std::string_view(data->bytes()) : std::string_view();
        return stream->write(bytes.substr(0, length));
      });
  d.method("streamStatus", &S::streamStatus);
  d.method("streamError", &S::streamError);
}
