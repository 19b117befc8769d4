/*
 * Registers the backend client with the runtime once per process: the base platform, the client's
 * classes, both backend engine factories, the standard built-in functions and the push send, then
 * the headless host's settle hook and its three backend options. The work runs in the initializer
 * of a function-local static, so later calls return at once and concurrent first calls wait for
 * the one run. registerPlatform runs before any class is declared. Each option's handler checks
 * its argument before handing it to FIRApp, so a bad value never reaches the app's settings.
 */
#include "Platform/Firebase/PlatformFirebaseRegistration.h"

#include <stdexcept>
#include <string>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Analytics/FIRAnalytics.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/BackendEngineFactories.h"
#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseQuery.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/DatabaseClient/FIRServerValue.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Firebase/Messaging/PushSendBuiltin.h"
#include "Platform/Firebase/Storage/FIRStorage.h"
#include "Platform/Firebase/Storage/FIRStorageMetadata.h"
#include "Platform/Firebase/Storage/FIRStorageReference.h"
#include "Platform/PlatformRegistration.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"

void registerPlatformFirebase() {
  // Should any step throw, the static is left uninitialized and the next call runs every step
  // again, including those that had already succeeded.
  static const bool done = [] {
    registerPlatform();
    objc::declareClasses<FIROptions, FIRApp, FIRDatabase, FIRDatabaseQuery, FIRDatabaseReference, FIRDataSnapshot,
                         FIRServerValue>();
    objc::declareClasses<FIRAnalytics>();
    objc::declareClasses<FIRAuth, FIRUser>();
    objc::declareClasses<FIRMessaging>();
    objc::declareClasses<FIRStorage, FIRStorageReference, FIRStorageMetadata>();
    objc::declareClasses<FIRFunctions, FIRHTTPSCallable, FIRHTTPSCallableResult>();
    BackendEngineFactories::registerBoth();
    FunctionBuiltins::registerStandardBuiltins();
    // Registered after the standard built-ins: were one of them to take this name,
    // registerBuiltin's find check would leave it in place.
    PushSendBuiltin::registerBuiltin();
    // The host waits for the databases and the other clients' engines
    // after each command, and takes the backend's options.
    HeadlessHostExtensions::addSettle(&FIRApp::waitForDatabases);
    // The directory is checked before FIRApp stores it; the mode likewise below.
    HeadlessHostExtensions::addOption(
        BackendHostOptions::DirectoryOption,
        [](const std::string& folder) {
          BackendHostOptions::checkDirectory(folder);
          FIRApp::setBackendDirectory(folder);
        },
        BackendHostOptions::DirectoryHelp);
    HeadlessHostExtensions::addOption(
        BackendHostOptions::ModeOption,
        [](const std::string& mode) {
          BackendHostOptions::checkMode(mode);
          FIRApp::setHostBackendMode(mode);
        },
        BackendHostOptions::ModeHelp);
    HeadlessHostExtensions::addOption(
        BackendHostOptions::ConfigOption,
        [](const std::string& file) {
          // A broken file stops the launch here, with the file and member.
          HostedBackendConfig::FileText settings{file, BackendHostOptions::configFileText(file)};
          std::string error;
          // UnknownMembers::refused makes a member the parser does not know fail the launch rather
          // than be skipped.
          if (!HostedBackendConfig::parseFile(settings, &error, nullptr, HostedBackendConfig::UnknownMembers::refused))
            throw std::invalid_argument("--backend-config: " + error);
          // Only a file that parsed reaches FIRApp.
          FIRApp::setHostBackendConfigFile(std::move(settings));
        },
        BackendHostOptions::ConfigHelp);
    return true;
  }();
  (void)done;
}
