#pragma once
// What FIRAuth runs its calls on: the project's embedded accounts
// (EmbeddedAuth, over AuthAccounts) or the hosted identity and
// secure token services (HostedAuth). FIRAuth keeps the device's state (the
// signed-in user, the sign-in file, the ID token, the listeners); an engine
// only answers each call, on the main loop, never inside it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSError;

class AuthBackend {
 public:
  /// One call's answer, handed with its error (FIRAuth::ErrorDomain; none
  /// when the call succeeded).
  struct Answer {
    std::string uid;
    std::string email;
    /// A new sign-in's refresh token (sign-up, sign-in; a refresh when the
    /// service handed a new one).
    std::string refreshToken;
    /// A new ID token and its lifetime in seconds (the hosted service).
    std::string idToken;
    double idTokenLifetime = 0;
    /// A refresh the service refused for good (an ended or unknown sign-in,
    /// a disabled account): the device signs out.
    bool signInEnded = false;
  };
  using Done = std::function<void(Answer answer, Ref<NSError> error)>;

  virtual ~AuthBackend() = default;

  /// An error every call answers with before anything is asked (the
  /// accounts cannot be used), or none.
  virtual Ref<NSError> unavailableError() const = 0;
  virtual void createAccount(const std::string& email, const std::string& password, Done done) = 0;
  virtual void signIn(const std::string& email, const std::string& password, Done done) = 0;
  virtual void sendPasswordReset(const std::string& email, Done done) = 0;
  /// Answers the account's uid or e-mail: its sign-ins ended.
  virtual void confirmPasswordReset(const std::string& code, const std::string& newPassword, Done done) = 0;
  /// A new ID token for the sign-in.
  virtual void refreshIdToken(const std::string& refreshToken, Done done) = 0;
  /// Forgets a sign-in (sign-out, or a sign-in replaced by another).
  virtual void endSignIn(const std::string& refreshToken) = 0;
  /// The e-mail of a sign-in kept on the device, when it still holds:
  /// `storedEmail` is what the file kept beside it.
  virtual std::optional<std::string> emailOfKeptSignIn(const std::string& uid, const std::string& refreshToken,
                                                       const std::optional<std::string>& storedEmail) = 0;
  /// Told of each change of the signed-in user (none: signed out).
  virtual void signedInAs(const std::optional<std::string>& uid) = 0;
  /// The users' model of the project (see FIRAuth).
  virtual void setUserModel(const std::string& modelUniqueId) = 0;
  /// Waits for work under way; answers whether there was any.
  virtual bool waitUntilIdle() = 0;
  /// Whether the sign-in file keeps the user's e-mail (the device cannot
  /// look the sign-in up itself).
  virtual bool keepsEmail() const = 0;
};
