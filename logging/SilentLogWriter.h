#pragma once
// The writer the log starts with: every entry is discarded. An entry costs
// the call and the building of its message; nothing is formatted, kept or
// sent.
#include "logging/LogWriter.h"

namespace VXFLog {

class SilentLogWriter final : public LogWriter {
 protected:
  std::string write(LogLevel level, std::string message, const Ref<NSError>& error, const Ref<NSDictionary>& userInfo,
                    const std::source_location& location) override;
};

}  // namespace VXFLog
