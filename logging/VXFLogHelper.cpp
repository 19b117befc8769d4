/*
 * Installs the shared remote logger as the program's log with fixed connection settings, and later
 * attaches the current user's id to it. setupForLog acts only while the log is a remote logger, as
 * setupRemoteLogging makes it.
 */
#include "logging/VXFLogHelper.h"

#include "logging/Log.h"
#include "logging/RemoteLogDestination.h"
#include "logging/RemoteLogger.h"

namespace VXFLog {

// The logger becomes the log first. Its settings and default user info are applied next, and setup
// runs last, once all of them are in place.
void VXFLogHelper::setupRemoteLogging(const std::string& logstashHost, bool enableConsoleLogging,
                                      bool enableCloudLogging, const std::string& environment) {
  const Ref<RemoteLogger> logger = RemoteLogger::shared();
  setLog(logger);

  RemoteLogger::Settings settings;
  settings.host = logstashHost;
  settings.port = 5010;
  settings.connectionTimeout = 5.0;
  // Never accept a server whose certificate is not trusted: entries carry
  // user identification and must only reach the real server.
  settings.allowUntrustedServer = false;
  // Entries go to the server and, when enabled, to the console and the cloud; nothing is written
  // to a file.
  settings.enableFileLogging = false;
  settings.enableConsoleLogging = enableConsoleLogging;
  settings.enableCloudLogging = enableCloudLogging;
  logger->setSettings(std::move(settings));
  logger->setDefaultUserInfo(RemoteLogger::UserInfo{{"environment", environment}});

  logger->setup();
}

void VXFLogHelper::setupForLog(const std::optional<std::string>& currentUserId) {
  const auto logger = std::dynamic_pointer_cast<RemoteLogger>(log());
  // The cast yields null when the current log is some other kind, and then nothing changes.
  if (!logger) return;
  logger->setDefaultUserInfoValue("userId", currentUserId);
  for (const auto& destination : logger->destinations()) {
    if (auto remote = std::dynamic_pointer_cast<RemoteLogDestination>(destination)) {
      // Only the first remote destination found is updated. An absent user id sets an empty
      // identification.
      remote->setUserIdentification(currentUserId.value_or(""));
      return;
    }
  }
}

}  // namespace VXFLog
