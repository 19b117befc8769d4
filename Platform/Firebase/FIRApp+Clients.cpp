// What an app asks of the clients made from it (the database, storage,
// accounts, functions and messaging clients): defined here, with the
// library's registration, above them all.
#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/MessagingInboxReceiver.h"
#include "Platform/Firebase/Storage/FIRStorage.h"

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
