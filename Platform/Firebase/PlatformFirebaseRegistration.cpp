#include "Firebase/PlatformFirebaseRegistration.h"

#include "Firebase/FIRApp.h"
#include "Firebase/FIRDataSnapshot.h"
#include "Firebase/FIRDatabase.h"
#include "Firebase/FIRDatabaseQuery.h"
#include "Firebase/FIRDatabaseReference.h"
#include "Firebase/FIROptions.h"
#include "Firebase/FIRServerValue.h"
#include "PlatformRegistration.h"
#include "Runtime/ClassDeclaration.h"

void registerPlatformFirebase() {
  static const bool done = [] {
    registerPlatform();
    objc::declareClasses<FIROptions, FIRApp, FIRDatabase, FIRDatabaseQuery, FIRDatabaseReference, FIRDataSnapshot,
                         FIRServerValue>();
    return true;
  }();
  (void)done;
}
