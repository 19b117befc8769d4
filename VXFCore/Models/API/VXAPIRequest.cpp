/*
 * Builds, edits and places a REST request. A new request starts from fixed defaults. Parameters
 * and responses are kept as ordered lists, and duplicates are resolved when an item is inserted.
 * The URL of a call is made by textual substitution into the server's URL. The owning API is found
 * lazily by scanning the current application's API archive and is cached once found; saving and
 * that lookup both need a current application.
 */
#include "VXFCore/Models/API/VXAPIRequest.h"

#include <algorithm>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "logging/Log.h"

std::optional<VXAPIRequest::BodyParametersEncoding> VXAPIRequest::bodyParametersEncodingFromRawValue(
    NSInteger rawValue) {
  if (rawValue == 0) return BodyParametersEncoding::json;
  if (rawValue == 1) return BodyParametersEncoding::formData;
  return std::nullopt;
}

Ref<VXAPIRequest> VXAPIRequest::initWithServer(Ref<VXAPIServer> server) {
  // The base initialiser runs first. Every field is then reset, so initialising an existing
  // request again also drops its parameters, headers and responses.
  VXObject::init();
  setServer(std::move(server));
  api_ = nullptr;
  path_.clear();
  httpMethod_ = "GET";
  parametersArray_.clear();
  httpHeaders_.clear();
  timeoutInterval_.reset();
  responsesDict_.clear();
  bodyParametersEncoding_ = BodyParametersEncoding::json;
  return selfRef();
}

Ref<VXAPIRequest> VXAPIRequest::requestWithServer(Ref<VXAPIServer> server) {
  return std::make_shared<VXAPIRequest>()->initWithServer(std::move(server));
}

id VXAPIRequest::init() { fatalError("VXAPIRequest has no plain initialiser: use initWithServer:"); }

void VXAPIRequest::setServer(Ref<VXAPIServer> server) {
  if (!server) fatalError("A REST request needs a server");
  server_ = std::move(server);
}

Ref<NSURL> VXAPIRequest::fullUrl() const { return server_->activeUrl()->URLByAppendingPathComponent(path_); }

Ref<NSURL> VXAPIRequest::fullUrlReplacingPathParameters(const PathParameterValues& values) const {
  // A server address and a path that make no URL together (a relative
  // address whose path would start with "1:") give none.
  Ref<NSURL> full = fullUrl();
  if (!full) return nullptr;
  // Substitution works on the whole URL text rather than its path alone, so a placeholder anywhere
  // in the URL is replaced.
  std::string text = full->absoluteString();
  for (const auto& parameter : parametersArray_) {
    if (parameter->location() != VXAPIRequestParameter::ParameterLocation::path) continue;
    // The placeholder as the full URL spells it: its braces percent-encoded.
    const std::string placeholder = NSURL::percentEncodedPathSegment("{" + parameter->name() + "}");
    // Only the first value with the parameter's name counts; values that name no path parameter
    // are ignored.
    auto value =
        std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == parameter->name(); });
    // For example, path "users/{id}" with id "a/b" turns "…/users/%7Bid%7D" into "…/users/a%2Fb".
    // With no value, or a value that is not text, it becomes "…/users/".
    const std::string replacement =
        value != values.end() && value->second ? NSURL::percentEncodedPathSegment(*value->second) : "";
    // The search resumes after the inserted text, so a value that itself contains the placeholder
    // is not replaced again.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + replacement.size()))
      text.replace(at, placeholder.size(), replacement);
  }
  return NSURL::URLWithString(text);
}

Ref<VXAPI> VXAPIRequest::api() {
  // A found API is cached, but a failed search is not, so every later call searches and logs
  // again.
  if (api_) return api_;
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) {
    VXFLog::log()->error("The REST request " + uniqueId() + " has no API: no application is current");
    return nullptr;
  }
  const Ref<ArchivedAPIsIndexer>& apis = application->archivedAPIsIndexer();
  // Keys are visited in allKeys order, and the first API whose getRequest knows this request's
  // unique id wins.
  for (const std::string& key : apis->allKeys()) {
    auto api = cast<VXAPI>(apis->getAPIWithUniqueId(key));
    if (api && api->getRequest(uniqueId())) return api_ = std::move(api);
  }
  VXFLog::log()->error("The REST request " + uniqueId() + " is listed by no API");
  return nullptr;
}

void VXAPIRequest::setParameter(const Ref<VXAPIRequestParameter>& parameter) {
  if (!parameter) fatalError("The REST request " + uniqueId() + " cannot take no parameter");
  // isEqual decides what counts as a duplicate. On a match the parameter already present stays and
  // the new one is dropped.
  for (const auto& present : parametersArray_)
    if (present->isEqual(parameter.get())) return;
  parametersArray_.push_back(parameter);
}

void VXAPIRequest::deleteParameter(const VXAPIRequestParameter& parameter) {
  // Every present parameter equal to the given one is removed.
  std::erase_if(parametersArray_, [&](const auto& present) { return present->isEqual(&parameter); });
}

bool VXAPIRequest::hasImageParameter() const {
  return std::any_of(parametersArray_.begin(), parametersArray_.end(),
                     [](const auto& parameter) { return parameter->isImage(); });
}

void VXAPIRequest::setResponse(const Ref<VXAPIResponse>& response) {
  if (!response) fatalError("The REST request " + uniqueId() + " cannot take no response");
  // A response for a status code already present replaces the old one in its place, so the order
  // is kept; a new code is appended.
  for (auto& [key, present] : responsesDict_)
    if (key == response->statusCode()) {
      present = response;
      return;
    }
  responsesDict_.emplace_back(response->statusCode(), response);
}

void VXAPIRequest::deleteResponse(const VXAPIResponse& response) {
  // Removal goes by status code alone, so whatever is stored under that code is removed, even a
  // different object.
  std::erase_if(responsesDict_, [&](const auto& entry) { return entry.first == response.statusCode(); });
}

void VXAPIRequest::save() {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError("The REST request " + uniqueId() + " cannot be saved without a current application");
  application->archivedRequestsIndexer()->setRequest(selfRef());
  application->archivedServersIndexer()->setServer(server_);
}

Ref<VXProtocol> VXAPIRequest::responsesProtocol() const {
  // A fresh protocol is made on each call, and the responses' function interfaces are added in
  // list order.
  Ref<VXProtocol> protocol = VXProtocol::emptyProtocol();
  protocol->setDisplayName("API-" + displayName());
  for (const auto& [key, response] : responsesDict_)
    protocol->setFunctionInterface(response->functionInterface(), true);
  return protocol;
}

void VXAPIRequest::declareRuntimeFace(objc::ClassDeclaration<VXAPIRequest>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.property("server", &VXAPIRequest::server, objc::nonNull<&VXAPIRequest::setServer>);
  d.method("initWithServer:", &VXAPIRequest::initWithServer);
  d.method("initWithJSONDictionary:", &VXAPIRequest::initWithJSONDictionary);
  d.method("JSONDictionary", &VXAPIRequest::jsonDictionary);
}
