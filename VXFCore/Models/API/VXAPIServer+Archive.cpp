/*
 * Reads and writes a REST server's JSON form, and resolves a server that another archive names by
 * unique id through the current application's server archive.
 */
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

id VXAPIServer::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST server cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // The label names the server by its unique id when the JSON has one, so failures identify which
  // server was being read.
  const RequiredJSONValue required(
      json, "The REST server " + JSONRead::optionalText(json, "uniqueId").value_or("without unique id"));
  // The URL is checked before the base envelope is read, so a bad URL fails first.
  const std::string& text = required.text("activeUrl", "a URL text");
  activeUrl_ = NSURL::URLWithString(text);
  if (!activeUrl_) required.fail("activeUrl", "a URL text, not \"" + text + "\"");
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXAPIServer::jsonDictionary() const {
  auto json = VXObject::jsonDictionary();
  // Relies on a URL being set, which the initialisers and the setter keep.
  json->setObject(NSString::stringWithUTF8String(activeUrl_->absoluteString()), "activeUrl");
  return json;
}

Ref<VXAPIServer> VXAPIServer::serverNamedBy(const RequiredJSONValue& required, const std::string& owner) {
  const std::string& serverUniqueId = required.text("serverUniqueId");
  Ref<VXCurrentApplication> application = VXCurrentApplication::current();
  if (!application) fatalError(owner + " cannot be read without a current application");
  // The cast also yields null when the id names an object that is not a VXAPIServer, which then
  // fails the same way as an unknown id.
  auto server = cast<VXAPIServer>(application->archivedServersIndexer()->getServerWithUniqueId(serverUniqueId));
  if (!server)
    required.fail("serverUniqueId", "the unique id of a server of the application, not \"" + serverUniqueId + "\"");
  return server;
}
