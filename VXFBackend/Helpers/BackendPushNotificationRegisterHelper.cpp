/*
 * Registers the device for push messages, keeps its token in the backend database under the
 * signed-in user, and asks for or reports the push permission. Tokens come from the messaging
 * client's delegate call or from updateCurrentUserRegistrationToken. Both paths end in
 * saveRegistrationToken, which sets true under TokensKey, the user's uid and the token;
 * clearRegistrationToken removes that entry. The permission methods read mode(), which
 * setSandboxMode must have set first. In Mode::vexluneStudio_dev, an in-app prompt and a user
 * default stand in for the system permission.
 */
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"

#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UserNotifications/UNUserNotificationCenter.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Helpers/BackendPushNotificationSendHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "logging/Log.h"

namespace {

using PushHelper = BackendPushNotificationRegisterHelper;

// Process-wide and shared by every helper; empty until setSandboxMode is called.
std::optional<PushHelper::Mode>& storedPushRegisterMode() {
  static std::optional<PushHelper::Mode> mode;
  return mode;
}

/// Runs the block on the main queue, later; a block left out is not run.
void runPushBlockLater(const PushHelper::Block& block) {
  if (block)
    DispatchQueue::main().async([block] {
      const FailureInjection::NativePlace place("a push permission's state told later: the block for that state");
      block();
    });
}

/// Presents the alert on the root screen of the running application's
/// window; nothing without a running application or a root screen.
void presentOnCurrentRoot(const Ref<UIAlertController>& alert) {
  Ref<VXApplication> running = VXApplication::current();
  const Ref<VXAppDelegate>& delegate = running ? running->sharedAppDelegate() : nullptr;
  // Needs the delegate, its window and the window's root screen; if any is missing, the alert is
  // not shown.
  if (auto root = delegate && delegate->uiWindow() ? delegate->uiWindow()->rootViewController() : nullptr)
    root->presentViewController(alert, true, nullptr);
}

/// The uid of the application's signed-in user while the user's record is
/// loaded; none otherwise, and none while the application has no user
/// manager. A manager of another class answers through the runtime when it
/// shows both messages.
std::optional<std::string> signedInUserId(const VXApplication& application) {
  id manager = application.backendUserAuthManager();
  if (!manager) return std::nullopt;
  std::string uid;
  if (auto users = cast<BackendUserAuthManager>(manager)) {
    if (!users->currentUserIsLoggedIn()) return std::nullopt;
    if (auto user = users->currentFirebaseUser()) uid = user->uid();
  } else if (manager->respondsToSelector("currentUserIsLoggedIn") &&
             manager->respondsToSelector("currentFirebaseUser")) {
    if (!objc::send<bool>(manager, "currentUserIsLoggedIn")) return std::nullopt;
    if (auto text = cast<NSString>(objc::send<id>(objc::send<id>(manager, "currentFirebaseUser"), "uid")))
      uid = text->UTF8String();
  }
  // An empty uid counts as no user; this covers a logged-in manager with no user record loaded.
  if (uid.empty()) return std::nullopt;
  return uid;
}

}  // namespace

std::optional<PushHelper::Mode> PushHelper::sandboxMode() { return storedPushRegisterMode(); }

void PushHelper::setSandboxMode(std::optional<Mode> mode) { storedPushRegisterMode() = mode; }

// Stops the process while the mode is unset, so every permission call needs the launch setting.
PushHelper::Mode PushHelper::mode() {
  if (!storedPushRegisterMode())
    fatalError("BackendPushNotificationRegisterHelper.sandboxMode is not set: the app sets it at launch");
  return *storedPushRegisterMode();
}

Ref<PushHelper> PushHelper::helperWithApplication(const Ref<VXApplication>& application) {
  auto helper = std::make_shared<PushHelper>();
  helper->initWithApplication(application);
  return helper;
}

id PushHelper::initWithApplication(const Ref<VXApplication>& application) {
  application_ = application;
  return self();
}

