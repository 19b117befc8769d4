#pragma once
// Writes each entry to standard error as one line:
//   [LEVEL] file:line function - message[ error: text][ {key=value, ...}]
// Line breaks inside the texts are shown as \n so an entry stays one line.
#include "logging/LogDestination.h"

namespace VXFLog {

class ConsoleLogDestination final : public LogDestination {
 public:
  void write(const LogEntry& entry) override;

  /// The entry's line, ending in a line break.
  static std::string format(const LogEntry& entry);
};

}  // namespace VXFLog
