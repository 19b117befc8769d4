/*
 * Keeps the process's configured apps by name, the first app configured, an optional backend
 * folder and the databases already open. Databases are shared per folder and project ID through
 * weak pointers. Each app opens its database lazily on its first database call, and a failed open
 * is remembered rather than retried. waitForDatabases waits on every database still alive and on
 * storage buckets. All of this state is plain statics, used from the main thread only.
 */
#include "Platform/Firebase/FIRApp.h"

#include "Platform/Firebase/FIRAuth.h"
#include "Platform/Firebase/FIRFunctions.h"

#include <cstdio>
#include <mutex>

#include "Platform/Firebase/Database.h"
#include "Platform/Firebase/FIRDatabase.h"
#include "Platform/Firebase/FIROptions.h"
#include "Platform/Firebase/FIRStorage.h"
#include "Platform/Firebase/MessagingInboxReceiver.h"
#include "Platform/Firebase/StorageBucket.h"
#include "Platform/Foundation/NSFileManager.h"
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

/// One database per project file, shared by the apps of that project.
std::map<std::string, std::weak_ptr<Database>>& openDatabases() {
  // The weak pointers let a database close once no app holds it; an expired entry stays in the map
  // until reset and is skipped or replaced.
  static std::map<std::string, std::weak_ptr<Database>> databases;
  return databases;
}

}  // namespace

Ref<FIRApp> FIRApp::appNamed(const std::string& name) {
  auto found = apps().find(name);
  return found == apps().end() ? nullptr : found->second;
}

void FIRApp::configureWithNameOptions(const std::string& name, const Ref<FIROptions>& options) {
  // Without options nothing is registered and the name stays free for a later call.
  if (!options) {
    std::fprintf(stderr, "FIRApp: no options to configure the app \"%s\"\n", name.c_str());
    return;
  }
  // A second configuration under the same name is refused, and the first app and its options stay.
  if (apps().count(name)) {
    std::fprintf(stderr, "FIRApp: the app \"%s\" is already configured; it is kept\n", name.c_str());
    return;
  }
  auto app = std::make_shared<FIRApp>();
  app->name_ = name;
  app->options_ = options;
  // firstApp is set only once, so it stays the first app configured until a reset.
  if (!firstApp()) firstApp() = app;
  apps().emplace(name, std::move(app));
  MessagingInboxReceiver::shared().appConfigured();  // a device token may wait for a project
}

Ref<FIRApp> FIRApp::defaultApp() {
  // An app registered under DefaultAppName is the default even when another app was configured
  // first.
  if (Ref<FIRApp> named = appNamed(DefaultAppName)) return named;
  return firstApp();
}

void FIRApp::resetAppsForTesting() {
  FIRDatabase::resetClientsForTesting();
  FIRStorage::resetClientsForTesting();
  FIRAuth::resetClientsForTesting();
  MessagingInboxReceiver::shared().stop();
  FIRFunctions::resetClientsForTesting();
  apps().clear();
  firstApp() = nullptr;
  // The clients are reset before the apps and databases are dropped.
  openDatabases().clear();
}

bool FIRApp::waitForDatabases() {
  bool any = false;
  // Expired weak entries are skipped; only databases some app still holds are checked and waited
  // on.
  for (auto& [file, weak] : openDatabases()) {
    if (auto database = weak.lock()) {
      database->checkReachability();  // "network on|off" in the host
      // waitUntilIdle is on the left of ||, so every database is waited on even after one has
      // reported work.
      any = database->waitUntilIdle() || any;
    }
  }
  // StorageBucket::waitForAll is called first, so buckets are always waited on whatever the
  // databases reported.
  return StorageBucket::waitForAll() || any;
}

const std::string& FIRApp::backendMode() {
  static const std::string mode = "embedded";
  return mode;
}

bool FIRApp::configureHosted(HostedBackendConfig config, std::string* error) {
  // If the config cannot be completed from the options, hostedConfig_ keeps its earlier value and
  // the caller gets the error text.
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
  // A non-empty databaseError_ marks an earlier failed open: the app does not try again and keeps
  // returning null.
  if (!database_ && databaseError_.empty()) {
    const std::string folder = backendDirectory();
    // Apps with the same project ID under the same backend folder share one key and so one
    // database.
    const std::string key = folder + "/" + options_->projectID();
    // operator[] makes an empty weak entry for a new key, and lock gives null there, so the open
    // below runs.
    if (auto open = openDatabases()[key].lock()) {
      database_ = open;
    } else {
      database_ = Database::open(folder, options_->projectID(), &databaseError_);
      if (database_) {
        openDatabases()[key] = database_;
      } else {
        std::fprintf(stderr, "FIRApp \"%s\": the database cannot be used: %s\n", name_.c_str(), databaseError_.c_str());
      }
    }
  }
  // The error text is given only on failure, and only when the caller asked for it.
  if (!database_ && error) *error = databaseError_;
  return database_;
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
