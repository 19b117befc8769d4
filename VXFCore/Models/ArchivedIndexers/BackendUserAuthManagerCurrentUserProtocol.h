#pragma once
// What the core asks of the backend's user manager, which the backend
// deliverable defines (adopting this interface) and keeps as the
// application's extra helper "backendUserAuthManager". Runtime protocol
// "BackendUserAuthManagerCurrentUserProtocol"; its two getters are reached
// from C++ only, not as messages.
#include "Platform/Runtime/ObjCRuntime.h"

class VXModel;

class BackendUserAuthManagerCurrentUserProtocol {
 public:
  static ObjCProtocol* protocol() { return objc::protocol("BackendUserAuthManagerCurrentUserProtocol"); }
  /// The helper as this interface; none when it has none.
  static const BackendUserAuthManagerCurrentUserProtocol* of(const id& helper) {
    return dynamic_cast<const BackendUserAuthManagerCurrentUserProtocol*>(helper.get());
  }

  virtual ~BackendUserAuthManagerCurrentUserProtocol() = default;
  /// Whether a user is signed in with the user's record loaded.
  virtual bool currentUserIsLoggedIn() const = 0;
  /// The signed-in user's record; none while nobody is signed in.
  virtual Ref<VXModel> currentUserModel() const = 0;
};
