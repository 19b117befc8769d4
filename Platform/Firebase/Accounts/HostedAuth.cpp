/*
 * Carries out AuthBackend's account calls as HTTP POSTs to the configured identity and secure
 * token endpoints, and hands each call's result to its Done callback. Each call builds a body and
 * sends it through post, which passes it to the fetch worker. The answer's lambda either reads the
 * reply's JSON fields into an Answer or gives the failed result to fail, which turns it into an
 * NSError. The lambdas copy the app name and callback and hold no engine. Service error codes map
 * to client errors through one table, and refresh codes that end the sign-in set signInEnded.
 */
#include "Platform/Firebase/Accounts/HostedAuth.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/PercentEncoding.h"

namespace {

/// A text member of an answer, or empty.
std::string hostedAuthText(const DatabaseValue& answer, std::string_view key) {
  const DatabaseValue* value = answer.child(key);
  // A member that is missing or is not a text, such as a number or a nested object, yields empty,
  // which callers treat as absent.
  return value && value->kind() == DatabaseValue::Kind::String ? value->stringValue() : std::string();
}

/// A lifetime in seconds ("3600", a text in the service's answers); the
/// service's usual hour when it is missing or not a positive number.
double hostedAuthLifetime(const DatabaseValue& answer, std::string_view key) {
  const DatabaseValue* value = answer.child(key);
  double seconds = 0;
  // The service sends lifetimes as text, so strtod parses them; text that does not begin with a
  // number parses as 0 and falls to the default.
  if (value && value->kind() == DatabaseValue::Kind::String)
    seconds = std::strtod(value->stringValue().c_str(), nullptr);
  else if (value && value->kind() == DatabaseValue::Kind::Number) seconds = value->numberValue();
  // For example "3600" gives 3600, the number 1800 gives 1800, and "0", "-5" or a missing key
  // gives 3600.
  return seconds > 0 ? seconds : 3600;
}

/// The refresh errors after which the sign-in cannot be used again.
bool hostedAuthEndsSignIn(const std::string& code) {
  // Any other code leaves signInEnded false, so the sign-in stays and may be refreshed again.
  return code == "TOKEN_EXPIRED" || code == "INVALID_REFRESH_TOKEN" || code == "USER_DISABLED" ||
         code == "USER_NOT_FOUND" || code == "MISSING_REFRESH_TOKEN";
}

}  // namespace

HostedAuth::HostedAuth(HostedBackendConfig config, std::string appName)
    : config_(std::move(config)), appName_(std::move(appName)) {}

Ref<NSError> HostedAuth::errorForServiceCode(const std::string& code, const std::string& text) {
  using F = AuthAccounts::Failure;
  // Several service codes share one client failure: INVALID_PASSWORD and INVALID_LOGIN_CREDENTIALS
  // both become WrongPassword.
  static const std::pair<const char*, F> known[] = {
      {"EMAIL_EXISTS", F::EmailAlreadyInUse},
      {"INVALID_EMAIL", F::InvalidEmail},
      {"MISSING_EMAIL", F::InvalidEmail},
      {"INVALID_PASSWORD", F::WrongPassword},
      {"INVALID_LOGIN_CREDENTIALS", F::WrongPassword},
      {"EMAIL_NOT_FOUND", F::UserNotFound},
      {"USER_NOT_FOUND", F::UserNotFound},
      {"TOO_MANY_ATTEMPTS_TRY_LATER", F::TooManyAttempts},
      {"WEAK_PASSWORD", F::WeakPassword},
      {"INVALID_OOB_CODE", F::InvalidCode},
      {"EXPIRED_OOB_CODE", F::InvalidCode},
  };
  // The comparison is exact, so callers must pass only the code, without the " : text" part of the
  // message.
  for (const auto& [name, failure] : known)
    if (code == name) return FIRAuth::errorFor(failure);
  // An unlisted code keeps the service's full message in the error text.
  return FIRAuth::makeError(FIRAuth::InternalError, "The identity service refused the request: " + text);
}

std::string HostedAuth::identityURL(const std::string& method) const {
  // The key sits in the query string, so it is percent-encoded; method "signUp" yields
  // {identityURL}/v1/accounts:signUp?key=K.
  return config_.identityURL + "/v1/accounts:" + method + "?key=" + percentEncoded(config_.apiKey);
}

