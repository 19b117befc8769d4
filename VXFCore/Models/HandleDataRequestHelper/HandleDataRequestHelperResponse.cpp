/*
 * Builds the named outcomes of a data request, by hand or from a declared REST response, and moves
 * their bindings and event actions to and from an archive dictionary. A response owns its
 * parameters, and it hands each one its own entry from "responseParameters", matched by display
 * name. Reading and writing are symmetric: jsonDictionary writes a key only when it has content,
 * and updateWithJSONDictionary leaves the bindings and actions it finds no entry for as they were.
 */
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"

Ref<HandleDataRequestHelperResponse> HandleDataRequestHelperResponse::initWithDisplayName(
    std::string displayName, bool isSuccess, ResponseParameters responseParameters) {
  displayName_ = std::move(displayName);
  isSuccess_ = isSuccess;
  responseParameters_ = std::move(responseParameters);
  // Clears the actions so that running an initialiser again does not keep the actions of an
  // earlier state; they come only from setEventActions or an archive.
  eventActions_.clear();
  return selfRef();
}

Ref<HandleDataRequestHelperResponse> HandleDataRequestHelperResponse::responseWithDisplayName(
    std::string displayName, bool isSuccess, ResponseParameters responseParameters) {
  return std::make_shared<HandleDataRequestHelperResponse>()->initWithDisplayName(std::move(displayName), isSuccess,
                                                                                  std::move(responseParameters));
}

Ref<HandleDataRequestHelperResponse> HandleDataRequestHelperResponse::responseWithAPIResponse(
    const VXAPIResponse& apiResponse) {
  ResponseParameters parameters;
  // Makes one parameter per API response parameter, in the same order, so the parameters follow
  // the order the API declares them.
  for (const auto& parameter : apiResponse.responseParameters())
    parameters.push_back(HandleDataRequestHelperResponseParameter::parameterWithAPIResponseParameter(parameter));
  return responseWithDisplayName(displayNameForAPIResponse(apiResponse), apiResponse.hasSuccessStatusCode(),
                                 std::move(parameters));
}

std::string HandleDataRequestHelperResponse::displayNameForAPIResponse(const VXAPIResponse& apiResponse) {
  return apiResponse.functionName() + " - " + apiResponse.statusCode();
}

void HandleDataRequestHelperResponse::updateWithJSONDictionary(const NSDictionary& jsonDictionary) {
  Ref<NSDictionary> parameters = JSONRead::dictionary(jsonDictionary, "responseParameters");
  // Falls back to the whole object when "responseParameters" is missing or not an object, so a
  // flat archive such as {"name": {...}} also binds.
  const NSDictionary& bindings = parameters ? *parameters : jsonDictionary;
  for (const auto& parameter : responseParameters_)
    if (Ref<NSDictionary> binding = JSONRead::dictionary(bindings, parameter->displayName()))
      parameter->updateWithJSONDictionary(binding);
  // The actions are replaced only when "eventActions" reads as a list of objects; otherwise the
  // earlier actions stay.
  if (auto actions = JSONRead::dictionaries(JSONRead::array(jsonDictionary, "eventActions"))) {
    EventActions read;
    for (const Ref<NSDictionary>& action : *actions) read.push_back(EventAction::unarchiveEventAction(action));
    eventActions_ = std::move(read);
  }
}

Ref<NSMutableDictionary> HandleDataRequestHelperResponse::jsonDictionary() const {
  auto json = NSMutableDictionary::dictionary();
  auto bindings = NSMutableDictionary::dictionary();
  for (const auto& parameter : responseParameters_)
    if (Ref<NSMutableDictionary> binding = parameter->jsonDictionary())
      bindings->setObject(binding, parameter->displayName());
  if (bindings->count()) json->setObject(bindings, "responseParameters");
  if (!eventActions_.empty()) {
    auto actions = NSMutableArray::array();
    for (const auto& action : eventActions_) actions->addObject(action->jsonDictionary());
    json->setObject(actions, "eventActions");
  }
  // An empty dictionary when nothing is bound and there are no actions.
  return json;
}

// Only the name, the success flag and the archive form reach the runtime; the parameters and
// actions are not exposed as selectors.
void HandleDataRequestHelperResponse::declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelperResponse>& d) {
  using R = HandleDataRequestHelperResponse;
  d.method("displayName", &R::displayName);
  d.method("isSuccess", &R::isSuccess);
  d.method("JSONDictionary", &R::jsonDictionary);
}
