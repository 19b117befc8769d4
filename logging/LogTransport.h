#pragma once
// Carries formatted entries to the log server, one line at a time. A
// transport is used from one thread at a time.
#include <string>

namespace VXFLog {

class LogTransport {
 public:
  LogTransport() = default;
  LogTransport(const LogTransport&) = delete;
  LogTransport& operator=(const LogTransport&) = delete;
  virtual ~LogTransport();

  /// Sends one line (without its line break); false when it was not
  /// delivered.
  virtual bool send(const std::string& line) = 0;
};

}  // namespace VXFLog
