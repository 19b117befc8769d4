/*
 * Builds and runs the REST kind of data request. initWithAPIRequest turns an endpoint's parameters
 * and declared responses into the base's request parameters and responses, and keeps only the
 * endpoint's unique id in extraInfoDict. apiRequest and api resolve the endpoint and its API
 * lazily from that id and cache them. startRequest shows the overlay through the base, collects
 * the bound values and hands them with this object to VXAPICall. The call reports back through
 * handleUnsentAPICall or handleFinishedAPIDataResponse, and each clears currentApiCall and ends
 * the run.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperDataRequestVXAPI.h"

#include <algorithm>

#include "Platform/Foundation/AsciiCase.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/API/VXAPICall.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

Ref<HandleDataRequestHelperDataRequestVXAPI> HandleDataRequestHelperDataRequestVXAPI::initWithAPIRequest(
    const Ref<VXAPIRequest>& apiRequest, const Ref<VXViewController>& parentVc) {
  // A null endpoint stops the program here.
  if (!apiRequest) fatalError("A REST data request needs a REST request");
  std::vector<Ref<VXAPIRequestParameter>> parameters = apiRequest->parametersArray();
  // Sorted by lowercased name. The sort is stable, so names equal apart from case keep the
  // endpoint's order: "b", "A", "a" become "A", "a", "b".
  std::stable_sort(parameters.begin(), parameters.end(), [](const auto& a, const auto& b) {
    return asciiLowercased(a->name()) < asciiLowercased(b->name());
  });
  RequestParameters requestParameters;
  for (const auto& parameter : parameters)
    requestParameters.push_back(HandleDataRequestHelperRequestParameter::parameterWithAPIRequestParameter(*parameter));

  // The responses are copied out of the dictionary and ordered by status code; the stable sort
  // keeps equal codes in the dictionary's iteration order.
  std::vector<Ref<VXAPIResponse>> declared;
  for (const auto& entry : apiRequest->responsesDict()) declared.push_back(entry.second);
  std::stable_sort(declared.begin(), declared.end(),
                   [](const auto& a, const auto& b) { return a->statusCode() < b->statusCode(); });
  Responses responses;
  for (const auto& response : declared)
    responses.push_back(HandleDataRequestHelperResponse::responseWithAPIResponse(*response));

  // Only the id is stored, not the endpoint; apiRequest() looks the endpoint up again by this key.
  auto extraInfo = NSMutableDictionary::dictionary();
  extraInfo->setObject(NSString::stringWithUTF8String(apiRequest->uniqueId()), apiRequestUniqueIdKey);
  // The caches are cleared, so the first apiRequest() or api() call resolves them through the
  // archive even though the endpoint was given here.
  apiRequest_ = nullptr;
  api_ = nullptr;
  // The kind is always api and asynchronous. Base initialisation comes last and returns this same
  // object.
  initWithType(DataRequestType::api, true, std::move(requestParameters), std::move(responses), extraInfo, parentVc);
  return selfRef();
}

Ref<HandleDataRequestHelperDataRequestVXAPI> HandleDataRequestHelperDataRequestVXAPI::requestWithAPIRequest(
    const Ref<VXAPIRequest>& apiRequest, const Ref<VXViewController>& parentVc) {
  return std::make_shared<HandleDataRequestHelperDataRequestVXAPI>()->initWithAPIRequest(apiRequest, parentVc);
}

Ref<VXAPIRequest> HandleDataRequestHelperDataRequestVXAPI::apiRequest() {
  // The endpoint is cached only after a successful lookup. A failed lookup leaves it null, so each
  // later call searches and logs again.
  if (apiRequest_) return apiRequest_;
  const std::optional<std::string> uniqueId = JSONRead::optionalText(*extraInfoDict(), apiRequestUniqueIdKey);
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  // Both a stored id and a current application are needed. The archive entry is cast, so an entry
  // of another class also gives none.
  if (uniqueId && application)
    apiRequest_ = cast<VXAPIRequest>(application->archivedRequestsIndexer()->getRequestWithUniqueId(*uniqueId));
  if (!apiRequest_)
    VXFLog::log()->error("The REST data request cannot find its REST request " + uniqueId.value_or("(no id)"));
  return apiRequest_;
}

Ref<VXAPI> HandleDataRequestHelperDataRequestVXAPI::api() {
  // Set only when the endpoint resolves; a null API from the endpoint is looked up again on each
  // call.
  if (!api_)
    if (Ref<VXAPIRequest> request = apiRequest()) api_ = request->api();
  return api_;
}

Ref<NSMutableDictionary> HandleDataRequestHelperDataRequestVXAPI::parameterValues() const {
  auto values = NSMutableDictionary::dictionary();
  Ref<VXViewController> screen = parentVc();
  // Without the screen no source can be read, and an empty dictionary is returned.
  if (!screen) return values;
  for (const auto& parameter : requestParameters())
    if (id value = parameter->getCurrentValue(screen)) values->setObject(value, parameter->displayName());
  return values;
}

void HandleDataRequestHelperDataRequestVXAPI::startRequest() {
  // The base runs first, so the overlay shows before any check; each early exit below hides it
  // again through endRequestWithFailure.
  HandleDataRequestHelperDataRequest::startRequest();
  if (!parentVc()) return endRequestWithFailure("The REST data request is not sent: its screen is gone");
  Ref<VXAPIRequest> request = apiRequest();
  if (!request) return endRequestWithFailure("The REST data request is not sent: it has no REST request");
  // A bound value whose function fails stops the run that started the
  // request, which is then never sent: the overlay goes with it.
  Ref<NSDictionary> values;
  // A function-bound parameter may throw. The overlay is hidden and the exception passes on
  // unchanged, with no failure logged and no call made.
  try {
    values = parameterValues();
  } catch (...) {
    hideProgressOverlay();
    throw;
  }
  VXAPICall::createAndImmediateStartForHandleDataRequestHelper(request, selfRef(), std::move(values));
}

void HandleDataRequestHelperDataRequestVXAPI::handleUnsentAPICall(const std::string& reason) {
  // Cleared before the run ends, so the next run starts with no call.
  currentApiCall_ = nullptr;
  endRequestWithFailure(reason);
}

void HandleDataRequestHelperDataRequestVXAPI::handleFinishedAPIDataResponse(const APIDataResponse& response) {
  Ref<VXAPIRequest> request = apiRequest();
  // The endpoint chooses which declared response takes this outcome; without the endpoint none is
  // chosen.
  Ref<VXAPIResponse> chosen = request ? VXAPIResponse::findAPIResponseToHandle(response, *request) : nullptr;
  currentApiCall_ = nullptr;
  if (!chosen) {
    // handleFinishedResponse, which would hide the overlay, is not reached on this path, so the
    // overlay is hidden here.
    hideProgressOverlay();
    // An outcome without a status code ends silently.
    if (!response.statusCode()) return;
    const NSInteger status = *response.statusCode();
    Ref<VXViewController> screen = parentVc();
    if (!screen) return;
    // A status of 302 with no taking response shows "Unhandled response" / "Request completed with
    // status code: 302"; a status of 404 shows "Error" / "Status code: 404".
    if (status < 400)
      presentAlertLater(screen, "Unhandled response", "Request completed with status code: " + std::to_string(status));
    else presentAlertLater(screen, "Error", "Status code: " + std::to_string(status));
    return;
  }
  auto values = NSMutableDictionary::dictionary();
  // Keyed by the REST parameter name; a parameter with no object in the response is left out.
  for (const auto& parameter : chosen->responseParameters())
    if (id value = chosen->getResponseObject(*parameter, response))
      values->setObject(value, parameter->parameterName());
  // The base looks up the response by this name, so it must equal the display name the response
  // was built with; otherwise the run ends with the overlay hidden and nothing applied.
  handleFinishedResponse(HandleDataRequestHelperResponse::displayNameForAPIResponse(*chosen), values);
}
