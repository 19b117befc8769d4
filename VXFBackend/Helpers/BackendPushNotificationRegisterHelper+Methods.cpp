/*
 * Registers the push register helper's runtime face: its application property, its token and
 * permission methods, and the messaging delegate's token call. It also adds two described class
 * methods for the designer, which act on the current application's helper. Their block arguments
 * are built by pushPermissionBlock.
 */
#include "Platform/Firebase/Messaging/FIRMessaging.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Helpers/BackendPushNotificationRegisterHelper.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"

namespace {

using RegisterHelper = BackendPushNotificationRegisterHelper;

/// A block argument without inputs or result, which cannot be nil.
Ref<VXMethodArgument> pushPermissionBlock(const std::string& name, const std::string& interfaceName) {
  auto interface = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), interfaceName, {});
  // The second argument, false, is what makes the block required. The interface name is the name
  // the interface is declared under; the last argument is the name the designer shows.
  return VXBlockMethodArgument::blockMethodArgument(std::move(interface), false, name);
}

}  // namespace

void BackendPushNotificationRegisterHelper::declareRuntimeFace(VXClassDeclaration<RegisterHelper>& d) {
  d.adopts("FIRMessagingDelegate");
  d.withholds("init");  // made only with its application
  d.property("application", &RegisterHelper::application, &RegisterHelper::setApplication);
  d.method("updateCurrentUserRegistrationToken", &RegisterHelper::updateCurrentUserRegistrationToken);
  d.method("registerForRemoteNotificationsIfAuthorized", &RegisterHelper::registerForRemoteNotificationsIfAuthorized);
  d.method(FIRMessaging::DidReceiveRegistrationTokenSelector, &RegisterHelper::messagingDidReceiveRegistrationToken);
  d.method("getAuthorizationStatusWithAuthorizedBlock:deniedBlock:notDeterminedBlock:",
           &RegisterHelper::getAuthorizationStatus);

  d.classMethod(
       "requestAutorizationFromSharedWithGrantedBlock:deniedBlock:",
       +[](Block whenGrantedBlock, Block whenDeniedBlock) {
         // current() stops the process when there is no current application or it has no register
         // helper, so these class methods work only inside a running application.
         current()->requestAuthorization(std::move(whenGrantedBlock), std::move(whenDeniedBlock));
       })
      .described("method_requestAutorization", {pushPermissionBlock("When Granted", "whenGrantedBlock"),
                                                pushPermissionBlock("When Denied", "whenDeniedBlockArg")})
      .displayed("Request Push Notifications Authorization");
  d.classMethod(
       "getAuthorizationStatusFromSharedWithAuthorizedBlock:deniedBlock:notDeterminedBlock:",
       +[](Block authorizedBlock, Block deniedBlock, Block notDeterminedBlock) {
         // Only the block for the stored or system permission state runs, later on the main queue,
         // and only if it was given.
         current()->getAuthorizationStatus(std::move(authorizedBlock), std::move(deniedBlock),
                                           std::move(notDeterminedBlock));
       })
      .described("method_getAuthorizationStatus",
                 {pushPermissionBlock("Authorized", "authorizedBlock"), pushPermissionBlock("Denied", "deniedBlock"),
                  pushPermissionBlock("Not Determined", "notDeterminedBlock")})
      .displayed("Push Notifications Authorization Status");
}
