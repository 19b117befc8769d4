#pragma once
// One exchange with a REST server: a VXAPIRequest and the values of its
// parameters (by name) make one HTTP request, sent through the shared fetch
// helper on a worker; the outcome comes back on the main queue as an
// APIDataResponse. A call started by a screen's REST data request hands the
// outcome to that data request; one started by a user function hands it to
// the delegate model's function of the declared response that takes it.
//
// Where each parameter goes:
// - "path": "{name}" in the URL becomes the value (text, or a number as
//   decimal text), encoded as one path segment. A path parameter without
//   such a value fails the call: nothing is sent (see below).
// - "query": name=value pairs in the parameters' order, after "?" (or "&"
//   when the server's URL has a query already). Names and values are
//   percent-encoded separately (escapes already in them are read first), so
//   "&", "=", "+" and a stray "%" stay inside their value. A Boolean query
//   parameter is sent as "true" or "false".
// - "header": the header of that name is the text (a number as decimal
//   text); another value, or none, removes it. A header holding a line
//   break fails the call: nothing is sent (see below).
// - "body": a field of a JSON object or of a URL-encoded form (as the
//   request says); none for a GET request.
// - A request with an image parameter is sent as a multipart form: each
//   image as a PNG file part named by its parameter ("image/png"), each
//   body parameter as a text part. An image parameter without a value adds
//   no part; one whose value is no image with a PNG form fails the call:
//   nothing is sent (see below).
// A VXVariable value is sent as its value, a model as its JSON object, a
// list of models as a list of them. Plain requests wait the request's
// timeout (10 s without one), uploads 60 s.
//
// A call refused before sending (a path parameter without a value, a URL
// that does not parse, a header holding a line break, a body or an image
// that cannot be written) logs why and ends as an exchange without an HTTP answer: its
// outcome, a URL-loading error -1000 whose description says why, reaches
// the data request or the delegate on the main queue, without a retry
// alert, since nothing was attempted.
//
// A plain request that fails without an HTTP answer asks the retry
// decision (makeRetrier): an alert on the screen offers "Retry" and "OK";
// "OK", or no screen, hands the failure on. Query values never reach the
// logs.
//
// Runtime: "VXAPICall"; its face is listed in docs/runtime-faces.md.
#include <functional>
#include <string>

#include "Platform/Foundation/NSURL.h"
#include "Platform/Network/HTTPFetch.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class APIDataResponse;
class HandleDataRequestHelperDataRequestVXAPI;
class NSDictionary;
class NSError;
class VXAPIRequest;
class VXAPIRequestParameter;
class VXModel;
template <class T> class VXClassDeclaration;

class VXAPICall : public VXObject {
  VX_OBJECT(VXAPICall, VXObject)
 public:
  /// The answer of the retry decision for one failed attempt.
  struct RetryAnswer {
    bool retry = false;
    double delaySeconds = 0;
    static RetryAnswer doNotRetry() { return {}; }
    static RetryAnswer retryAfter(double seconds) { return {true, seconds}; }
  };
  /// The retry decision of one send: given the failure, it answers exactly
  /// once through the callback.
  using Retrier = std::function<void(const Ref<NSError>& failure, std::function<void(RetryAnswer)> answer)>;

  /// The HTTP request of a call, or why it cannot be sent.
  struct BuiltRequest {
    HTTPFetchRequest fetch;
    Ref<NSURL> url;
    bool isUpload = false;
    /// Empty when the request can be sent.
    std::string failure;
  };

  /// How long an upload may take, in seconds.
  static constexpr double uploadTimeoutInterval = 60.0;

  VXAPICall() = default;  // not initialised yet: use an initialiser

  /// A call of `request` (none is a broken invariant), no values yet.
  Ref<VXAPICall> initWithRequest(Ref<VXAPIRequest> request);
  static Ref<VXAPICall> classInitWithRequest(Ref<VXAPIRequest> request);
  /// Broken invariants: a call has a request and is never archived.
  id init() override;
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;

  /// Makes a call with the values and starts it for the delegate.
  static void createAndImmediateStart(Ref<VXAPIRequest> request, Ref<VXModel> delegate,
                                      Ref<NSDictionary> parameterValuesDict);
  /// Makes a call for the data request, makes it the data request's
  /// current call, and starts it with the data request's screen as
  /// delegate. Answers the call.
  static Ref<VXAPICall> createAndImmediateStartForHandleDataRequestHelper(
      Ref<VXAPIRequest> request, const Ref<HandleDataRequestHelperDataRequestVXAPI>& dataRequest,
      Ref<NSDictionary> parameterValuesDict);

  /// Builds and sends one exchange; each start sends a new one. Nothing is
  /// sent when no application runs (a data request that started the call
  /// then ends its run) or when the request cannot be built: then the
  /// outcome is a failure as for an exchange that got no answer.
  void startRequestWithDelegate(Ref<VXModel> delegate);
  /// The HTTP request the call's values make now.
  BuiltRequest buildRequest() const;
  /// The value to send for the parameter: its entry in the values, read
  /// through a variable, models as JSON, a Boolean query value as text;
  /// none without one.
  id parameterValue(const VXAPIRequestParameter& parameter) const;
  /// Routes a finished exchange (main queue).
  void handleResponse(const Ref<APIDataResponse>& response, const Ref<VXModel>& delegate);
  /// The retry decision of one send for the delegate.
  Retrier makeRetrier(const Ref<VXModel>& delegate);

  /// Whether the network is reachable now.
  static bool isConnectedToInternet();

  const Ref<VXAPIRequest>& request() const { return request_; }
  /// None is a broken invariant.
  void setRequest(Ref<VXAPIRequest> request);
  const Ref<NSDictionary>& parameterValuesDict() const { return parameterValuesDict_; }
  void setParameterValuesDict(Ref<NSDictionary> values);
  Ref<HandleDataRequestHelperDataRequestVXAPI> parentHandleDataRequestHelperDataRequest() const {
    return parentDataRequest_.lock();
  }
  void setParentHandleDataRequestHelperDataRequest(const Ref<HandleDataRequestHelperDataRequestVXAPI>& dataRequest) {
    parentDataRequest_ = dataRequest;
  }

  static void declareRuntimeFace(VXClassDeclaration<VXAPICall>& d);

 private:
  void send(std::shared_ptr<const HTTPFetchRequest> fetch, Ref<NSURL> url, Ref<VXModel> delegate, bool retries);
  /// Ends a call whose request cannot be built: the reason is logged and
  /// the outcome is a failure without an HTTP answer, routed as any other.
  void refuse(const BuiltRequest& built, Ref<VXModel> delegate);
  void reportNotSent(const std::string& reason);

  Ref<VXAPIRequest> request_;
  Ref<NSDictionary> parameterValuesDict_;
  WeakRef<HandleDataRequestHelperDataRequestVXAPI> parentDataRequest_;
};
