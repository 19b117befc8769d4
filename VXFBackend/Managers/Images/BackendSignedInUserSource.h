#pragma once
// What the images manager asks of whoever knows the application's signed-in
// user (the user manager, BackendUserAuthManager): uploads are tagged with
// that user's uid. Asking through this interface keeps the images manager
// below the records and user managers, which are built on it.
#include "Platform/Runtime/Ref.h"

class FIRUser;

class BackendSignedInUserSource {
 public:
  virtual ~BackendSignedInUserSource() = default;
  /// The signed-in user of the application's backend app; none while
  /// nobody is signed in.
  virtual Ref<FIRUser> currentFirebaseUser() const = 0;
};
