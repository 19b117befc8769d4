#pragma once
// One REST API of the app description: the server it talks to and the
// requests it offers, both referred to by unique id in its archive and
// built from the application's archives when the API is read. Kept in the
// application's API archive ("archivedAPIsIndexer").
//
// Runtime: "VXAPI"; initWithJSONDictionary:, JSONDictionary. The plain
// initialiser is a broken invariant (an API needs a server).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VXFCore/Models/VXObject/VXObject.h"

class VXAPIRequest;
class VXAPIServer;
class VXCurrentApplication;

class VXAPI : public VXObject {
  VX_OBJECT(VXAPI, VXObject)
 public:
  /// Request unique id to request, in the order they were listed.
  using RequestsDict = std::vector<std::pair<std::string, Ref<VXAPIRequest>>>;

  VXAPI() = default;  // not initialised yet: use an initialiser

  /// A new API of `server` without requests.
  Ref<VXAPI> initWithServer(Ref<VXAPIServer> server);
  static Ref<VXAPI> apiWithServer(Ref<VXAPIServer> server);
  id init() override;
  /// Reads "serverUniqueId" (required) and "requestUniqueIdsArray" (a list
  /// of texts; anything else: no requests) from the current application's
  /// archives, then the envelope. No current application, or an id that
  /// names no server or request, is a broken invariant naming the API.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, "serverUniqueId" and "requestUniqueIdsArray".
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const Ref<VXAPIServer>& server() const { return server_; }
  const RequestsDict& requestsDict() const { return requestsDict_; }

  /// The request held under that unique id, or none.
  Ref<VXAPIRequest> getRequest(std::string_view requestUniqueId) const;
  /// Stores the request in the application's request archive, holds it
  /// (replacing one of the same id) and saves the API.
  void setRequest(const Ref<VXAPIRequest>& request);
  /// Removes the request from the request archive and from the API, and
  /// saves the API.
  void deleteRequest(const VXAPIRequest& request);
  /// Stores the API, then its server, in the current application's archives.
  void save();

  /// Reads every REST server, request and API of `application`, which must
  /// be current, and checks that each app model a response reads names a
  /// model of its archive: a broken description stops here, with a read
  /// error naming the object, instead of when a screen first uses it.
  static void checkArchivedDescriptions(const VXCurrentApplication& application);

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPI>& d);

 private:
  Ref<VXAPIServer> server_;
  RequestsDict requestsDict_;
};
