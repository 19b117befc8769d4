/*
 * Reads a backend data request from a data request holder's JSON and installs it on the holder, or
 * leaves the holder without one and logs why. readRequest checks the keys, the current
 * application's backend models archive, the holder's screen and, for getMultiple, a "createdAt"
 * field, in that order. It then makes the request and replays the holder's parameter bindings,
 * responses and condition tree onto it. The first problem found ends the reading and comes back as
 * text. The other conformance methods reach the request by casting the holder's data request, so a
 * request of another kind is passed over.
 */
#include "VXFBackend/DataRequest/HandleDataRequestHelper+BackendArchive.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperBackendArchive.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

namespace {

using Conformance = HandleDataRequestHelperBackendArchiveConformance;
using VXBackendRequest = HandleDataRequestHelperDataRequestVXBackend;

/// Binds each parameter of `request` that the holder's "requestParameters"
/// binds, as the holder will; why a binding cannot be read, or none.
std::optional<std::string> problemBindingArchivedParameters(VXBackendRequest& request, const NSDictionary& json) {
  // A holder without a "requestParameters" object binds nothing and is no problem. Parameters are
  // matched by display name, and one the object does not name keeps the binding it has.
  Ref<NSDictionary> bindings = JSONRead::dictionary(json, "requestParameters");
  if (!bindings) return std::nullopt;
  for (const auto& parameter : request.requestParameters()) {
    Ref<NSDictionary> binding = JSONRead::dictionary(*bindings, parameter->displayName());
    if (!binding) continue;
    try {
      // Reading the placeholder or binding it may throw. The first refusal ends the loop, so the
      // parameters after it stay unbound, and the request is dropped anyway.
      parameter->bindWithBindableValuePlaceholder(BindableValuePlaceholderEnum::fromJSONDictionary(*binding));
    } catch (const std::exception& refusal) {
      return "\"requestParameters\" \"" + parameter->displayName() + "\" cannot be read: " + refusal.what();
    }
  }
  // Once every binding is in place, the request's own check of the bound values decides. No text
  // from it means the parameters are usable.
  return request.problemWithSettingBindings();
}

/// Reads each response of `request` that the holder's "responses" names,
/// as the holder will (reading replaces, so the holder's second reading
/// gives the same); why one cannot be read, or none.
std::optional<std::string> problemReadingArchivedResponses(VXBackendRequest& request, const NSDictionary& json) {
  // As with the bindings: no "responses" object means nothing to read, and a response the object
  // does not name is left as the request made it.
  Ref<NSDictionary> responses = JSONRead::dictionary(json, "responses");
  if (!responses) return std::nullopt;
  for (const auto& response : request.responses()) {
    Ref<NSDictionary> object = JSONRead::dictionary(*responses, response->displayName());
    if (!object) continue;
    try {
      response->updateWithJSONDictionary(*object);
    } catch (const std::exception& refusal) {
      return "\"responses\" \"" + response->displayName() + "\" cannot be read: " + refusal.what();
    }
  }
  return std::nullopt;
}

/// The backend request the holder's JSON describes, or why there is none.
struct ReadRequest {
  Ref<VXBackendRequest> request;
  std::string problem;
};

// Each check returns at once with its problem. The request is null exactly when the problem text
// is set, and empty when the request is set.
ReadRequest readRequest(HandleDataRequestHelper& holder, const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) return {nullptr, "the holder has no JSON object"};
  Ref<NSDictionary> extraInfo = JSONRead::dictionary(*jsonDictionary, "extraInfoDict");
  if (!extraInfo) return {nullptr, "\"extraInfoDict\" is not an object"};
  // JSONRead::text gives null both for a missing key and for a value that is not a text, so one
  // message covers both cases.
  const std::string* modelUniqueId = JSONRead::text(*extraInfo, VXBackendRequest::backendModelUniqueIdKey);
  if (!modelUniqueId) return {nullptr, "\"extraInfoDict\" \"backendModelUniqueId\" is not a text"};
  const std::string* modeText = JSONRead::text(*extraInfo, VXBackendRequest::requestModeKey);
  if (!modeText) return {nullptr, "\"extraInfoDict\" \"requestMode\" is not a text"};
  const std::optional<VXBackendRequest::RequestMode> mode = VXBackendRequest::requestModeFromRawValue(*modeText);
  if (!mode) return {nullptr, "\"extraInfoDict\" \"requestMode\" names no request mode: \"" + *modeText + "\""};
  Ref<VXApplication> application = VXApplication::current();
  if (!application) return {nullptr, "a backend request cannot be read without a current application"};
  Ref<ArchivedBackendModelsIndexer> archive = VXApplicationBackendHelpers::archivedBackendModelsIndexer(*application);
  // A missing archive is handled like a missing model, as a refusal rather than a stop.
  Ref<VXBackendModel> model = archive ? archive->getBackendModelWithKey(*modelUniqueId) : nullptr;
  if (!model)
    return {nullptr, "\"extraInfoDict\" \"backendModelUniqueId\" names no backend model of the application: \"" +
                         *modelUniqueId + "\""};
  // The holder's screen may already be gone. The request is made for it, so there is nothing to
  // read without it.
  Ref<VXViewController> screen = holder.parentVc();
  if (!screen) return {nullptr, "a backend request needs the holder's screen"};
  // The default order of a list is by "createdAt"; a model read without it
  // cannot be listed.
  if (*mode == VXBackendRequest::RequestMode::getMultiple && !model->getVariableWithName("createdAt"))
    return {nullptr, "\"extraInfoDict\" \"backendModelUniqueId\" names a backend model without \"createdAt\": \"" +
                         *modelUniqueId + "\""};

