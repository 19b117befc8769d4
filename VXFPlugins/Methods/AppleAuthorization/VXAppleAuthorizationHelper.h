#pragma once
// Sign-in with the platform account for the app's user functions: one
// described class method starts it, and the outcome reaches the app in one
// of its three blocks: success (with a VXAppleAuthorizationHelperAuthorizationSuccessModel),
// cancelled, or error (with the reason, or none).
//
// Two modes, one setting for the process (sandboxMode): live asks the
// platform's sign-in sheet; development (also while no mode is set) shows
// an alert whose buttons give canned answers ("Success" with demo values,
// "Cancel", "Error"). The app shell sets live at launch.
//
// One shared instance is the delegate and presentation context provider of
// every sign-in controller it starts, and keeps each request's blocks with
// its controller until that controller answers: requests that overlap each
// get their own answer, and every block runs at most once.
//
// Runtime: "VXFPlugins.VXAppleAuthorizationHelper", adopting
// AvailableMethodsProtocol, ASAuthorizationControllerDelegate and
// ASAuthorizationControllerPresentationContextProviding; class
// sandboxMode / setSandboxMode:, requestAppleAuthorizationWithSuccessCompletion:cancelCompletion:errorCompletion:,
// and the delegate's messages.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AuthenticationServices/ASAuthorizationController.h"
#include "Platform/Runtime/RuntimeEnum.h"
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelperAuthorizationSuccessModel.h"

template <class T> class VXClassDeclaration;
class UIWindow;

class VXAppleAuthorizationHelper : public NSObject {
  VX_OBJECT_NAMED(VXAppleAuthorizationHelper, NSObject, "VXFPlugins.VXAppleAuthorizationHelper")
 public:
  enum class SandboxMode : NSInteger { vexlunePlayer_live = 0, vexluneStudio_dev = 1 };
  static std::optional<SandboxMode> sandboxModeFromRawValue(NSInteger rawValue);

  using SuccessBlock = std::function<void(Ref<VXAppleAuthorizationHelperAuthorizationSuccessModel> properties)>;
  using CancelBlock = std::function<void()>;
  using ErrorBlock = std::function<void(std::optional<std::string> error)>;

  /// The development path's demo answer.
  static constexpr const char* DemoIdentityToken = "123456789";
  static constexpr const char* DemoEmail = "demo@example.com";

  VXAppleAuthorizationHelper() = default;
  static Ref<VXAppleAuthorizationHelper> shared();

  static std::optional<SandboxMode> sandboxMode();
  static void setSandboxMode(std::optional<SandboxMode> mode);

  static void requestAppleAuthorization(SuccessBlock successCompletion, CancelBlock cancelCompletion,
                                        ErrorBlock errorCompletion);

  /// The platform's answers. A credential of another kind ends the request
  /// without a block; a credential without a UTF-8 identity token is an
  /// error without a reason; code 1001 is a cancel.
  void authorizationControllerDidCompleteWithAuthorization(const Ref<ASAuthorizationController>& controller,
                                                           const Ref<ASAuthorization>& authorization);
  void authorizationControllerDidCompleteWithError(const Ref<ASAuthorizationController>& controller,
                                                   const Ref<NSError>& error);
  /// The running application's window; no current application is a broken
  /// invariant.
  Ref<UIWindow> presentationAnchorForAuthorizationController(const Ref<ASAuthorizationController>& controller);

  /// Requests started and not answered yet.
  size_t waitingRequestsCount() const { return waiting_.size(); }

  static void declareRuntimeFace(VXClassDeclaration<VXAppleAuthorizationHelper>& d);

 private:
  struct Completions {
    Ref<ASAuthorizationController> controller;
    SuccessBlock success;
    CancelBlock cancel;
    ErrorBlock error;
  };
  void startLiveRequest(Completions completions);
  static void presentDevelopmentAlert(SuccessBlock success, CancelBlock cancel, ErrorBlock error);
  /// Takes the blocks of that controller's request out; none when unknown.
  std::optional<Completions> takeCompletions(const Ref<ASAuthorizationController>& controller);

  std::vector<Completions> waiting_;
};

VX_RUNTIME_ENUM(VXAppleAuthorizationHelper::SandboxMode, VXAppleAuthorizationHelper::sandboxModeFromRawValue);
