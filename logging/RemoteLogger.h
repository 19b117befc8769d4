#pragma once
// The logger that replaces the silent writer once remote logging is set up:
// it hands every entry to a console destination and to a destination that
// ships entries to the log server.
//
// Settings are kept until setup() builds the destinations from them; until
// then entries go nowhere. Every entry carries the default user info, with
// the entry's own user info on top. All operations are safe from any thread.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "logging/LogDestination.h"
#include "logging/LogTransport.h"
#include "logging/LogWriter.h"

namespace VXFLog {

class RemoteLogger final : public LogWriter {
 public:
  using UserInfo = std::map<std::string, std::string>;
  using Destinations = std::vector<Ref<LogDestination>>;

  struct Settings {
    std::string host;
    int port = 5010;
    double connectionTimeout = 5.0;  // seconds
    /// Servers are always held to a trusted certificate that names the host;
    /// this stays false and setup() warns when it is not.
    bool allowUntrustedServer = false;
    /// Logging to a file is not offered; setup() warns when it is asked for.
    bool enableFileLogging = false;
    bool enableConsoleLogging = false;
    bool enableCloudLogging = false;
  };

  /// Makes the transport of the remote destination from the settings.
  using TransportFactory = std::function<std::unique_ptr<LogTransport>(const Settings&)>;

  /// The one remote logger of the process.
  static Ref<RemoteLogger> shared();

  RemoteLogger();

  Settings settings() const;
  void setSettings(Settings settings);

  std::optional<UserInfo> defaultUserInfo() const;
  void setDefaultUserInfo(std::optional<UserInfo> userInfo);
  /// Sets one key of the default user info, or removes it when the value is
  /// none; does nothing while there is no default user info.
  void setDefaultUserInfoValue(const std::string& key, const std::optional<std::string>& value);

  /// Replaces how the remote destination reaches the server (TLS by default).
  void setTransportFactory(TransportFactory factory);

  /// Builds the destinations from the settings: a console destination when
  /// console logging is on, a remote destination when cloud logging is on.
  /// Replaces the destinations of an earlier setup.
  void setup();

  Destinations destinations() const;

 protected:
  std::string write(LogLevel level, std::string message, const Ref<NSError>& error, const Ref<NSDictionary>& userInfo,
                    const std::source_location& location) override;

 private:
  void replaceDestinations(std::shared_ptr<const Destinations> destinations);

  mutable std::mutex mutex_;
  Settings settings_;
  std::optional<UserInfo> defaultUserInfo_;
  TransportFactory transportFactory_;
  std::shared_ptr<const Destinations> destinations_;
};

}  // namespace VXFLog
