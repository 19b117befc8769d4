/*
 * Handles email sign-in, sign-up, password reset, sign-out and the current user's record for one
 * application, on top of the Firebase accounts, database and functions clients. Each manager holds
 * a current user helper that does the record reads. The helper is made at creation when the
 * application's Firebase project is fully created, or later when a matching app-created
 * notification arrives. Until then, a successful sign-in or sign-up still finishes with a general
 * error. The getAuth, getDatabaseReference and getFunctions lookups prefer test overrides, which
 * may only be set during a test run, over the clients of the application's Firebase app.
 */
#include "VXFBackend/Managers/BackendUserAuthManager.h"

#include <memory>
#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallable.h"
#include "Platform/Firebase/Functions/FIRHTTPSCallableResult.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNotification.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/VXFRunningTestsHelper.h"
#include "VXFBackend/Application/BackendFirebaseAppsManager.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "logging/Log.h"

namespace {

// Shared by the displayable messages of all three error types.
constexpr const char* offlineText = "It appears you are offline. Please check your internet connection and try again.";
constexpr const char* generalText = "An error has occured.";
constexpr const char* invalidEmailText = "The email address is badly formatted.";
/// How long a sign-in or sign-up waits for the user's record to appear.
constexpr double userRecordWaitSeconds = 30;

// A function-local static, so it is created on first use and lives for the whole process. Every
// manager's getAuth consults it when that manager has no override of its own.
Ref<FIRAuth>& sharedOverridenAuthStorage() {
  static Ref<FIRAuth> auth;
  return auth;
}

// Ends the process outside a test run. Each setter below calls it right after storing its value.
void requireTestRun() {
  if (!VXFRunningTestsHelper::isRunningTests()) fatalError("Should only be used for testing");
}

/// A completion that runs at most once, whichever of the callers comes
/// first.
template <class Completion> class CompleteOnce {
 public:
  // Completion must be testable for emptiness, as std::function is, because an empty completion
  // marks the call as already made.
  explicit CompleteOnce(Completion completion) : completion_(std::move(completion)) {}
  // The completion is moved out and the member cleared before the call. Any later call, including
  // one made from inside the completion itself, finds it empty and returns.
  template <class... Args> void operator()(Args&&... args) {
    if (!completion_) return;
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    completion(std::forward<Args>(args)...);
  }

 private:
  Completion completion_;
};

/// The result of a sign-in or sign-up once the client accepted the user:
/// the helper's record read, as the operation's own errors; a success
/// carries the record. `label` is "sign in" or "register" for the log
/// lines.
template <class Error, class Completion>
void finishWithUserRecord(const std::shared_ptr<BackendCurrentUserHelper>& helper, const std::string& label,
                          Completion completionBlock) {
  using UserResult = BackendResult<Ref<VXBackendModel>, Error>;
  // Shared by the record callback and the timeout, so whichever comes first answers and the other
  // does nothing. For example, a record that arrives at 2 s wins, and when the 30 s timer fires it
  // finds the completion already empty.
  auto once = std::make_shared<CompleteOnce<Completion>>(std::move(completionBlock));
  if (!helper) {
    VXFLog::log()->error("BackendUserAuthManager - " + label + " - no current user helper yet");
    (*once)(UserResult(Error::general()));
    return;
  }
  // With continuous observation this callback may fire more than once, but CompleteOnce passes on
  // only the first answer.
  helper->refetchCurrentUser(BackendRecordsManager::Observation::continuous,
                             [once, label](const BackendCurrentUserHelper::UserRecordResult& read) {
                               if (read.succeeded() && read.value()) {
                                 VXFLog::log()->debug("BackendUserAuthManager - " + label + " - success");
                                 return (*once)(UserResult(*read.value()));
                               }
                               // No record to answer with, and a success carries one.
                               if (read.succeeded()) {
                                 VXFLog::log()->error("BackendUserAuthManager - " + label + " - general error");
                                 return (*once)(UserResult(Error::general()));
                               }
                               // This point is reached only when the read failed, so error() is
                               // expected to be set here.
                               VXFLog::log()->error("BackendUserAuthManager - " + label + " - db error - " +
                                                    read.error()->displayableMessage());
                               (*once)(UserResult(Error::databaseError(*read.error())));
                             });
  // A record that never appears would leave the caller waiting for ever.
  DispatchQueue::main().asyncAfter(userRecordWaitSeconds, [once, label] {
    VXFLog::log()->error("BackendUserAuthManager - " + label + " - general error");
    (*once)(UserResult(Error::general()));
  });
}

}  // namespace

