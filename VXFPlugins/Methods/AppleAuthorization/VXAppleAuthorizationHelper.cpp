/*
 * Runs Sign in with Apple for user functions. requestAppleAuthorization picks a path by the stored
 * sandbox mode: live mode starts a real request on the shared helper, and any other mode, or none,
 * shows a development alert with canned results. Each live request's completions wait in waiting_,
 * keyed by its controller. The delegate callbacks take them out by that key, so each request
 * answers at most once and unknown controllers are ignored.
 */
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelper.h"

#include <algorithm>

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

// Unset until setSandboxMode is called; an unset mode counts as not live.
std::optional<VXAppleAuthorizationHelper::SandboxMode>& storedMode() {
  static std::optional<VXAppleAuthorizationHelper::SandboxMode> mode;
  return mode;
}

/// The window of the running application; none when it does not run.
Ref<UIWindow> runningWindow() {
  // With no current application the process stops through fatalError; with an application but no
  // delegate the window is none.
  Ref<VXApplication> application = VXApplication::current();
  if (!application) fatalError("Sign in needs a current application");
  const Ref<VXAppDelegate>& delegate = application->sharedAppDelegate();
  return delegate ? delegate->uiWindow() : nullptr;
}

}  // namespace

std::optional<VXAppleAuthorizationHelper::SandboxMode> VXAppleAuthorizationHelper::sandboxModeFromRawValue(
    NSInteger rawValue) {
  // 0 and 1 are the only raw values mapped; any other value gives none.
  if (rawValue == 0) return SandboxMode::vexlunePlayer_live;
  if (rawValue == 1) return SandboxMode::vexluneStudio_dev;
  return std::nullopt;
}

Ref<VXAppleAuthorizationHelper> VXAppleAuthorizationHelper::shared() {
  // The single instance every live request runs on; it lives for the rest of the process.
  static const Ref<VXAppleAuthorizationHelper> instance = std::make_shared<VXAppleAuthorizationHelper>();
  return instance;
}

std::optional<VXAppleAuthorizationHelper::SandboxMode> VXAppleAuthorizationHelper::sandboxMode() {
  return storedMode();
}

void VXAppleAuthorizationHelper::setSandboxMode(std::optional<SandboxMode> mode) { storedMode() = mode; }

void VXAppleAuthorizationHelper::requestAppleAuthorization(SuccessBlock successCompletion, CancelBlock cancelCompletion,
                                                           ErrorBlock errorCompletion) {
  // Compares the optional with the live mode, so an unset mode also takes the alert path.
  if (sandboxMode() != SandboxMode::vexlunePlayer_live)
    return presentDevelopmentAlert(std::move(successCompletion), std::move(cancelCompletion),
                                   std::move(errorCompletion));
  // The controller slot starts null; startLiveRequest fills it.
  shared()->startLiveRequest(
      {nullptr, std::move(successCompletion), std::move(cancelCompletion), std::move(errorCompletion)});
}

void VXAppleAuthorizationHelper::startLiveRequest(Completions completions) {
  auto request = std::make_shared<ASAuthorizationAppleIDProvider>()->createRequest();
  // Full name and email are requested; the success model still gets empty strings where the
  // credential lacks them.
  request->setRequestedScopes({ASAuthorizationScopeFullName, ASAuthorizationScopeEmail});
  auto controller = std::make_shared<ASAuthorizationController>();
  controller->initWithAuthorizationRequests({request});
  controller->setDelegate(self());
  controller->setPresentationContextProvider(self());
  // Stored before performRequests, so a callback arriving during that call can already find its
  // completions.
  completions.controller = controller;
  waiting_.push_back(std::move(completions));
  controller->performRequests();
}

// Each action captures only its own block, and an empty block is skipped when its button is
// tapped; the error action passes none as the message.
void VXAppleAuthorizationHelper::presentDevelopmentAlert(SuccessBlock success, CancelBlock cancel, ErrorBlock error) {
  auto alert = UIAlertController::alertControllerWithTitle(
      "DEV MODE - Sign in with Apple", "This alert is presented only during development.", UIAlertControllerStyleAlert);
  alert->addAction(UIAlertAction::actionWithTitle("Success", UIAlertActionStyleDefault, [success](const auto&) {
    if (success)
      success(VXAppleAuthorizationHelperAuthorizationSuccessModel::modelWithIdentityToken(
          DemoIdentityToken, DemoEmail, "DemoFirstName", "DemoLastName"));
  }));
  alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyleCancel, [cancel](const auto&) {
    if (cancel) cancel();
  }));
  alert->addAction(UIAlertAction::actionWithTitle("Error", UIAlertActionStyleDestructive, [error](const auto&) {
    if (error) error(std::nullopt);
  }));
  const Ref<UIWindow> window = runningWindow();
  // With no window or no root view controller the alert is not shown, and no block runs.
  if (auto root = window ? window->rootViewController() : nullptr) root->presentViewController(alert, true, nullptr);
}

std::optional<VXAppleAuthorizationHelper::Completions> VXAppleAuthorizationHelper::takeCompletions(
    const Ref<ASAuthorizationController>& controller) {
  // Matches by the stored controller reference. The entry is moved out and erased, so a second
  // callback for the same controller finds nothing.
  auto found = std::ranges::find(waiting_, controller, &Completions::controller);
  if (found == waiting_.end()) return std::nullopt;
  Completions completions = std::move(*found);
  waiting_.erase(found);
  return completions;
}

void VXAppleAuthorizationHelper::authorizationControllerDidCompleteWithAuthorization(
    const Ref<ASAuthorizationController>& controller, const Ref<ASAuthorization>& authorization) {
  auto completions = takeCompletions(controller);
  if (!completions) return;  // not a request of this helper: nobody to tell
  auto credential = cast<ASAuthorizationAppleIDCredential>(authorization ? authorization->credential() : nullptr);
  // A credential that is not an Apple ID credential ends here after its completions were removed,
  // so no block runs for that request.
  if (!credential) return;
  // The token bytes must form a well-formed string; otherwise the error block runs with no
  // message.
  Ref<NSString> token =
      credential->identityToken ? NSString::stringIfWellFormed(credential->identityToken->bytes()) : nullptr;
  if (!token) {
    if (completions->error) completions->error(std::nullopt);
    return;
  }
  const auto& name = credential->fullName;
  // A missing email or name part becomes an empty string.
  auto model = VXAppleAuthorizationHelperAuthorizationSuccessModel::modelWithIdentityToken(
      token->UTF8String(), credential->email.value_or(""), name ? name->givenName.value_or("") : "",
      name ? name->familyName.value_or("") : "");
  if (completions->success) completions->success(model);
}

void VXAppleAuthorizationHelper::authorizationControllerDidCompleteWithError(
    const Ref<ASAuthorizationController>& controller, const Ref<NSError>& error) {
  auto completions = takeCompletions(controller);
  if (!completions) return;
  // The canceled code goes to the cancel block. Any other error, or a null one, goes to the error
  // block, with the localized description when there is an error.
  if (error && error->code() == ASAuthorizationController::ErrorCanceled) {
    if (completions->cancel) completions->cancel();
  } else if (completions->error) {
    completions->error(error ? std::optional(error->localizedDescription()) : std::nullopt);
  }
}

Ref<UIWindow> VXAppleAuthorizationHelper::presentationAnchorForAuthorizationController(
    const Ref<ASAuthorizationController>&) {
  // Same window lookup as the alert, so it stops the process when no application is current.
  return runningWindow();
}
