#pragma once
// The application's entry point for e-mail and password users: sign-in,
// sign-up, password-reset mail and sign-out through the application's
// authentication client, and the signed-in user's own record, which the
// current-user helper (BackendCurrentUserHelper) reads and keeps.
//
// One per application, kept in its extra helpers (backendUserAuthManager).
// Until the application's backend project exists (its information says
// "firebaseProjectFullyCreated", or "BackendFirebaseAppCreatedNotification"
// names it) there is no current-user helper: the getters report no user, a
// sign-in or sign-up accepted by the client completes with `general`, and a
// sign-out completes after the client's sign-out.
//
// The core reads the current user's record through the interface
// BackendUserAuthManagerCurrentUserProtocol (currentUserIsLoggedIn,
// currentUserModel), from C++: the runtime sees the protocol and the class
// methods for user functions (BackendUserAuthManager+Methods.cpp), no
// instance method.
//
// E-mail addresses are masked in log lines; passwords are never logged.
//
// Runtime: "BackendUserAuthManager". Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"
#include "VXFBackend/Managers/BackendCurrentUserHelper.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/Images/BackendSignedInUserSource.h"
#include "VXFBackend/Models/BackendResult.h"
#include "VXFCore/Models/ArchivedIndexers/BackendUserAuthManagerCurrentUserProtocol.h"
#include "VXFCore/Models/VXObject/DisplayableError.h"

class FIRAuth;
class FIRDatabase;
class FIRDatabaseReference;
class FIRFunctions;
class FIRUser;
class VXApplication;
class VXBackendModel;
class VXModel;
template <class T> class VXClassDeclaration;

