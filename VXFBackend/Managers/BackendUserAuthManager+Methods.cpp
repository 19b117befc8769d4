/*
 * Exposes the signed-in user's state to user functions as class methods of BackendUserAuthManager,
 * each looking up the manager of the current application at call time. currentManager ends the
 * process with a fatal error when there is no current application or its manager is not of this
 * class, so every method here assumes both exist. declareRuntimeFace registers the functions under
 * their selector names, with argument and result descriptions.
 */
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/FailureInjection.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"

// The class methods through which user functions ask about the signed-in
// user, each on the manager of the application current at the call.

namespace {

// cast yields null when the application's manager is of another class, and that case also ends in
// fatalError.
Ref<BackendUserAuthManager> currentManager() {
  Ref<VXApplication> application = VXApplication::current();
  if (!application) fatalError("BackendUserAuthManager - no current application");
  auto manager = cast<BackendUserAuthManager>(application->backendUserAuthManager());
  if (!manager) fatalError("BackendUserAuthManager - the application has no user manager");
  return manager;
}

bool classCurrentUserIsLoggedIn() { return currentManager()->currentUserIsLoggedIn(); }

// Returns nullopt when nobody is signed in, otherwise the signed-in user's uid.
std::optional<std::string> classCurrentUserId() {
  Ref<FIRUser> user = currentManager()->currentFirebaseUser();
  if (!user) return std::nullopt;
  return user->uid();
}

Ref<VXBackendModel> classCurrentUserBackendModel() { return currentManager()->currentUserBackendModel(); }

// With no signed-in user, the no-autologin block runs at once and nothing is read. Otherwise the
// record is read again, and success receives it only when the read succeeded and found a record. A
// failed read, or a read with no record, falls back to the no-autologin block. An empty block is
// skipped. Checking the user first matters because the manager's refetch calls nothing when it has
// no helper, and currentFirebaseUser is null in that case.
void getCurrentUserIfExists(std::function<void(Ref<VXBackendModel>)> success, std::function<void()> noAutologin) {
  if (!currentManager()->currentFirebaseUser()) {
    const FailureInjection::NativePlace place("a current-user check without a user: the no-autologin block");
    if (noAutologin) noAutologin();
    return;
  }
  currentManager()->refetchCurrentUser([success = std::move(success), noAutologin = std::move(noAutologin)](
                                           const BackendCurrentUserHelper::UserRecordResult& read) {
    if (read.succeeded() && read.value()) {
      const FailureInjection::NativePlace place("a current user read again: the success block");
      if (success) success(*read.value());
    } else if (noAutologin) {
      const FailureInjection::NativePlace place("a current user not read again: the no-autologin block");
      noAutologin();
    }
  });
}

}  // namespace

void BackendUserAuthManager::declareRuntimeFace(VXClassDeclaration<BackendUserAuthManager>& d) {
  using A = VXMethodArgument;
  // What the core reads of the manager of the current application, from C++.
  d.adopts(BackendUserAuthManagerCurrentUserProtocol::protocol());

  d.classMethod("currentUserIsLoggedIn", &classCurrentUserIsLoggedIn)
      .described("method_currentUserIsLoggedIn", {}, A::notNullBool());
  d.classMethod("currentUserId", &classCurrentUserId).described("method_currentUserId", {}, A::nullableNSStringClass());
  d.classMethod("currentUserBackendModel", &classCurrentUserBackendModel)
      .described("method_currentUserBackendModel", {}, A::notNullClassMethodArgument(VXBackendModel::staticClass()));
  // The success block takes one non-null VXBackendModel argument, described as the current user.
  auto success = VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(
          VXModel::staticClass(), "success",
          VXFunctionInterface::Arguments{A::notNullClass(VXBackendModel::staticClass(), "current user")}, nullptr),
      false, "success");
  auto noAutologin = VXBlockMethodArgument::blockMethodArgument(
      VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "No AutoLogin"), false, "No AutoLogin");
  // The two parts of the selector match the two block arguments in order, with success first.
  d.classMethod("getCurrentUserIfExistsWithSuccess:noAutologinBlock:", &getCurrentUserIfExists)
      .described("method_getCurrentUserIfExists", {success, noAutologin})
      .displayed("Auto-Login Current User if exists");
}
