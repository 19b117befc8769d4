/*
 * Declares the sign-in helper's runtime face. It adopts the two authorization protocols and
 * registers the sandbox-mode accessors. It adds the one described request entry, which takes three
 * block arguments. It also binds the three controller callbacks as instance methods.
 */
#include "Platform/Foundation/NSError.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFPlugins/Methods/AppleAuthorization/VXAppleAuthorizationHelper.h"
#include "VXFPlugins/Methods/PluginMethodArguments.h"

void VXAppleAuthorizationHelper::declareRuntimeFace(VXClassDeclaration<VXAppleAuthorizationHelper>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using H = VXAppleAuthorizationHelper;
  using A = VXMethodArgument;
  using PluginMethodArguments::block;
  // These adoptions match startLiveRequest setting the helper as the controller's delegate and
  // presentation context provider.
  d.adopts("ASAuthorizationControllerDelegate");
  d.adopts("ASAuthorizationControllerPresentationContextProviding");
  d.classMethod("sandboxMode", &H::sandboxMode);
  // Set with a mode, never cleared from the runtime.
  d.classMethod(
      "setSandboxMode:", +[](SandboxMode mode) { setSandboxMode(mode); });
  // The only described entry. The success block gets one nullable success-model argument, the
  // cancel block none, and the error block a nullable text.
  d.classMethod("requestAppleAuthorizationWithSuccessCompletion:cancelCompletion:errorCompletion:",
                &H::requestAppleAuthorization)
      .described("method_requestAppleAuthorization",
                 {block("When Success", "When Success",
                        {A::nullableClass(VXAppleAuthorizationHelperAuthorizationSuccessModel::staticClass(),
                                          "Authorization Success Properties")}),
                  block("When Cancelled", "When Cancelled"),
                  block("When Error", "When Error", {A::nullableNSString("Error")})})
      .displayed("Start Sign in with Apple - When Success");
  // Instance methods, reached on the helper that startLiveRequest set as the controller's
  // delegate.
  d.method("authorizationController:didCompleteWithAuthorization:",
           &H::authorizationControllerDidCompleteWithAuthorization);
  d.method("authorizationController:didCompleteWithError:", &H::authorizationControllerDidCompleteWithError);
  d.method("presentationAnchorForAuthorizationController:", &H::presentationAnchorForAuthorizationController);
}