void HostedAuth::post(const std::string& url, const std::string& contentType, std::string body,
                      std::function<void(const HTTPFetchResult&)> answer) const {
  HTTPFetchRequest request;
  request.url = url;
  request.method = "POST";
  request.headers = {{"Content-Type", contentType}, {"Accept", "application/json"}};
  request.body = std::move(body);
  request.timeoutSeconds = RequestTimeout;
  // The answer's body is limited to 1 MiB (1 << 20 bytes).
  request.maxBodyBytes = size_t{1} << 20;
  request.allowedSchemes = "http,https";  // the endpoints were checked: https, or http on loopback
  // The wrapper adapts the by-value result the worker delivers to the callback, which takes a
  // const reference.
  httpFetchOnWorker(std::move(request), [answer = std::move(answer)](HTTPFetchResult result) { answer(result); });
}

void HostedAuth::fail(const Done& done, const HTTPFetchResult& result, const char* service,
                      const std::string& appName) {
  using Failure = HTTPFetchResult::Failure;
  // Only signInEnded is ever set on this Answer, so a failure never carries a uid or tokens.
  Answer answer;
  // These three mean no reply arrived at all; they become NetworkError with signInEnded false, so
  // being offline does not end a sign-in.
  if (result.failure == Failure::offline || result.failure == Failure::connection ||
      result.failure == Failure::timedOut) {
    done(answer, FIRAuth::makeError(FIRAuth::NetworkError, "The network cannot be reached."));
    return;
  }
  if (result.failure == Failure::httpStatus) {
    // {"error": {"code": 400, "message": "WEAK_PASSWORD : Password should be at least 6 characters"}}
    auto body = DatabaseValue::fromJSON(result.body);
    const DatabaseValue* error = body ? body->child("error") : nullptr;
    const std::string message = error ? hostedAuthText(*error, "message") : std::string();
    if (!message.empty()) {
      // The code is everything before the first space or colon: "WEAK_PASSWORD : Password should…"
      // gives "WEAK_PASSWORD". A bare "EMAIL_EXISTS" is taken whole, since find_first_of returns
      // npos.
      const std::string code = message.substr(0, message.find_first_of(" :"));
      answer.signInEnded = hostedAuthEndsSignIn(code);
      done(answer, errorForServiceCode(code, message));
      return;
    }
    // Only the service name and the status go to the log; the body is not written.
    std::fprintf(stderr, "FIRAuth \"%s\": the %s service answered HTTP %ld\n", appName.c_str(), service,
                 result.statusCode);
    done(answer, FIRAuth::makeError(FIRAuth::InternalError, "The " + std::string(service) + " service answered HTTP " +
                                                                std::to_string(result.statusCode) + "."));
    return;
  }
  // Any other fetch failure is reported with the fetch's own description.
  std::fprintf(stderr, "FIRAuth \"%s\": the %s service cannot be used: %s\n", appName.c_str(), service,
               result.errorDescription.c_str());
  done(answer, FIRAuth::makeError(FIRAuth::InternalError, "The " + std::string(service) +
                                                              " service cannot be used: " + result.errorDescription));
}

void HostedAuth::signInCall(const std::string& method, const std::string& email, const std::string& password,
                            Done done) {
  // With returnSecureToken set to true the reply carries idToken and refreshToken, which the check
  // below requires; building the body as a DatabaseValue escapes the e-mail and password as JSON.
  std::string body = DatabaseValue::object({{"email", DatabaseValue::string(email)},
                                            {"password", DatabaseValue::string(password)},
                                            {"returnSecureToken", DatabaseValue::boolean(true)}})
                         .toJSON();
  post(identityURL(method), "application/json", std::move(body),
       [appName = appName_, email, done = std::move(done)](const HTTPFetchResult& result) {
         if (!result.ok()) {
           fail(done, result, "identity", appName);
           return;
         }
         auto body = DatabaseValue::fromJSON(result.body);
         Answer answer;
         // An unparsable body leaves the answer empty, and the check below reports it as holding
         // no sign-in.
         if (body) {
           answer.uid = hostedAuthText(*body, "localId");
           answer.email = hostedAuthText(*body, "email");
           answer.idToken = hostedAuthText(*body, "idToken");
           answer.refreshToken = hostedAuthText(*body, "refreshToken");
           answer.idTokenLifetime = hostedAuthLifetime(*body, "expiresIn");
         }
         // These three are required; email may be filled in below, and idTokenLifetime always has
         // a value.
         if (answer.uid.empty() || answer.idToken.empty() || answer.refreshToken.empty()) {
           std::fprintf(stderr, "FIRAuth \"%s\": the identity service's answer holds no sign-in\n", appName.c_str());
           done(Answer{},
                FIRAuth::makeError(FIRAuth::InternalError, "The identity service's answer holds no sign-in."));
           return;
         }
         if (answer.email.empty()) answer.email = email;
         done(std::move(answer), nullptr);
       });
}

