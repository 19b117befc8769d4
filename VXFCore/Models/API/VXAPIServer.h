#pragma once
// A REST server of the app description: the base URL ("activeUrl") that
// request paths are appended to. Kept in the application's server archive
// ("archivedServersIndexer") and built afresh on every lookup.
//
// Runtime: "VXAPIServer"; activeUrl / setActiveUrl:, initWithUrl:,
// initWithJSONDictionary:, JSONDictionary. A server always has a URL: the
// plain initialiser is a broken invariant.
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class RequiredJSONValue;

class VXAPIServer : public VXObject {
  VX_OBJECT(VXAPIServer, VXObject)
 public:
  VXAPIServer() = default;  // not initialised yet: use an initialiser

  /// A new server with a fresh unique id; text that is not a URL is a broken
  /// invariant.
  Ref<VXAPIServer> initWithUrl(const std::string& url);
  static Ref<VXAPIServer> serverWithUrl(const std::string& url);
  id init() override;
  /// Reads "activeUrl" (required: text that is a URL), then the envelope.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope and "activeUrl", the URL's absolute text.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The server of the current application's server archive that the
  /// required "serverUniqueId" of an archive names. No current application
  /// (`owner` names the reader), or an id that names no server, is a broken
  /// invariant.
  static Ref<VXAPIServer> serverNamedBy(const RequiredJSONValue& required, const std::string& owner);

  const Ref<NSURL>& activeUrl() const { return activeUrl_; }
  /// None is a broken invariant: a server always has a URL.
  void setActiveUrl(Ref<NSURL> activeUrl);

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIServer>& d);

 private:
  Ref<NSURL> activeUrl_;
};
