#pragma once
// Where a logger's entries go. Entries arrive from any thread.
#include "logging/LogEntry.h"

namespace VXFLog {

class LogDestination {
 public:
  LogDestination() = default;
  LogDestination(const LogDestination&) = delete;
  LogDestination& operator=(const LogDestination&) = delete;
  virtual ~LogDestination();

  virtual void write(const LogEntry& entry) = 0;
};

}  // namespace VXFLog
