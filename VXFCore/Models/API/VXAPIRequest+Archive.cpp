/*
 * Reads a REST request from its archived JSON object and writes it back in the same shape. Reading
 * resets every field before filling it, so nothing survives from an earlier state. Parameters and
 * responses are each read under a nested archive context that names their place, and the base
 * object's fields are read last. Writing always emits the parameter list, the headers and the
 * responses, even when they are empty, but emits the timeout only when one is set.
 */
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"
#include "VXFCore/Helpers/JSON/RequiredJSONValue.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIServer.h"

namespace {

// The headers of an object whose every value is text; none otherwise.
std::optional<VXAPIRequest::HTTPHeaders> headersOf(const Ref<NSDictionary>& object) {
  if (!object) return std::nullopt;
  VXAPIRequest::HTTPHeaders headers;
  for (const NSDictionary::Entry& entry : *object) {
    auto value = cast<NSString>(entry.value);
    // One entry with a non-text key or value discards the whole object, not just that entry:
    // {"Accept": "text/plain", "X-Count": 3} gives no headers, and the reader then stores an empty
    // list.
    if (!entry.keyText || !value) return std::nullopt;
    headers.emplace_back(*entry.keyText, value->UTF8String());
  }
  return headers;
}

}  // namespace

id VXAPIRequest::initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) {
  if (!jsonDictionary) fatalError("A REST request cannot be read without its JSON object");
  const NSDictionary& json = *jsonDictionary;
  // The name used in failure messages comes straight from the JSON's "uniqueId" text, because the
  // base class's fields are read only at the end.
  const std::string owner =
      "The REST request " + JSONRead::optionalText(json, "uniqueId").value_or("without unique id");
  const RequiredJSONValue required(json, owner);
  // Clearing the cached API makes the next api() call search the archive again for the API that
  // lists this request.
  api_ = nullptr;
  server_ = VXAPIServer::serverNamedBy(required, owner);
  path_ = required.text("path");
  httpMethod_ = required.text("httpMethod");
  timeoutInterval_.reset();
  if (Ref<NSNumber> seconds = JSONRead::number(json, "timeoutInterval")) timeoutInterval_ = seconds->doubleValue();

  parametersArray_.clear();
  // Each object is read under the context "parametersArray/<index>". One that is equal to a
  // parameter read earlier is dropped by setParameter, so the earlier one keeps its place.
  if (auto objects = JSONRead::dictionaries(JSONRead::array(json, "parametersArray")))
    for (size_t i = 0; i < objects->size(); ++i)
      setParameter(ArchiveReadContext::readNested(*(*objects)[i], "parametersArray/" + std::to_string(i), [&] {
        return VXAPIRequestParameter::parameterWithJSONDictionary((*objects)[i]);
      }));

  httpHeaders_ = headersOf(JSONRead::dictionary(json, "httpHeaders")).value_or(HTTPHeaders{});

  responsesDict_.clear();
  if (Ref<NSDictionary> responses = JSONRead::dictionary(json, "responsesDict")) {
    // This is all or nothing: if any entry has no text key or is not an object, no responses are
    // read at all. Entries are stored under their archive keys and in archive order, not re-keyed
    // by status code.
    const bool allObjects = std::all_of(responses->begin(), responses->end(), [](const NSDictionary::Entry& entry) {
      return entry.keyText && cast<NSDictionary>(entry.value);
    });
    if (allObjects)
      for (const NSDictionary::Entry& entry : *responses) {
        auto object = cast<NSDictionary>(entry.value);
        responsesDict_.emplace_back(*entry.keyText,
                                    ArchiveReadContext::readNested(*object, "responsesDict/" + *entry.keyText, [&] {
                                      return VXAPIResponse::responseWithJSONDictionary(object);
                                    }));
      }
  }

  bodyParametersEncoding_ = BodyParametersEncoding::json;
  // Without the key the encoding stays JSON; a raw value other than 0 or 1 reaches enumCase as
  // none.
  if (auto raw = JSONRead::integer(json, "bodyParametersEncoding"))
    bodyParametersEncoding_ = required.enumCase(bodyParametersEncodingFromRawValue(*raw), "bodyParametersEncoding",
                                                "0 (JSON) or 1 (form data)");
  return VXObject::initWithJSONDictionary(jsonDictionary);
}

Ref<NSMutableDictionary> VXAPIRequest::jsonDictionary() const {
  auto json = VXObject::jsonDictionary();
  json->setObject(NSString::stringWithUTF8String(server_->uniqueId()), "serverUniqueId");
  json->setObject(NSString::stringWithUTF8String(path_), "path");
  json->setObject(NSString::stringWithUTF8String(httpMethod_), "httpMethod");
  if (timeoutInterval_) json->setObject(NSNumber::numberWithDouble(*timeoutInterval_), "timeoutInterval");
  auto parameters = NSMutableArray::array();
  for (const auto& parameter : parametersArray_) parameters->addObject(parameter->jsonDictionary());
  json->setObject(parameters, "parametersArray");
  auto headers = NSMutableDictionary::dictionary();
  for (const auto& [name, value] : httpHeaders_) headers->setObject(NSString::stringWithUTF8String(value), name);
  json->setObject(headers, "httpHeaders");
  auto responses = NSMutableDictionary::dictionary();
  for (const auto& [key, response] : responsesDict_) responses->setObject(response->jsonDictionary(), key);
  json->setObject(responses, "responsesDict");
  json->setObject(NSNumber::numberWithInteger(static_cast<NSInteger>(bodyParametersEncoding_)),
                  "bodyParametersEncoding");
  return json;
}
