#pragma once
// Turns the silent log into the remote logger, and tells it who uses the
// app. Nothing calls these by default, so logging stays off.
#include <optional>
#include <string>

namespace VXFLog {

class VXFLogHelper {
 public:
  VXFLogHelper() = delete;

  /// Makes the shared remote logger the log, configures it for the log
  /// server at logstashHost and sets it up. Every entry then carries
  /// {"environment": environment}.
  static void setupRemoteLogging(const std::string& logstashHost, bool enableConsoleLogging, bool enableCloudLogging,
                                 const std::string& environment);

  /// Records the user with the log: "userId" in the default user info (none
  /// removes it) and the first remote destination's user identification
  /// (none clears it). Does nothing while the log is not a remote logger.
  static void setupForLog(const std::optional<std::string>& currentUserId);
};

}  // namespace VXFLog