class BackendUserAuthManager : public NSObject,
                               public BackendSignedInUserSource,
                               public BackendUserAuthManagerCurrentUserProtocol {
  VX_OBJECT_NAMED(BackendUserAuthManager, NSObject, "BackendUserAuthManager")
 public:
  using DatabaseError = BackendRecordsManager::DatabaseError;

  /// A failure of signInWithEmail.
  class SignInError final : public DisplayableError {
   public:
    enum class Case { databaseError, invalidEmail, wrongPassword, general, offline };
    static SignInError databaseError(DatabaseError dbError) { return SignInError(Case::databaseError, dbError); }
    static SignInError invalidEmail() { return SignInError(Case::invalidEmail); }
    static SignInError wrongPassword() { return SignInError(Case::wrongPassword); }
    static SignInError general() { return SignInError(Case::general); }
    static SignInError offline() { return SignInError(Case::offline); }
    Case value() const { return value_; }
    /// The record store's failure of databaseError; none otherwise.
    const std::optional<DatabaseError>& dbError() const { return dbError_; }
    std::string displayableMessage() const override;
    bool operator==(const SignInError& other) const { return value_ == other.value_ && dbError_ == other.dbError_; }

   private:
    explicit SignInError(Case value, std::optional<DatabaseError> dbError = std::nullopt)
        : value_(value), dbError_(dbError) {}
    Case value_;
    std::optional<DatabaseError> dbError_;
  };

  /// A failure of signUpWithEmail.
  class SignUpError final : public DisplayableError {
   public:
    enum class Case { databaseError, emailAlreadyInUse, invalidEmail, weakPassword, general, offline };
    static SignUpError databaseError(DatabaseError dbError) { return SignUpError(Case::databaseError, dbError); }
    static SignUpError emailAlreadyInUse() { return SignUpError(Case::emailAlreadyInUse); }
    static SignUpError invalidEmail() { return SignUpError(Case::invalidEmail); }
    static SignUpError weakPassword() { return SignUpError(Case::weakPassword); }
    static SignUpError general() { return SignUpError(Case::general); }
    static SignUpError offline() { return SignUpError(Case::offline); }
    Case value() const { return value_; }
    const std::optional<DatabaseError>& dbError() const { return dbError_; }
    std::string displayableMessage() const override;
    bool operator==(const SignUpError& other) const { return value_ == other.value_ && dbError_ == other.dbError_; }

   private:
    explicit SignUpError(Case value, std::optional<DatabaseError> dbError = std::nullopt)
        : value_(value), dbError_(dbError) {}
    Case value_;
    std::optional<DatabaseError> dbError_;
  };

  /// A failure of requestPasswordReset.
  class ForgotPassError final : public DisplayableError {
   public:
    enum class Case { general, offline };
    static ForgotPassError general() { return ForgotPassError(Case::general); }
    static ForgotPassError offline() { return ForgotPassError(Case::offline); }
    Case value() const { return value_; }
    std::string displayableMessage() const override;
    bool operator==(const ForgotPassError& other) const { return value_ == other.value_; }

   private:
    explicit ForgotPassError(Case value) : value_(value) {}
    Case value_;
  };

  /// A failure of createUserBackendModel: the text for the editor, none
  /// when the backend's function did not take the new model.
  struct CreateUserBackendModelError {
    std::optional<std::string> message;
  };

  /// Success with the signed-in user's record, which a success always
  /// carries (never null), or the failure.
  using SignInResult = BackendResult<Ref<VXBackendModel>, SignInError>;
  using SignUpResult = BackendResult<Ref<VXBackendModel>, SignUpError>;
  /// The reset mail sent, or the failure.
  using ForgotPassResult = BackendResult<void, ForgotPassError>;
  /// The user model set up, or the failure.
  using CreateUserBackendModelResult = BackendResult<void, CreateUserBackendModelError>;

  using SignInCompletion = std::function<void(const SignInResult&)>;
  using SignUpCompletion = std::function<void(const SignUpResult&)>;
  using ForgotPassCompletion = std::function<void(const ForgotPassResult&)>;
  /// The helper's: success with the user's record, or none (nobody signed
  /// in, no record found), or the record store's failure.
  using RefetchCompletion = BackendCurrentUserHelper::Completion;
  using CreateUserBackendModelCompletion = std::function<void(const CreateUserBackendModelResult&)>;

  BackendUserAuthManager() = default;  // not initialised yet: use managerWithApplication
  ~BackendUserAuthManager() override;
  /// The only initialiser: the current-user helper at once when the
  /// application's backend project is complete, else the wait for
  /// "BackendFirebaseAppCreatedNotification" naming the application.
  static Ref<BackendUserAuthManager> managerWithApplication(const Ref<VXApplication>& application);

  Ref<VXApplication> application() const { return application_.lock(); }
  const std::shared_ptr<BackendCurrentUserHelper>& currentUserHelper() const { return currentUserHelper_; }

  virtual void signInWithEmail(const std::string& email, const std::string& password, SignInCompletion completionBlock);
  virtual void signUpWithEmail(const std::string& email, const std::string& password, SignUpCompletion completionBlock);
  virtual void requestPasswordReset(const std::string& email, ForgotPassCompletion completionBlock);
  /// Signs out, then completes once the helper has dropped the user (at
  /// once without a helper).
  virtual void logoutCurrentUser(std::function<void()> completion);
  /// A single read of the signed-in user's record; without a helper,
  /// nothing happens.
  virtual void refetchCurrentUser(RefetchCompletion completionBlock);

  Ref<FIRUser> currentFirebaseUser() const override;
  /// True only while the user's record is loaded.
  bool currentUserIsLoggedIn() const override;
  virtual Ref<VXBackendModel> currentUserBackendModel() const;
  Ref<VXModel> currentUserModel() const override;
  /// The application's user model; none when the application names none.
  virtual std::optional<std::string> userBackendModelUniqueId() const;

  /// Sets up the application's user model (for the editor): writes its id at
  /// "info/userBackendModelUniqueId", saves the model and submits its id
  /// through the functions client (getFunctions).
  virtual void createUserBackendModel(CreateUserBackendModelCompletion completionBlock);

  // Test replacements of the clients; setting one outside a test run is the
  // broken invariant "Should only be used for testing".
  static const Ref<FIRAuth>& sharedOverridenAuth();
  static void setSharedOverridenAuth(Ref<FIRAuth> auth);
  const Ref<FIRAuth>& overridenAuth() const { return overridenAuth_; }
  /// Also gives the manager a new current-user helper following the client.
  void setOverridenAuth(Ref<FIRAuth> auth);
  const Ref<FIRDatabase>& overridenDatabase() const { return overridenDatabase_; }
  void setOverridenDatabase(Ref<FIRDatabase> database);
  const Ref<FIRFunctions>& overridenFunctions() const { return overridenFunctions_; }
  void setOverridenFunctions(Ref<FIRFunctions> functions);

  /// overridenAuth, else sharedOverridenAuth, else the application's
  /// client; none when the application has no backend app.
  Ref<FIRAuth> getAuth() const;
  /// The root of overridenDatabase, else of the application's database;
  /// none when the application has no backend app.
  Ref<FIRDatabaseReference> getDatabaseReference() const;
  /// overridenFunctions, else the client of the process's default app
  /// (BackendFirebaseAppsManager::defaultFirebaseApp); none while no app
  /// is configured.
  Ref<FIRFunctions> getFunctions() const;

  /// The e-mail address as log lines show it: its first character and its
  /// domain ("a***@example.com").
  static std::string maskedEmail(const std::string& email);

  static void declareRuntimeFace(VXClassDeclaration<BackendUserAuthManager>& d);

 private:
  void addFirebaseAppCreatedObserver();
  void makeCurrentUserHelper();

  std::weak_ptr<VXApplication> application_;
  std::shared_ptr<BackendCurrentUserHelper> currentUserHelper_;
  id firebaseAppCreatedNotificationObserver_;
  Ref<FIRAuth> overridenAuth_;
  Ref<FIRDatabase> overridenDatabase_;
  Ref<FIRFunctions> overridenFunctions_;
};
