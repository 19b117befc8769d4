// The current user's device registration token: the user manager's helper
// has the push registration helper save and clear it, so these members are
// defined here, with the push helpers, above the managers.
#include <string>

#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

void BackendCurrentUserHelper::clearRegistrationTokenOfUser(const std::string& userId) const {
  auto application = application_.lock();
  if (auto push =
          application ? VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*application) : nullptr)
    push->clearRegistrationToken(userId);
}

void BackendCurrentUserHelper::updateRegistrationToken() const {
  auto application = application_.lock();
  if (auto push =
          application ? VXApplicationBackendHelpers::backendPushNotificationRegisterHelper(*application) : nullptr)
    push->updateCurrentUserRegistrationToken();
}