Ref<PushHelper> PushHelper::current() {
  Ref<VXApplication> application = VXApplication::current();
  // Unlike the functions helper, a missing application or helper here stops the process rather
  // than answering none.
  if (!application) fatalError("BackendPushNotificationRegisterHelper needs a current application");
  auto helper = VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendPushNotificationRegisterHelper)
                    .getHelperAs<PushHelper>(*application);
  if (!helper) fatalError("The current application has no BackendPushNotificationRegisterHelper");
  return helper;
}

Ref<FIRDatabaseReference> PushHelper::databaseRoot() const {
  Ref<FIRApp> app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application());
  // None while the application has no backend app, and then nothing is read or written.
  return app ? FIRDatabase::databaseForApp(app)->reference() : nullptr;
}

// Tokens ----------------------------------------------------------------------

void PushHelper::updateCurrentUserRegistrationToken() {
  // The completion holds the helper weakly: if the helper is gone by the time the client answers,
  // the token is dropped.
  std::weak_ptr<PushHelper> weak = selfAs<PushHelper>();
  FIRMessaging::messaging()->tokenWithCompletion([weak](Ref<NSString> token, Ref<NSError> error) {
    auto helper = weak.lock();
    if (!helper) return;
    if (error) {
      VXFLog::log()->error("Error When Refetched Current User Get RegistrationToken: " + error->localizedDescription());
      return;
    }
    if (!token) {
      VXFLog::log()->debug("Refetched Current User has no registrationToken");
      return;
    }
    VXFLog::log()->debug("Refetched Current User has registrationToken");
    helper->saveRegistrationToken(token->UTF8String());
  });
}

void PushHelper::saveRegistrationToken(const std::string& token) {
  Ref<VXApplication> owner = application();
  // An empty token or a gone application ends here. For example, with uid "u1" and token "t1", the
  // entry under TokensKey, "u1", "t1" becomes true; saving the same token twice just sets it
  // again.
  if (!owner || token.empty()) return;
  const auto uid = signedInUserId(*owner);
  if (!uid) return;
  if (auto root = databaseRoot())
    root->child(TokensKey)->child(*uid)->child(token)->setValue(NSNumber::numberWithBool(true), nullptr);
}

void PushHelper::clearRegistrationToken(const std::string& userId) {
  auto self = selfAs<PushHelper>();
  // The completion holds the helper strongly until the client answers. The token removed is this
  // device's current one, so tokens of other devices under the same user stay. A missing token or
  // an empty user id removes nothing, and an error is ignored.
  FIRMessaging::messaging()->tokenWithCompletion([self, userId](Ref<NSString> token, Ref<NSError>) {
    if (!token || token->UTF8String().empty() || userId.empty()) return;
    VXFLog::log()->debug("User " + userId + " cleared token ");
    if (auto root = self->databaseRoot())
      root->child(TokensKey)->child(userId)->child(token->UTF8String())->removeValue(nullptr);
  });
}

void PushHelper::messagingDidReceiveRegistrationToken(const Ref<FIRMessaging>& messaging, const std::string& token) {
  if (token.empty()) return;
  // The token is saved before the topic subscription, and the subscription still happens when no
  // user is signed in, since only the save needs one.
  saveRegistrationToken(token);
  // The application's topic "all", which the sending helper prefixes with
  // the application's unique id.
  Ref<VXApplication> owner = application();
  if (!owner) return;
  using SendHelper = BackendPushNotificationSendHelper;
  auto sender =
      cast<SendHelper>(VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendPushNotificationSendHelper)
                           .getHelper(*owner));
  if (sender) return sender->subscribeToTopic(SendHelper::AllUsersTopic);
  // An application built without the backend's attachment has no sending
  // helper: the same full name, straight to the client.
  Ref<FIRMessaging> client = messaging ? messaging : FIRMessaging::messaging();
  // For an application whose unique id is "abc", the topic is "abc_" followed by AllUsersTopic.
  client->subscribeToTopic(owner->uniqueId() + "_" + SendHelper::AllUsersTopic);
}

