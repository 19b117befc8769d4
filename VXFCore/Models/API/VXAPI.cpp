/*
 * Creates VXAPI objects, keeps their request list in step with the application's request archive,
 * and checks an application's REST descriptions before use. Every change to the request list
 * writes the request archive first, then the in-memory list, then saves the API and its server
 * through save(). The archives and the object therefore agree after each call. The current
 * application is fetched through one helper, which stops with a message naming the API and the
 * operation when there is none.
 */
#include "VXFCore/Models/API/VXAPI.h"

#include <algorithm>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

Ref<VXCurrentApplication> currentApplication(const VXAPI& api, const char* operation) {
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application)
    fatalError("The REST API " + api.uniqueId() + " cannot " + operation + " without a current application");
  return application;
}

}  // namespace

Ref<VXAPI> VXAPI::initWithServer(Ref<VXAPIServer> server) {
  if (!server) fatalError("A REST API needs a server");
  VXObject::init();
  server_ = std::move(server);
  requestsDict_.clear();
  return selfRef();
}

Ref<VXAPI> VXAPI::apiWithServer(Ref<VXAPIServer> server) {
  return std::make_shared<VXAPI>()->initWithServer(std::move(server));
}

// Reached through the runtime's "init", which the registration below both lists and stops.
id VXAPI::init() { fatalError("VXAPI has no plain initialiser: an API cannot exist without a server"); }

// A linear search over the ordered pairs, whose insertion order is also the order written to the
// archive.
Ref<VXAPIRequest> VXAPI::getRequest(std::string_view requestUniqueId) const {
  auto it = std::find_if(requestsDict_.begin(), requestsDict_.end(),
                         [&](const auto& entry) { return entry.first == requestUniqueId; });
  return it == requestsDict_.end() ? nullptr : it->second;
}

void VXAPI::setRequest(const Ref<VXAPIRequest>& request) {
  if (!request) fatalError("The REST API " + uniqueId() + " cannot hold no request");
  currentApplication(*this, "store a request")->archivedRequestsIndexer()->setRequest(request);
  // Replacing in place keeps the request's position in the listed order; a new id goes to the end.
  auto it = std::find_if(requestsDict_.begin(), requestsDict_.end(),
                         [&](const auto& entry) { return entry.first == request->uniqueId(); });
  if (it != requestsDict_.end()) it->second = request;
  else requestsDict_.emplace_back(request->uniqueId(), request);
  save();
}

void VXAPI::deleteRequest(const VXAPIRequest& request) {
  currentApplication(*this, "delete a request")->archivedRequestsIndexer()->deleteRequest(request);
  // Removes every entry of that id, though reading and setRequest keep at most one.
  std::erase_if(requestsDict_, [&](const auto& entry) { return entry.first == request.uniqueId(); });
  save();
}

void VXAPI::save() {
  Ref<VXCurrentApplication> application = currentApplication(*this, "be saved");
  application->archivedAPIsIndexer()->setAPI(selfRef());
  application->archivedServersIndexer()->setServer(server_);
}

void VXAPI::checkArchivedDescriptions(const VXCurrentApplication& application) {
  // Reading a VXAPI resolves its ids through the current application, so the application checked
  // here must be that one.
  if (VXCurrentApplication::current().get() != &application)
    fatalError("The REST descriptions of an application are read while it is current");
  // Each server is read only to force it to be built; the result is discarded and only a read
  // failure matters.
  for (const std::string& key : application.archivedServersIndexer()->allKeys())
    application.archivedServersIndexer()->getServerWithUniqueId(key);
  for (const std::string& key : application.archivedRequestsIndexer()->allKeys()) {
    auto request = cast<VXAPIRequest>(application.archivedRequestsIndexer()->getRequestWithUniqueId(key));
    if (!request) continue;  // another class: the archive never answers it as a request
    for (const auto& [code, response] : request->responsesDict())
      for (const auto& parameter : response->responseParameters()) {
        const auto& type = parameter->objectType();
        // Only app-model parameters name another archive entry; scalar kinds have nothing to look
        // up.
        if (type.kind == VXAPIResponseParameter::ObjectType::Kind::vxObject &&
            !application.archivedModelsIndexer()->archivedObjectJSONDictionary(type.uniqueId, false))
          throw ArchiveReadError("The REST response parameter \"" + parameter->parameterName() +
                                 "\" reads the model \"" + type.uniqueId +
                                 "\", which the application does not hold, in VXAPIResponse " + response->uniqueId() +
                                 " of VXAPIRequest " + key);
      }
  }
  // APIs are read last, after the servers and requests they refer to have been read and checked.
  for (const std::string& key : application.archivedAPIsIndexer()->allKeys())
    application.archivedAPIsIndexer()->getAPIWithUniqueId(key);
}

// Lists "init" but stops it, and exposes the JSON pair under their selector names.
void VXAPI::declareRuntimeFace(objc::ClassDeclaration<VXAPI>& d) {
  d.method("init", &VXAPI::init);
  d.stops("init");  // shown, but not supported: an API is made with its server
  d.method("initWithJSONDictionary:", &VXAPI::initWithJSONDictionary);
  d.method("JSONDictionary", &VXAPI::jsonDictionary);
}
