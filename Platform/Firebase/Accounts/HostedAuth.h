#pragma once
// FIRAuth's engine for a hosted app: the identity service's e-mail and
// password calls and the secure token service's refresh, over HTTPFetch
// (every request on the fetch worker, every answer on the main loop).
//
//   POST {identity}/v1/accounts:signUp?key=K             {"email", "password", "returnSecureToken": true}
//   POST {identity}/v1/accounts:signInWithPassword?key=K {"email", "password", "returnSecureToken": true}
//   POST {identity}/v1/accounts:sendOobCode?key=K        {"requestType": "PASSWORD_RESET", "email"}
//   POST {identity}/v1/accounts:resetPassword?key=K      {"oobCode", "newPassword"}
//   POST {secureToken}/v1/token?key=K                    grant_type=refresh_token&refresh_token=T (a form)
//
// A sign-up or sign-in answers {"localId", "email", "idToken", "refreshToken",
// "expiresIn"}; a refresh {"user_id", "id_token", "refresh_token",
// "expires_in"}. An error answers {"error": {"message": "CODE[ : text]"}};
// the code becomes the client's (FIRAuth::ErrorCode):
//
//   EMAIL_EXISTS 17007; INVALID_EMAIL, MISSING_EMAIL 17008;
//   INVALID_PASSWORD, INVALID_LOGIN_CREDENTIALS 17009; EMAIL_NOT_FOUND,
//   USER_NOT_FOUND 17011; TOO_MANY_ATTEMPTS_TRY_LATER 17010; WEAK_PASSWORD
//   17026; INVALID_OOB_CODE, EXPIRED_OOB_CODE 17030; no answer (offline, no
//   connection, time-out) 17020; anything else 17999 with the service's
//   text.
//
// INVALID_LOGIN_CREDENTIALS is what the service answers for a wrong
// password (or an unknown address) when it hides which addresses exist; it
// is taken as a wrong password, so an app's wrong-password path still runs.
//
// A refresh refused with TOKEN_EXPIRED, INVALID_REFRESH_TOKEN,
// USER_DISABLED, USER_NOT_FOUND or MISSING_REFRESH_TOKEN ends the sign-in
// (signInEnded). Tokens and passwords are never written to a log line.
#include <string>

#include "Platform/Firebase/Accounts/AuthBackend.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"

struct HTTPFetchResult;

class HostedAuth : public AuthBackend {
 public:
  /// Time-out of each request (seconds).
  static constexpr double RequestTimeout = 30;

  /// `appName` names the app in log lines.
  HostedAuth(HostedBackendConfig config, std::string appName);

  Ref<NSError> unavailableError() const override { return nullptr; }
  void createAccount(const std::string& email, const std::string& password, Done done) override;
  void signIn(const std::string& email, const std::string& password, Done done) override;
  void sendPasswordReset(const std::string& email, Done done) override;
  void confirmPasswordReset(const std::string& code, const std::string& newPassword, Done done) override;
  void refreshIdToken(const std::string& refreshToken, Done done) override;
  /// The service keeps no sign-in the device could end: the tokens are
  /// forgotten by FIRAuth.
  void endSignIn(const std::string& /*refreshToken*/) override {}
  /// The kept e-mail: the sign-in is checked by its first refresh.
  std::optional<std::string> emailOfKeptSignIn(const std::string& uid, const std::string& refreshToken,
                                               const std::optional<std::string>& storedEmail) override;
  void signedInAs(const std::optional<std::string>& /*uid*/) override {}
  /// The hosted project's own server keeps the users' model.
  void setUserModel(const std::string& /*modelUniqueId*/) override {}
  bool waitUntilIdle() override { return false; }
  bool keepsEmail() const override { return true; }

  /// The client's error for an error code of the service (the part of the
  /// message before " : "); `text` is the service's message.
  static Ref<NSError> errorForServiceCode(const std::string& code, const std::string& text);

 private:
  /// POSTs the body and answers the result on the main loop.
  void post(const std::string& url, const std::string& contentType, std::string body,
            std::function<void(const HTTPFetchResult&)> answer) const;
  /// An identity call whose answer signs a user in.
  void signInCall(const std::string& method, const std::string& email, const std::string& password, Done done);
  /// Answers the call's failure (no answer, an error answer, an unreadable
  /// answer). The answers' lambdas hold no engine: a client may go while
  /// its request runs.
  static void fail(const Done& done, const HTTPFetchResult& result, const char* service, const std::string& appName);
  std::string identityURL(const std::string& method) const;

  HostedBackendConfig config_;
  std::string appName_;
};
