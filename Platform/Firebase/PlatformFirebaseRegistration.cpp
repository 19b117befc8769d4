#include "Platform/Firebase/PlatformFirebaseRegistration.h"

#include <stdexcept>
#include <string>

#include "Platform/Firebase/BackendHostOptions.h"
#include "Platform/Firebase/FIRAnalytics.h"
#include "Platform/Firebase/FIRApp.h"
#include "Platform/Firebase/FIRAuth.h"
#include "Platform/Firebase/FIRDataSnapshot.h"
#include "Platform/Firebase/FIRDatabase.h"
#include "Platform/Firebase/FIRDatabaseQuery.h"
#include "Platform/Firebase/FIRDatabaseReference.h"
#include "Platform/Firebase/FIRFunctions.h"
#include "Platform/Firebase/FIRHTTPSCallable.h"
#include "Platform/Firebase/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/FIRMessaging.h"
#include "Platform/Firebase/FIROptions.h"
#include "Platform/Firebase/FIRServerValue.h"
#include "Platform/Firebase/FIRStorage.h"
#include "Platform/Firebase/FIRStorageMetadata.h"
#include "Platform/Firebase/FIRStorageReference.h"
#include "Platform/Firebase/FIRUser.h"
#include "Platform/Firebase/FunctionBuiltins.h"
#include "Platform/Firebase/FunctionRunner.h"
#include "Platform/Firebase/HostedBackendConfig.h"
#include "Platform/Firebase/PushSendBuiltin.h"
#include "Platform/PlatformRegistration.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/HeadlessHostExtensions.h"

void registerPlatformFirebase() {
  static const bool done = [] {
    registerPlatform();
    objc::declareClasses<FIROptions, FIRApp, FIRDatabase, FIRDatabaseQuery, FIRDatabaseReference, FIRDataSnapshot,
                         FIRServerValue>();
    objc::declareClasses<FIRAnalytics>();
    objc::declareClasses<FIRAuth, FIRUser>();
    objc::declareClasses<FIRMessaging>();
    objc::declareClasses<FIRStorage, FIRStorageReference, FIRStorageMetadata>();
    objc::declareClasses<FIRFunctions, FIRHTTPSCallable, FIRHTTPSCallableResult>();
    FunctionBuiltins::registerStandardBuiltins();
    PushSendBuiltin::registerBuiltin();
    // The host waits for the databases' threads after each command, and
    // takes the backend's options.
    HeadlessHostExtensions::addSettle(&FIRApp::waitForDatabases);
    HeadlessHostExtensions::addSettle(&FIRAuth::waitForAccounts);
    // A function still running after this long is left to its time-out,
    // which the run loop's clock (a script's `wait`) brings.
    HeadlessHostExtensions::addSettle([] { return FunctionRunner::waitForRunning(5); });
    HeadlessHostExtensions::addOption(
        BackendHostOptions::DirectoryOption, [](const std::string& folder) { FIRApp::setBackendDirectory(folder); },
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
          std::string error;
          if (!HostedBackendConfig::parseFile(file, &error)) throw std::invalid_argument("--backend-config: " + error);
          FIRApp::setHostBackendConfigFile(file);
        },
        BackendHostOptions::ConfigHelp);
    return true;
  }();
  (void)done;
}
