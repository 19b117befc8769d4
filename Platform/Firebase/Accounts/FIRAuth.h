#pragma once
// One app's authentication client: sign-up, sign-in, password reset,
// sign-out, the signed-in user and the listeners of the sign-in state. It
// runs on the project's embedded accounts (AuthAccounts.h), or on the hosted
// identity service for an app configured hosted (HostedAuth.h); the engine
// is chosen when the client is made (AuthBackend.h).
//
// Every completion and every listener call comes later, on the main loop,
// never inside the call. Passwords are hashed and checked on a worker
// thread. Errors are NSErrors in ErrorDomain with the codes below.
//
// The device's sign-in (uid and refresh token, and for a hosted app the
// e-mail) is kept in
// <data root>/Library/Application Support/Backend/<project>/signin.json
// (mode 0600, written atomically) and restored when the client is made; a
// sign-in whose token the project no longer knows is dropped (at once on
// the embedded backend, at the first refused refresh on the hosted one).
// A hosted sign-in's ID token is kept in memory only (idToken).
//
// Runtime: "FIRAuth" (class authWithApp:; createUserWithEmail:password:completion:,
// signInWithEmail:password:completion:, sendPasswordResetWithEmail:completion:,
// signOut:, currentUser, addAuthStateDidChangeListener:,
// removeAuthStateDidChangeListener:, app).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/AuthAccounts.h"
#include "Platform/Firebase/Accounts/AuthBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
class FIRUser;
class NSError;

class FIRAuth : public NSObject {
  VX_OBJECT(FIRAuth, NSObject)
 public:
  static constexpr const char* ErrorDomain = "FIRAuthErrorDomain";
  /// The codes of the client's errors.
  enum ErrorCode : int64_t {
    EmailAlreadyInUse = 17007,
    InvalidEmail = 17008,
    WrongPassword = 17009,
    /// Too many failed sign-ins of one address: 10 within 5 minutes lock it
    /// for 5 minutes from the last of them.
    TooManyRequests = 17010,
    UserNotFound = 17011,
    /// The network is not reachable (NetworkReachability).
    NetworkError = 17020,
    /// A password under 6 characters.
    WeakPassword = 17026,
    /// A reset code that is unknown, used or expired.
    InvalidActionCode = 17030,
    /// The project's store could not be used.
    InternalError = 17999,
  };

  /// ID tokens are renewed when they have less than this left (seconds).
  static constexpr double IdTokenRenewalMargin = 5 * 60;

  /// The signed-in user, or the error.
  using AuthResultCompletion = std::function<void(Ref<FIRUser> user, Ref<NSError> error)>;
  using SendCompletion = std::function<void(Ref<NSError> error)>;
  using AuthStateListener = std::function<void(Ref<FIRAuth> auth, Ref<FIRUser> user)>;
  /// An ID token, none with an empty error while nobody is signed in, or
  /// none with the reason.
  using IdTokenCompletion = std::function<void(std::optional<std::string> token, std::string error)>;

  /// The app's client, made on first use; an app without one is refused
  /// (NSInvalidArgumentException).
  static Ref<FIRAuth> authWithApp(const Ref<FIRApp>& app);
  /// Forgets every client (FIRApp::resetAppsForTesting calls it).
  static void resetClientsForTesting();
  /// Waits for every client's hashing to finish (its answers are then on
  /// the main loop); answers whether any had work. Part of the host's settle.
  static bool waitForAccounts();

