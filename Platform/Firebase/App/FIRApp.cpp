#include "Platform/Firebase/App/FIRApp.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Platform/Firebase/App/BackendEngines.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

// Main thread only, as every call of the client.
std::map<std::string, Ref<FIRApp>>& apps() {
  static std::map<std::string, Ref<FIRApp>> registry;
  return registry;
}

/// The first app configured, the default while none is named so.
Ref<FIRApp>& firstApp() {
  static Ref<FIRApp> app;
  return app;
}

std::string& backendFolder() {
  static std::string folder;
  return folder;
}

/// The apps' open databases, by app name, for the host's settle (apps of
/// one embedded project share theirs).
std::map<std::string, std::weak_ptr<Database>>& openDatabases() {
  static std::map<std::string, std::weak_ptr<Database>> databases;
  return databases;
}

/// The host's --backend and --backend-config, and what they selected.
struct HostBackendSelection {
  std::string mode;
  std::optional<HostedBackendConfig::FileText> configFile;
  bool read = false;
  std::optional<HostedBackendConfig> hosted;
};

HostBackendSelection& hostChoice() {
  static HostBackendSelection selection;
  return selection;
}

/// The host's settle while hosted databases are busy: when the wait began
/// (none: not waiting), and the main loop's time at which it gave up (a
/// later time, a script's `wait` or the real clock moving, lets it wait
/// again).
struct HostedSettle {
  std::optional<std::chrono::steady_clock::time_point> since;
  std::optional<double> gaveUpAt;
};

HostedSettle& hostedSettle() {
  static HostedSettle settle;
  return settle;
}

/// Whether the host should keep turning the main loop for busy hosted
/// databases now; `limit` seconds of real time at most.
bool keepsWaitingForHosted(bool busy, double limit) {
  HostedSettle& settle = hostedSettle();
  const double now = RunLoop::main().now();
  if (!busy) {
    settle = {};
    return false;
  }
  if (settle.gaveUpAt && *settle.gaveUpAt == now) return false;
  const auto real = std::chrono::steady_clock::now();
  if (!settle.since || settle.gaveUpAt) settle = {real, std::nullopt};
  if (real - *settle.since > std::chrono::duration<double>(limit)) {
    if (limit >= FIRApp::HostedSettleSeconds)
      std::fprintf(stderr, "FIRApp: the hosted database has not answered within %g s; its answers come later\n", limit);
    settle.gaveUpAt = now;
    return false;
  }
  // The answers come from the transfer threads, which post to the main
  // loop; a moment's pause keeps this from spinning.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

}  // namespace

Ref<FIRApp> FIRApp::appNamed(const std::string& name) {
  auto found = apps().find(name);
  return found == apps().end() ? nullptr : found->second;
}

void FIRApp::configureWithNameOptions(const std::string& name, const Ref<FIROptions>& options) {
  if (!options) {
    std::fprintf(stderr, "FIRApp: no options to configure the app \"%s\"\n", name.c_str());
    return;
  }
  if (apps().count(name)) {
    std::fprintf(stderr, "FIRApp: the app \"%s\" is already configured; it is kept\n", name.c_str());
    return;
  }
  auto app = std::make_shared<FIRApp>();
  app->name_ = name;
  app->options_ = options;
  if (!firstApp()) firstApp() = app;
  apps().emplace(name, std::move(app));
  appConfiguredForClients();
}

Ref<FIRApp> FIRApp::defaultApp() {
  if (Ref<FIRApp> named = appNamed(DefaultAppName)) return named;
  return firstApp();
}

void FIRApp::resetAppsForTesting() {
  resetClientsForTesting();
  apps().clear();
  firstApp() = nullptr;
  openDatabases().clear();
}

