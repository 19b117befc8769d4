/*
 * Builds the engine factories for the two backend modes and registers them with BackendEngines.
 * The embedded mode opens one local store per project folder and shares it among the apps of that
 * project through a weak-pointer registry. The hosted mode builds every engine from the app's
 * hosted settings; the database and storage engines get the signed-in user's ID token through
 * currentIdToken.
 */
#include "Platform/Firebase/BackendEngineFactories.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Firebase/Accounts/EmbeddedAuth.h"
#include "Platform/Firebase/Accounts/HostedAuth.h"
#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Firebase/Functions/EmbeddedFunctions.h"
#include "Platform/Firebase/Functions/HostedFunctions.h"
#include "Platform/Firebase/Messaging/EmbeddedMessaging.h"
#include "Platform/Firebase/Messaging/HostedMessaging.h"
#include "Platform/Firebase/Storage/EmbeddedStorage.h"
#include "Platform/Firebase/Storage/HostedStorage.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

/// The embedded stores open in the process, by project file: the apps of a
/// project share one (main thread only).
std::map<std::string, std::weak_ptr<EmbeddedDatabase>>& openStores() {
  // Entries are never removed: an expired weak pointer stays under its key and is filled again by
  // the next open of that project.
  static std::map<std::string, std::weak_ptr<EmbeddedDatabase>> stores;
  return stores;
}

// Reuses the project's store while any app still holds it, and opens it otherwise. The store goes
// back as the second member so the caller keeps it alive; the entry itself holds it only weakly.
BackendEngines::OpenedDatabase openEmbeddedDatabase(FIRApp& app, std::string* error) {
  const std::string folder = FIRApp::backendDirectory();
  const std::string projectId = app.options()->projectID();
  // Keyed by folder and project id, so the same project under two backend folders gets two stores.
  std::weak_ptr<EmbeddedDatabase>& kept = openStores()[folder + "/" + projectId];
  std::shared_ptr<EmbeddedDatabase> store = kept.lock();
  // A failed open leaves the expired entry in place and returns an empty result, with the reason
  // in `error`.
  if (!store) store = Database::openEmbedded(folder, projectId, error);
  if (!store) return {};
  kept = store;
  return {store->database(), store};
}

/// The hosted service's database at the settings' database URL, with the
/// signed-in user's ID token.
BackendEngines::OpenedDatabase openHostedDatabase(FIRApp& app, std::string* error) {
  // Assumes the app has hosted settings. This factory is registered only for the hosted mode, and
  // it needs a database URL from those settings.
  const HostedBackendConfig& config = *app.hostedConfig();
  if (config.databaseURL.empty()) {
    if (error) *error = "the hosted settings name no database (endpoints.database) and the options no DATABASE_URL";
    return {};
  }
  HostedDatabaseSettings settings;
  settings.databaseURL = config.databaseURL;
  // The database lives with the app, so it holds the app weakly.
  std::weak_ptr<FIRApp> weakApp = std::static_pointer_cast<FIRApp>(app.selfRef());
  // Each request for a token locks the app first. Once the app is gone, it answers with an error
  // on the main loop instead of inside the call.
  settings.idToken = [weakApp](bool forceRefresh, HostedDatabaseSettings::TokenReply reply) {
    auto app = weakApp.lock();
    if (!app) {
      RunLoop::main().post([reply = std::move(reply)] { reply(std::nullopt, "the app is no longer configured"); });
      return;
    }
    currentIdToken(*app, std::move(reply), forceRefresh);
  };
  // A hosted database has no local store to keep, hence the null second member.
  return {HostedDatabase::openDatabase(app.options()->projectID(), std::move(settings), error), nullptr};
}

}  // namespace

BackendEngines::Factories BackendEngineFactories::embedded() {
  BackendEngines::Factories factories;
  factories.database = openEmbeddedDatabase;
  factories.auth = [](const Ref<FIRApp>& app) { return std::make_unique<EmbeddedAuth>(app); };
  factories.storage = [](const Ref<FIRApp>& app) {
    // An app without options, or options without a bucket, gives the storage an empty bucket name.
    const std::optional<std::string>& bucket = app->options() ? app->options()->storageBucket() : std::nullopt;
    return std::make_unique<EmbeddedStorage>(*app, bucket.value_or(std::string()));
  };
  factories.functions = [](const Ref<FIRApp>& app) { return std::make_unique<EmbeddedFunctions>(app); };
  factories.messaging = [](const Ref<FIRApp>& app) { return std::make_unique<EmbeddedMessaging>(app); };
  return factories;
}

BackendEngines::Factories BackendEngineFactories::hosted() {
  BackendEngines::Factories factories;
  factories.database = openHostedDatabase;
  factories.auth = [](const Ref<FIRApp>& app) {
    return std::make_unique<HostedAuth>(*app->hostedConfig(), app->name());
  };
  factories.storage = [](const Ref<FIRApp>& app) {
    return std::make_unique<HostedStorage>(*app->hostedConfig(),
                                           [app](bool forceRefresh, HostedStorage::TokenReply reply) {
                                             currentIdToken(*app, std::move(reply), forceRefresh);
                                           });
  };
  factories.functions = [](const Ref<FIRApp>& app) {
    return std::make_unique<HostedFunctions>(app, *app->hostedConfig());
  };
  // The hosted messaging engine is made without the app.
  factories.messaging = [](const Ref<FIRApp>&) { return std::make_unique<HostedMessaging>(); };
  return factories;
}

void BackendEngineFactories::registerBoth() {
  BackendEngines::registerMode(BackendEngines::Mode::Embedded, embedded());
  BackendEngines::registerMode(BackendEngines::Mode::Hosted, hosted());
}
