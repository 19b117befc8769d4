#include "Firebase/PlatformFirebaseRegistration.h"

#include "Firebase/BackendHostOptions.h"
#include "Firebase/FIRApp.h"
#include "Firebase/FIRDataSnapshot.h"
#include "Firebase/FIRDatabase.h"
#include "Firebase/FIRDatabaseQuery.h"
#include "Firebase/FIRDatabaseReference.h"
#include "Firebase/FIROptions.h"
#include "Firebase/FIRServerValue.h"
#include "PlatformRegistration.h"
#include "UIKit/HeadlessHostExtensions.h"
#include "Runtime/ClassDeclaration.h"

void registerPlatformFirebase() {
  static const bool done = [] {
    registerPlatform();
    objc::declareClasses<FIROptions, FIRApp, FIRDatabase, FIRDatabaseQuery, FIRDatabaseReference, FIRDataSnapshot,
                         FIRServerValue>();
    // The host waits for the databases' threads after each command, and
    // takes the backend's options.
    HeadlessHostExtensions::addSettle(&FIRApp::waitForDatabases);
    HeadlessHostExtensions::addOption(
        BackendHostOptions::DirectoryOption, [](const std::string& folder) { FIRApp::setBackendDirectory(folder); },
        BackendHostOptions::DirectoryHelp);
    HeadlessHostExtensions::addOption(BackendHostOptions::ModeOption, &BackendHostOptions::checkMode,
                                      BackendHostOptions::ModeHelp);
    return true;
  }();
  (void)done;
}
