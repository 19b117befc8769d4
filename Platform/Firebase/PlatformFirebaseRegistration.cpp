#include "Firebase/PlatformFirebaseRegistration.h"

#include <stdexcept>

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
        "--backend-dir", [](const std::string& folder) { FIRApp::setBackendDirectory(folder); },
        "  --backend-dir DIR   where backend projects keep their data (default: <data-dir>/Backend)");
    HeadlessHostExtensions::addOption(
        "--backend",
        [](const std::string& mode) {
          if (mode == "hosted")
            throw std::invalid_argument("--backend hosted is not available yet: use --backend embedded");
          if (mode != "embedded") throw std::invalid_argument("--backend takes embedded or hosted, not '" + mode + "'");
        },
        "  --backend MODE      embedded (the default): the backend runs in the app's process");
    return true;
  }();
  (void)done;
}
