/*
 * Carries a callable function call to the hosted service. call asks HostedTokenRenewal for the
 * user's ID token, builds the function's URL and hands the token to post, which sends {"data":
 * ...} as JSON, with integers past 2^53 wrapped as typed strings. The fetch runs on a worker while
 * a timer on the main queue races it; the HostedCall they share lets whichever comes first answer,
 * once. answerOf turns the fetch's outcome, HTTP status and JSON body into a result or an error,
 * and decode undoes the integer wrappers. An unauthenticated answer calls renew when one is given
 * instead of reaching done.
 */
#include "Platform/Firebase/Functions/HostedFunctions.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/Firebase/Accounts/HostedIdToken.h"
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "Platform/Firebase/Hosted/HostedTokenRenewal.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Network/PercentEncoding.h"

namespace {

// Integers up to this magnitude are exact in a double, so they travel as
// plain JSON numbers.
constexpr uint64_t HostedExactIntegerLimit = uint64_t{1} << 53;

id hostedText(std::string value) { return NSString::stringWithUTF8String(std::move(value)); }

/// The wrapper of a 64-bit integer.
id hostedWrappedInteger(const char* type, std::string digits) {
  // Builds {"@type": type, "value": digits}; the decimal string keeps every bit, e.g.
  // 9007199254740993 (2^53 + 1) travels as the string "9007199254740993" under Int64ValueType.
  return std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {hostedText("@type"), hostedText(type)}, {hostedText("value"), hostedText(std::move(digits))}});
}

/// The code the protocol gives an HTTP status.
FIRFunctions::ErrorCode hostedCodeOfHTTPStatus(long status) {
  switch (status) {
    case 200: return FIRFunctions::OK;
    case 400: return FIRFunctions::invalidArgument;
    case 401: return FIRFunctions::unauthenticated;
    case 403: return FIRFunctions::permissionDenied;
    case 404: return FIRFunctions::notFound;
    case 409: return FIRFunctions::aborted;
    case 429: return FIRFunctions::resourceExhausted;
    case 499: return FIRFunctions::cancelled;
    case 500: return FIRFunctions::internal;
    case 501: return FIRFunctions::unimplemented;
    case 503: return FIRFunctions::unavailable;
    case 504: return FIRFunctions::deadlineExceeded;
    default: break;
  }
  // Statuses not listed above still count as OK when in 200..299 (e.g. 204), and as unknown
  // otherwise (e.g. 302 or 418).
  return status >= 200 && status < 300 ? FIRFunctions::OK : FIRFunctions::unknown;
}

// Only the error and message are set; result and details keep their defaults.
HostedFunctions::Answer hostedFailure(FIRFunctions::ErrorCode code, std::string message) {
  HostedFunctions::Answer answer;
  answer.error = code;
  answer.message = std::move(message);
  return answer;
}

/// One call's state, shared by its fetch and its time-out: whichever comes
/// first answers.
struct HostedCall {
  HostedFunctions::Completion completion;
  std::shared_ptr<HTTPFetchCancellation> cancellation;
  bool answered = false;

  // The flag makes the first answer, from the fetch or the timer, the only one. Moving the
  // completion out also drops the state's hold on it once it has run.
  void answer(HostedFunctions::Answer answer) {
    if (answered) return;
    answered = true;
    if (cancellation) cancellation->cancel();
    auto done = std::move(completion);
    if (done) done(std::move(answer));
  }
};

}  // namespace

std::string HostedFunctions::callableURL(const std::optional<std::string>& baseURL, const std::string& region,
                                         const std::string& projectId, const std::string& name) {
  std::string base = baseURL ? *baseURL : "https://" + region + "-" + projectId + ".cloudfunctions.net";
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + percentEncoded(name);
}

