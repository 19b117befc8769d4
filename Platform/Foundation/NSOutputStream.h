#pragma once
// A stream of bytes into a file, buffered. Made with a path, opened
// before the first write; a write answers the bytes taken, or -1 once the
// stream has failed (streamError then says why). Closing (and releasing)
// writes out what is buffered; a failure then shows in streamError too.
//
// A stream made atomically writes to a temporary file beside its path
// (AtomicFileWriter): closing makes that file the file at the path only
// when every byte is stored; after a failure, or discard(), the file at
// the path is as it was and no temporary file remains.
//
// Runtime: "NSOutputStream" with initToFileAtPath:append:, open, close,
// write:maxLength: (a data object and a length), streamStatus, streamError.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/RuntimeEnum.h"

class NSError;

enum NSStreamStatus : NSUInteger {
  NSStreamStatusNotOpen = 0,
  NSStreamStatusOpen = 2,
  NSStreamStatusClosed = 6,
  NSStreamStatusError = 7,
};
VX_RUNTIME_ENUM_OPEN(NSStreamStatus);

class NSOutputStream : public NSObject {
  VX_OBJECT(NSOutputStream, NSObject)
 public:
  NSOutputStream() = default;
  ~NSOutputStream() override;

  /// Second phase: the file and whether writes go after what it holds.
  void initToFileAtPath(std::string path, bool append);
  static Ref<NSOutputStream> outputStreamToFileAtPath(std::string path, bool append);
  /// A stream that replaces the file at the path only once closed with
  /// everything stored.
  static Ref<NSOutputStream> outputStreamToFileAtPathAtomically(std::string path);

  void open();
  NSInteger write(const uint8_t* bytes, NSUInteger length);
  NSInteger write(std::string_view bytes) {
    return write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  void close();
  /// Ends the stream keeping nothing of what it wrote: an atomic stream
  /// leaves the file at its path untouched. (A plain stream just closes.)
  void discard();

  NSStreamStatus streamStatus() const { return status_; }
  const Ref<NSError>& streamError() const { return error_; }
  const std::string& path() const { return path_; }

  static void declareRuntimeFace(objc::ClassDeclaration<NSOutputStream>& d);

 private:
  void fail(const std::string& action);
  bool flush();

  std::string path_;
  bool append_ = false;
  bool atomically_ = false;
  std::FILE* file_ = nullptr;
  std::unique_ptr<AtomicFileWriter> atomic_;
  std::string buffer_;
  NSStreamStatus status_ = NSStreamStatusNotOpen;
  Ref<NSError> error_;
};
