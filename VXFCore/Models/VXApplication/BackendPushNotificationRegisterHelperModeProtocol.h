#pragma once
// What the app shell asks of the backend's push registration helper, which
// the backend deliverable defines (adopting this interface) and keeps as the
// application's extra helper "backendPushNotificationRegisterHelper": to
// switch the helpers of the process to the live mode at launch. Reached
// from C++ only, not as a message.
#include "Platform/Runtime/NSObject.h"

class BackendPushNotificationRegisterHelperModeProtocol {
 public:
  /// The helper as this interface; none when it has none.
  static const BackendPushNotificationRegisterHelperModeProtocol* of(const id& helper) {
    return dynamic_cast<const BackendPushNotificationRegisterHelperModeProtocol*>(helper.get());
  }

  virtual ~BackendPushNotificationRegisterHelperModeProtocol() = default;
  /// Sets the mode, shared by every helper of the process, to live.
  virtual void setLiveSandboxMode() const = 0;
};
