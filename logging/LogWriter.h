#pragma once
// The five-level logging interface every framework writes its diagnostics to.
//
// Callers pass the message and, when they have them, an error and user info;
// the call site's file, function and line come in by default. Each operation
// hands the message back, so an entry can be written inline.
#include <source_location>
#include <string>

#include "Platform/Runtime/Ref.h"

class NSError;
class NSDictionary;

namespace VXFLog {

enum class LogLevel { Verbose, Debug, Info, Warning, Error };

class LogWriter {
 public:
  LogWriter() = default;
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;
  virtual ~LogWriter();

  /// Upper-case name of a level, as entries show it.
  static const char* levelName(LogLevel level);

  std::string verbose(std::string message, const Ref<NSError>& error = nullptr,
                      const Ref<NSDictionary>& userInfo = nullptr,
                      std::source_location location = std::source_location::current()) {
    return write(LogLevel::Verbose, std::move(message), error, userInfo, location);
  }
  std::string debug(std::string message, const Ref<NSError>& error = nullptr,
                    const Ref<NSDictionary>& userInfo = nullptr,
                    std::source_location location = std::source_location::current()) {
    return write(LogLevel::Debug, std::move(message), error, userInfo, location);
  }
  std::string info(std::string message, const Ref<NSError>& error = nullptr,
                   const Ref<NSDictionary>& userInfo = nullptr,
                   std::source_location location = std::source_location::current()) {
    return write(LogLevel::Info, std::move(message), error, userInfo, location);
  }
  std::string warning(std::string message, const Ref<NSError>& error = nullptr,
                      const Ref<NSDictionary>& userInfo = nullptr,
                      std::source_location location = std::source_location::current()) {
    return write(LogLevel::Warning, std::move(message), error, userInfo, location);
  }
  std::string error(std::string message, const Ref<NSError>& error = nullptr,
                    const Ref<NSDictionary>& userInfo = nullptr,
                    std::source_location location = std::source_location::current()) {
    return write(LogLevel::Error, std::move(message), error, userInfo, location);
  }

 protected:
  /// Handles one entry and returns its message.
  virtual std::string write(LogLevel level, std::string message, const Ref<NSError>& error,
                            const Ref<NSDictionary>& userInfo, const std::source_location& location) = 0;
};

}  // namespace VXFLog
