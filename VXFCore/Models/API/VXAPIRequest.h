#pragma once
// One endpoint of a REST server of the app description: its server, the
// path below the server's URL (with "{name}" placeholders that path
// parameters fill), the HTTP method, the parameters a caller supplies, the
// fixed headers, the timeout, how body parameters are encoded and the
// declared responses. Kept in the application's request archive
// ("archivedRequestsIndexer") and built afresh on every lookup; it holds no
// call state.
//
// Parameters are unique by name and kept in the order they were added;
// headers and responses keep their archive order, so a request writes its
// description back as it was read.
//
// Runtime: "VXAPIRequest"; server / setServer:, initWithServer:,
// initWithJSONDictionary:, JSONDictionary. The plain initialiser is a broken
// invariant.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/VXObject/VXObject.h"

class VXAPI;
class VXAPIRequestParameter;
class VXAPIResponse;
class VXAPIServer;
class VXProtocol;

class VXAPIRequest : public VXObject {
  VX_OBJECT(VXAPIRequest, VXObject)
 public:
  /// How parameters placed in the body are encoded: 0 as a JSON object, 1
  /// as a URL-encoded form.
  enum class BodyParametersEncoding : NSInteger { json = 0, formData = 1 };
  static std::optional<BodyParametersEncoding> bodyParametersEncodingFromRawValue(NSInteger rawValue);

  using Parameters = std::vector<Ref<VXAPIRequestParameter>>;
  using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;
  /// Key (a status code text) to response, in archive order.
  using ResponsesDict = std::vector<std::pair<std::string, Ref<VXAPIResponse>>>;
  /// Path parameter name to its value; none when the value is not text.
  using PathParameterValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

  /// The wait when the request names none, in seconds.
  static constexpr double defaultTimeoutInterval = 10.0;

  VXAPIRequest() = default;  // not initialised yet: use an initialiser

  /// A new request of `server`: empty path, GET, no parameters, headers,
  /// timeout or responses, JSON body encoding, a fresh unique id.
  Ref<VXAPIRequest> initWithServer(Ref<VXAPIServer> server);
  static Ref<VXAPIRequest> requestWithServer(Ref<VXAPIServer> server);
  id init() override;
  /// Reads the request from its archive; the server comes from the current
  /// application's server archive. A missing current application, server,
  /// "path" or "httpMethod", an encoding other than 0 or 1, and a broken
  /// parameter or response are broken invariants naming the request.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The server's URL with the path appended as a path component (one "/"
  /// between them; characters a path cannot hold percent-encoded); none
  /// when the two make no URL (a relative server address such as "?q"
  /// with a path whose first segment reads as a scheme, "1:x").
  Ref<NSURL> fullUrl() const;
  /// The full URL with each "{name}" placeholder of a path parameter
  /// replaced by its value (a value that is not text, or a parameter
  /// without a value, by nothing). Each value is percent-encoded as one
  /// path segment, so a value never adds a segment, a query or a fragment;
  /// none only when the full URL is none.
  Ref<NSURL> fullUrlReplacingPathParameters(const PathParameterValues& values) const;

  /// The API that lists this request, found in the current application's
  /// API archive on the first read; none (logged) when no API lists it.
  Ref<VXAPI> api();
  void setApi(Ref<VXAPI> api) { api_ = std::move(api); }
  const Ref<VXAPIServer>& server() const { return server_; }
  /// None is a broken invariant: a request always has a server.
  void setServer(Ref<VXAPIServer> server);
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  const std::string& httpMethod() const { return httpMethod_; }
  void setHttpMethod(std::string httpMethod) { httpMethod_ = std::move(httpMethod); }
  const Parameters& parametersArray() const { return parametersArray_; }
  const HTTPHeaders& httpHeaders() const { return httpHeaders_; }
  void setHttpHeaders(HTTPHeaders headers) { httpHeaders_ = std::move(headers); }
  const std::optional<double>& timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(std::optional<double> seconds) { timeoutInterval_ = seconds; }
  /// The wait of a call: the timeout, or defaultTimeoutInterval without one.
  double effectiveTimeoutInterval() const { return timeoutInterval_.value_or(defaultTimeoutInterval); }
  const ResponsesDict& responsesDict() const { return responsesDict_; }
  BodyParametersEncoding bodyParametersEncoding() const { return bodyParametersEncoding_; }
  void setBodyParametersEncoding(BodyParametersEncoding encoding) { bodyParametersEncoding_ = encoding; }

  /// Adds the parameter unless one of the same name is there (which stays).
  void setParameter(const Ref<VXAPIRequestParameter>& parameter);
  /// Removes the parameter of the same name, if any.
  void deleteParameter(const VXAPIRequestParameter& parameter);
  /// Whether a parameter takes an image.
  bool hasImageParameter() const;
  /// Stores the response under its status code, replacing one stored there.
  void setResponse(const Ref<VXAPIResponse>& response);
  /// Removes the entry under the response's status code, if any.
  void deleteResponse(const VXAPIResponse& response);
  /// Writes the request, then its server, into the current application's
  /// archives.
  void save();

  /// A new protocol named "API-" and the display name, with the function
  /// signature of every response, each required.
  Ref<VXProtocol> responsesProtocol() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIRequest>& d);

 private:
  Ref<VXAPI> api_;
  Ref<VXAPIServer> server_;
  std::string path_;
  std::string httpMethod_ = "GET";
  Parameters parametersArray_;
  HTTPHeaders httpHeaders_;
  std::optional<double> timeoutInterval_;
  ResponsesDict responsesDict_;
  BodyParametersEncoding bodyParametersEncoding_ = BodyParametersEncoding::json;
};
