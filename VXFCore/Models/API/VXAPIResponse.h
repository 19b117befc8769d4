#pragma once
// One declared outcome of a REST request: the status code text it answers
// (decimal digits, or "offline", "timeout", "4xx", "5xx", "xxx"), the name
// under which it is handled (also the delegate function's name) and the
// values it reads from the body. Kept in its request's "responsesDict".
//
// It decides which declared response takes the outcome of a call
// (findAPIResponseToHandle) and reads each value from the body
// (getResponseObject). A value that cannot be read (no body, a body that
// is not JSON, a path segment that is missing or meets something other
// than an object, a single model that is not an object) is the null object.
//
// Runtime: "VXAPIResponse"; initWithStatusCode:functionName:responseParameters:,
// initWithJSONDictionary:, JSONDictionary. The plain initialiser is a broken
// invariant.
#include <optional>
#include <string>
#include <vector>

#include "VXFCore/Models/VXObject/VXObject.h"

class APIDataResponse;
class VXAPIRequest;
class VXAPIResponseParameter;
class VXFunctionInterface;
class VXModel;

class VXAPIResponse : public VXObject {
  VX_OBJECT(VXAPIResponse, VXObject)
 public:
  using ResponseParameters = std::vector<Ref<VXAPIResponseParameter>>;

  /// The status code words.
  struct CustomStatusCode {
    static constexpr const char* offline = "offline";
    static constexpr const char* timeout = "timeout";
    static constexpr const char* catchAll4xx = "4xx";
    static constexpr const char* catchAll5xx = "5xx";
    static constexpr const char* catchAllGeneral = "xxx";
  };

  VXAPIResponse() = default;  // not initialised yet: use an initialiser

  /// A new response with a fresh unique id; no list is an empty one.
  Ref<VXAPIResponse> initWithStatusCode(std::string statusCode, std::string functionName,
                                        std::optional<ResponseParameters> responseParameters);
  static Ref<VXAPIResponse> responseWithStatusCode(std::string statusCode, std::string functionName,
                                                   ResponseParameters responseParameters = {});
  id init() override;
  /// Reads "statusCode" and "functionName" (required texts),
  /// "responseParameters" (a list of objects; anything else: none), then the
  /// envelope.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  static Ref<VXAPIResponse> responseWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  Ref<NSMutableDictionary> jsonDictionary() const override;

  const ResponseParameters& responseParameters() const { return responseParameters_; }
  void setResponseParameters(ResponseParameters parameters) { responseParameters_ = std::move(parameters); }
  const std::string& functionName() const { return functionName_; }
  void setFunctionName(std::string functionName) { functionName_ = std::move(functionName); }
  const std::string& statusCode() const { return statusCode_; }
  void setStatusCode(std::string statusCode) { statusCode_ = std::move(statusCode); }

  /// The declared response of `request` that takes `response`, in this
  /// order: an offline failure only "offline"; a timeout only "timeout";
  /// then the exact status code, then "4xx"/"5xx", then "xxx" (which takes
  /// failures without a status too). Within a step the first in the
  /// request's order wins. None when no response takes it.
  static Ref<VXAPIResponse> findAPIResponseToHandle(const APIDataResponse& response, const VXAPIRequest& request);

  /// The outcome has a status code equal to this response's code, read as a
  /// decimal integer (an optional sign and digits, nothing else).
  bool canHandleStatusCode(const APIDataResponse& response) const;
  /// The outcome has a status code in 400...499 for "4xx", 500...599 for "5xx".
  bool canHandleStatusCodeRange(const APIDataResponse& response) const;
  bool isCatchAllGeneral() const;
  bool isOfflineResponse() const;
  bool isTimeoutResponse() const;
  /// The code reads as a decimal integer below 400.
  bool hasSuccessStatusCode() const;

  /// The value of `parameter` in the outcome's body; never none (the null
  /// object when it cannot be read).
  id getResponseObject(const VXAPIResponseParameter& parameter, const APIDataResponse& response) const;
  /// A new instance of the current application's model `uniqueId`, filled
  /// from `jsonDict`.
  Ref<VXModel> modelObject(const std::string& uniqueId, const Ref<NSDictionary>& jsonDict) const;

  /// A new signature: owner VXModel, named by functionName, no result, one
  /// non-nullable argument per response parameter named by it.
  Ref<VXFunctionInterface> functionInterface() const;

  static void declareRuntimeFace(objc::ClassDeclaration<VXAPIResponse>& d);

 private:
  ResponseParameters responseParameters_;
  std::string functionName_;
  std::string statusCode_;
};
