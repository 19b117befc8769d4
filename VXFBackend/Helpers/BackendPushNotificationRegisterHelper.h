#pragma once
// One application's link to push messaging: the user's permission to show
// notifications (asked and reported), the registration for remote
// notifications once it is granted, and the device's registration token
// stored under the signed-in user in the application's database,
// "fcmTokens/<uid>/<token>" = true, and removed again for a user who
// leaves. As the messaging client's delegate it takes every new token,
// stores it and subscribes the device to the application's topic "all".
//
// One per application, kept in its extra helpers
// (backendPushNotificationRegisterHelper). The current-user helper calls
// clearRegistrationToken and updateCurrentUserRegistrationToken around each
// change of user.
//
// Two modes, one setting for the process (sandboxMode): live asks the
// notification center; development shows an explanatory alert instead and
// keeps the user's choice in the application's user defaults under
// PermissionGrantedKey (a reset of the application's data brings the alert
// back). The app sets live at launch; a permission operation while no mode
// is set is a broken invariant.
//
// Permission outcomes arrive through the blocks, later, on the main queue.
// Token writes and removals are not waited for.
//
// Runtime: "VXFBackend.BackendPushNotificationRegisterHelper", adopting
// FIRMessagingDelegate and AvailableMethodsProtocol; application,
// updateCurrentUserRegistrationToken, messaging:didReceiveRegistrationToken:,
// registerForRemoteNotificationsIfAuthorized,
// getAuthorizationStatusWithAuthorizedBlock:deniedBlock:notDeterminedBlock:
// and the two described class methods
// (BackendPushNotificationRegisterHelper+Methods.cpp); a plain init is a
// broken invariant. The initialiser and the mode are C++ only: the app shell
// sets the live mode through BackendPushNotificationRegisterHelperModeProtocol.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/VXApplication/BackendPushNotificationRegisterHelperModeProtocol.h"

template <class T> class VXClassDeclaration;
class FIRDatabaseReference;
class FIRMessaging;
class UIAlertController;
class VXApplication;

class BackendPushNotificationRegisterHelper : public NSObject,
                                              public BackendPushNotificationRegisterHelperModeProtocol {
  VX_OBJECT_NAMED(BackendPushNotificationRegisterHelper, NSObject, "VXFBackend.BackendPushNotificationRegisterHelper")
 public:
  enum class Mode : NSInteger { vexlunePlayer_live = 0, vexluneStudio_dev = 1 };

  using Block = std::function<void()>;

  /// The user-defaults key of the development mode's permission answer.
  static constexpr const char* PermissionGrantedKey =
      "BackendPushNotificationRegisterHelper-pushNotificationPermittionGrantedKey";
  /// The database key the tokens are stored under.
  static constexpr const char* TokensKey = "fcmTokens";

  BackendPushNotificationRegisterHelper() = default;  // made only through initWithApplication
  static Ref<BackendPushNotificationRegisterHelper> helperWithApplication(const Ref<VXApplication>& application);
  id initWithApplication(const Ref<VXApplication>& application);

  static std::optional<Mode> sandboxMode();
  static void setSandboxMode(std::optional<Mode> mode);
  void setLiveSandboxMode() const override { setSandboxMode(Mode::vexlunePlayer_live); }

  /// The helper of the current application: no current application, or
  /// one without a helper, is a broken invariant.
  static Ref<BackendPushNotificationRegisterHelper> current();

  Ref<VXApplication> application() const { return application_.lock(); }
  void setApplication(const Ref<VXApplication>& application) { application_ = application; }

  /// Fetches the device's token and saves it for the signed-in user.
  virtual void updateCurrentUserRegistrationToken();
  /// Writes fcmTokens/<uid>/<token> = true while a user's record is loaded;
  /// nothing otherwise.
  virtual void saveRegistrationToken(const std::string& token);
  /// Fetches the device's token and removes fcmTokens/<userId>/<token>.
  virtual void clearRegistrationToken(const std::string& userId);
  /// The messaging client's delegate call: a new token (empty: nothing).
  virtual void messagingDidReceiveRegistrationToken(const Ref<FIRMessaging>& messaging, const std::string& token);

  /// At launch: live, with the permission given in an earlier run,
  /// registers for remote notifications again, so the device's token comes
  /// back without asking; otherwise nothing.
  virtual void registerForRemoteNotificationsIfAuthorized();
  /// Exactly one block runs, later, on the main queue.
  virtual void getAuthorizationStatus(Block authorizedBlock, Block deniedBlock, Block notDeterminedBlock);
  /// Live: asks the notification center (alert, badge, sound); granted
  /// registers for remote notifications and runs the granted block, else
  /// the denied block runs. Development: the alert, once; no block runs.
  virtual void requestAuthorization(Block whenGrantedBlock, Block whenDeniedBlock);

  /// The operations and the described methods.
  static void declareRuntimeFace(VXClassDeclaration<BackendPushNotificationRegisterHelper>& d);

 private:
  /// The mode; none set is a broken invariant.
  static Mode mode();
  /// The root of the application's database; none without a backend app.
  Ref<FIRDatabaseReference> databaseRoot() const;
  void presentDevelopmentPermissionPrompt();

  std::weak_ptr<VXApplication> application_;
};
