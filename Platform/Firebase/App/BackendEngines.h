#pragma once
// The one place that picks an app's engines. Each mode (embedded, hosted)
// has one factory per service, registered with the library
// (PlatformFirebaseRegistration); each client (FIRDatabase through FIRApp,
// FIRAuth, FIRStorage, FIRFunctions, FIRMessaging) asks here for its app's
// engine, as a target registry is asked for a target's parts. An app is
// hosted when it has hosted settings (FIRApp::configureHosted), else
// embedded: only modeOf reads them to choose.
//
// The engines' interfaces are above the app, so they are named here by
// declaration only; the factories are defined with the registration, above
// every engine. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "Platform/Runtime/Ref.h"

class AuthBackend;
class Database;
class EmbeddedDatabase;
class FIRApp;
class FunctionsBackend;
class MessagingBackend;
class StorageBackend;

class BackendEngines {
 public:
  enum class Mode { Embedded, Hosted };

  /// An app's database and, when it lives on this machine, its embedded
  /// store (none for a hosted database).
  struct OpenedDatabase {
    std::shared_ptr<Database> database;
    std::shared_ptr<EmbeddedDatabase> store;
  };

  struct Factories {
    /// None in `database`, with the reason in the error, when it cannot be
    /// opened.
    std::function<OpenedDatabase(FIRApp& app, std::string* error)> database;
    std::function<std::unique_ptr<AuthBackend>(const Ref<FIRApp>& app)> auth;
    std::function<std::unique_ptr<StorageBackend>(const Ref<FIRApp>& app)> storage;
    std::function<std::unique_ptr<FunctionsBackend>(const Ref<FIRApp>& app)> functions;
    /// `app` may be none: messaging serves the default app of the moment,
    /// and there may be none yet.
    std::function<std::unique_ptr<MessagingBackend>(const Ref<FIRApp>& app)> messaging;
  };

  /// Hosted for an app with hosted settings; embedded otherwise, and for
  /// no app.
  static Mode modeOf(const FIRApp* app);
  /// Sets the factories of a mode (replacing those set before). Every
  /// service needs its factory: std::logic_error naming the first service
  /// without one, and the mode keeps what it had.
  static void registerMode(Mode mode, Factories factories);
  /// The factories of the app's mode; std::logic_error when the library's
  /// registration has not set them.
  static const Factories& forApp(const FIRApp* app);
};
