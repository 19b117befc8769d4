/*
 * Reads and writes a VXAPI's JSON archive form. Reading resolves the server and each request by
 * unique id against the current application's archives. It keeps the listed order and skips
 * repeated ids, then lets VXObject read the shared envelope. Writing adds the server's id and the
 * request ids, in order, to the envelope VXObject writes.
 */
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

namespace {

// The texts of a list whose every element is text; none otherwise.
std::optional<std::vector<std::string>> textsOf(const Ref<NSArray>& list) {
  if (!list) return std::nullopt;
  std::vector<std::string> texts;
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    // One non-text element voids the whole list, so the API then reads with no requests rather
    // than with part of them.
    if (!text) return std::nullopt;
    texts.push_back(text->UTF8String());
  }
  return texts;
}

}  // namespace

id VXAPI::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST API cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // Names the API in every failure message, and an archive without "uniqueId" still gets a
  // readable owner.
  const std::string owner = "The REST API " + JSONRead::optionalText(json, "uniqueId").value_or("without unique id");
  const RequiredJSONValue required(json, owner);
  // Cleared first so a second read does not add to the requests of an earlier one.
  requestsDict_.clear();
  server_ = VXAPIServer::serverNamedBy(required, owner);
  if (auto ids = textsOf(JSONRead::array(json, "requestUniqueIdsArray"))) {
    const Ref<VXCurrentApplication>& application = VXCurrentApplication::current();
    for (const std::string& requestUniqueId : *ids) {
      // A repeated id is kept once, at the position of its first occurrence.
      if (getRequest(requestUniqueId)) continue;
      auto request =
          cast<VXAPIRequest>(application->archivedRequestsIndexer()->getRequestWithUniqueId(requestUniqueId));
      // An id that the request archive does not answer as a VXAPIRequest is reported through the
      // required-value reader, naming the list and the id.
      if (!request)
        required.fail("requestUniqueIdsArray",
                      "unique ids of requests of the application; \"" + requestUniqueId + "\" names none");
      requestsDict_.emplace_back(requestUniqueId, std::move(request));
    }
  }
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXAPI::jsonDictionary() const {
  auto json = VXObject::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(server_->uniqueId()), "serverUniqueId");
  auto ids = NSMutableArray::array();
  for (const auto& entry : requestsDict_) ids->addObject(NSString::stringWithUTF8String(entry.first));
  json->setObject(ids, "requestUniqueIdsArray");
  return json;
}
