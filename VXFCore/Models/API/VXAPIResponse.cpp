/*
 * Implements how a declared REST response is chosen for the outcome of a call and how its values
 * are read from the body. findAPIResponseToHandle runs the request's candidates through the
 * offline, timeout, exact-code, range and catch-all tests in turn. getResponseObject parses the
 * body as JSON, walks a dotted path and decodes models through VXModelJSONMapper.
 * functionInterface turns each response parameter into a non-nullable method argument, giving the
 * signature of the delegate function named by functionName.
 */
#include "VXFCore/Models/API/VXAPIResponse.h"

#include <charconv>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXModel/VXModelJSONMapper.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"

namespace {

using Kind = VXAPIResponseParameter::ObjectType::Kind;

// The status code text as a decimal integer: an optional "+" or "-" and
// digits, nothing else (no blanks).
std::optional<long long> decimalStatusCode(std::string_view text) {
  // from_chars does not accept a leading "+", so one is stripped here; a second one, as in "++5",
  // is then rejected.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text such as "200 " or "2xx" leaves end short of the text's end and gives none.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value at the "."-separated path from `document`, or none when a
// segment is missing or meets something other than an object.
id valueAtPath(id document, const std::string& path) {
  // An empty path selects the whole document.
  if (path.empty()) return document;
  id current = std::move(document);
  size_t start = 0;
  while (true) {
    const size_t dot = path.find('.', start);
    auto object = cast<NSDictionary>(current);
    if (!object) return nullptr;
    // For "data.items", the first pass looks up "data" (start 0, dot 4); the second has dot npos,
    // and substr clamps the over-long count so "items" runs to the end.
    current = object->objectForKey(std::string_view(path).substr(start, dot - start));
    // A missing key or the last segment ends the walk; otherwise the next pass checks that the
    // value found is an object.
    if (!current || dot == std::string::npos) return current;
    start = dot + 1;
  }
}

Ref<VXMethodArgument> argumentFor(const VXAPIResponseParameter& parameter) {
  const auto& type = parameter.objectType();
  const std::string& name = parameter.parameterName();
  auto list = [&](ObjCClass* elementClass) {
    return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(elementClass, false, name);
  };
  switch (type.kind) {
    case Kind::boolean:
      return parameter.isArray() ? list(BooleanNumber::staticClass()) : VXMethodArgument::notNullBool(name);
    case Kind::string:
      return parameter.isArray() ? list(NSString::staticClass()) : VXMethodArgument::notNullNSStringClass(name);
    case Kind::number:
      // A single number is described as an integer, as the intNumber kind is.
      return parameter.isArray() ? list(NSNumber::staticClass()) : VXMethodArgument::notNullInt(name);
    case Kind::intNumber:
      return parameter.isArray() ? list(IntNumber::staticClass()) : VXMethodArgument::notNullInt(name);
    case Kind::vxObject:
      // A list of models refers to the model by its unique id, with the same non-nullable flag as
      // the other lists.
      return parameter.isArray()
                 ? std::make_shared<VXMethodArgument>()->initWithArrayVXObjectUniqueId(type.uniqueId, false, name)
                 : VXMethodArgument::notNullVXObject(type.uniqueId, name);
  }
  // Reached only when the kind holds a value that no case above names.
  return nullptr;
}

}  // namespace

Ref<VXAPIResponse> VXAPIResponse::initWithStatusCode(std::string statusCode, std::string functionName,
                                                     std::optional<ResponseParameters> responseParameters) {
  // The base initialiser runs first, giving the object its envelope before the fields are set.
  VXObject::init();
  statusCode_ = std::move(statusCode);
  functionName_ = std::move(functionName);
  responseParameters_ = std::move(responseParameters).value_or(ResponseParameters{});
  return selfRef();
}

Ref<VXAPIResponse> VXAPIResponse::responseWithStatusCode(std::string statusCode, std::string functionName,
                                                         ResponseParameters responseParameters) {
  return std::make_shared<VXAPIResponse>()->initWithStatusCode(std::move(statusCode), std::move(functionName),
                                                               std::move(responseParameters));
}

id VXAPIResponse::init() {
  // The runtime declaration withholds this initialiser too, so both paths end in a fatal error.
  fatalError("VXAPIResponse has no plain initialiser: use initWithStatusCode:functionName:responseParameters:");
}

Ref<VXAPIResponse> VXAPIResponse::findAPIResponseToHandle(const APIDataResponse& response,
                                                          const VXAPIRequest& request) {
  const VXAPIRequest::ResponsesDict& candidates = request.responsesDict();
  // Each test scans the candidates in the dictionary's order and returns the first that passes, or
  // none.
  auto first = [&](auto&& test) -> Ref<VXAPIResponse> {
    for (const auto& [key, candidate] : candidates)
      if (test(*candidate)) return candidate;
    return nullptr;
  };
  const std::optional<NSInteger> urlError = response.urlErrorCode();
  // An offline or timeout failure returns here even when no candidate matches, so it never falls
  // through to "xxx".
  if (urlError == APIDataResponse::NSURLErrorNotConnectedToInternet)
    return first([](const VXAPIResponse& candidate) { return candidate.isOfflineResponse(); });
  if (urlError == APIDataResponse::NSURLErrorTimedOut)
    return first([](const VXAPIResponse& candidate) { return candidate.isTimeoutResponse(); });
  if (auto exact = first([&](const VXAPIResponse& candidate) { return candidate.canHandleStatusCode(response); }))
    return exact;
  if (auto range = first([&](const VXAPIResponse& candidate) { return candidate.canHandleStatusCodeRange(response); }))
    return range;
  return first([](const VXAPIResponse& candidate) { return candidate.isCatchAllGeneral(); });
}

bool VXAPIResponse::canHandleStatusCode(const APIDataResponse& response) const {
  const auto code = decimalStatusCode(statusCode_);
  // A word code such as "4xx" never parses as a number, so it never matches here; a response
  // without a status never matches either.
  return response.statusCode() && code && *code == *response.statusCode();
}

bool VXAPIResponse::canHandleStatusCodeRange(const APIDataResponse& response) const {
  if (!response.statusCode()) return false;
  const NSInteger status = *response.statusCode();
  // The code text must be exactly "4xx" or "5xx", and the ranges are inclusive, so 499 and 500
  // fall into different ones.
  return (statusCode_ == CustomStatusCode::catchAll4xx && status >= 400 && status <= 499) ||
         (statusCode_ == CustomStatusCode::catchAll5xx && status >= 500 && status <= 599);
}

bool VXAPIResponse::isCatchAllGeneral() const { return statusCode_ == CustomStatusCode::catchAllGeneral; }
bool VXAPIResponse::isOfflineResponse() const { return statusCode_ == CustomStatusCode::offline; }
bool VXAPIResponse::isTimeoutResponse() const { return statusCode_ == CustomStatusCode::timeout; }

bool VXAPIResponse::hasSuccessStatusCode() const {
  const auto code = decimalStatusCode(statusCode_);
  // Any code that parses and is below 400 counts, for example "204" or "-1"; word codes such as
  // "xxx" do not.
  return code && *code < 400;
}

id VXAPIResponse::getResponseObject(const VXAPIResponseParameter& parameter, const APIDataResponse& response) const {
  id null = NSNull::null();
  if (!response.data()) return null;
  id document = NSJSONSerialization::JSONObjectWithData(response.data()->bytes());
  // A top level that is a string or number gives the null object; a top-level list passes, but
  // only an empty path can select it.
  if (!cast<NSDictionary>(document) && !cast<NSArray>(document)) return null;
  id value = valueAtPath(std::move(document), parameter.path());
  if (!value) return null;
  const auto& type = parameter.objectType();
  // Values of the plain kinds are returned as found, with no check that they match the declared
  // kind.
  if (type.kind != Kind::vxObject) return value;
  if (!parameter.isArray()) {
    auto object = cast<NSDictionary>(value);
    return object ? id(modelObject(type.uniqueId, object)) : null;
  }
  auto models = NSMutableArray::array();
  auto list = cast<NSArray>(value);
  // A value that is not a list gives an empty list rather than the null object.
  if (!list) return models;
  std::vector<Ref<NSDictionary>> objects;
  for (const id& element : *list) {
    auto object = cast<NSDictionary>(element);
    // Every element is checked before any model is decoded, so one bad element yields an empty
    // list and no decoding work.
    if (!object) return models;  // not a list of objects: an empty list
    objects.push_back(std::move(object));
  }
  for (const Ref<NSDictionary>& object : objects) models->addObject(modelObject(type.uniqueId, object));
  return models;
}

Ref<VXModel> VXAPIResponse::modelObject(const std::string& uniqueId, const Ref<NSDictionary>& jsonDict) const {
  return VXModelJSONMapper::decodeJSONtoVXModel(uniqueId, jsonDict);
}

Ref<VXFunctionInterface> VXAPIResponse::functionInterface() const {
  VXFunctionInterface::Arguments arguments;
  arguments.reserve(responseParameters_.size());
  // Arguments follow the order of responseParameters_, one per parameter.
  for (const auto& parameter : responseParameters_) arguments.push_back(argumentFor(*parameter));
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), functionName_, std::move(arguments));
}

void VXAPIResponse::declareRuntimeFace(objc::ClassDeclaration<VXAPIResponse>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.method("initWithStatusCode:functionName:responseParameters:", &VXAPIResponse::initWithStatusCode);
  d.method("initWithJSONDictionary:", &VXAPIResponse::initWithJSONDictionary);
  d.method("JSONDictionary", &VXAPIResponse::jsonDictionary);
}
