#pragma once
// One entry as the destinations of a logger receive it: everything is
// already text, so a destination only lays it out.
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "logging/LogWriter.h"

namespace VXFLog {

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string message;
  /// The call site's file name without its folders.
  std::string file;
  std::string function;
  unsigned line = 0;
  /// Description of the error passed with the entry.
  std::optional<std::string> error;
  /// The logger's default user info with the entry's own on top.
  std::map<std::string, std::string> userInfo;
  std::chrono::system_clock::time_point time;
};

}  // namespace VXFLog