id HostedFunctions::encode(const id& value) {
  // Booleans and floating-point numbers pass unchanged; only integers can need a wrapper.
  if (const auto* number = dynamic_cast<const NSNumber*>(value.get())) {
    if (number->isBoolean() || number->isFloatingPoint()) return value;
    const TypeCode kind = number->kind();
    if (kind == TypeCode::ULongLong || kind == TypeCode::ULong || kind == TypeCode::UInt) {
      const unsigned long long unsignedValue = number->unsignedLongLongValue();
      // Unsigned values above INT64_MAX are tagged UInt64ValueType, the others Int64ValueType,
      // e.g. 2^63 gives UInt64 "9223372036854775808" and 2^60 gives Int64.
      if (unsignedValue <= HostedExactIntegerLimit) return value;
      return hostedWrappedInteger(
          unsignedValue > static_cast<unsigned long long>(INT64_MAX) ? UInt64ValueType : Int64ValueType,
          std::to_string(unsignedValue));
    }
    const long long signedValue = number->longLongValue();
    // The magnitude is computed in uint64_t so that INT64_MIN negates without overflow, giving
    // 2^63, which is then wrapped.
    const uint64_t magnitude =
        signedValue < 0 ? uint64_t{0} - static_cast<uint64_t>(signedValue) : static_cast<uint64_t>(signedValue);
    if (magnitude <= HostedExactIntegerLimit) return value;
    return hostedWrappedInteger(Int64ValueType, std::to_string(signedValue));
  }
  // Arrays and dictionaries are rebuilt with their members encoded; keys stay as they are, and
  // strings, nulls and other values return unchanged.
  if (const auto* array = dynamic_cast<const NSArray*>(value.get())) {
    std::vector<id> elements;
    elements.reserve(array->objects().size());
    for (const id& element : array->objects()) elements.push_back(encode(element));
    return std::make_shared<NSArray>(std::move(elements));
  }
  if (const auto* dictionary = dynamic_cast<const NSDictionary*>(value.get())) {
    std::vector<NSDictionary::Entry> entries;
    entries.reserve(dictionary->count());
    for (const auto& entry : *dictionary) entries.push_back({entry.key, encode(entry.value)});
    return std::make_shared<NSDictionary>(std::move(entries));
  }
  return value;
}

// Reverses encode. On a bad wrapper it answers none and sets *error, and a failure at any depth
// fails the whole value.
id HostedFunctions::decode(const id& value, std::string* error) {
  if (const auto* array = dynamic_cast<const NSArray*>(value.get())) {
    std::vector<id> elements;
    elements.reserve(array->objects().size());
    for (const id& element : array->objects()) {
      id decoded = decode(element, error);
      if (!decoded) return nullptr;
      elements.push_back(std::move(decoded));
    }
    return std::make_shared<NSArray>(std::move(elements));
  }
  const auto* dictionary = dynamic_cast<const NSDictionary*>(value.get());
  if (!dictionary) return value;
  const std::string* type = NSString::utf8StringOf(dictionary->objectForKey(std::string_view("@type")));
  // A dictionary counts as a wrapper only when "@type" names one of the two integer types; any
  // other dictionary is decoded member by member.
  if (type && (*type == Int64ValueType || *type == UInt64ValueType)) {
    const std::string* digits = NSString::utf8StringOf(dictionary->objectForKey(std::string_view("value")));
    const char* begin = digits ? digits->data() : nullptr;
    const char* end = digits ? digits->data() + digits->size() : nullptr;
    if (*type == Int64ValueType) {
      long long parsed = 0;
      if (digits && !digits->empty()) {
        // from_chars must consume every character and fit the type, so "12x", "" or a value past
        // INT64_MAX is refused; for UInt64 a leading '-' is refused too.
        const auto [at, failure] = std::from_chars(begin, end, parsed);
        if (failure == std::errc() && at == end) return NSNumber::numberWithLongLong(parsed);
      }
    } else {
      unsigned long long parsed = 0;
      if (digits && !digits->empty()) {
        const auto [at, failure] = std::from_chars(begin, end, parsed);
        if (failure == std::errc() && at == end) return NSNumber::numberWithUnsignedLongLong(parsed);
      }
    }
    if (error) *error = "The function's answer holds a " + *type + " whose value is not a 64-bit integer";
    return nullptr;
  }
  std::vector<NSDictionary::Entry> entries;
  entries.reserve(dictionary->count());
  for (const auto& entry : *dictionary) {
    id decoded = decode(entry.value, error);
    if (!decoded) return nullptr;
    entries.push_back({entry.key, std::move(decoded)});
  }
  return std::make_shared<NSDictionary>(std::move(entries));
}