// Only the databaseError case reads dbError_, which that case is expected to carry.
std::string BackendUserAuthManager::SignInError::displayableMessage() const {
  switch (value_) {
    case Case::databaseError: return "Database error: " + dbError_->displayableMessage();
    case Case::invalidEmail: return invalidEmailText;
    case Case::wrongPassword: return "The password is invalid.";
    case Case::general: return generalText;
    case Case::offline: return offlineText;
  }
  // Reached only for a value outside the listed cases.
  return generalText;
}

std::string BackendUserAuthManager::SignUpError::displayableMessage() const {
  switch (value_) {
    case Case::databaseError: return "Database error: " + dbError_->displayableMessage();
    case Case::emailAlreadyInUse: return "The email address is already in use by another account.";
    case Case::invalidEmail: return invalidEmailText;
    // Only the text lives here; the case is chosen when the accounts client reports WeakPassword.
    case Case::weakPassword: return "The password must be 6 characters long or more.";
    case Case::general: return generalText;
    case Case::offline: return offlineText;
  }
  return generalText;
}

std::string BackendUserAuthManager::ForgotPassError::displayableMessage() const {
  // Every value except offline, including any unlisted one, reads as the general text.
  return value_ == Case::offline ? offlineText : generalText;
}

// application is dereferenced, so it must not be null. The helper is made now if the Firebase
// project is ready; otherwise the manager waits for the app-created notification.
Ref<BackendUserAuthManager> BackendUserAuthManager::managerWithApplication(const Ref<VXApplication>& application) {
  auto manager = std::make_shared<BackendUserAuthManager>();
  manager->application_ = application;
  if (application->applicationInfoHelper()->firebaseProjectFullyCreated()) manager->makeCurrentUserHelper();
  else manager->addFirebaseAppCreatedObserver();
  return manager;
}

// Removes the notification block, so it no longer runs once the manager is gone.
BackendUserAuthManager::~BackendUserAuthManager() {
  if (firebaseAppCreatedNotificationObserver_)
    NSNotificationCenter::defaultCenter()->removeObserver(firebaseAppCreatedNotificationObserver_);
}

// Can run more than once, from the notification and from setOverridenAuth, and each run replaces
// the helper. Without an app or an auth, it returns early and any earlier helper is kept.
void BackendUserAuthManager::makeCurrentUserHelper() {
  Ref<VXApplication> app = application();
  Ref<FIRAuth> auth = getAuth();
  if (!app || !auth) {
    VXFLog::log()->error("BackendUserAuthManager - the application has no backend app: no user can sign in");
    return;
  }
  // The accounts write each new user's record in the same transaction as
  // the account, under the user model this application reads its users
  // from; the application's own model replaces another one the project
  // holds.
  if (auto modelId = userBackendModelUniqueId()) auth->setUserBackendModelUniqueId(*modelId);
  currentUserHelper_ = BackendCurrentUserHelper::helperWithAuth(auth, app);
}

void BackendUserAuthManager::addFirebaseAppCreatedObserver() {
  // The block holds the manager weakly so the notification center does not keep it alive. The
  // destructor removes the block.
  std::weak_ptr<BackendUserAuthManager> weakSelf = std::static_pointer_cast<BackendUserAuthManager>(selfRef());
  firebaseAppCreatedNotificationObserver_ = NSNotificationCenter::defaultCenter()->addObserverForName(
      BackendFirebaseAppCreatedNotification(), nullptr, [weakSelf](const Ref<NSNotification>& notification) {
        auto self = weakSelf.lock();
        if (!self) return;
        Ref<VXApplication> app = self->application();
        const auto& info = notification->userInfo();
        auto uniqueId = info ? cast<NSString>(info->objectForKey("vxAppUniqueId")) : nullptr;
        // Ignores notifications for other applications and those without a string vxAppUniqueId in
        // userInfo.
        if (!app || !uniqueId || uniqueId->UTF8String() != app->uniqueId()) return;
        self->makeCurrentUserHelper();
      });
}

// Keeps the first character and the domain, so log lines do not hold the whole address. For
// example, "name@host" gives "n***@host", "name" gives "n***", "@host" gives "***@host", and ""
// stays "".
std::string BackendUserAuthManager::maskedEmail(const std::string& email) {
  const auto at = email.find('@');
  if (email.empty()) return "";
  if (at == std::string::npos) return email.substr(0, 1) + "***";
  return email.substr(0, at == 0 ? 0 : 1) + "***" + email.substr(at);
}

