/*
 * Builds REST servers only from a URL: the plain initialiser stops, the setter refuses none, and
 * the runtime face checks text before forwarding it.
 */
#include "VXFCore/Models/API/VXAPIServer.h"

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"

Ref<VXAPIServer> VXAPIServer::initWithUrl(const std::string& url) {
  // The text is parsed before the base initialiser runs, so bad text stops before any unique id is
  // given.
  Ref<NSURL> parsed = NSURL::URLWithString(url);
  if (!parsed) fatalError("A REST server needs a URL, not \"" + url + "\"");
  VXObject::init();
  activeUrl_ = std::move(parsed);
  return selfRef();
}

Ref<VXAPIServer> VXAPIServer::serverWithUrl(const std::string& url) {
  return std::make_shared<VXAPIServer>()->initWithUrl(url);
}

id VXAPIServer::init() { fatalError("VXAPIServer has no plain initialiser: use initWithUrl:"); }

void VXAPIServer::setActiveUrl(Ref<NSURL> activeUrl) {
  if (!activeUrl) fatalError("The REST server " + uniqueId() + " needs a URL");
  activeUrl_ = std::move(activeUrl);
}

void VXAPIServer::declareRuntimeFace(objc::ClassDeclaration<VXAPIServer>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.property("activeUrl", &VXAPIServer::activeUrl, objc::nonNull<&VXAPIServer::setActiveUrl>);
  // Text from a caller that is not a URL is refused, not a stop.
  d.method(
      "initWithUrl:", +[](VXAPIServer* self, std::string url) {
        // The text is parsed here and again in initWithUrl. The check here turns bad text into a
        // runtime exception before initWithUrl could stop.
        if (!NSURL::URLWithString(url))
          throw NSException(NSException::InvalidArgument, "initWithUrl: needs a URL, not \"" + url + "\"");
        return self->initWithUrl(url);
      });
  d.method("initWithJSONDictionary:", &VXAPIServer::initWithJSONDictionary);
  d.method("JSONDictionary", &VXAPIServer::jsonDictionary);
}
