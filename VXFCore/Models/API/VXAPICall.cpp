/*
 * Sends one REST request described by a VXAPIRequest and delivers its outcome.
 * startRequestWithDelegate checks that the application runs. buildRequest turns the parameter
 * values into a fetch: path, query and headers, then either a multipart upload when the request
 * has an image, or a JSON or form body. send runs the fetch on a worker, and a build failure
 * instead becomes a bad-URL failure delivered later on the main queue. handleResponse passes every
 * outcome to the parent data request when there is one; otherwise it picks the matching
 * VXAPIResponse and invokes the delegate's function.
 */
#include "VXFCore/Models/API/VXAPICall.h"

#include <algorithm>
#include <cctype>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Network/PercentEncoding.h"
#include "Platform/Runtime/FailureInjection.h"
#include "Platform/UIKit/UIAlertAction.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequestVXAPI.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

namespace {

using Location = VXAPIRequestParameter::ParameterLocation;

// Seconds to wait after the user picks Retry on a no-connection failure; other failures are resent
// at once.
constexpr double kNoConnectionRetryDelay = 2.0;

// The value of one hex digit in either case, or -1 for any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// A query name or value: its escapes read, a stray "%" kept as a
/// character, then encoded once.
std::string queryComponent(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the "%". Thus "a%2Fb" decodes to "a/b" and is encoded
    // again, while in "50%" or "%zz" the "%" stays a character and is itself encoded. Decoding
    // first keeps text that is already escaped from being escaped twice.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return percentEncoded(decoded);
}

/// The text form of a value in a URL, a header or a form; none for a value
/// that has none.
std::optional<std::string> textForm(const id& value) {
  if (auto text = cast<NSString>(value)) return text->UTF8String();
  if (auto number = cast<NSNumber>(value)) {
    // Booleans are tested before other numbers so they read "true" or "false" rather than 1 or 0.
    if (number->isBoolean()) return number->boolValue() ? "true" : "false";
    return number->stringValue();
  }
  // NSNull reads as empty text rather than as no text form, so a null is still sent as an empty
  // field.
  if (cast<NSNull>(value)) return std::string();
  // Lists and dictionaries go out as their JSON text; if they cannot be serialised there is no
  // text form.
  if (cast<NSArray>(value) || cast<NSDictionary>(value)) return NSJSONSerialization::dataWithJSONObject(value);
  return std::nullopt;
}

/// A text or a number as the text of a path segment or a header; none for
/// every other value.
std::optional<std::string> scalarText(const id& value) {
  // Lists, dictionaries and nulls are excluded, so a path segment or header takes only a scalar.
  if (cast<NSString>(value) || cast<NSNumber>(value)) return textForm(value);
  return std::nullopt;
}

/// The pairs of a URL-encoded form for one field: a dictionary as
/// key[name], a list as key[], every other value by its text form.
void appendFormPairs(std::string& form, const std::string& key, const id& value) {
  // Example: key "a" with {"b": [1, 2]} gives the pairs a[b][]=1 and a[b][]=2, shown before
  // percent-encoding. An empty list or dictionary adds no pair at all.
  if (auto dictionary = cast<NSDictionary>(value)) {
    for (const auto& entry : *dictionary)
      appendFormPairs(form, key + "[" + (entry.keyText ? *entry.keyText : entry.key->description()) + "]", entry.value);
    return;
  }
  if (auto list = cast<NSArray>(value)) {
    for (const id& element : *list) appendFormPairs(form, key + "[]", element);
    return;
  }
  if (!form.empty()) form += '&';
  // A value with no text form falls back to its description, and a missing value to empty text.
  form += percentEncoded(key) + "=" + percentEncoded(textForm(value).value_or(value ? value->description() : ""));
}

bool sameHeaderName(const std::string& a, const std::string& b) {
  // Compares byte by byte without regard to case, as HTTP header names are matched; the lengths
  // must be equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

void setHeader(std::vector<std::pair<std::string, std::string>>& headers, const std::string& name,
               std::optional<std::string> value) {
  // The match here is case-sensitive. No value removes the header, so a header parameter without a
  // scalar value also drops a fixed header of the same name.
  auto found = std::find_if(headers.begin(), headers.end(), [&](const auto& header) { return header.first == name; });
  if (!value) {
    if (found != headers.end()) headers.erase(found);
  } else if (found != headers.end()) {
    found->second = std::move(*value);
  } else {
    headers.emplace_back(name, std::move(*value));
  }
}

void setHeaderUnlessSet(std::vector<std::pair<std::string, std::string>>& headers, const std::string& name,
                        const std::string& value) {
  // Adds a default only when no header of that name exists in any case, so the request's own
  // Content-Type wins.
  if (std::none_of(headers.begin(), headers.end(),
                   [&](const auto& header) { return sameHeaderName(header.first, name); }))
    headers.emplace_back(name, value);
}

/// The URL-loading error code of a fetch that ended without an answer.
NSInteger urlErrorCode(HTTPFetchResult::Failure failure) {
  using F = HTTPFetchResult::Failure;
  // Maps fetch failures onto URL-loading codes so urlErrorCodeOf and the retry alert treat them
  // like platform errors; invalid URLs and invalid requests share the bad-URL code.
  switch (failure) {
    case F::offline: return APIDataResponse::NSURLErrorNotConnectedToInternet;
    case F::timedOut: return APIDataResponse::NSURLErrorTimedOut;
    case F::invalidURL:
    case F::invalidRequest: return APIDataResponse::NSURLErrorBadURL;
    case F::tooLarge: return -1103;  // data length exceeds maximum
    case F::cancelled: return -999;
    default: return -1004;  // cannot connect to host
  }
}

Ref<APIDataResponse> responseOf(const Ref<NSURL>& url, HTTPFetchResult& result) {
  using F = HTTPFetchResult::Failure;
  // Every HTTP status is a finished exchange.
  if (result.failure == F::none || result.failure == F::httpStatus)
    return APIDataResponse::responseWith(
        url, result.statusCode, result.body.empty() ? nullptr : NSData::dataWithBytes(std::move(result.body)), nullptr);
  // The fetch's own description becomes the error's localized description, which the retry alert
  // shows for unnamed failures.
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(NSString::stringWithUTF8String(result.errorDescription), NSError::LocalizedDescriptionKey);
  return APIDataResponse::responseWith(
      url, std::nullopt, nullptr,
      NSError::errorWithDomain(APIDataResponse::NSURLErrorDomain, urlErrorCode(result.failure), userInfo));
}

}  // namespace

Ref<VXAPICall> VXAPICall::initWithRequest(Ref<VXAPIRequest> request) {
  VXObject::init();
  setRequest(std::move(request));
  // Values start as an empty dictionary rather than null, so parameterValue can look them up
  // without a check.
  parameterValuesDict_ = std::make_shared<NSDictionary>();
  return selfRef();
}

Ref<VXAPICall> VXAPICall::classInitWithRequest(Ref<VXAPIRequest> request) {
  return std::make_shared<VXAPICall>()->initWithRequest(std::move(request));
}

id VXAPICall::init() { fatalError("VXAPICall has no plain initialiser: use initWithRequest:"); }

id VXAPICall::initWithJSONDictionary(const Ref<NSDictionary>&) {
  fatalError("init(jsonDictionary:) has not been implemented");
}

void VXAPICall::setRequest(Ref<VXAPIRequest> request) {
  if (!request) fatalError("A REST call needs a REST request");
  request_ = std::move(request);
}

void VXAPICall::setParameterValuesDict(Ref<NSDictionary> values) {
  // Null becomes an empty dictionary, keeping parameterValuesDict_ non-null.
  parameterValuesDict_ = values ? std::move(values) : std::make_shared<NSDictionary>();
}

void VXAPICall::createAndImmediateStart(Ref<VXAPIRequest> request, Ref<VXModel> delegate,
                                        Ref<NSDictionary> parameterValuesDict) {
  Ref<VXAPICall> call = classInitWithRequest(std::move(request));
  // The values must be in place before starting, because buildRequest reads them during the start.
  call->setParameterValuesDict(std::move(parameterValuesDict));
  call->startRequestWithDelegate(std::move(delegate));
}

Ref<VXAPICall> VXAPICall::createAndImmediateStartForHandleDataRequestHelper(
    Ref<VXAPIRequest> request, const Ref<HandleDataRequestHelperDataRequestVXAPI>& dataRequest,
    Ref<NSDictionary> parameterValuesDict) {
  Ref<VXAPICall> call = classInitWithRequest(std::move(request));
  // The parent link, the values and the data request's record of the call are all set before
  // starting. reportNotSent runs synchronously and reports to that parent.
  call->setParentHandleDataRequestHelperDataRequest(dataRequest);
  call->setParameterValuesDict(std::move(parameterValuesDict));
  dataRequest->setCurrentApiCall(call);
  // The delegate is the data request's screen.
  call->startRequestWithDelegate(dataRequest->parentVc());
  return call;
}

id VXAPICall::parameterValue(const VXAPIRequestParameter& parameter) const {
  // A missing value stays null. Body and query parameters are then left out, a header is removed,
  // and a path parameter stops the build.
  id value = parameterValuesDict_->objectForKey(std::string_view(parameter.name()));
  if (auto variable = cast<VXVariable>(value)) value = variable->value();
  // An app model goes out as its JSON object, and a non-empty list made only of models as a JSON
  // list; a mixed or empty list is left as it is.
  if (auto model = cast<VXModel>(value)) {
    value = VXModelJSONMapper::encodeVXModelToJSON(*model);
  } else if (auto list = cast<NSArray>(value);
             list && list->count() > 0 &&
             std::all_of(list->begin(), list->end(), [](const id& element) { return cast<VXModel>(element); })) {
    std::vector<Ref<VXModel>> models;
    for (const id& element : *list) models.push_back(cast<VXModel>(element));
    std::vector<id> encoded;
    for (auto& json : VXModelJSONMapper::encodeVXModelArrayToJSONArray(models)) encoded.push_back(std::move(json));
    value = NSArray::arrayWithObjects(std::move(encoded));
  }
  // A query Boolean parameter must hold a number, or it is dropped. The number is sent as "true"
  // or "false", so 0 gives "false".
  if (parameter.location() == Location::query &&
      parameter.parameterType()->isEqual(VXMethodArgument::notNullBool().get())) {
    auto number = cast<NSNumber>(value);
    if (!number) return nullptr;  // a Boolean is sent only from a number
    value = NSString::stringWithUTF8String(number->boolValue() ? "true" : "false");
  }
  return value;
}

VXAPICall::BuiltRequest VXAPICall::buildRequest() const {
  BuiltRequest built;
  const std::string name = "The REST request " + request_->uniqueId() + " is not sent: ";
  auto body = NSMutableDictionary::dictionary();
  std::vector<std::pair<std::string, std::string>> query;
  auto& headers = built.fetch.headers;
  // Starts from the request's fixed headers, which header parameters then override or remove by
  // exact name.
  headers = request_->httpHeaders();
  VXAPIRequest::PathParameterValues pathValues;
  for (const auto& parameter : request_->parametersArray()) {
    const std::string& key = parameter->name();
    switch (parameter->location()) {
      case Location::body:
        if (id value = parameterValue(*parameter)) body->setObject(value, key);
        break;
      case Location::query:
        if (id value = parameterValue(*parameter))
          query.emplace_back(key, textForm(value).value_or(value->description()));
        break;
      case Location::header: setHeader(headers, key, scalarText(parameterValue(*parameter))); break;
      case Location::path: {
        std::optional<std::string> text = scalarText(parameterValue(*parameter));
        // A path parameter is required: a missing or non-scalar value stops the build.
        if (!text) {
          built.failure = name + "its path parameter \"" + key + "\" has no text or number value";
          return built;
        }
        pathValues.emplace_back(key, std::move(text));
        break;
      }
    }
  }
  // Checked after every header parameter is applied, so fixed headers and parameter headers are
  // both covered.
  for (const auto& [headerName, value] : headers)
    if (!httpHeaderIsSafe(headerName, value)) {
      built.failure = name + "its header \"" + headerName + "\" holds a line break or is not a header name";
      return built;
    }

  Ref<NSURL> pathURL = request_->fullUrlReplacingPathParameters(pathValues);
  if (!pathURL) {
    built.failure = name + "its URL does not parse once its path parameters are filled in";
    return built;
  }
  std::string urlText = pathURL->absoluteString();
  if (!query.empty()) {
    std::string pairs;
    for (const auto& [key, value] : query)
      pairs += (pairs.empty() ? "" : "&") + queryComponent(key) + "=" + queryComponent(value);
    const size_t fragment = urlText.find('#');
    const std::string head = urlText.substr(0, fragment);
    const std::string separator = head.find('?') == std::string::npos          ? "?"
                                  : head.ends_with('?') || head.ends_with('&') ? ""
                                                                               : "&";
    urlText = head + separator + pairs + (fragment == std::string::npos ? "" : urlText.substr(fragment));
  }
  // The URL must parse again once the query is added; the failure names the query keys, not their
  // values.
  built.url = NSURL::URLWithString(urlText);
  if (!built.url) {
    std::string names;
    for (const auto& entry : query) names += (names.empty() ? "" : ", ") + entry.first;
    built.failure = "Couldn't create url with " + pathURL->absoluteString() + " and the query " + names;
    return built;
  }
  // The fetch uses the same text the URL was parsed from.
  built.fetch.url = urlText;
  built.fetch.method = request_->httpMethod();
  built.fetch.allowedSchemes = "http,https";

  // A request with an image parameter is always sent as a multipart upload. It skips the body
  // encoding and the GET rule below, uses the upload timeout, and is sent with retries off.
  built.isUpload = request_->hasImageParameter();
  if (built.isUpload) {
    built.fetch.timeoutSeconds = uploadTimeoutInterval;
    for (const auto& parameter : request_->parametersArray()) {
      if (parameter->isImage()) {
        id value = parameterValue(*parameter);
        // A missing or null image is logged and skipped, and the upload still goes out without it.
        if (!value || cast<NSNull>(value)) {
          VXFLog::log()->error("The REST request " + request_->uniqueId() + " uploads no image for \"" +
                               parameter->name() + "\": it has no value");
          continue;
        }
        // A value that cannot be sent as a picture would otherwise be an
        // upload without it, answered as if it had gone.
        auto image = cast<UIImage>(value);
        Ref<NSData> png = image ? image->PNGRepresentation() : nullptr;
        if (!png) {
          built.failure = name + "its image parameter \"" + parameter->name() + "\" holds no image with a PNG form";
          return built;
        }
        // The part is named, and given a file name, after the parameter, with the PNG bytes as
        // content.
        built.fetch.parts.push_back({parameter->name(), png->bytes(), parameter->name(), "image/png"});
      } else if (parameter->location() == Location::body) {
        if (std::optional<std::string> text = scalarText(parameterValue(*parameter)))
          built.fetch.parts.push_back({parameter->name(), std::move(*text), std::nullopt, std::nullopt});
      }
    }
    return built;
  }

  built.fetch.timeoutSeconds = request_->effectiveTimeoutInterval();
  // A GET, or a request with no body values, sends no body and gets no default Content-Type.
  if (built.fetch.method == "GET" || body->empty()) return built;
  if (request_->bodyParametersEncoding() == VXAPIRequest::BodyParametersEncoding::json) {
    std::optional<std::string> json = NSJSONSerialization::dataWithJSONObject(body);
    if (!json) {
      built.failure = name + "its body cannot be written as JSON";
      return built;
    }
    built.fetch.body = std::move(*json);
    setHeaderUnlessSet(headers, "Content-Type", "application/json");
  } else {
    // Form fields follow the body's own order; nested values expand as appendFormPairs shows.
    for (const auto& entry : *body) appendFormPairs(built.fetch.body, *entry.keyText, entry.value);
    setHeaderUnlessSet(headers, "Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
  }
  return built;
}

void VXAPICall::startRequestWithDelegate(Ref<VXModel> delegate) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // Nothing is built or sent unless there is a running application, and that is reported at once
  // through reportNotSent rather than to the delegate.
  if (!application || !application->isRunning())
    return reportNotSent("The REST request " + request_->uniqueId() + " is not sent: the application is not running");
  BuiltRequest built = buildRequest();
  if (!built.failure.empty()) return refuse(built, std::move(delegate));
  // The fetch is kept in a shared pointer so a retry resends the identical request without
  // building it again.
  send(std::make_shared<const HTTPFetchRequest>(std::move(built.fetch)), built.url, std::move(delegate),
       !built.isUpload);
}

void VXAPICall::refuse(const BuiltRequest& built, Ref<VXModel> delegate) {
  VXFLog::log()->error(built.failure);
  // A refusal is a bad-URL failure, so urlErrorCodeOf reads it as NSURLErrorBadURL like any unsent
  // request.
  auto userInfo = NSMutableDictionary::dictionary();
  userInfo->setObject(NSString::stringWithUTF8String(built.failure), NSError::LocalizedDescriptionKey);
  Ref<APIDataResponse> response = APIDataResponse::responseWith(
      built.url, std::nullopt, nullptr,
      NSError::errorWithDomain(APIDataResponse::NSURLErrorDomain, APIDataResponse::NSURLErrorBadURL, userInfo));
  // The outcome arrives as a failed exchange's does: later, on the main
  // queue. Nothing was attempted, so there is nothing to retry.
  DispatchQueue::main().async(
      [self = selfRef(), response, delegate = std::move(delegate)] { self->handleResponse(response, delegate); });
}

void VXAPICall::send(std::shared_ptr<const HTTPFetchRequest> fetch, Ref<NSURL> url, Ref<VXModel> delegate,
                     bool retries) {
  // The pending exchange holds the call and its delegate.
  httpFetchOnWorker(*fetch, [self = selfRef(), fetch, url, delegate, retries](HTTPFetchResult result) {
    Ref<APIDataResponse> response = responseOf(url, result);
    // Successes, HTTP statuses and upload failures are handled directly; every other failure asks
    // the retrier first.
    if (!response->error() || !retries) return self->handleResponse(response, delegate);
    self->makeRetrier(delegate)(response->error(), [self, fetch, url, delegate, response](RetryAnswer answer) {
      if (!answer.retry) return self->handleResponse(response, delegate);
      // A zero delay resends at once from the answer's callback, and a positive one waits on the
      // main queue. Each resend passes true, so a later failure asks again.
      if (answer.delaySeconds <= 0) return self->send(fetch, url, delegate, true);
      DispatchQueue::main().asyncAfter(answer.delaySeconds,
                                       [self, fetch, url, delegate] { self->send(fetch, url, delegate, true); });
    });
  });
}

void VXAPICall::reportNotSent(const std::string& reason) {
  // With a parent data request the reason goes to it; otherwise it is only logged and the delegate
  // is never told.
  if (Ref<HandleDataRequestHelperDataRequestVXAPI> dataRequest = parentHandleDataRequestHelperDataRequest())
    dataRequest->handleUnsentAPICall(reason);
  else VXFLog::log()->error(reason);
}

void VXAPICall::handleResponse(const Ref<APIDataResponse>& response, const Ref<VXModel>& delegate) {
  // A parent data request takes every outcome, so the delegate's response functions are not
  // invoked for calls it drives.
  if (Ref<HandleDataRequestHelperDataRequestVXAPI> dataRequest = parentHandleDataRequestHelperDataRequest())
    return dataRequest->handleFinishedAPIDataResponse(*response);
  Ref<VXAPIResponse> chosen = VXAPIResponse::findAPIResponseToHandle(*response, *request_);
  // With no matching response description, or no delegate, the outcome is dropped without a
  // message.
  if (!chosen || !delegate) return;
  auto function = cast<VXFunction>(delegate->functionWithFunctionInterface(chosen->functionInterface()));
  if (!function) {
    VXFLog::log()->error("The REST request " + request_->uniqueId() + " has no function " + chosen->functionName() +
                         " on " + delegate->uniqueId() + " to take its response " + chosen->statusCode());
    return;
  }
  VXFunctionInvocation::Arguments arguments;
  // One argument per response parameter, in their declared order, each read from the exchange by
  // the chosen response.
  for (const auto& parameter : chosen->responseParameters())
    arguments.push_back(chosen->getResponseObject(*parameter, *response));
  // Names this place for failure injection for the rest of the function, which covers the
  // invocation below.
  const FailureInjection::NativePlace place("a REST call's response: the delegate's response function");
  VXFunctionInvocation::functionInvocationWithObject(delegate, function, std::move(arguments))->invoke();
}

VXAPICall::Retrier VXAPICall::makeRetrier(const Ref<VXModel>& delegate) {
  return [self = selfRef(), delegate](const Ref<NSError>& failure, std::function<void(RetryAnswer)> answer) {
    Ref<VXViewController> screen;
    // The alert goes on the parent data request's screen, or else on the delegate when it is a
    // screen. With neither, the failure is delivered without a retry.
    if (auto dataRequest = self->parentHandleDataRequestHelperDataRequest()) screen = dataRequest->parentVc();
    if (!screen) screen = cast<VXViewController>(delegate);
    if (!screen) return answer(RetryAnswer::doNotRetry());

    const std::optional<NSInteger> code = APIDataResponse::urlErrorCodeOf(failure);
    std::string title = "An error has occured";
    std::string message = failure ? failure->localizedDescription() : "";
    // Retry resends at once for most failures. No connection waits kNoConnectionRetryDelay, 2
    // seconds, and a timeout changes only the wording.
    RetryAnswer retry = RetryAnswer::retryAfter(0);
    if (code == APIDataResponse::NSURLErrorNotConnectedToInternet) {
      title = "No Internet connection";
      message = "Please check your Internet connection and try again.";
      retry = RetryAnswer::retryAfter(kNoConnectionRetryDelay);
    } else if (code == APIDataResponse::NSURLErrorTimedOut) {
      title = "Slow Internet connection";
      message = "Please check your Internet connection and try again.";
    }
    Ref<UIAlertController> alert =
        UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyleAlert);
    alert->addAction(UIAlertAction::actionWithTitle("Retry", UIAlertActionStyleDefault,
                                                    [answer, retry](const Ref<UIAlertAction>&) { answer(retry); }));
    alert->addAction(UIAlertAction::actionWithTitle(
        "OK", UIAlertActionStyleCancel, [answer](const Ref<UIAlertAction>&) { answer(RetryAnswer::doNotRetry()); }));
    // The closure given here also answers do-not-retry, which hands the original failure to
    // handleResponse.
    HandleDataRequestHelperDataRequest::presentAlertLater(screen, alert,
                                                          [answer] { answer(RetryAnswer::doNotRetry()); });
  };
}

bool VXAPICall::isConnectedToInternet() { return NetworkReachability::isReachable(); }