// Without an auth, the completion runs later on the main queue with a general error. Otherwise it
// is answered from the auth callback or from the record read that follows a success.
void BackendUserAuthManager::signInWithEmail(const std::string& email, const std::string& password,
                                             SignInCompletion completionBlock) {
  VXFLog::log()->debug("BackendUserAuthManager - sign in - started - " + maskedEmail(email));
  Ref<FIRAuth> auth = getAuth();
  if (!auth) {
    VXFLog::log()->error("BackendUserAuthManager - sign in - auth error - the application has no backend app");
    return DispatchQueue::main().async([completionBlock] { completionBlock(SignInResult(SignInError::general())); });
  }
  auto self = std::static_pointer_cast<BackendUserAuthManager>(selfRef());
  // The callback keeps a strong reference to the manager until the auth answers. The user argument
  // is ignored, and the record is read through the helper instead.
  auth->signInWithEmail(email, password, [self, completionBlock](const Ref<FIRUser>&, const Ref<NSError>& error) {
    // currentUserHelper_ is read when the auth answers, so a helper made in the meantime is the
    // one used.
    if (!error) return finishWithUserRecord<SignInError>(self->currentUserHelper_, "sign in", completionBlock);
    // Only the listed codes have their own case. Any other code is logged with its description and
    // becomes general.
    switch (error->code()) {
      case FIRAuth::InvalidEmail:
        VXFLog::log()->error("BackendUserAuthManager - sign in - auth error - invalid email");
        return completionBlock(SignInResult(SignInError::invalidEmail()));
      case FIRAuth::WrongPassword:
        VXFLog::log()->error("BackendUserAuthManager - sign in - auth error - wrong pass");
        return completionBlock(SignInResult(SignInError::wrongPassword()));
      case FIRAuth::NetworkError:
        VXFLog::log()->error("BackendUserAuthManager - sign in - auth error - offline");
        return completionBlock(SignInResult(SignInError::offline()));
      default:
        VXFLog::log()->error("BackendUserAuthManager - sign in - auth error - " + error->localizedDescription());
        return completionBlock(SignInResult(SignInError::general()));
    }
  });
}

// Same flow as signInWithEmail, except that the sign-up codes include weak password and email
// already in use, in place of wrong password.
void BackendUserAuthManager::signUpWithEmail(const std::string& email, const std::string& password,
                                             SignUpCompletion completionBlock) {
  VXFLog::log()->debug("BackendUserAuthManager - register - started - " + maskedEmail(email));
  Ref<FIRAuth> auth = getAuth();
  if (!auth) {
    VXFLog::log()->error("BackendUserAuthManager - register - auth error - the application has no backend app");
    return DispatchQueue::main().async([completionBlock] { completionBlock(SignUpResult(SignUpError::general())); });
  }
  auto self = std::static_pointer_cast<BackendUserAuthManager>(selfRef());
  auth->createUserWithEmail(email, password, [self, completionBlock](const Ref<FIRUser>&, const Ref<NSError>& error) {
    if (!error) return finishWithUserRecord<SignUpError>(self->currentUserHelper_, "register", completionBlock);
    switch (error->code()) {
      case FIRAuth::InvalidEmail:
        VXFLog::log()->error("BackendUserAuthManager - register - auth error - invalid email");
        return completionBlock(SignUpResult(SignUpError::invalidEmail()));
      case FIRAuth::WeakPassword:
        VXFLog::log()->error("BackendUserAuthManager - register - auth error - weak pass");
        return completionBlock(SignUpResult(SignUpError::weakPassword()));
      case FIRAuth::EmailAlreadyInUse:
        VXFLog::log()->error("BackendUserAuthManager - register - auth error - email exists");
        return completionBlock(SignUpResult(SignUpError::emailAlreadyInUse()));
      case FIRAuth::NetworkError:
        VXFLog::log()->error("BackendUserAuthManager - register - auth error - offline");
        return completionBlock(SignUpResult(SignUpError::offline()));
      default:
        VXFLog::log()->error("BackendUserAuthManager - register - auth error - " + error->localizedDescription());
        return completionBlock(SignUpResult(SignUpError::general()));
    }
  });
}

