#pragma once
// A configured backend app: a name and the options of its project, kept in
// the process's registry of named apps for the life of the process.
//
// Each app reaches its project's database through one Database per project
// (apps of the same project share it), opened on first use in the backend
// folder: --backend-dir, else <data root>/Backend.
//
// Runtime: "FIRApp" (class appNamed:, defaultApp, configureWithName:options:;
// name, options).
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Runtime/ObjCClass.h"

class Database;
class EmbeddedDatabase;
class FIROptions;

class FIRApp : public NSObject {
  VX_OBJECT(FIRApp, NSObject)
 public:
  /// The app configured under `name`, or none.
  static Ref<FIRApp> appNamed(const std::string& name);
  /// Configures an app. A name already configured keeps its first app (the
  /// second call is logged); no options configure nothing.
  static void configureWithNameOptions(const std::string& name, const Ref<FIROptions>& options);
  /// The process's default app: the one configured under DefaultAppName,
  /// else the first app configured in the process (the app shell configures
  /// none of its own, so the application's app serves); none before any.
  static Ref<FIRApp> defaultApp();
  static constexpr const char* DefaultAppName = "__FIRAPP_DEFAULT";
  /// Forgets every app (between tests).
  static void resetAppsForTesting();

  const std::string& name() const { return name_; }
  const Ref<FIROptions>& options() const { return options_; }

  /// The project's database, opened on first use by the engines of the
  /// app's mode (BackendEngines); none, with the reason in `error`, when it
  /// cannot be opened. A hosted app's is the hosted service's database at
  /// its settings' database URL (one per app), with the signed-in user's ID
  /// token; apps of one embedded project share theirs.
  std::shared_ptr<Database> database(std::string* error = nullptr);
  /// The embedded store of the project's database, for the services that
  /// live only in it (the accounts, the push inbox); none for a hosted app
  /// (`error` left as it is, its database's failure included: there is no
  /// such store, which is no failure) or, with the reason, when the
  /// embedded database cannot be opened.
  std::shared_ptr<EmbeddedDatabase> embeddedDatabase(std::string* error = nullptr);

  /// Brings every open database's connection state up to date, then waits
  /// for its thread (see Database::waitUntilIdle) and for the engines of
  /// the other clients; answers whether any had work. The host's settle.
  /// A connected hosted database with requests or streams under way
  /// (DatabaseBackend::isBusy) counts as work, so that the host keeps
  /// turning the main loop until their answers are in (at most
  /// HostedSettleSeconds of real time in a row, after which the answers
  /// come at a later command; HostedReconnectSettleSeconds while it does
  /// not reach its server, as its streams may be waiting out their backoff).
  static bool waitForDatabases();
  static constexpr double HostedSettleSeconds = 3;
  static constexpr double HostedReconnectSettleSeconds = 0.5;
  /// "hosted" for an app on the hosted service, else "embedded".
  const std::string& backendMode() const;

  /// The host's choice of backend for the apps configured afterwards:
  /// `--backend` ("embedded" or "hosted"; empty: the settings files decide)
  /// and `--backend-config` (a file, read once by the host; none: none).
  static void setHostBackendMode(std::string mode);
  static void setHostBackendConfigFile(std::optional<HostedBackendConfig::FileText> file);
  /// The hosted settings the host's choice asks for, read once from
  /// `<bundleDir>/backend.json` and the --backend-config text: none for the
  /// embedded backend (no mode named anywhere means embedded). A mode given
  /// to the host wins over the files' (with "embedded", they are not read). std::runtime_error naming the file
  /// and member when a file is broken.
  static std::optional<HostedBackendConfig> hostBackendSelection(const std::string& bundleDir);
  /// Forgets the host's choice and what was read (between tests).
  static void resetHostBackendSelectionForTesting();

  /// Makes this app use the hosted service with `config`, its project
  /// values taken from the app's options (HostedBackendConfig::
  /// completeWithOptions). Call it right after configuring the app, before
  /// any client of the app is made: a client keeps the engine it was made
  /// with. False, with the reason in `error` and the app left embedded, when
  /// the options lack what the hosted service needs.
  bool configureHosted(HostedBackendConfig config, std::string* error = nullptr);
  /// The app's hosted settings; none for an app on the embedded backend.
  const std::optional<HostedBackendConfig>& hostedConfig() const { return hostedConfig_; }

  /// Where project folders are made; empty: <data root>/Backend.
  static void setBackendDirectory(std::string path);
  static std::string backendDirectory();

  static void declareRuntimeFace(objc::ClassDeclaration<FIRApp>& d);

 private:
  // What the app asks of the clients made from it: defined above them,
  // with the library's registration (FIRApp+Clients.cpp).
  /// Tells the clients that wait for a project that an app is configured.
  static void appConfiguredForClients();
  /// Forgets every client of every app (before the apps are forgotten).
  static void resetClientsForTesting();
  /// Asks the engines of every client (accounts, storage, functions,
  /// messaging) to finish what they were asked; whether any had work.
  static bool waitForClientEngines();

  std::string name_;
  Ref<FIROptions> options_;
  std::shared_ptr<Database> database_;
  std::shared_ptr<EmbeddedDatabase> store_;  // the database's embedded store; none when hosted
  std::string databaseError_;
  std::optional<HostedBackendConfig> hostedConfig_;
};