void HostedAuth::createAccount(const std::string& email, const std::string& password, Done done) {
  // signUp and signInWithPassword answer with the same fields, so both share signInCall.
  signInCall("signUp", email, password, std::move(done));
}

void HostedAuth::signIn(const std::string& email, const std::string& password, Done done) {
  signInCall("signInWithPassword", email, password, std::move(done));
}

void HostedAuth::sendPasswordReset(const std::string& email, Done done) {
  // A successful reset request carries no data: Done gets an empty Answer.
  std::string body = DatabaseValue::object({{"requestType", DatabaseValue::string("PASSWORD_RESET")},
                                            {"email", DatabaseValue::string(email)}})
                         .toJSON();
  post(identityURL("sendOobCode"), "application/json", std::move(body),
       [appName = appName_, done = std::move(done)](const HTTPFetchResult& result) {
         if (!result.ok()) return fail(done, result, "identity", appName);
         done(Answer{}, nullptr);
       });
}

void HostedAuth::confirmPasswordReset(const std::string& code, const std::string& newPassword, Done done) {
  std::string body = DatabaseValue::object({{"oobCode", DatabaseValue::string(code)},
                                            {"newPassword", DatabaseValue::string(newPassword)}})
                         .toJSON();
  post(identityURL("resetPassword"), "application/json", std::move(body),
       [appName = appName_, done = std::move(done)](const HTTPFetchResult& result) {
         if (!result.ok()) {
           fail(done, result, "identity", appName);
           return;
         }
         Answer answer;
         // The reply's email is passed on when present; an unparsable reply still counts as
         // success, with email left empty.
         if (auto body = DatabaseValue::fromJSON(result.body)) answer.email = hostedAuthText(*body, "email");
         done(std::move(answer), nullptr);
       });
}

void HostedAuth::refreshIdToken(const std::string& refreshToken, Done done) {
  // This endpoint takes a form body, so the token is percent-encoded rather than JSON-escaped.
  std::string body = "grant_type=refresh_token&refresh_token=" + percentEncoded(refreshToken);
  // Failures are reported as the "secure token" service, so the log line and the error text name
  // it.
  post(config_.secureTokenURL + "/v1/token?key=" + percentEncoded(config_.apiKey), "application/x-www-form-urlencoded",
       std::move(body), [appName = appName_, done = std::move(done)](const HTTPFetchResult& result) {
         if (!result.ok()) {
           fail(done, result, "secure token", appName);
           return;
         }
         auto body = DatabaseValue::fromJSON(result.body);
         Answer answer;
         if (body) {
           // The refresh reply uses snake_case keys, unlike the sign-in reply.
           answer.uid = hostedAuthText(*body, "user_id");
           answer.idToken = hostedAuthText(*body, "id_token");
           answer.refreshToken = hostedAuthText(*body, "refresh_token");
           answer.idTokenLifetime = hostedAuthLifetime(*body, "expires_in");
         }
         // Only the ID token is checked; an empty uid or refresh token is passed on as it is.
         if (answer.idToken.empty()) {
           std::fprintf(stderr, "FIRAuth \"%s\": the secure token service's answer holds no token\n", appName.c_str());
           done(Answer{},
                FIRAuth::makeError(FIRAuth::InternalError, "The secure token service's answer holds no token."));
           return;
         }
         done(std::move(answer), nullptr);
       });
}

std::optional<std::string> HostedAuth::emailOfKeptSignIn(const std::string& /*uid*/,
                                                         const std::string& /*refreshToken*/,
                                                         const std::optional<std::string>& storedEmail) {
  // The service is not asked: uid and refreshToken are ignored, and the stored value, possibly
  // none, is returned.
  return storedEmail;
}
