/*
 * Fans each log entry out to the configured destinations. Settings, default user info and the
 * transport factory are kept under one mutex, and setup() turns them into an immutable destination
 * list. write() takes a snapshot of that list and writes to each destination outside the lock. The
 * shared instance empties its destinations at exit, so queued remote lines are sent first.
 */
#include "logging/RemoteLogger.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "logging/ConsoleLogDestination.h"
#include "logging/RemoteLogDestination.h"
#include "logging/TlsLogTransport.h"

namespace VXFLog {
namespace {

// Keeps what follows the last slash: /a/b/c.cpp gives c.cpp, and a path with no slash is kept
// whole.
std::string fileName(const char* path) {
  const std::string_view text(path);
  const size_t slash = text.find_last_of('/');
  return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

}  // namespace

Ref<RemoteLogger> RemoteLogger::shared() {
  // The TLS library is set up before the logger and the logger lets go of
  // its destinations first thing at exit, so queued lines are still sent and
  // connections closed while the library is there.
  static const Ref<RemoteLogger> logger = [] {
    TlsLogTransport::initialiseLibrary();
    return std::make_shared<RemoteLogger>();
  }();
  // These handlers are registered after the logger is made, so they run before its static
  // destructor; emptying the list destroys each remote destination, and that destructor sends what
  // is still queued.
  [[maybe_unused]] static const int closesAtExit =
      std::atexit([] { logger->replaceDestinations(std::make_shared<const Destinations>()); });
  // The same when the process ends without tearing down (Runtime/ProcessExit.h).
  [[maybe_unused]] static const int closesAtQuickExit =
      std::at_quick_exit([] { logger->replaceDestinations(std::make_shared<const Destinations>()); });
  return logger;
}

RemoteLogger::RemoteLogger()
    : transportFactory_([](const Settings& settings) -> std::unique_ptr<LogTransport> {
        // Converts seconds to milliseconds, truncating: the default 5.0 gives 5000 ms.
        const auto timeout = std::chrono::milliseconds(static_cast<long long>(settings.connectionTimeout * 1000.0));
        return std::make_unique<TlsLogTransport>(settings.host, settings.port, timeout);
      }),
      destinations_(std::make_shared<const Destinations>()) {}

RemoteLogger::Settings RemoteLogger::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void RemoteLogger::setSettings(Settings settings) {
  std::lock_guard lock(mutex_);
  settings_ = std::move(settings);
}

std::optional<RemoteLogger::UserInfo> RemoteLogger::defaultUserInfo() const {
  std::lock_guard lock(mutex_);
  return defaultUserInfo_;
}

void RemoteLogger::setDefaultUserInfo(std::optional<UserInfo> userInfo) {
  std::lock_guard lock(mutex_);
  defaultUserInfo_ = std::move(userInfo);
}

void RemoteLogger::setDefaultUserInfoValue(const std::string& key, const std::optional<std::string>& value) {
  std::lock_guard lock(mutex_);
  if (!defaultUserInfo_) return;
  if (value) (*defaultUserInfo_)[key] = *value;
  else defaultUserInfo_->erase(key);
}

void RemoteLogger::setTransportFactory(TransportFactory factory) {
  std::lock_guard lock(mutex_);
  transportFactory_ = std::move(factory);
}

// Settings and factory are copied under the lock, and the destinations are built outside it; the
// two refused flags only print a warning, on every call.
void RemoteLogger::setup() {
  Settings settings;
  TransportFactory factory;
  {
    std::lock_guard lock(mutex_);
    settings = settings_;
    factory = transportFactory_;
  }
  if (settings.allowUntrustedServer)
    std::fputs("VXFLog: untrusted log servers are never accepted; certificates are verified\n", stderr);
  if (settings.enableFileLogging)
    std::fputs("VXFLog: logging to a file is not available; entries are not written to a file\n", stderr);

  auto destinations = std::make_shared<Destinations>();
  if (settings.enableConsoleLogging) destinations->push_back(std::make_shared<ConsoleLogDestination>());
  // With neither console nor cloud logging on, the list is empty and write() returns each message
  // without building an entry.
  if (settings.enableCloudLogging) destinations->push_back(std::make_shared<RemoteLogDestination>(factory(settings)));

  replaceDestinations(std::move(destinations));
}

void RemoteLogger::replaceDestinations(std::shared_ptr<const Destinations> destinations) {
  // The earlier destinations finish (and send what they queued) when they
  // leave this function, outside the lock, so writers are not held up.
  std::lock_guard lock(mutex_);
  // After the swap the parameter holds the old list, which is released after the lock; a writer
  // still holding a snapshot keeps those destinations alive until it finishes.
  destinations_.swap(destinations);
}

RemoteLogger::Destinations RemoteLogger::destinations() const {
  std::lock_guard lock(mutex_);
  // Returns a copy of the list, so later replacements do not change it.
  return *destinations_;
}

std::string RemoteLogger::write(LogLevel level, std::string message, const Ref<NSError>& error,
                                const Ref<NSDictionary>& userInfo, const std::source_location& location) {
  std::shared_ptr<const Destinations> destinations;
  LogEntry entry;
  {
    std::lock_guard lock(mutex_);
    if (destinations_->empty()) return message;
    // The shared snapshot lets setup() replace the list while this entry is being written.
    destinations = destinations_;
    if (defaultUserInfo_) entry.userInfo = *defaultUserInfo_;
  }
  entry.level = level;
  entry.message = std::move(message);
  entry.file = fileName(location.file_name());
  entry.function = location.function_name();
  entry.line = location.line();
  if (error) entry.error = error->description();
  entry.time = std::chrono::system_clock::now();
  if (userInfo) {
    for (const auto& item : *userInfo)
      entry.userInfo[item.keyText ? *item.keyText : item.key->description()] = item.value->description();
  }
  for (const auto& destination : *destinations) destination->write(entry);
  return std::move(entry.message);
}

}  // namespace VXFLog