  /// Makes an account and signs it in. The user's record is written in the
  /// same transaction (see AuthAccounts). 17008, 17026, 17007, 17020.
  void createUserWithEmail(const std::string& email, const std::string& password, AuthResultCompletion completion);
  /// 17008, 17011, 17009, 17010, 17020.
  void signInWithEmail(const std::string& email, const std::string& password, AuthResultCompletion completion);
  /// Writes a mail holding a one-time code to <backend dir>/<project>/mail/.
  /// 17008, 17011, 17020.
  void sendPasswordResetWithEmail(const std::string& email, SendCompletion completion);
  /// Sets a new password with a code from a reset mail; the code is used up
  /// and the account's sign-ins end. 17030, 17026, 17020.
  void confirmPasswordResetWithCode(const std::string& code, const std::string& newPassword, SendCompletion completion);
  /// Signs out the device (the listeners are told; a hosted app's tokens
  /// are forgotten); answers true.
  bool signOut(Ref<NSError>* error = nullptr);
  /// The signed-in user's ID token (a hosted app's): the kept one while it
  /// has more than IdTokenRenewalMargin left, else, or when forced, a new
  /// one from the service (one request for every caller waiting). A refresh
  /// the service refuses for good signs the device out. Answers later, on
  /// the main loop.
  void idToken(bool forceRefresh, IdTokenCompletion completion);
  Ref<FIRUser> currentUser() const { return currentUser_; }

  /// Registers a listener, called once soon with the current user and then
  /// on each sign-in and sign-out; answers its handle.
  Ref<NSObject> addAuthStateDidChangeListener(AuthStateListener listener);
  /// Nothing reaches the listener once this returned; an unknown handle is
  /// ignored.
  void removeAuthStateDidChangeListener(const Ref<NSObject>& handle);

  const Ref<FIRApp>& app() const { return app_; }

  /// The data type whose records are the users' own records
  /// ("info/userBackendModelUniqueId"), written when it differs. The backend
  /// attachment sets it from the application's description.
  void setUserBackendModelUniqueId(const std::string& modelUniqueId);

  /// Hash limits lower than interactive ones, for tests only (0: the
  /// interactive limits).
  static void setPasswordHashLimitsForTesting(unsigned long long opsLimit, size_t memLimit);

  /// The project's accounts; none when the database cannot be used or the
  /// app is hosted.
  const std::shared_ptr<AuthAccounts>& accounts() const { return accounts_; }
  /// The client's error for an accounts failure (none for None).
  static Ref<NSError> errorFor(AuthAccounts::Failure failure, const std::string& message = {});
  /// An error of the client with its text.
  static Ref<NSError> makeError(ErrorCode code, const std::string& text);

  static void declareRuntimeFace(objc::ClassDeclaration<FIRAuth>& d);

 private:
  /// Signs in (a user) or out (none): the device's file, the database's
  /// user, the listeners.
  void setCurrentUser(Ref<FIRUser> user, std::string refreshToken);
  void tellListeners();
  /// Writes (signed in) or removes (signed out) the device's sign-in file.
  void keepSignIn();
  /// The device's sign-in file.
  std::string signInFile() const;
  void restoreSignIn();
  /// Runs the checks every call shares: an error, or none to go on.
  Ref<NSError> unavailableError() const;
  /// The completion of a sign-up or sign-in.
  void finishSignIn(const AuthBackend::Answer& answer, const Ref<NSError>& error,
                    const AuthResultCompletion& completion);
  /// Keeps a new ID token.
  void keepIdToken(const std::string& token, double lifetime);
  /// Asks the engine for a new ID token, once for every waiting caller.
  void refreshIdToken();

  Ref<FIRApp> app_;
  std::unique_ptr<AuthBackend> engine_;
  std::shared_ptr<AuthAccounts> accounts_;
  Ref<FIRUser> currentUser_;
  std::string refreshToken_;
  /// Bumped by every change of the sign-in, so a late refresh of the one
  /// before is not taken.
  unsigned signInGeneration_ = 0;
  std::string idToken_;
  /// When idToken_ expires, on the main loop's clock (Clock::now).
  double idTokenExpiry_ = 0;
  std::vector<IdTokenCompletion> idTokenWaiters_;
  bool refreshingIdToken_ = false;
  std::map<const NSObject*, std::pair<Ref<NSObject>, AuthStateListener>> listeners_;
};