// A success carries no value. Only NetworkError is told apart, and every other error becomes
// general.
void BackendUserAuthManager::requestPasswordReset(const std::string& email, ForgotPassCompletion completionBlock) {
  VXFLog::log()->debug("BackendUserAuthManager - ForgotPass - started - " + maskedEmail(email));
  Ref<FIRAuth> auth = getAuth();
  if (!auth) {
    VXFLog::log()->error("BackendUserAuthManager - ForgotPass - auth error - general");
    return DispatchQueue::main().async(
        [completionBlock] { completionBlock(ForgotPassResult(ForgotPassError::general())); });
  }
  auth->sendPasswordResetWithEmail(email, [completionBlock](const Ref<NSError>& error) {
    if (!error) {
      VXFLog::log()->debug("BackendUserAuthManager - ForgotPass - success");
      return completionBlock(ForgotPassResult());
    }
    if (error->code() == FIRAuth::NetworkError) {
      VXFLog::log()->error("BackendUserAuthManager - ForgotPass - auth error - offline");
      return completionBlock(ForgotPassResult(ForgotPassError::offline()));
    }
    VXFLog::log()->error("BackendUserAuthManager - ForgotPass - auth error - general");
    completionBlock(ForgotPassResult(ForgotPassError::general()));
  });
}

// Signs out whenever an auth exists. Then, if there is a helper, it waits for the helper's
// continuous read to answer before calling completion, whatever the read's result. Without a
// helper, completion runs on the main queue.
void BackendUserAuthManager::logoutCurrentUser(std::function<void()> completion) {
  VXFLog::log()->debug("BackendUserAuthManager - Logout - success");
  if (Ref<FIRAuth> auth = getAuth()) auth->signOut();
  if (!currentUserHelper_) {
    if (completion) DispatchQueue::main().async(std::move(completion));
    return;
  }
  currentUserHelper_->refetchCurrentUser(BackendRecordsManager::Observation::continuous,
                                         [completion = std::move(completion)](const auto&) {
                                           if (completion) completion();
                                         });
}

// Reads the record a single time. Without a helper, nothing is called and the completion is
// dropped.
void BackendUserAuthManager::refetchCurrentUser(RefetchCompletion completionBlock) {
  if (!currentUserHelper_) return;
  currentUserHelper_->refetchCurrentUser(BackendRecordsManager::Observation::once, std::move(completionBlock));
}

Ref<FIRUser> BackendUserAuthManager::currentFirebaseUser() const {
  return currentUserHelper_ ? currentUserHelper_->currentFirebaseUser() : nullptr;
}

// False when there is no helper yet.
bool BackendUserAuthManager::currentUserIsLoggedIn() const {
  return currentUserHelper_ && currentUserHelper_->currentUserIsLoggedIn();
}

Ref<VXBackendModel> BackendUserAuthManager::currentUserBackendModel() const {
  return currentUserHelper_ ? currentUserHelper_->currentUserBackendModel() : nullptr;
}

// Returns the same object as currentUserBackendModel, through its VXModel base.
Ref<VXModel> BackendUserAuthManager::currentUserModel() const { return currentUserBackendModel(); }

// An empty id counts as none, so callers only need to test whether a value is present.
std::optional<std::string> BackendUserAuthManager::userBackendModelUniqueId() const {
  Ref<VXApplication> app = application();
  if (!app) return std::nullopt;
  auto modelId = app->applicationInfoHelper()->firebaseUserBackendModelUniqueId();
  if (!modelId || modelId->empty()) return std::nullopt;
  return modelId;
}

namespace {

// Tells the backend's function the new user model of the application;
// only a dictionary answer holding "success" as the boolean true is a
// success, and the call's error is not passed on.
void submitUserBackendModelUniqueId(const Ref<FIRFunctions>& functions, const Ref<VXApplication>& app,
                                    const std::string& modelId,
                                    const BackendUserAuthManager::CreateUserBackendModelCompletion& completionBlock) {
  using Error = BackendUserAuthManager::CreateUserBackendModelError;
  // Without functions or an app, the completion gets a default Error at once and no call is made.
  if (!functions || !app) return completionBlock(Error{});
  auto data = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {NSString::stringWithUTF8String("vxAppUniqueId"), NSString::stringWithUTF8String(app->uniqueId())},
      {NSString::stringWithUTF8String("userBackendModelUniqueId"), NSString::stringWithUTF8String(modelId)}});
  functions->HTTPSCallableWithName(FunctionBuiltins::SubmitUserBackendModelUniqueIdName)
      ->callWithObject(data, [completionBlock](Ref<FIRHTTPSCallableResult> result, Ref<NSError>) {
        // Anything that is not a dictionary, lacks "success", or holds a non-boolean number such
        // as 1 counts as a failure.
        const auto* answer = result ? dynamic_cast<const NSDictionary*>(result->data().get()) : nullptr;
        const auto* success = answer ? dynamic_cast<const NSNumber*>(answer->objectForKey("success").get()) : nullptr;
        if (success && success->isBoolean() && success->boolValue())
          return completionBlock(BackendUserAuthManager::CreateUserBackendModelResult());
        completionBlock(Error{});
      });
}

}  // namespace