// Permission ------------------------------------------------------------------

void PushHelper::presentDevelopmentPermissionPrompt() {
  auto alert = UIAlertController::alertControllerWithTitle("DEV MODE - Push Notifications permissions",
                                                           "This alert is presented only during development.",
                                                           UIAlertControllerStyleAlert);
  // Both buttons store the choice under PermissionGrantedKey, which requestAuthorization and
  // getAuthorizationStatus read in this mode.
  for (const auto& [title, granted] : {std::pair("Grant", true), std::pair("Deny", false)}) {
    alert->addAction(UIAlertAction::actionWithTitle(title, UIAlertActionStyleDefault, [granted](const auto&) {
      VXUserDefaults::setBool(granted, PermissionGrantedKey);
      auto tip = UIAlertController::alertControllerWithTitle(
          "Tip", "You will need to press Reset Data on the Player to see again this alert.",
          UIAlertControllerStyleAlert);
      tip->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyleDefault, nullptr));
      presentOnCurrentRoot(tip);
    }));
  }
  presentOnCurrentRoot(alert);
}

void PushHelper::requestAuthorization(Block whenGrantedBlock, Block whenDeniedBlock) {
  if (mode() == Mode::vexluneStudio_dev) {
    // Once a choice is stored, asking again shows nothing, and the blocks are not run on this
    // path.
    if (!VXUserDefaults::objectExists(PermissionGrantedKey)) presentDevelopmentPermissionPrompt();
    return;
  }
  UNUserNotificationCenter::currentNotificationCenter()->requestAuthorizationWithOptions(
      UNAuthorizationOptionAlert | UNAuthorizationOptionBadge | UNAuthorizationOptionSound,
      [whenGrantedBlock, whenDeniedBlock](bool granted, const Ref<NSError>& error) {
        // A grant that comes with an error counts as a denial. On a grant, the system registration
        // happens on the main queue before the granted block runs.
        if (granted && !error) {
          DispatchQueue::main().async([whenGrantedBlock] {
            UIApplication::sharedApplication()->registerForRemoteNotifications();
            const FailureInjection::NativePlace place("a push permission granted: the granted block");
            if (whenGrantedBlock) whenGrantedBlock();
          });
        } else {
          runPushBlockLater(whenDeniedBlock);
        }
      });
}

void PushHelper::registerForRemoteNotificationsIfAuthorized() {
  // Reads the stored mode without mode()'s check, so with no mode set, or any mode but
  // Mode::vexlunePlayer_live, nothing happens.
  if (sandboxMode() != Mode::vexlunePlayer_live) return;
  getAuthorizationStatus([] { UIApplication::sharedApplication()->registerForRemoteNotifications(); }, nullptr,
                         nullptr);
}

void PushHelper::getAuthorizationStatus(Block authorizedBlock, Block deniedBlock, Block notDeterminedBlock) {
  if (mode() == Mode::vexluneStudio_dev) {
    if (!VXUserDefaults::objectExists(PermissionGrantedKey)) return runPushBlockLater(notDeterminedBlock);
    // For example, a stored false runs deniedBlock, and no stored value runs notDeterminedBlock.
    return runPushBlockLater(VXUserDefaults::getBool(PermissionGrantedKey) ? authorizedBlock : deniedBlock);
  }
  UNUserNotificationCenter::currentNotificationCenter()->getNotificationSettingsWithCompletionHandler(
      [authorizedBlock, deniedBlock, notDeterminedBlock](const Ref<UNNotificationSettings>& settings) {
        // UNAuthorizationStatusDenied has no case of its own and reaches deniedBlock through the
        // default.
        switch (settings->authorizationStatus()) {
          case UNAuthorizationStatusNotDetermined: return runPushBlockLater(notDeterminedBlock);
          case UNAuthorizationStatusAuthorized: return runPushBlockLater(authorizedBlock);
          // Provisional, ephemeral and any later status do not let the app
          // show alerts as it asked.
          default: return runPushBlockLater(deniedBlock);
        }
      });
}