HostedFunctions::Answer HostedFunctions::answerOf(const HTTPFetchResult& result) {
  using Failure = HTTPFetchResult::Failure;
  // Transport failures answer at once; a plain HTTP status falls through so that the body can
  // still supply the error.
  switch (result.failure) {
    case Failure::none:
    case Failure::httpStatus: break;
    case Failure::offline: return hostedFailure(FIRFunctions::unavailable, "The network is not reachable");
    case Failure::connection:
      return hostedFailure(FIRFunctions::unavailable,
                           "The functions server cannot be reached: " + result.errorDescription);
    case Failure::certificate:
      return hostedFailure(FIRFunctions::unavailable,
                           "The functions server cannot be used: " + result.errorDescription);
    case Failure::timedOut: return hostedFailure(FIRFunctions::deadlineExceeded, "The function did not answer in time");
    case Failure::cancelled: return hostedFailure(FIRFunctions::cancelled, "The call was cancelled");
    case Failure::tooLarge: return hostedFailure(FIRFunctions::internal, "The function's answer is larger than 10 MB");
    case Failure::invalidURL:
    case Failure::invalidRequest:
      return hostedFailure(FIRFunctions::internal, "The call cannot be sent: " + result.errorDescription);
  }
  const FIRFunctions::ErrorCode statusCode = hostedCodeOfHTTPStatus(result.statusCode);
  const id body = NSJSONSerialization::JSONObjectWithData(result.body);
  const auto* object = dynamic_cast<const NSDictionary*>(body.get());
  // An "error" object in the body wins over the HTTP status, even on 200. Its status must name a
  // known code other than OK, else the call fails with internal.
  if (object) {
    if (const auto* error = dynamic_cast<const NSDictionary*>(object->objectForKey(std::string_view("error")).get())) {
      const std::string* status = NSString::utf8StringOf(error->objectForKey(std::string_view("status")));
      const std::optional<FIRFunctions::ErrorCode> code =
          status ? FIRFunctions::codeOfStatus(*status) : std::optional<FIRFunctions::ErrorCode>();
      if (!code || *code == FIRFunctions::OK)
        return hostedFailure(FIRFunctions::internal, "The function's error answer names no known status");
      const std::string* message = NSString::utf8StringOf(error->objectForKey(std::string_view("message")));
      // Without a message, the status text itself becomes the message.
      Answer answer = hostedFailure(*code, message ? *message : *status);
      std::string ignored;
      // Details are decoded with decode's error ignored, so details that fail to decode are simply
      // none; a JSON null becomes none as well.
      answer.details = decode(error->objectForKey(std::string_view("details")), &ignored);
      if (NSNull::isNull(answer.details)) answer.details = nullptr;
      return answer;
    }
  }
  // A failing status with no error object in the body becomes its own code, with a message naming
  // the code and the HTTP status, e.g. 503 gives unavailable with "(HTTP 503)".
  if (statusCode != FIRFunctions::OK)
    return hostedFailure(statusCode, std::string(FIRFunctions::statusOfCode(statusCode)) + " (HTTP " +
                                         std::to_string(result.statusCode) + ")");
  if (!object) return hostedFailure(FIRFunctions::internal, "The function's answer is not a JSON object");
  id result_ = object->objectForKey(std::string_view("result"));
  // "result" is read first; "data" is taken only when "result" is absent.
  if (!result_) result_ = object->objectForKey(std::string_view("data"));
  if (!result_)
    return hostedFailure(FIRFunctions::internal, "The function's answer holds neither a result nor an error");
  Answer answer;
  std::string error;
  answer.result = decode(result_, &error);
  // A result that fails to decode fails the call with internal, carrying decode's message.
  if (!answer.result) return hostedFailure(FIRFunctions::internal, error);
  // A JSON null result is answered as none, matching the Done contract.
  if (NSNull::isNull(answer.result)) answer.result = nullptr;
  return answer;
}