// Writes a fresh model's id under info/userBackendModelUniqueId, then saves the model and asks the
// backend function to record it. A failure at any step ends with an error and stops the rest. The
// method refuses when the application already has a user model, when the Firebase config is
// missing or empty, or when no database root is found.
void BackendUserAuthManager::createUserBackendModel(CreateUserBackendModelCompletion completionBlock) {
  Ref<VXApplication> app = application();
  using Error = CreateUserBackendModelError;
  // Checked first, so an existing model answers with this error even when there is no config.
  if (userBackendModelUniqueId()) return completionBlock(Error{"User Server Data Type already exists"});
  auto config = app ? app->applicationInfoHelper()->firebaseConfigDataStr() : std::nullopt;
  Ref<FIRDatabaseReference> root = config && !config->empty() ? getDatabaseReference() : nullptr;
  if (!root) return completionBlock(Error{"Vexlune Server is not enabled yet."});
  Ref<VXBackendModel> model = VXBackendModel::backendModel();
  model->setDisplayName("User");
  auto self = std::static_pointer_cast<BackendUserAuthManager>(selfRef());
  // The callback holds the manager, the model and the app, keeping them alive until the write
  // answers.
  root->child("info")
      ->child("userBackendModelUniqueId")
      ->setValue(NSString::stringWithUTF8String(model->uniqueId()),
                 [self, model, app, completionBlock](const Ref<NSError>& error, const Ref<FIRDatabaseReference>&) {
                   if (error)
                     return completionBlock(
                         Error{"Creation of User Server Data Type failed. Please try again or "
                               "contact us using the chat or support@zendry.app"});
                   // Runs only after the database write has succeeded.
                   model->save();
                   submitUserBackendModelUniqueId(self->getFunctions(), app, model->uniqueId(), completionBlock);
                 });
}

// The storage behind this accessor is shared by every manager.
const Ref<FIRAuth>& BackendUserAuthManager::sharedOverridenAuth() { return sharedOverridenAuthStorage(); }

void BackendUserAuthManager::setSharedOverridenAuth(Ref<FIRAuth> auth) {
  sharedOverridenAuthStorage() = std::move(auth);
  requireTestRun();
}

// Also rebuilds the helper so that it uses the new auth.
void BackendUserAuthManager::setOverridenAuth(Ref<FIRAuth> auth) {
  overridenAuth_ = std::move(auth);
  requireTestRun();
  makeCurrentUserHelper();
}

void BackendUserAuthManager::setOverridenDatabase(Ref<FIRDatabase> database) {
  overridenDatabase_ = std::move(database);
  requireTestRun();
}

void BackendUserAuthManager::setOverridenFunctions(Ref<FIRFunctions> functions) {
  overridenFunctions_ = std::move(functions);
  requireTestRun();
}

// Lookup order: this manager's override, then the shared override, then the auth of the
// application's Firebase app. Returns null when none of these exists.
Ref<FIRAuth> BackendUserAuthManager::getAuth() const {
  if (overridenAuth_) return overridenAuth_;
  if (sharedOverridenAuthStorage()) return sharedOverridenAuthStorage();
  Ref<FIRApp> app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application());
  return app ? FIRAuth::authWithApp(app) : nullptr;
}

// Without an override, a missing Firebase app gives null, which makes createUserBackendModel
// refuse.
Ref<FIRDatabaseReference> BackendUserAuthManager::getDatabaseReference() const {
  if (overridenDatabase_) return overridenDatabase_->reference();
  Ref<FIRApp> app = BackendFirebaseAppsManager::firebaseAppForVXApplication(application());
  return app ? FIRDatabase::databaseForApp(app)->reference() : nullptr;
}

// Uses the default Firebase app for the application, unlike auth and the database, which use
// firebaseAppForVXApplication.
Ref<FIRFunctions> BackendUserAuthManager::getFunctions() const {
  if (overridenFunctions_) return overridenFunctions_;
  Ref<FIRApp> app = BackendFirebaseAppsManager::defaultFirebaseApp(application());
  return app ? FIRFunctions::functionsForApp(app) : nullptr;
}