bool FIRApp::waitForDatabases() {
  bool any = false, busy = false, connected = true;
  for (auto& [file, weak] : openDatabases()) {
    if (auto database = weak.lock()) {
      database->checkReachability();  // "network on|off" in the host
      any = database->waitUntilIdle() || any;
      if (database->backend().isBusy()) {
        busy = true;
        connected = connected && database->backend().isConnected();
      }
    }
  }
  any = waitForClientEngines() || any;
  // Requests (probes included) are fetches the host waits for anyway; a
  // stream is given a moment to come back while the server is not reached
  // (it may be waiting out its backoff), longer while it is.
  return keepsWaitingForHosted(busy, connected ? HostedSettleSeconds : HostedReconnectSettleSeconds) || any;
}

const std::string& FIRApp::backendMode() const {
  static const std::string hosted = "hosted", embedded = "embedded";
  return BackendEngines::modeOf(this) == BackendEngines::Mode::Hosted ? hosted : embedded;
}

void FIRApp::setHostBackendMode(std::string mode) {
  hostChoice().mode = std::move(mode);
  hostChoice().read = false;
}

void FIRApp::setHostBackendConfigFile(std::optional<HostedBackendConfig::FileText> file) {
  hostChoice().configFile = std::move(file);
  hostChoice().read = false;
}

std::optional<HostedBackendConfig> FIRApp::hostBackendSelection(const std::string& bundleDir) {
  HostBackendSelection& selection = hostChoice();
  if (!selection.read && selection.mode == "embedded") {
    selection.hosted.reset();  // the files are not read
    selection.read = true;
  }
  if (!selection.read) {
    std::string error;
    auto config = HostedBackendConfig::load(bundleDir, selection.configFile, &error);
    if (!config) throw std::runtime_error("the backend settings cannot be used: " + error);
    if (!selection.mode.empty()) config->mode = selection.mode;
    selection.hosted = config->isHosted() ? std::optional(std::move(*config)) : std::nullopt;
    selection.read = true;
  }
  return selection.hosted;
}

void FIRApp::resetHostBackendSelectionForTesting() {
  hostChoice() = {};
  hostedSettle() = {};
}

bool FIRApp::configureHosted(HostedBackendConfig config, std::string* error) {
  if (!config.completeWithOptions(*options_, error)) return false;
  config.mode = "hosted";
  hostedConfig_ = std::move(config);
  return true;
}

void FIRApp::setBackendDirectory(std::string path) { backendFolder() = std::move(path); }

std::string FIRApp::backendDirectory() {
  if (!backendFolder().empty()) return backendFolder();
  return NSFileManager::defaultManager()->dataRoot() + "/Backend";
}

std::shared_ptr<Database> FIRApp::database(std::string* error) {
  if (!database_ && databaseError_.empty()) {
    BackendEngines::OpenedDatabase opened = BackendEngines::forApp(this).database(*this, &databaseError_);
    database_ = std::move(opened.database);
    store_ = std::move(opened.store);
    if (database_) {
      openDatabases()[name_] = database_;
    } else {
      const bool hosted = BackendEngines::modeOf(this) == BackendEngines::Mode::Hosted;
      std::fprintf(stderr, "FIRApp \"%s\": the %sdatabase cannot be used: %s\n", name_.c_str(), hosted ? "hosted " : "",
                   databaseError_.c_str());
    }
  }
  if (!database_ && error) *error = databaseError_;
  return database_;
}

std::shared_ptr<EmbeddedDatabase> FIRApp::embeddedDatabase(std::string* error) {
  std::string reason;
  database(&reason);
  // A hosted app has no store here, which is no failure.
  if (!store_ && error && BackendEngines::modeOf(this) == BackendEngines::Mode::Embedded) *error = reason;
  return store_;
}

void FIRApp::declareRuntimeFace(objc::ClassDeclaration<FIRApp>& d) {
  d.classMethod("appNamed:", &FIRApp::appNamed);
  d.classMethod("defaultApp", &FIRApp::defaultApp);
  d.classMethod(
      "configureWithName:options:",
      +[](std::string name, Ref<FIROptions> options) { FIRApp::configureWithNameOptions(name, options); });
  d.method(
      "name", +[](FIRApp* app) -> std::string { return app->name(); });
  d.method(
      "options", +[](FIRApp* app) -> Ref<FIROptions> { return app->options(); });
}