void HostedFunctions::post(const std::string& url, const id& data, const std::optional<std::string>& idToken,
                           Completion completion, double timeoutSeconds) {
  auto state = std::make_shared<HostedCall>();
  state->completion = std::move(completion);
  const id body = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{hostedText("data"), data ? encode(data) : id(NSNull::null())}});
  std::optional<std::string> json = NSJSONSerialization::dataWithJSONObject(body);
  if (!json) {
    // Even the refusal is posted to the main queue, so the completion never runs inside the call.
    DispatchQueue::main().async(
        [state] { state->answer(hostedFailure(FIRFunctions::invalidArgument, FIRFunctions::UnsendableDataMessage)); });
    return;
  }
  HTTPFetchRequest request;
  request.url = url;
  request.method = "POST";
  request.headers.emplace_back("Content-Type", "application/json");
  // The Authorization header is sent only when a token was had; otherwise the call goes out
  // unauthenticated.
  if (idToken) request.headers.emplace_back("Authorization", "Bearer " + *idToken);
  request.body = std::move(*json);
  request.allowedSchemes = "http,https";
  request.maxBodyBytes = MaxAnswerBytes;
  // The main loop's clock ends the call; the fetch's own limit, a little
  // later, only ends a request that the loop no longer waits for.
  request.timeoutSeconds = timeoutSeconds + 5;
  // The callback also checks answered before reading the result, so a fetch that ends after the
  // time-out does no further work.
  state->cancellation = httpFetchOnWorker(std::move(request), [state](HTTPFetchResult result) {
    if (state->answered) return;
    Answer answer = answerOf(result);
    // Failures to reach or trust the server are also written to standard error.
    if (answer.error && (result.failure == HTTPFetchResult::Failure::connection ||
                         result.failure == HTTPFetchResult::Failure::certificate ||
                         result.failure == HTTPFetchResult::Failure::invalidURL))
      std::cerr << "Hosted function call failed: " << answer.message << "\n";
    state->answer(std::move(answer));
  });
  // The timer holds the state until it fires; after the fetch has answered, its answer is ignored.
  // The message truncates the seconds, e.g. 60.5 gives "60 seconds".
  DispatchQueue::main().asyncAfter(timeoutSeconds, [state, timeoutSeconds] {
    state->answer(hostedFailure(
        FIRFunctions::deadlineExceeded,
        "The function did not answer within " + std::to_string(static_cast<long long>(timeoutSeconds)) + " seconds"));
  });
}

HostedFunctions::HostedFunctions(Ref<FIRApp> app, const HostedBackendConfig& config)
    : app_(std::move(app)), baseURL_(config.functionsURL), region_(config.region), projectId_(config.projectId) {}

void HostedFunctions::call(const std::string& name, const id& data, Done done) {
  Ref<FIRApp> app = app_;
  // The Done is shared so that the post path and the token-failure path reach the same callback.
  auto shared = std::make_shared<Done>(std::move(done));
  HostedTokenRenewal::send(
      [app](bool forceRefresh, HostedTokenRenewal::TokenReply reply) {
        // forceRefresh is passed straight through to currentIdToken.
        currentIdToken(*app, std::move(reply), forceRefresh);
      },
      [url = callableURL(baseURL_, region_, projectId_, name), data, shared](const std::optional<std::string>& token,
                                                                             HostedTokenRenewal::Renew renew) {
        post(url, data, token, [shared, renew = std::move(renew)](Answer answer) {
          // An unauthenticated answer hands control back to the renewal, when it offers one,
          // instead of answering done.
          if (answer.error == FIRFunctions::unauthenticated && renew) return renew();
          const Done& done = *shared;
          // An empty Done is skipped rather than called.
          if (!done) return;
          if (answer.error) {
            done(nullptr, FIRFunctions::errorWithCode(*answer.error, answer.message, answer.details));
            return;
          }
          done(std::move(answer.result), nullptr);
        });
      },
      [shared](const std::string& error) {
        // When no token can be had, the call fails as unauthenticated, carrying the renewal's
        // error text.
        if (*shared)
          (*shared)(nullptr, FIRFunctions::errorWithCode(FIRFunctions::unauthenticated,
                                                         "The signed-in user's ID token cannot be had: " + error));
      });
}
