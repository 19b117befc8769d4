#pragma once
// FIRFunctions's backend for an app on the hosted backend, and the
// callable-function protocol over HTTP that it speaks. A call is `POST
// {functions base}/{name}` (the name percent-encoded as one path segment)
// with `Content-Type: application/json`, the body {"data": ...} and, while
// a user is signed in, `Authorization: Bearer <ID token>`. The server
// answers {"result": ...} or {"error": {"status", "message", "details"}}.
//
// Values cross in the protocol's encoding: plain JSON, except a 64-bit
// integer that a double cannot hold exactly (beyond ±2^53), which goes as
// {"@type": "type.googleapis.com/google.protobuf.Int64Value", "value":
// "<decimal>"} (UInt64Value past the signed range); answers are decoded the
// same way back into 64-bit integer numbers.
//
// Failures are the functions error domain's codes (FIRFunctions.h): an
// error answer's status; else, for an HTTP status of 400 or more, the code
// the protocol gives that status (404 NOT_FOUND, 401 UNAUTHENTICATED, 500
// INTERNAL, 503 UNAVAILABLE, ...); a server that cannot be reached or the
// network off UNAVAILABLE; an answer that is not JSON, or holds neither a
// result nor an error, INTERNAL. A call not answered within 70 seconds of
// the main loop's clock is DEADLINE_EXCEEDED and its request is cancelled.
//
// The backend calls as the app's signed-in user: the ID token is
// currentIdToken's (HostedIdToken.h), and a token the server refuses
// (UNAUTHENTICATED) is renewed once and the call made again. A token that
// cannot be had fails the call with UNAUTHENTICATED, unsent.
#include <functional>
#include <optional>
#include <string>

#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Runtime/ObjCClass.h"

class FIRApp;
struct HostedBackendConfig;
struct HTTPFetchResult;

class HostedFunctions : public FunctionsBackend {
 public:
  static constexpr double TimeoutSeconds = 70;
  static constexpr const char* Int64ValueType = "type.googleapis.com/google.protobuf.Int64Value";
  static constexpr const char* UInt64ValueType = "type.googleapis.com/google.protobuf.UInt64Value";
  /// The largest answer read.
  static constexpr size_t MaxAnswerBytes = size_t{10} << 20;

  /// What a call answered: a result (none for null), or an error code with
  /// its message and the error's "details" (none when it has none).
  struct Answer {
    id result;
    std::optional<FIRFunctions::ErrorCode> error;
    std::string message;
    id details;
  };
  using Completion = std::function<void(Answer)>;

  /// The function's URL: `baseURL` (as given, without a trailing "/") or,
  /// when there is none, "https://{region}-{projectId}.cloudfunctions.net",
  /// then "/" and the name percent-encoded (every byte but A-Z a-z 0-9 - _ . ~).
  static std::string callableURL(const std::optional<std::string>& baseURL, const std::string& region,
                                 const std::string& projectId, const std::string& name);
  /// The value in the protocol's encoding (64-bit integers wrapped).
  static id encode(const id& value);
  /// The value of an answer, wrapped integers read back; none, with the
  /// reason in `error`, when a wrapped integer does not read as one.
  static id decode(const id& value, std::string* error);
  /// The answer of an HTTP exchange.
  static Answer answerOf(const HTTPFetchResult& result);

  /// Posts the call (none sends null data) with the ID token, when given,
  /// as a Bearer token. The completion runs once, on the main queue.
  static void post(const std::string& url, const id& data, const std::optional<std::string>& idToken,
                   Completion completion, double timeoutSeconds = TimeoutSeconds);

  /// The backend of `app`, on the service `config` names (the app's hosted
  /// settings).
  HostedFunctions(Ref<FIRApp> app, const HostedBackendConfig& config);

  /// Posts the call with the signed-in user's ID token, renewed once when
  /// the server refuses it (HostedTokenRenewal).
  void call(const std::string& name, const id& data, Done done) override;
  /// The answers come from the server: nothing here to wait for.
  bool waitUntilIdle() override { return false; }

 private:
  Ref<FIRApp> app_;
  std::optional<std::string> baseURL_;
  std::string region_;
  std::string projectId_;
};