  // The request must exist before the bindings and responses, because the two helpers below change
  // its parameters and responses in place.
  Ref<VXBackendRequest> request = VXBackendRequest::requestWithBackendModel(*model, *mode, screen);
  if (std::optional<std::string> problem = problemBindingArchivedParameters(*request, *jsonDictionary))
    return {nullptr, *problem};
  if (std::optional<std::string> problem = problemReadingArchivedResponses(*request, *jsonDictionary))
    return {nullptr, *problem};
  // A tree that is not an object is no tree; one that cannot be read
  // refuses the request.
  if (Ref<NSDictionary> tree = JSONRead::dictionary(*jsonDictionary, "editableAndLocalGroup")) {
    try {
      // Only a std::exception from reading the tree becomes a refusal; anything else thrown goes
      // on to the caller.
      request->setEditableAndLocalGroup(std::make_shared<BackendSearchEditableAndLocal>(*tree, model));
    } catch (const std::exception& refusal) {
      return {nullptr, "\"editableAndLocalGroup\" cannot be read: " + std::string(refusal.what())};
    }
  }
  return {request, {}};
}

}  // namespace

void Conformance::initWithJSONDictionaryForBackend(HandleDataRequestHelper& holder,
                                                   const Ref<NSDictionary>& jsonDictionary) {
  ReadRequest read = readRequest(holder, jsonDictionary);
  // The old data request is cleared, so a request from an earlier reading cannot stay on a holder
  // whose new JSON is refused.
  if (!read.request) {
    holder.setDataRequest(nullptr);
    VXFLog::log()->error("The data request " + holder.uniqueId() + " has no request: " + read.problem);
    return;
  }
  holder.setDataRequest(read.request);
}

void Conformance::updateFirebaseIdRequestParameter(HandleDataRequestHelper& holder) {
  // The cast gives null both for another kind of request and for no request, and both do nothing.
  if (auto request = cast<VXBackendRequest>(holder.dataRequest())) request->updateFirebaseIdRequestParameter();
}

Ref<NSDictionary> Conformance::jsonDictionaryForEditableAndLocalGroup(const HandleDataRequestHelper& holder) {
  auto request = cast<VXBackendRequest>(holder.dataRequest());
  // A backend request without a condition tree writes no tree.
  if (!request || !request->editableAndLocalGroup()) return nullptr;
  return request->editableAndLocalGroup()->jsonDictionary();
}

void Conformance::setBackendModel(HandleDataRequestHelper& holder, const VXBackendModel& backendModel,
                                  RequestMode requestMode) {
  Ref<VXViewController> screen = holder.parentVc();
  // Without a screen the holder keeps whatever data request it already has.
  if (!screen) return;
  holder.setDataRequest(VXBackendRequest::requestWithBackendModel(backendModel, requestMode, screen));
}

void Conformance::declareRuntimeFace(objc::ClassDeclaration<HandleDataRequestHelper>& d) {
  using Archive = HandleDataRequestHelperBackendArchive;
  // Only three methods are bound to the protocol; setBackendModel is called directly.
  d.adopts(Archive::protocol());
  d.method(Archive::initWithJSONDictionaryForBackend, &Conformance::initWithJSONDictionaryForBackend);
  d.method(Archive::updateFirebaseIdRequestParameter, &Conformance::updateFirebaseIdRequestParameter);
  d.method(Archive::jsonDictionaryForEditableAndLocalGroup, &Conformance::jsonDictionaryForEditableAndLocalGroup);
}
