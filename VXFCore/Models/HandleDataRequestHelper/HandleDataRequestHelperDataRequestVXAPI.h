#pragma once
// The REST kind of data request (HandleDataRequestHelper::DataRequest::VXAPI):
// one endpoint described by a VXAPIRequest. Its request parameters mirror the
// endpoint's parameters (by name, ignoring letter case) and its responses the
// declared responses (by status code text), each named "<function name> -
// <status code>".
//
// A start collects the parameter values and sends them with a new VXAPICall,
// kept as currentApiCall until its outcome arrives; a call that cannot be
// sent ends the run with a logged failure (the overlay goes away again). The
// outcome of an exchange is applied by handleFinishedAPIDataResponse: the
// declared response that takes it writes its values through the base; an
// outcome with a status that no declared response takes shows an alert
// ("Unhandled response" below 400, "Error" from 400), one without a status
// ends silently.
//
// Runtime: "VXFCore.HandleDataRequestHelper.DataRequest.VXAPI", with no
// messages of its own.
#include <string>

#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequest.h"

class APIDataResponse;
class NSMutableDictionary;
class VXAPI;
class VXAPICall;
class VXAPIRequest;

class HandleDataRequestHelperDataRequestVXAPI : public HandleDataRequestHelperDataRequest {
  VX_OBJECT_NAMED(HandleDataRequestHelperDataRequestVXAPI, HandleDataRequestHelperDataRequest,
                  "VXFCore.HandleDataRequestHelper.DataRequest.VXAPI")
 public:
  /// The key of the endpoint's unique id in extraInfoDict.
  static constexpr const char* apiRequestUniqueIdKey = "apiRequestUniqueId";

  HandleDataRequestHelperDataRequestVXAPI() = default;  // not initialised yet: use an initialiser

  Ref<HandleDataRequestHelperDataRequestVXAPI> initWithAPIRequest(const Ref<VXAPIRequest>& apiRequest,
                                                                  const Ref<VXViewController>& parentVc);
  static Ref<HandleDataRequestHelperDataRequestVXAPI> requestWithAPIRequest(const Ref<VXAPIRequest>& apiRequest,
                                                                            const Ref<VXViewController>& parentVc);

  /// The endpoint, found in the current application's request archive on
  /// first use by the id in extraInfoDict, then kept; none (logged) when
  /// it cannot be found.
  Ref<VXAPIRequest> apiRequest();
  /// The endpoint's API, found on first use, then kept; none without one.
  Ref<VXAPI> api();

  /// The values the bound parameters give now in the screen, by name; a
  /// parameter that gives nothing is left out.
  Ref<NSMutableDictionary> parameterValues() const;

  void startRequest() override;
  /// Applies the outcome of this request's exchange; the run's call is done.
  void handleFinishedAPIDataResponse(const APIDataResponse& response);
  /// Ends the run of a call that could not be sent.
  void handleUnsentAPICall(const std::string& reason);

  /// The call of the run in progress; none between runs.
  const Ref<VXAPICall>& currentApiCall() const { return currentApiCall_; }
  void setCurrentApiCall(Ref<VXAPICall> call) { currentApiCall_ = std::move(call); }

 private:
  Ref<VXAPIRequest> apiRequest_;
  Ref<VXAPI> api_;
  Ref<VXAPICall> currentApiCall_;
};
