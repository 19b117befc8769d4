// What an app asks of the clients made from it (the database, storage,
// accounts, functions and messaging clients) and of the hosted database:
// defined here, with the library's registration, above them all.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/HostedDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Foundation/RunLoop.h"

void FIRApp::appConfiguredForClients() {
  MessagingInboxReceiver::shared().appConfigured();  // a device token may wait for a project
}

void FIRApp::resetClientsForTesting() {
  FIRDatabase::resetClientsForTesting();
  FIRStorage::resetClientsForTesting();
  FIRAuth::resetClientsForTesting();
  MessagingInboxReceiver::shared().stop();
  FIRMessaging::resetBackendsForTesting();
  FIRFunctions::resetClientsForTesting();
}

bool FIRApp::waitForClientEngines() {
  bool any = FIRAuth::waitForAccounts();
  any = FIRStorage::waitForEngines() || any;
  any = FIRFunctions::waitForEngines() || any;
  any = FIRMessaging::waitForEngines() || any;
  return any;
}

std::shared_ptr<Database> FIRApp::openHostedDatabase(std::string* error) {
  HostedDatabaseSettings settings;
  settings.databaseURL = hostedConfig_->databaseURL;
  // The database lives with the app, so it holds the app weakly.
  std::weak_ptr<FIRApp> weakApp = std::static_pointer_cast<FIRApp>(selfRef());
  settings.idToken = [weakApp](bool forceRefresh, HostedDatabaseSettings::TokenReply reply) {
    auto app = weakApp.lock();
    if (!app) {
      RunLoop::main().post([reply = std::move(reply)] { reply(std::nullopt, "the app is no longer configured"); });
      return;
    }
    currentIdToken(*app, std::move(reply), forceRefresh);
  };
  return HostedDatabase::openDatabase(options_->projectID(), std::move(settings), error);
}
